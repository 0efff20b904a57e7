#pragma once

#include <QModelIndex>

class TDataSet;

// A model whose items stand for the visible rows of one dataset, so that a
// view's current item and the dataset's cursor can follow each other.
class DataSetRows
{
public:
    virtual ~DataSetRows() = default;

    virtual TDataSet *dataSet() const = 0;
    // The dataset row (0-based among its visible rows) of an item; -1 for none.
    virtual int dataSetRow(const QModelIndex &index) const = 0;
    // The item of a dataset row in `column`; invalid when the model has no such row.
    virtual QModelIndex indexOfDataSetRow(int row, int column) const = 0;
};

// The dataset row of an item of a DataSetRows model; -1 for none or another model.
inline int DataSetRowOf(const QModelIndex &index)
{
    const auto *rows = dynamic_cast<const DataSetRows *>(index.model());
    return rows ? rows->dataSetRow(index) : -1;
}
