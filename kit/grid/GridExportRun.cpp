/*
 * Spreads one export over turns of the event loop. A turn writes a batch of rows and queues the
 * next one until none are left; the first runs inside start. Success, cancel and failure all go
 * through end, which lets go of the writer and the progress window, emits finished and schedules
 * the deletion. Model signals only raise m_rowsChanged, which the next turn reads before it
 * touches the writer.
 */
#include "kit/grid/GridExportRun.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DeferredCall.h"
#include "core/session/ProgressScope.h"
#include "kit/grid/GridExportWriter.h"
#include "platform/sheet/SheetError.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QUrl>

namespace {

QString commonText(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QLatin1StringView(key));
}

} // namespace

// A list of up to 256 rows is done before this returns, so finished has been emitted before the
// caller can connect to it. The pointer is still valid then, as the deletion is deferred. Errors
// of the constructor reach the caller; those of the first turn are shown to the user.
GridExportRun *GridExportRun::start(QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                                    bool openAfter)
{
    auto *run = new GridExportRun(grid, columns, path, openAfter);
    run->turn();
    return run;
}

// As a child of the grid, the run goes with it, and its unfinished writer with the run. The writer
// is built before the progress window, which needs its row count; if the writer throws, no window
// appears.
GridExportRun::GridExportRun(QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                             bool openAfter)
    : QObject(grid)
    , m_path(path)
    , m_openAfter(openAfter)
    , m_writer(std::make_unique<GridExportWriter>(grid, columns, path))
    , m_progress(std::make_unique<ProgressScope>(commonText("Excel") + QStringLiteral("..."), m_writer->rowCount(),
                                                 ProgressCancel::Offered))
{
    if (const QAbstractItemModel *model = grid->model())
        watchRowsOf(model);
}

GridExportRun::~GridExportRun() = default;

// The rows to write were taken when the run began; the next turn stops.
void GridExportRun::watchRowsOf(const QAbstractItemModel *model)
{
    // Changed cell values do not count: a row's text is read when it is written. Sorting does,
    // through the layout signal.
    const auto changed = [this] { m_rowsChanged = true; };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, changed);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, changed);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, changed);
    connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, changed);
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, changed);
    connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, changed);
}

void GridExportRun::turn()
{
    // The writer's stored indexes may be invalid after such a change, so no row may be read from
    // here on.
    if (m_rowsChanged) {
        fail(commonText("ExportListChanged"));
        return;
    }
    try {
        for (int row = 0; row < RowsPerTurn && m_writer->hasRowsLeft(); ++row) {
            if (m_progress->isCancelled()) {
                end(false);
                return;
            }
            m_writer->writeNextRow();
            m_progress->step(m_path);
        }
        if (m_writer->hasRowsLeft()) {
            // 600 rows take three turns, of 256, 256 and 88 rows.
            callLater(this, [this] { turn(); });
            return;
        }
        m_writer->finish();
    } catch (const sheet::SheetError &error) {
        fail(error.message());
        return;
    }
    end(true);
}

// A writer that has not finished takes its file with it.
void GridExportRun::end(bool written)
{
    m_writer.reset();
    m_progress.reset();
    if (written && m_openAfter)
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_path));
    // Emitted with the file closed or gone and the progress window down, while the run itself is
    // still alive for its receivers.
    emit finished(written);
    deleteLater();
}

void GridExportRun::fail(const QString &message)
{
    // Ends first, so that the progress window is gone when the message appears.
    end(false);
    ShowMessageDlg(message, mdkError, mdbOk);
}
