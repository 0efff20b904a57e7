/*
 * Presents a source table model either row for row or as a tree of groups with the rows as leaves.
 * rebuild derives the tree from m_groupFields and the source, filling m_levels, m_nodes, m_top and
 * m_nodeOfRow together, and an empty m_levels means flat. Indexes carry a node's place in m_nodes,
 * or FlatItem when flat, so those arrays are replaced only inside a model reset. Reads go from an
 * index to its node or source index and then through the column data; edits and sorting go
 * straight to the source, whose signals lead back here.
 */
#include "kit/grid/GroupingModel.h"

#include "kit/grid/GridColumns.h"
#include "kit/grid/GridRoles.h"
#include "kit/model/DataSetTableModel.h"
#include "platform/data/RecordOrder.h"
#include "platform/data/TDataSet.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <map>
#include <numeric>

GroupingModel::GroupingModel(DataSetTableModel *source, const GridColumns *columns, QObject *parent)
    : QAbstractItemModel(parent), m_source(source), m_columns(columns)
{
    connectSource();
}

TDataSet *GroupingModel::dataSet() const
{
    // m_source is a QPointer and turns null once the source is destroyed, hence the tests for null
    // here and in other methods.
    return m_source ? m_source->dataSet() : nullptr;
}

// Flat, the source's announcements pass through; grouped, each change becomes
// a reset that builds the groups anew once the source has changed.
void GroupingModel::connectSource()
{
    // Each begin call needs its matching end call. Both handlers of a pair ask isGrouped, and they
    // get the same answer because m_levels changes only in rebuild, which runs inside regroup.
    DataSetTableModel *source = m_source;
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first, int last) {
        if (isGrouped())
            beginResetModel();
        else
            beginInsertRows(QModelIndex(), first, last);
    });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { isGrouped() ? regroup() : endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (isGrouped())
            beginResetModel();
        else
            beginRemoveRows(QModelIndex(), first, last);
    });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { isGrouped() ? regroup() : endRemoveRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                if (isGrouped())
                    beginResetModel();
                else
                    beginMoveRows(QModelIndex(), first, last, QModelIndex(), destination);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] { isGrouped() ? regroup() : endMoveRows(); });
    // A reset is passed on as a reset in both shapes. The source's columns may differ afterwards,
    // so regroup looks the group fields up again, and the model can turn from flat to grouped or
    // back here.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, &GroupingModel::regroup);
    connect(source, &QAbstractItemModel::dataChanged, this, &GroupingModel::sourceDataChanged);
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

// Ends the reset that the announcement of a change began.
void GroupingModel::regroup()
{
    rebuild();
    endResetModel();
}

void GroupingModel::setGroupFields(const QStringList &fieldNames)
{
    QStringList fields;
    // Repeated names are dropped without regard to case, and the first spelling stays: "City",
    // "city", "Name" becomes "City", "Name". A field repeated as a deeper level would only put a
    // single group inside each group.
    for (const QString &name : fieldNames) {
        if (!fields.contains(name, Qt::CaseInsensitive))
            fields.append(name);
    }
    if (fields == m_groupFields)
        return;
    beginResetModel();
    m_groupFields = fields;
    regroup();
}

QList<int> GroupingModel::groupSections() const
{
    QList<int> sections;
    for (const Level &level : m_levels)
        sections.append(level.section);
    return sections;
}

std::vector<GroupingModel::Level> GroupingModel::resolvedLevels() const
{
    std::vector<Level> levels;
    if (!m_source)
        return levels;
    // A name without a section is skipped here but stays in m_groupFields, so it takes effect
    // again at a later rebuild once the source shows the field. The field pointers are kept in
    // m_levels until that next rebuild.
    for (const QString &name : m_groupFields) {
        const int section = m_source->columnOf(name);
        if (section >= 0)
            levels.push_back({section, m_source->fieldAt(section)});
    }
    return levels;
}

QVariant GroupingModel::valueOf(int row, const TField *field) const
{
    // A value that cannot be read counts as an invalid QVariant. An exception leaving this method
    // would abandon rebuild between beginResetModel and endResetModel.
    try {
        return field->dataSet()->valueAt(row, field->index());
    } catch (const std::exception &) {
        return QVariant();
    }
}

int GroupingModel::compare(const QVariant &a, const QVariant &b, const TField *field) const
{
    return RecordOrder::compareValues(a, b, field->dataType());
}

