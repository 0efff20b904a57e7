#include "kit/grid/ExportToExcel.h"

#include "common/LangText.h"
#include "core/session/ProgressScope.h"
#include "kit/widgets/FileChoice.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QUrl>

namespace {

// What the system calls its .xls files is written as .xlsx.
const QString WorkbookSuffix = QStringLiteral(".xlsx");

ExportFileChooser &fileChooser()
{
    static ExportFileChooser chooser = [](QWidget *parent, const QString &filter) {
        return ChooseFileToSave(parent, QString(), QString(), filter);
    };
    return chooser;
}

// Writes the workbook with the progress window over its rows, which names
// the file and can stop it.
bool exportWithProgress(QAbstractItemView *grid, const ExportColumnList &columns, const QString &path)
{
    ProgressScope progress(GetLangText(QStringLiteral("Common"), QStringLiteral("Excel")) + QStringLiteral("..."),
                           int(ExportedRows(grid).size()), ProgressCancel::Offered);
    return ExportGrid(grid, columns, path, [&](int, const QString &text) {
        progress.step(text.isEmpty() ? path : text);
        return !progress.isCancelled();
    });
}

} // namespace

void SetExportFileChooser(ExportFileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void ExportToExcel(QAbstractItemView *grid, const ExportColumnList &columns, bool openAfter)
{
    QString path = fileChooser()(grid->window(), QStringLiteral("Excel files (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(WorkbookSuffix, Qt::CaseInsensitive))
        path += WorkbookSuffix;
    if (exportWithProgress(grid, columns, path) && openAfter)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
