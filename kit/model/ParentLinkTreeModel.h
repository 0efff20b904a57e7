#pragma once

#include "kit/model/DataSetColumns.h"
#include "kit/model/DataSetRows.h"

#include <QAbstractItemModel>

#include <vector>

// The visible rows of a dataset as a tree: a row whose parent id names another
// row's id is that row's child; a row whose parent id names no row, or itself,
// is a root. Where parent ids run in a loop, the row at which the walk up from
// the first row of the loop meets itself again becomes a root, so that every row
// is shown once. Siblings keep the dataset's order; columns are the visible
// fields, as in DataSetTableModel.
//
// Any change of the rows rebuilds the links; when they come out the same (an
// edit of other fields, rows changed in place while controls were disabled) the
// items are only repainted, so that open branches stay open; otherwise the model
// resets.
class ParentLinkTreeModel : public QAbstractItemModel, public DataSetRows
{
    Q_OBJECT

public:
    // `dataSet` is not owned; the model empties when it goes away.
    ParentLinkTreeModel(TDataSet *dataSet, const QString &idFieldName, const QString &parentIdFieldName,
                        QObject *parent = nullptr);

    TDataSet *dataSet() const override { return m_columns.dataSet(); }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int dataSetRow(const QModelIndex &index) const override;
    QModelIndex indexOfDataSetRow(int row, int column) const override;

signals:
    // The dataset refused an edit; `message` says why.
    void errorOccurred(const QString &message);

private:
    // The parent of each row and the children of each, as flat arrays: no
    // allocation per row.
    struct Links
    {
        std::vector<QVariant> ids;
        std::vector<QVariant> parentIds;
        std::vector<int> parentRow;      // -1 for a root
        std::vector<int> rowInParent;
        std::vector<int> childStart;     // children of row r: children[childStart[r] .. childStart[r + 1])
        std::vector<int> children;
        std::vector<int> roots;

        int rowCount() const { return int(parentRow.size()); }
        bool sameTree(const Links &other) const;
    };

    Links linksOfDataSet() const;
    static void linkParents(Links &links, TFieldType idType);
    static void breakLoops(std::vector<int> &parentRow);
    static void gatherChildren(Links &links);
    void rebuild();
    void refreshRow(int row);
    void updateColumns();
    bool hasItem(const QModelIndex &index) const;

    DataSetColumns m_columns;
    QString m_idFieldName;
    QString m_parentIdFieldName;
    Links m_links;
};
