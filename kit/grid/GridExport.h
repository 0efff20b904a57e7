#pragma once

#include "kit/grid/GridRoles.h"

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <functional>
#include <optional>

class QAbstractItemModel;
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

// The section of the model's column `name` (ColumnNameRole, else its
// caption); -1 when it has none.
int ExportColumnSection(const QAbstractItemModel *model, const QString &name);

// The caption of the grid's column `name`, which heads it in the file;
// nothing when the grid has no such column.
std::optional<QString> ExportColumnCaption(const QAbstractItemView *grid, const QString &name);

// Called after each row with its number (from 0) and a text; false stops the export.
using ExportProgressHook = std::function<bool(int row, const QString &text)>;

// The rows an export writes: the grid's top-level rows, except that a group
// row stands for the rows in it, written group after group whether the group
// is open or not.
QModelIndexList ExportedRows(const QAbstractItemView *grid);

// Writes the grid's rows (ExportedRows) to a one-sheet workbook at `path`: a
// header row of the exported columns' captions, then one row per grid row,
// every cell as text, numbers and dates too: the value as the grid has it,
// trimmed. False when the hook stopped it (no file is left); throws
// sheet::SheetError when writing fails or a list item names no column of the grid.
bool ExportGrid(const QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                const ExportProgressHook &progress = {});
