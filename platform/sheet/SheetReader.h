#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace sheet {

// One sheet's cells as rows of typed values: text (QString), numbers (double),
// dates (QDate, or QDateTime with a time of day), times (QTime), booleans, and
// null for empty cells. Rows are as long as their last filled cell.
struct Sheet
{
    QString name;
    QList<QVariantList> rows;

    QVariant cell(int row, int column) const
    {
        return row < rows.size() && column < rows[row].size() ? rows[row][column] : QVariant();
    }
};

struct Workbook
{
    QList<Sheet> sheets;
    int activeSheet = 0; // the sheet the workbook opens on, where the file says
};

// Reads an .xlsx or an .xls workbook, told apart by their content. Throws
// SheetError for a file that is missing, damaged or of another kind.
Workbook readWorkbook(const QString &path);

Workbook readXlsx(const QString &path);
Workbook readXls(const QString &path);

} // namespace sheet