// Rows are sorted by their group values, keeping the dataset's order among
// equals; a group starts wherever a value of its level or of one above changes.
void GroupingModel::rebuild()
{
    // Everything derived is cleared first, so that returning early with no levels leaves a
    // consistent flat model.
    m_nodes.clear();
    m_top.clear();
    m_nodeOfRow.clear();
    m_levels = resolvedLevels();
    if (m_levels.empty())
        return;
    const int rows = m_source->rowCount();
    const size_t depth = m_levels.size();
    // The values are read once into a flat table, row by row, since sorting compares the same rows
    // many times. With two levels, the value of row 3 at level 1 is at 3 * 2 + 1 = 7.
    std::vector<QVariant> values(size_t(rows) * depth);
    for (int row = 0; row < rows; ++row) {
        for (size_t level = 0; level < depth; ++level)
            values[size_t(row) * depth + level] = valueOf(row, m_levels[level].field);
    }
    const auto valueAt = [&](int row, size_t level) -> const QVariant & { return values[size_t(row) * depth + level]; };
    // Gives the outermost level at which two rows differ, with the sign of the comparison there;
    // {depth, 0} means that they belong to the same innermost group.
    const auto firstDifference = [&](int a, int b) {
        for (size_t level = 0; level < depth; ++level) {
            const int order = compare(valueAt(a, level), valueAt(b, level), m_levels[level].field);
            if (order != 0)
                return std::pair{level, order};
        }
        return std::pair{depth, 0};
    };
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    // Row numbers are sorted, not rows, and the sort must be stable: rows with equal group values
    // would otherwise lose the dataset's order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return firstDifference(a, b).second < 0; });

    m_nodeOfRow.assign(size_t(rows), -1);
    // Holds the node of the group now open at each level. Take rows 0 to 2 with the values (A, 1),
    // (B, 1), (A, 2), sorted as 0, 2, 1. Row 0 opens A as node 0 and A/1 as node 1, and becomes
    // node 2. Row 2 differs at level 1, so it opens only A/2 as node 3 and becomes node 4. Row 1
    // differs at level 0 and opens B and B/1 as nodes 5 and 6, becoming node 7. m_nodeOfRow ends
    // as {2, 7, 4}.
    std::vector<int> openGroup(depth, -1);
    for (size_t i = 0; i < order.size(); ++i) {
        const int row = order[i];
        // The first row opens a group at every level. A row equal to the one before gets `depth`
        // here, so the loop below opens nothing and the row joins the open groups.
        const size_t changed = i == 0 ? 0 : firstDifference(order[i - 1], row).first;
        for (size_t level = changed; level < depth; ++level) {
            Node group;
            // Levels are opened from the outside in, so the parent's entry in openGroup is already
            // the current one.
            group.parent = level == 0 ? -1 : openGroup[level - 1];
            group.level = int(level);
            group.sampleRow = row;
            group.value = valueAt(row, level);
            openGroup[level] = addNode(std::move(group));
        }
        Node leaf;
        leaf.parent = openGroup[depth - 1];
        leaf.dataSetRow = row;
        m_nodeOfRow[size_t(row)] = addNode(std::move(leaf));
    }
}

int GroupingModel::addNode(Node node)
{
    // The siblings must be updated before the node is appended: `siblings` may refer into an
    // element of m_nodes, and push_back can move those elements and leave the reference dangling.
    const int id = int(m_nodes.size());
    std::vector<int> &siblings = node.parent < 0 ? m_top : m_nodes[size_t(node.parent)].children;
    node.row = int(siblings.size());
    siblings.push_back(id);
    m_nodes.push_back(std::move(node));
    return id;
}

const GroupingModel::Node *GroupingModel::nodeOf(const QModelIndex &index) const
{
    // Returns null for flat indexes, so callers can use a null node to mean that there is no tree
    // entry. FlatItem is the largest quintptr and cannot be mistaken for a place in m_nodes.
    if (!index.isValid() || index.model() != this || index.internalId() == FlatItem
        || index.internalId() >= m_nodes.size())
        return nullptr;
    return &m_nodes[index.internalId()];
}

QModelIndex GroupingModel::indexOfNode(int node, int column) const
{
    return createIndex(m_nodes[size_t(node)].row, column, quintptr(node));
}

bool GroupingModel::isGroupRow(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node && node->dataSetRow < 0;
}

QModelIndex GroupingModel::index(int row, int column, const QModelIndex &parent) const
{
    // The row check also protects the lookup below: rowCount gives 0 for a parent that has no
    // node, so nodeOf(parent) is not null once this test has passed.
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return QModelIndex();
    if (!isGrouped())
        return createIndex(row, column, FlatItem);
    const std::vector<int> &children = parent.isValid() ? nodeOf(parent)->children : m_top;
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex GroupingModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    if (!node || node->parent < 0)
        return QModelIndex();
    // Parents are given in column 0, the only column under which rowCount reports children.
    return indexOfNode(node->parent, 0);
}

