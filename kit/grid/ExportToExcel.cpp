#include "kit/grid/ExportToExcel.h"

#include "common/LangText.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProgressDialog>
#include <QUrl>

namespace {

// What the system calls its .xls files is written as .xlsx.
const QString WorkbookSuffix = QStringLiteral(".xlsx");

ExportFileChooser &fileChooser()
{
    static ExportFileChooser chooser = [](QWidget *parent, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
    };
    return chooser;
}

} // namespace

void SetExportFileChooser(ExportFileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

// The window is modal: a new value also lets it paint and take its Cancel.
bool ExportProgress(QProgressDialog &progress, int row, const QString &text)
{
    // The exporter's text is empty; the file's name stays on show then.
    if (!text.isEmpty() && progress.labelText() != text)
        progress.setLabelText(text);
    progress.setValue(row + 1);
    return !progress.wasCanceled();
}

void ExportToExcel(QAbstractItemView *grid, const ExportColumnList &columns, bool openAfter)
{
    QString path = fileChooser()(grid->window(), QStringLiteral("Excel files (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(WorkbookSuffix, Qt::CaseInsensitive))
        path += WorkbookSuffix;
    QProgressDialog progress(path, GetLangText(QStringLiteral("Common"), QStringLiteral("Cancel")), 0,
                             int(ExportedRows(grid).size()), grid->window());
    progress.setObjectName(QStringLiteral("frmProgress"));
    progress.setWindowTitle(GetLangText(QStringLiteral("Common"), QStringLiteral("Excel")) + QStringLiteral("..."));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const bool finished =
        ExportGrid(grid, columns, path, [&](int row, const QString &text) { return ExportProgress(progress, row, text); });
    progress.close();
    if (finished && openAfter)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
