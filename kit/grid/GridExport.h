#pragma once

#include "kit/grid/GridRoles.h"

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <functional>

class QAbstractItemView;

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

// The rows an export writes: the grid's top-level rows, except that a group
// row stands for the rows in it, written group after group whether the group
// is open or not.
QModelIndexList ExportedRows(const QAbstractItemView *grid);

// Writes the grid's rows (ExportedRows) to a one-sheet workbook at `path`: a
// header row of the exported columns' captions, then one row per grid row,
// numbers and dates as typed cells in the column's format; a grid's own model
// gives the stored values (CellValueRole), other models their display values.
// False when the hook stopped it (no file is left); throws sheet::SheetError
// when writing fails or a list item names no column of the grid.
bool ExportGrid(const QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                const ExportProgressHook &progress = {});

// The display format of the report engine's notation (",0.00", "dd.MM.yyyy")
// in the spreadsheet's ("#,##0.00", "dd.mm.yyyy").
QString SpreadsheetNumberFormat(const QString &displayFormat, bool forDates);
