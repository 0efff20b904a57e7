/*
 * Lays a grid's column descriptions over a dataset tree. Data and header requests go first to the
 * source model, and the answer is then handed to GridColumns together with the field of that
 * column, which decides the final value. Row lookups are translated between proxy and source
 * indexes and answered by the source.
 */
#include "kit/grid/TreeColumnsModel.h"

#include "kit/grid/GridColumns.h"
#include "kit/grid/GridRoles.h"
#include "kit/model/ParentLinkTreeModel.h"

TreeColumnsModel::TreeColumnsModel(ParentLinkTreeModel *source, const GridColumns *columns, QObject *parent)
    : QIdentityProxyModel(parent), m_columns(columns), m_fields(source->dataSet())
{
    // The columns follow the source's: they change only in its resets.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_fields.update(); });
    // Both connections are made before setSourceModel, and Qt calls slots in the order of
    // connection, so m_fields is renewed before the proxy passes these signals on to its views.
    connect(source, &QAbstractItemModel::headerDataChanged, this, [this] { m_fields.update(); });
    setSourceModel(source);
}

const DataSetRows *TreeColumnsModel::rows() const
{
    // A cast across to a second base class, which yields null when there is no source or it is not
    // a DataSetRows. The callers test for that.
    return dynamic_cast<const DataSetRows *>(sourceModel());
}

TDataSet *TreeColumnsModel::dataSet() const
{
    return rows() ? rows()->dataSet() : nullptr;
}

QVariant TreeColumnsModel::data(const QModelIndex &index, int role) const
{
    // This model has no group rows, so the role is answered here and never reaches the source or
    // the columns.
    if (role == GroupRowRole)
        return false;
    const QVariant beneath = QIdentityProxyModel::data(index, role);
    if (!index.isValid())
        return beneath;
    return m_columns->cell(m_fields.field(index.column()), dataSetRow(index), role, beneath);
}

QVariant TreeColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QIdentityProxyModel::headerData(section, orientation, role);
    // A tooltip request takes the source's caption as the value beneath, while header() still
    // receives the tooltip role and can tell the two apart.
    const int beneathRole = role == Qt::ToolTipRole ? int(Qt::DisplayRole) : role;
    return m_columns->header(m_fields.field(section), role,
                             QIdentityProxyModel::headerData(section, orientation, beneathRole));
}

int TreeColumnsModel::dataSetRow(const QModelIndex &index) const
{
    // The source knows only its own indexes, hence the mapping; -1 stands for no dataset row.
    return rows() ? rows()->dataSetRow(mapToSource(index)) : -1;
}

QModelIndex TreeColumnsModel::indexOfDataSetRow(int row, int column) const
{
    return rows() ? mapFromSource(rows()->indexOfDataSetRow(row, column)) : QModelIndex();
}
