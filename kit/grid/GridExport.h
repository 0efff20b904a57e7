#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAbstractItemView;

// What a grid's model tells the export about a column, through the horizontal
// header data of its section.
enum GridColumnRole {
    // The column's name, by which export lists name it (colMatName); without
    // one the caption stands for it.
    ColumnNameRole = Qt::UserRole + 0x100,
    // The display format of its values: ",0.00" for numbers, "dd.MM.yyyy" for dates.
    ColumnFormatRole,
};

// One column of an export list and whether it is exported.
struct ExportColumnItem
{
    QString name;
    bool exported = true;

    bool operator==(const ExportColumnItem &) const = default;
};

// The columns to export in the order of the file.
using ExportColumnList = QList<ExportColumnItem>;

// The columns the grid shows, in the order it shows them, all exported.
ExportColumnList ExportColumnsShown(const QAbstractItemView *grid);

// Called after each row with its number (from 0) and a text; false stops the export.
using ExportProgressHook = std::function<bool(int row, const QString &text)>;

// Writes the grid's top-level rows to a one-sheet workbook at `path`: a header
// row of the exported columns' captions, then one row per grid row, numbers and
// dates as typed cells in the column's format. False when the hook stopped it
// (no file is left); throws sheet::SheetError when writing fails or a list item
// names no column of the grid.
bool ExportGrid(const QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                const ExportProgressHook &progress = {});

// The display format of the report engine's notation (",0.00", "dd.MM.yyyy")
// in the spreadsheet's ("#,##0.00", "dd.mm.yyyy").
QString SpreadsheetNumberFormat(const QString &displayFormat, bool forDates);
