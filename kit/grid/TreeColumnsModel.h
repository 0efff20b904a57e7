#pragma once

#include "kit/model/DataSetColumns.h"
#include "kit/model/DataSetRows.h"

#include <QIdentityProxyModel>

class GridColumns;
class ParentLinkTreeModel;

// A dataset tree model with a grid's column data (names, Tags, captions, own
// texts) laid over its columns, which are the dataset's visible fields.
class TreeColumnsModel : public QIdentityProxyModel, public DataSetRows
{
    Q_OBJECT

public:
    // Neither is owned; `columns` must outlive the model.
    TreeColumnsModel(ParentLinkTreeModel *source, const GridColumns *columns, QObject *parent = nullptr);

    TDataSet *dataSet() const override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int dataSetRow(const QModelIndex &index) const override;
    QModelIndex indexOfDataSetRow(int row, int column) const override;

private:
    const DataSetRows *rows() const;

    const GridColumns *m_columns;
    // The source's columns by the same rule, for the field of each.
    DataSetColumns m_fields;
};