int GroupingModel::rowCount(const QModelIndex &parent) const
{
    if (!m_source)
        return 0;
    if (!isGrouped())
        return parent.isValid() ? 0 : m_source->rowCount();
    if (!parent.isValid())
        return int(m_top.size());
    const Node *node = nodeOf(parent);
    return node && parent.column() == 0 ? int(node->children.size()) : 0;
}

int GroupingModel::columnCount(const QModelIndex &) const
{
    return m_source ? m_source->columnCount() : 0;
}

QModelIndex GroupingModel::sourceIndexOf(const QModelIndex &index) const
{
    if (!index.isValid() || !m_source)
        return QModelIndex();
    // Flat, rows and columns are the source's own. Grouped, the row comes from the leaf's
    // dataSetRow, and a group row has no source index, which is what keeps data and setData from
    // reaching the source through it.
    if (!isGrouped())
        return m_source->index(index.row(), index.column());
    const Node *node = nodeOf(index);
    return node && node->dataSetRow >= 0 ? m_source->index(node->dataSetRow, index.column()) : QModelIndex();
}

QVariant GroupingModel::data(const QModelIndex &index, int role) const
{
    // Answered ahead of the other roles, because it must work for group rows and ordinary rows
    // alike.
    if (role == GroupRowRole)
        return isGroupRow(index);
    // A group row gives its caption in every column and nothing for roles other than display.
    if (const Node *node = nodeOf(index); node && node->dataSetRow < 0)
        return role == Qt::DisplayRole ? QVariant(groupCaption(index, *node)) : QVariant();
    const QModelIndex source = sourceIndexOf(index);
    if (!source.isValid())
        return QVariant();
    // The source's answer is handed to the column data, which has the last word on what the cell
    // returns.
    const QVariant beneath = source.data(role);
    return m_columns->cell(m_source->fieldAt(index.column()), m_source->dataSetRow(source), role, beneath);
}

QString GroupingModel::groupCaption(const QModelIndex &index, const Node &group) const
{
    const Level &level = m_levels[size_t(group.level)];
    const GridColumn column = m_columns->columnOf(level.field);
    // A column with its own text function formats the group's value directly. Otherwise the text
    // is read from the group's first row, so the caption shows the value as the source displays
    // it.
    const QString valueText = column.getText
                                  ? column.getText(group.value, -1)
                                  : m_source->index(group.sampleRow, level.section).data().toString();
    QString caption = headerData(level.section, Qt::Horizontal).toString() + QStringLiteral(" : ") + valueText;
    // The hook may read this caption again, which would recurse without end. While the flag is set
    // the inner call returns the plain caption, and the rollback clears the flag even if the hook
    // throws.
    if (m_groupTextHook && !m_askingGroupText) {
        const QScopedValueRollback<bool> asking(m_askingGroupText, true);
        const QString extra = m_groupTextHook(index.siblingAtColumn(0));
        if (!extra.isEmpty())
            caption += u' ' + extra;
    }
    return caption;
}

QVariant GroupingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return QVariant();
    if (orientation != Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    // For a tooltip, the source's header text is passed along as the value beneath, not the
    // source's own tooltip.
    const int beneathRole = role == Qt::ToolTipRole ? int(Qt::DisplayRole) : role;
    return m_columns->header(m_source->fieldAt(section), role, m_source->headerData(section, orientation, beneathRole));
}

