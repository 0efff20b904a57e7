/*
 * Presents a dataset as a flat table and repeats its row signals as model changes. The dataset has
 * already changed when it signals, while Qt wants an announcement before the model's rows change.
 * In between, a pending change translates the model's old row numbers into the dataset's new ones,
 * so a view that reads during the announcement still gets the right records. The row count is kept
 * here for the same reason and not asked from the dataset.
 */
#include "kit/model/DataSetTableModel.h"

#include "platform/data/RecordOrder.h"
#include "platform/data/TDataSet.h"

#include <utility>

// With an insert at 2, model row 1 stays 1 and row 2 is already 3 in the dataset. With a removal
// at 2, row 2 gives -1 and row 3 gives 2. With a move from 1 to 3, row 1 gives 3, row 2 gives 1
// and row 3 gives 2.
int DataSetTableModel::PendingChange::dataSetRowOf(int modelRow) const
{
    switch (kind) {
    case Insert:
        return modelRow < row ? modelRow : modelRow + 1;
    case Remove:
        return modelRow < row ? modelRow : (modelRow == row ? -1 : modelRow - 1);
    case Move:
        if (modelRow == row)
            return to;
        if (row < to && modelRow > row && modelRow <= to)
            return modelRow - 1;
        if (to < row && modelRow >= to && modelRow < row)
            return modelRow + 1;
        return modelRow;
    case None:
        break;
    }
    return modelRow;
}

DataSetTableModel::DataSetTableModel(TDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_columns(dataSet)
{
    m_rowCount = m_columns.isActive() ? dataSet->recordCount() : 0;
    if (!dataSet)
        return;
    connect(dataSet, &TDataSet::rowsReset, this, &DataSetTableModel::resetRows);
    connect(dataSet, &TDataSet::rowInserted, this, &DataSetTableModel::insertRow);
    connect(dataSet, &TDataSet::rowRemoved, this, &DataSetTableModel::removeRow);
    connect(dataSet, &TDataSet::rowMoved, this, &DataSetTableModel::moveRow);
    connect(dataSet, &TDataSet::recordChanged, this, &DataSetTableModel::refreshRow);
    connect(dataSet, &TDataSet::dataChanged, this, &DataSetTableModel::refreshAll);
    connect(dataSet, &TDataSet::fieldsChanged, this, &DataSetTableModel::updateColumns);
    // By the time destroyed is emitted the guarded pointer to the dataset is null, so this reset
    // leaves the model without rows and columns.
    connect(dataSet, &QObject::destroyed, this, &DataSetTableModel::resetRows);
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.count();
}

bool DataSetTableModel::hasCell(const QModelIndex &index) const
{
    // Also turns down indexes of another model and stale ones past the present size.
    return index.isValid() && index.model() == this && index.row() < m_rowCount && index.column() < m_columns.count();
}

QVariant DataSetTableModel::data(const QModelIndex &index, int role) const
{
    if (!hasCell(index))
        return QVariant();
    return m_columns.data(dataSetRow(index), index.column(), role);
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return m_columns.header(section, role);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex &index) const
{
    if (!hasCell(index))
        return Qt::NoItemFlags;
    return m_columns.flags(index.column()) | Qt::ItemNeverHasChildren;
}

bool DataSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // The check of flags above guarantees a live dataset and a valid column, which write
        // relies on.
        return m_columns.write(index, *this, value);
    } catch (const std::exception &error) {
        emit errorOccurred(messageOf(error));
        return false;
    }
}

void DataSetTableModel::sort(int column, Qt::SortOrder order)
{
    TDataSet *ds = dataSet();
    const TField *field = m_columns.field(column);
    // Column -1 is the usual request for no sorting and passes with an empty name list. Any other
    // column without a field is ignored.
    if (!ds || (column >= 0 && !field))
        return;
    const QString names = !field ? QString()
                                 : field->fieldName() + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    // Asking for the order already in force would only rebuild the rows.
    if (names.compare(ds->indexFieldNames(), Qt::CaseInsensitive) == 0)
        return;
    try {
        ds->setIndexFieldNames(names);
    } catch (const std::exception &error) {
        emit errorOccurred(messageOf(error));
    }
}

