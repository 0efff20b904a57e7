#pragma once

#include "kit/model/DataSetRows.h"
#include "kit/model/DataSetTableModel.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <functional>
#include <vector>

class GridColumns;
class TField;

// The rows of a dataset table model as a grid shows them: flat, or grouped by
// the values of some columns. Grouped, each group row holds the rows (or, above
// the last level, the groups) that share its value, groups in ascending order
// of their values and rows in the dataset's order within them. A group row
// stands for no dataset row; its caption is "<column caption> : <value as the
// column shows it>", followed by an extra text that the grid may ask for.
//
// Columns are the source's sections, with the grid's column data (names,
// Tags, captions, own texts) laid over them. Flat, every change of the source
// passes through as it is; grouped, a change that adds, removes or moves rows,
// or moves a row to another group, builds the groups anew in a model reset.
class GroupingModel : public QAbstractItemModel, public DataSetRows
{
    Q_OBJECT

public:
    // Neither is owned; both must outlive the model.
    GroupingModel(DataSetTableModel *source, const GridColumns *columns, QObject *parent = nullptr);

    DataSetTableModel *sourceModel() const { return m_source; }
    TDataSet *dataSet() const override;

    // The fields whose values group the rows, outermost first; none leaves the
    // rows flat. Fields that the source does not show are passed over while it
    // does not show them.
    void setGroupFields(const QStringList &fieldNames);
    const QStringList &groupFields() const { return m_groupFields; }
    // The sections of the fields that group the rows now.
    QList<int> groupSections() const;
    bool isGrouped() const { return !m_levels.empty(); }
    bool isGroupRow(const QModelIndex &index) const;

    // The values of the groups from the outermost down to `group` itself, and
    // the group that such a list names (invalid when none does).
    QVariantList groupPath(const QModelIndex &group) const;
    QModelIndex groupWithPath(const QVariantList &path) const;

    // Asked for the extra text of a group row's caption; not asked again while
    // it runs (so it may read the caption itself).
    using GroupTextHook = std::function<QString(const QModelIndex &group)>;
    void setGroupTextHook(GroupTextHook hook) { m_groupTextHook = std::move(hook); }

    // The dataset's sort column and direction, as DataSetTableModel tells them.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int dataSetRow(const QModelIndex &index) const override;
    QModelIndex indexOfDataSetRow(int row, int column) const override;

private:
    // A group or a row of the grouped tree; nodes are kept in one array and
    // name each other by their place in it.
    struct Node
    {
        int parent = -1;      // -1 at the top
        int row = 0;          // among its parent's children
        int dataSetRow = -1;  // -1 for a group
        int level = 0;        // a group's level
        int sampleRow = -1;   // a group's first dataset row, whose text shows its value
        QVariant value;       // a group's value
        std::vector<int> children;
    };
    struct Level
    {
        int section;
        const TField *field;
    };

    static constexpr quintptr FlatItem = ~quintptr(0);

    void connectSource();
    void regroup();
    void rebuild();
    std::vector<Level> resolvedLevels() const;
    int addNode(Node node);
    const Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOfNode(int node, int column) const;
    QModelIndex sourceIndexOf(const QModelIndex &index) const;
    QVariant valueOf(int row, const TField *field) const;
    int compare(const QVariant &a, const QVariant &b, const TField *field) const;
    QString groupCaption(const QModelIndex &index, const Node &group) const;
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    bool rowLeftItsGroups(int row) const;

    QPointer<DataSetTableModel> m_source;
    const GridColumns *m_columns;
    QStringList m_groupFields;
    std::vector<Level> m_levels;
    std::vector<Node> m_nodes;
    std::vector<int> m_top;
    std::vector<int> m_nodeOfRow;
    GroupTextHook m_groupTextHook;
    mutable bool m_askingGroupText = false;
};