Qt::ItemFlags GroupingModel::flags(const QModelIndex &index) const
{
    // Group rows can be selected but not edited.
    if (isGroupRow(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QModelIndex source = sourceIndexOf(index);
    return source.isValid() ? m_source->flags(source) : Qt::NoItemFlags;
}

bool GroupingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QModelIndex source = sourceIndexOf(index);
    return source.isValid() && m_source->setData(source, value, role);
}

void GroupingModel::sort(int column, Qt::SortOrder order)
{
    // Only the source is sorted. When grouped, the groups keep their ascending order, and the
    // source's new row order shows within them after the next rebuild.
    if (m_source)
        m_source->sort(column, order);
}

int GroupingModel::sortColumn() const
{
    return m_source ? m_source->sortColumn() : -1;
}

Qt::SortOrder GroupingModel::sortOrder() const
{
    return m_source ? m_source->sortOrder() : Qt::AscendingOrder;
}

int GroupingModel::dataSetRow(const QModelIndex &index) const
{
    if (!isGrouped()) {
        const QModelIndex source = sourceIndexOf(index);
        return source.isValid() ? m_source->dataSetRow(source) : -1;
    }
    const Node *node = nodeOf(index);
    // A group's node holds -1 here as well, so group rows and invalid indexes give the same
    // answer.
    return node ? node->dataSetRow : -1;
}

QModelIndex GroupingModel::indexOfDataSetRow(int row, int column) const
{
    if (!m_source)
        return QModelIndex();
    if (!isGrouped()) {
        const QModelIndex source = m_source->indexOfDataSetRow(row, column);
        return source.isValid() ? index(source.row(), column) : QModelIndex();
    }
    // m_nodeOfRow is indexed directly below, so a row outside the last rebuild must be turned away
    // first.
    if (row < 0 || size_t(row) >= m_nodeOfRow.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    return indexOfNode(m_nodeOfRow[size_t(row)], column);
}

QVariantList GroupingModel::groupPath(const QModelIndex &group) const
{
    QVariantList path;
    // Climbs from the group to the top and prepends, so the outermost value comes first: A/2 gives
    // (A, 2). A leaf or an invalid index gives an empty list.
    for (const Node *node = nodeOf(group); node && node->dataSetRow < 0;
         node = node->parent < 0 ? nullptr : &m_nodes[size_t(node->parent)])
        path.prepend(node->value);
    return path;
}

QModelIndex GroupingModel::groupWithPath(const QVariantList &path) const
{
    // A path longer than the levels names no group, and its extra entries would index past the end
    // of m_levels.
    if (path.isEmpty() || size_t(path.size()) > m_levels.size())
        return QModelIndex();
    const std::vector<int> *siblings = &m_top;
    int found = -1;
    for (qsizetype level = 0; level < path.size(); ++level) {
        // Values are matched with the same comparison that formed the groups, so a path saved
        // before a reset finds its group again if the group still exists.
        const auto match = std::find_if(siblings->begin(), siblings->end(), [&](int node) {
            return compare(m_nodes[size_t(node)].value, path[level], m_levels[size_t(level)].field) == 0;
        });
        if (match == siblings->end())
            return QModelIndex();
        found = *match;
        siblings = &m_nodes[size_t(found)].children;
    }
    return indexOfNode(found, 0);
}

bool GroupingModel::rowLeftItsGroups(int row) const
{
    // A row unknown to the last rebuild counts as having left, which makes sourceDataChanged
    // regroup before it looks the row up.
    if (row < 0 || size_t(row) >= m_nodeOfRow.size())
        return true;
    // Compares the row's present values with those stored in its groups, from the innermost
    // outwards.
    for (int node = m_nodes[size_t(m_nodeOfRow[size_t(row)])].parent; node >= 0; node = m_nodes[size_t(node)].parent) {
        const Node &group = m_nodes[size_t(node)];
        const Level &level = m_levels[size_t(group.level)];
        if (compare(valueOf(row, level.field), group.value, level.field) != 0)
            return true;
    }
    return false;
}

// Grouped, the changed rows are repainted with the groups above them (whose
// extra text may depend on them), unless one of them now belongs elsewhere.
void GroupingModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!isGrouped()) {
        emit dataChanged(index(topLeft.row(), topLeft.column()), index(bottomRight.row(), bottomRight.column()));
        return;
    }
    // All rows are checked before any signal is sent. One row in the wrong group is enough for a
    // reset, which makes single repaints needless.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (rowLeftItsGroups(row)) {
            beginResetModel();
            regroup();
            return;
        }
    }
    // dataChanged needs both corners under one parent, so the touched nodes are collected by
    // parent as a span of rows. In the tree described in rebuild, a change of rows 0 to 2 gives
    // rows 0 to 1 at the top (A and B), rows 0 to 1 under A, and row 0 under each of the other
    // groups. Untouched rows inside a span are repainted too.
    std::map<int, std::pair<int, int>> changedChildren;  // parent node -> first and last row
    const auto touch = [&](int node) {
        const Node &n = m_nodes[size_t(node)];
        auto &rows = changedChildren.try_emplace(n.parent, n.row, n.row).first->second;
        rows.first = std::min(rows.first, n.row);
        rows.second = std::max(rows.second, n.row);
    };
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        touch(m_nodeOfRow[size_t(row)]);
        for (int group = m_nodes[size_t(m_nodeOfRow[size_t(row)])].parent; group >= 0;
             group = m_nodes[size_t(group)].parent)
            touch(group);
    }
    // The whole width is announced, since a group's caption is returned for each column.
    const int lastColumn = columnCount() - 1;
    for (const auto &[parentNode, rows] : changedChildren) {
        const QModelIndex parent = parentNode < 0 ? QModelIndex() : indexOfNode(parentNode, 0);
        emit dataChanged(index(rows.first, 0, parent), index(rows.second, lastColumn, parent));
    }
}
