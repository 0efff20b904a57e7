/*
 * Asks for a file name through a replaceable chooser and starts the export of the grid's columns
 * to it.
 */
#include "kit/grid/ExportToExcel.h"

#include "kit/grid/GridExportRun.h"
#include "kit/widgets/FileChoice.h"

#include <QAbstractItemView>

namespace {

// What the system calls its .xls files is written as .xlsx.
const QString WorkbookSuffix = QStringLiteral(".xlsx");

// The chooser is created on first use and shared, so a replacement serves all later exports.
ExportFileChooser &fileChooser()
{
    static ExportFileChooser chooser = [](QWidget *parent, const QString &filter) {
        return ChooseFileToSave(parent, QString(), QString(), filter);
    };
    return chooser;
}

} // namespace

void SetExportFileChooser(ExportFileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

GridExportRun *ExportToExcel(QAbstractItemView *grid, const ExportColumnList &columns, bool openAfter)
{
    QString path = fileChooser()(grid->window(), QStringLiteral("Excel files (*.xlsx)"));
    // An empty path ends the export; callers must expect null.
    if (path.isEmpty())
        return nullptr;
    // "goods.XLSX" stays as it is; "goods.xls" becomes "goods.xls.xlsx".
    if (!path.endsWith(WorkbookSuffix, Qt::CaseInsensitive))
        path += WorkbookSuffix;
    return GridExportRun::start(grid, columns, path, openAfter);
}