int DataSetTableModel::sortColumn() const
{
    const TDataSet *ds = dataSet();
    const QList<RecordOrder::KeyName> keys = ds ? RecordOrder::keyNamesOf(ds->indexFieldNames()) : QList<RecordOrder::KeyName>();
    // Only the first key can be shown by a header. The result is also -1 when that field is not
    // among the visible columns.
    return keys.isEmpty() ? -1 : m_columns.columnOf(keys.first().field);
}

Qt::SortOrder DataSetTableModel::sortOrder() const
{
    const TDataSet *ds = dataSet();
    const QList<RecordOrder::KeyName> keys = ds ? RecordOrder::keyNamesOf(ds->indexFieldNames()) : QList<RecordOrder::KeyName>();
    return !keys.isEmpty() && keys.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

int DataSetTableModel::dataSetRow(const QModelIndex &index) const
{
    return hasCell(index) ? m_pending.dataSetRowOf(index.row()) : -1;
}

QModelIndex DataSetTableModel::indexOfDataSetRow(int row, int column) const
{
    // During an announcement old and new numbering do not agree, so no item is given out for a
    // dataset row.
    return m_pending.kind == PendingChange::None ? index(row, column) : QModelIndex();
}

void DataSetTableModel::resetRows()
{
    beginResetModel();
    m_columns.update();
    m_rowCount = m_columns.isActive() ? dataSet()->recordCount() : 0;
    endResetModel();
    // Lets refreshAll skip a dataChanged that comes directly after the reset, since the views read
    // everything anew anyway. Any other change in between clears it.
    m_changeFollowsReset = true;
}

void DataSetTableModel::insertRow(int row)
{
    m_changeFollowsReset = false;
    m_pending = {PendingChange::Insert, row, row};
    beginInsertRows(QModelIndex(), row, row);
    ++m_rowCount;
    // Cleared once the count is right and before the end is announced, because views and the
    // cursor link look up rows during endInsertRows.
    m_pending = {};
    endInsertRows();
}

void DataSetTableModel::removeRow(int row)
{
    m_changeFollowsReset = false;
    m_pending = {PendingChange::Remove, row, row};
    beginRemoveRows(QModelIndex(), row, row);
    --m_rowCount;
    m_pending = {};
    endRemoveRows();
}

void DataSetTableModel::moveRow(int from, int to)
{
    m_changeFollowsReset = false;
    m_pending = {PendingChange::Move, from, to};
    // Qt names the row to insert before, in the old numbering. Moving row 1 down to 3 therefore
    // needs 4, while moving 3 up to 1 needs just 1.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_pending = {};
    endMoveRows();
}

void DataSetTableModel::refreshRow(int row)
{
    m_changeFollowsReset = false;
    // The range is checked because a row the model does not hold has no index to report.
    if (row >= 0 && row < m_rowCount && m_columns.count() > 0)
        emit dataChanged(index(row, 0), index(row, m_columns.count() - 1));
}

void DataSetTableModel::refreshAll()
{
    if (std::exchange(m_changeFollowsReset, false))
        return;
    if (m_rowCount > 0 && m_columns.count() > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, m_columns.count() - 1));
}

void DataSetTableModel::updateColumns()
{
    m_changeFollowsReset = false;
    // A different set of visible fields needs a reset, though the row count stays. With the same
    // set only the captions can have changed, so the selection and scroll position are spared.
    if (!m_columns.isUpToDate()) {
        beginResetModel();
        m_columns.update();
        endResetModel();
    } else if (m_columns.count() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, m_columns.count() - 1);
    }
}
