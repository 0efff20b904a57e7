#pragma once

#include "kit/model/DataSetColumns.h"
#include "kit/model/DataSetRows.h"

#include <QAbstractTableModel>

// The visible rows of a dataset as a table: a row per visible row in cursor
// order, a column per visible field. It follows the dataset's row signals (a
// posted row is inserted, a deleted one removed, a re-sorted one moved, and a
// rebuilt set of rows resets the model) and maps a view's sort request onto the
// dataset's index field names.
class DataSetTableModel : public QAbstractTableModel, public DataSetRows
{
    Q_OBJECT

public:
    // `dataSet` is not owned; the model empties when it goes away.
    explicit DataSetTableModel(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *dataSet() const override { return m_columns.dataSet(); }
    // Null outside the columns.
    TField *fieldAt(int column) const { return m_columns.field(column); }
    int columnOf(QStringView fieldName) const { return m_columns.columnOf(fieldName); }
    // The column and direction of the dataset's first index field; -1 when it is
    // unsorted or sorted by a field that is not shown.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Column -1 restores the dataset's storage order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int dataSetRow(const QModelIndex &index) const override;
    QModelIndex indexOfDataSetRow(int row, int column) const override;

signals:
    // The dataset refused an edit or a sort; `message` says why.
    void errorOccurred(const QString &message);

private:
    // The dataset has already changed when it tells; until the model's change is
    // announced, model rows are mapped to the dataset rows they stood for.
    struct PendingChange
    {
        enum Kind { None, Insert, Remove, Move } kind = None;
        int row = -1;
        int to = -1;
        int dataSetRowOf(int modelRow) const;
    };

    void resetRows();
    void insertRow(int row);
    void removeRow(int row);
    void moveRow(int from, int to);
    void refreshRow(int row);
    void refreshAll();
    void updateColumns();
    bool hasCell(const QModelIndex &index) const;

    DataSetColumns m_columns;
    int m_rowCount = 0;
    PendingChange m_pending;
    // The dataset follows a reset of its rows with a change of all of them,
    // which tells the views nothing new and costs a tree view a walk over
    // every row.
    bool m_changeFollowsReset = false;
};
