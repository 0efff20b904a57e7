/*
 * Turns the selected cells of a grid into ascending dataset row numbers, each listed once however
 * many of its cells are selected.
 */
#include "admin/tools/GridSelection.h"

#include "kit/model/DataSetRows.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

QList<int> SelectedDataSetRows(const QAbstractItemView &grid)
{
    const auto *rows = dynamic_cast<const DataSetRows *>(grid.model());
    QList<int> selected;
    // A model of another kind or no selection model gives an empty list.
    if (!rows || !grid.selectionModel())
        return selected;
    for (const QModelIndex &index : grid.selectionModel()->selectedIndexes()) {
        const int row = rows->dataSetRow(index);
        if (row >= 0 && !selected.contains(row))
            selected.append(row);
    }
    std::sort(selected.begin(), selected.end());
    return selected;
}
