// The tree selector floating over its owner, on sample rows.

#include "core/data/DataSetHelpers.h"
#include "core/session/ClientSession.h"
#include "kit/gallery/GalleryPage.h"
#include "kit/search/fmTreeSelector.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order of these fields is the order of the values in each row loaded below; "pid" holds the
// "id" of the row's parent.
const FieldDefs bundleFields{FieldDef{QStringLiteral("id"), TFieldType::Integer},
                             FieldDef{QStringLiteral("pid"), TFieldType::Integer},
                             FieldDef{QStringLiteral("type"), TFieldType::Integer},
                             FieldDef{QStringLiteral("name"), TFieldType::String, 60},
                             FieldDef{QStringLiteral("model"), TFieldType::String, 20},
                             FieldDef{QStringLiteral("msrname"), TFieldType::String, 10}};

// The widgets and the selector have the page as their parent, so they are deleted with it, and the
// pointers the handlers copy stay valid as long as the page does.
QWidget *treeSelectorPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgTreeSelector"));
    auto *column = new QVBoxLayout(page);
    auto *show = new QPushButton(QStringLiteral("Show the selector"), page);
    auto *picked = new QLabel(QStringLiteral("Double-click goods (type 14) or a service (15)."), page);
    column->addWidget(show, 0, Qt::AlignLeft);
    column->addWidget(picked);
    column->addStretch(1);

    auto *selector = new TfmTreeSelector(ClientSession::current().connection(), page);
    selector->setWindowTitle(QStringLiteral("Bundle components"));
    selector->SetContextID(-1);
    // The two heading rows below are of type 1, which is not added here, so only the goods and
    // service rows have a selectable type.
    selector->AddSelectableType(14);
    selector->AddSelectableType(15);
    // The row {2, 1, 14, "Bolt M6", ...} has id 2, parent 1 (Fasteners) and type 14. Fasteners and
    // Services have parent 0, an id no row carries, which leaves them at the top.
    selector->cdsMain.loadPacket(DataPacket{bundleFields,
                                            {{1, 0, 1, "Fasteners", "", ""},
                                             {2, 1, 14, "Bolt M6", "DIN 933", "pc"},
                                             {3, 1, 14, "Nut M6", "DIN 934", "pc"},
                                             {4, 0, 1, "Services", "", ""},
                                             {5, 4, 15, "Assembly", "", "h"},
                                             {6, 4, 15, "Delivery", "", "km"}}});
    // The rows are loaded into cdsMain and then copied to mdMain, the set the pick handler below
    // reads; the copy has to follow the load.
    CopyDataSet(selector->mdMain, selector->cdsMain);
    selector->AddColumn(QStringLiteral("name"), QStringLiteral("Name"), 220, true);
    selector->AddColumn(QStringLiteral("model"), QStringLiteral("Model"), 100, true);
    selector->AddColumn(QStringLiteral("msrname"), QStringLiteral("Measure"), 60, true);
    // The signal brings only a record number, which is printed as it is. The name comes from
    // whatever row is current in mdMain, so the two agree only while the picked row is the current
    // one.
    QObject::connect(selector, &TfmTreeSelector::WMTreeSelect, picked, [=](int recNo) {
        picked->setText(QStringLiteral("Picked row %1: %2")
                            .arg(recNo)
                            .arg(selector->mdMain.fieldByName(u"name")->asString()));
    });
    QObject::connect(show, &QPushButton::clicked, selector,
                     [=] { selector->ShowSelector(page, QStringLiteral("name"), false); });
    return page;
}

const bool treeSelectorPageRegistered = registerGalleryPage(QStringLiteral("Tree selector"), treeSelectorPage);

} // namespace
