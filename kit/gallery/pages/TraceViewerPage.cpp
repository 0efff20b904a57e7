// The trace viewer, opened in each of its modes on a few traced calls.

#include "common/Trace.h"
#include "kit/gallery/GalleryPage.h"
#include "kit/widgets/fmDebugTrace.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The flag is handed to RegisterUnit together with the unit's name, and the number that comes back
// is what the Tdebug objects and TraceMsg below work under.
bool galleryTrace = false;
const int GalleryUnit = RegisterUnit(QStringLiteral("Gallery"), galleryTrace, QStringLiteral("the kit's gallery"));

void traceSampleCalls()
{
    SetTraceProfiling(true);
    for (int i = 0; i < 3; ++i) {
        // Both objects live to the end of the pass and are destroyed in reverse order, so
        // DoRefresh lies inside DoOpen; three passes give three nested pairs.
        const Tdebug open(10, QStringLiteral("TfmWaybillOut.DoOpen"), GalleryUnit);
        const Tdebug refresh(10, QStringLiteral("TfmWaybillOut.DoRefresh"), GalleryUnit);
        // The pause gives both calls a duration of about 2 ms, so that ordering by time has
        // something to compare.
        QThread::msleep(2);
    }
    const Tdebug save(10, QStringLiteral("TfrmEditWaybillOut.FormCloseQuery"), GalleryUnit);
    TraceMsg(QStringLiteral("Saved waybill 1042"));
    SetTraceProfiling(false);
}

QWidget *traceViewerPage()
{
    // The calls are made before the viewer exists, so its first SetMode already has them to show.
    traceSampleCalls();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgTraceViewer"));
    auto *viewer = new TfmDebugTrace(page);
    // Plain widget flags make the viewer a part of the page's layout instead of a window of its
    // own.
    viewer->setWindowFlags(Qt::Widget);
    viewer->SetMode(TfmDebugTrace::TraceDump);
    auto *modes = new QHBoxLayout;
    const std::pair<const char *, int> buttons[] = {
        {"Show Trace", TfmDebugTrace::TraceDump}, {"Top By Time", TfmDebugTrace::TopByTime},
        {"Top By Calls", TfmDebugTrace::TopByCalls}};
    for (const auto &[caption, mode] : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(caption));
        QObject::connect(button, &QPushButton::clicked, viewer, [viewer, mode] { viewer->SetMode(mode); });
        modes->addWidget(button);
    }
    modes->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(modes);
    layout->addWidget(viewer, 1);
    return page;
}

const bool traceViewerPageRegistered = registerGalleryPage(QStringLiteral("Trace viewer"), traceViewerPage);

} // namespace
