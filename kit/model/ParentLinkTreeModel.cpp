/*
 * Reads each dataset row's id and parent id into flat arrays indexed by dataset row and serves a
 * tree model from them. A model index carries its dataset row as internal id, so mapping between
 * items and rows takes no search. The arrays are built in a fixed order: parents are linked, loops
 * are cut, then children are gathered from the finished parents. Dataset signals lead to a
 * rebuild, which compares the new ids with the stored ones and chooses between a repaint and a
 * reset.
 */
#include "kit/model/ParentLinkTreeModel.h"

#include "platform/data/TDataSet.h"

#include <algorithm>
#include <numeric>

bool ParentLinkTreeModel::Links::sameTree(const Links &other) const
{
    // The other arrays are computed from these two, so equal ids and parent ids in the same row
    // order mean the same tree.
    return ids == other.ids && parentIds == other.parentIds;
}

ParentLinkTreeModel::ParentLinkTreeModel(TDataSet *dataSet, const QString &idFieldName,
                                         const QString &parentIdFieldName, QObject *parent)
    : QAbstractItemModel(parent), m_columns(dataSet), m_idFieldName(idFieldName), m_parentIdFieldName(parentIdFieldName)
{
    // The first links are stored without a reset, since no view can be attached to the model
    // during construction.
    m_links = linksOfDataSet();
    if (!dataSet)
        return;
    // Every change of the rows ends with dataChanged, so that one handler serves them all.
    connect(dataSet, &TDataSet::dataChanged, this, &ParentLinkTreeModel::rebuild);
    connect(dataSet, &TDataSet::recordChanged, this, &ParentLinkTreeModel::refreshRow);
    connect(dataSet, &TDataSet::fieldsChanged, this, &ParentLinkTreeModel::updateColumns);
    connect(dataSet, &QObject::destroyed, this, &ParentLinkTreeModel::rebuild);
}

ParentLinkTreeModel::Links ParentLinkTreeModel::linksOfDataSet() const
{
    Links links;
    const TDataSet *ds = dataSet();
    const TField *id = ds ? ds->findField(m_idFieldName) : nullptr;
    const TField *parentId = ds ? ds->findField(m_parentIdFieldName) : nullptr;
    // The empty result has a row count of 0, so the model shows nothing while a field is missing
    // or the dataset is closed.
    if (!id || !parentId || !ds->isActive())
        return links;
    const int count = ds->recordCount();
    links.ids.reserve(size_t(count));
    links.parentIds.reserve(size_t(count));
    for (int row = 0; row < count; ++row) {
        links.ids.push_back(ds->valueAt(row, id->index()));
        links.parentIds.push_back(ds->valueAt(row, parentId->index()));
    }
    linkParents(links, id->dataType());
    // Loops go before children are gathered: the rows of an uncut loop would all have parents, so
    // none of them could be reached from a root.
    breakLoops(links.parentRow);
    gatherChildren(links);
    return links;
}

// Parent ids are looked up in the rows ordered by id; of rows with the same id
// the first takes the children. Values of different integer types compare by value.
void ParentLinkTreeModel::linkParents(Links &links, TFieldType idType)
{
    // Parent ids are compared under the id field's type too, so sorting and searching use one
    // order, as the binary search needs.
    const auto idLess = [&](const QVariant &a, const QVariant &b) { return RecordOrder::compareValues(a, b, idType) < 0; };
    std::vector<int> byId(links.ids.size());
    std::iota(byId.begin(), byId.end(), 0);
    // Stability keeps rows with equal ids in dataset order, which lets the search land on the
    // first of them. Ids 7, 3, 7 give the order 1, 0, 2, and parent id 7 finds row 0.
    std::stable_sort(byId.begin(), byId.end(), [&](int a, int b) { return idLess(links.ids[size_t(a)], links.ids[size_t(b)]); });
    links.parentRow.assign(links.ids.size(), -1);
    for (size_t row = 0; row < links.ids.size(); ++row) {
        const QVariant &parentId = links.parentIds[row];
        if (parentId.isNull())
            continue;
        const auto found = std::lower_bound(byId.begin(), byId.end(), parentId,
                                            [&](int candidate, const QVariant &wanted) { return idLess(links.ids[size_t(candidate)], wanted); });
        // The search returns the first id not less than the wanted one, so equality needs a second
        // test: with ids 1 and 4, parent id 3 lands on 4 and the row stays a root. A row that
        // finds itself also stays a root, but a later duplicate naming its own id goes under the
        // first row with that id.
        if (found != byId.end() && !idLess(parentId, links.ids[size_t(*found)]) && size_t(*found) != row)
            links.parentRow[row] = *found;
    }
}

// Walks up from each row in turn; a walk that comes back to a row of its own
// path has found a loop, which that row leaves by becoming a root.
void ParentLinkTreeModel::breakLoops(std::vector<int> &parentRow)
{
    // Done marks rows whose way up is known to end at a root. No row is walked twice, so the cost
    // grows linearly with the rows.
    enum : char { Unvisited, OnPath, Done };
    std::vector<char> state(parentRow.size(), Unvisited);
    std::vector<int> path;
    for (size_t start = 0; start < parentRow.size(); ++start) {
        path.clear();
        int row = int(start);
        while (row >= 0 && state[size_t(row)] == Unvisited) {
            state[size_t(row)] = OnPath;
            path.push_back(row);
            row = parentRow[size_t(row)];
        }
        // With parents 1, 2, 0 the walk from row 0 returns to row 0, which becomes the root over
        // 2, and 2 over 1. With parents 1, 2, 1 it meets row 1 again, so row 1 is cut and row 0
        // stays its child. Meeting a Done row needs no cut.
        if (row >= 0 && state[size_t(row)] == OnPath)
            parentRow[size_t(row)] = -1;
        for (const int visited : path)
            state[size_t(visited)] = Done;
    }
}

void ParentLinkTreeModel::gatherChildren(Links &links)
{
    const size_t count = links.parentRow.size();
    // The count for row r is kept in slot r + 1, so that running sums turn counts into start
    // positions. Parents -1, 0, 0, 1 count as 0, 2, 1, 0, 0 and sum to 0, 2, 3, 3, 3, with
    // children 1, 2, 3. The extra last slot holds the total and ends the last row's range.
    links.childStart.assign(count + 1, 0);
    links.rowInParent.assign(count, 0);
    for (const int parent : links.parentRow) {
        if (parent >= 0)
            ++links.childStart[size_t(parent) + 1];
    }
    for (size_t row = 0; row < count; ++row)
        links.childStart[row + 1] += links.childStart[row];
    links.children.assign(size_t(links.childStart[count]), 0);
    std::vector<int> filled(count, 0);
    // Rows are placed in ascending order, which keeps siblings in dataset order.
    for (size_t row = 0; row < count; ++row) {
        const int parent = links.parentRow[row];
        if (parent < 0) {
            links.rowInParent[row] = int(links.roots.size());
            links.roots.push_back(int(row));
        } else {
            const int position = filled[size_t(parent)]++;
            links.rowInParent[row] = position;
            links.children[size_t(links.childStart[size_t(parent)] + position)] = int(row);
        }
    }
}

void ParentLinkTreeModel::rebuild()
{
    Links links = linksOfDataSet();
    // The columns must match as well, because views would otherwise hold indexes for columns that
    // have changed.
    if (links.sameTree(m_links) && m_columns.isUpToDate()) {
        // A changed range has to lie under one parent, so it spans the roots. Without roots or
        // columns its corners would be invalid indexes.
        if (!m_links.roots.empty() && m_columns.count() > 0)
            emit dataChanged(index(0, 0), index(int(m_links.roots.size()) - 1, m_columns.count() - 1));
        return;
    }
    // The new links are ready before the reset begins, and links and columns are swapped inside
    // it, so views do not query a mix of old and new.
    beginResetModel();
    m_links = std::move(links);
    m_columns.update();
    endResetModel();
}

void ParentLinkTreeModel::refreshRow(int row)
{
    if (row < 0 || row >= m_links.rowCount())
        return;
    const TDataSet *ds = dataSet();
    const TField *id = ds->findField(m_idFieldName);
    const TField *parentId = ds->findField(m_parentIdFieldName);
    // The row is compared with the values stored at the last rebuild. A changed id can move other
    // rows as well as this one, so it takes a full rebuild, while an edit of another field
    // repaints one row.
    const bool relinked = ds->valueAt(row, id->index()) != m_links.ids[size_t(row)]
                          || ds->valueAt(row, parentId->index()) != m_links.parentIds[size_t(row)];
    if (relinked)
        rebuild();
    else if (m_columns.count() > 0)
        emit dataChanged(indexOfDataSetRow(row, 0), indexOfDataSetRow(row, m_columns.count() - 1));
}

void ParentLinkTreeModel::updateColumns()
{
    // A different set of columns needs a reset; otherwise the captions alone are announced. The
    // links stay as they are in both cases.
    if (!m_columns.isUpToDate()) {
        beginResetModel();
        m_columns.update();
        endResetModel();
    } else if (m_columns.count() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, m_columns.count() - 1);
    }
}

bool ParentLinkTreeModel::hasItem(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.internalId() < quintptr(m_links.rowCount());
}

QModelIndex ParentLinkTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Children hang under column 0, the usual Qt convention, so a parent index in another column
    // has none.
    if (row < 0 || column < 0 || column >= m_columns.count() || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    if (!parent.isValid())
        return row < int(m_links.roots.size()) ? createIndex(row, column, quintptr(m_links.roots[size_t(row)]))
                                               : QModelIndex();
    const auto parentRow = size_t(parent.internalId());
    const int first = m_links.childStart[parentRow];
    if (row >= m_links.childStart[parentRow + 1] - first)
        return QModelIndex();
    return createIndex(row, column, quintptr(m_links.children[size_t(first + row)]));
}

QModelIndex ParentLinkTreeModel::parent(const QModelIndex &child) const
{
    if (!hasItem(child))
        return QModelIndex();
    // The stored parent is a dataset row, and indexOfDataSetRow turns it into an index by looking
    // up its place among its siblings.
    const int parentRow = m_links.parentRow[size_t(child.internalId())];
    return parentRow < 0 ? QModelIndex() : indexOfDataSetRow(parentRow, 0);
}

int ParentLinkTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_links.roots.size());
    if (parent.column() != 0 || !hasItem(parent))
        return 0;
    const auto row = size_t(parent.internalId());
    return m_links.childStart[row + 1] - m_links.childStart[row];
}

int ParentLinkTreeModel::columnCount(const QModelIndex &) const
{
    return m_columns.count();
}

QVariant ParentLinkTreeModel::data(const QModelIndex &index, int role) const
{
    return hasItem(index) ? m_columns.data(dataSetRow(index), index.column(), role) : QVariant();
}

QVariant ParentLinkTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return orientation == Qt::Horizontal ? m_columns.header(section, role) : QVariant();
}

Qt::ItemFlags ParentLinkTreeModel::flags(const QModelIndex &index) const
{
    return hasItem(index) ? m_columns.flags(index.column()) : Qt::NoItemFlags;
}

bool ParentLinkTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An index that is not an item of this model has no flags, so it is refused here too.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        return m_columns.write(index, *this, value);
    } catch (const std::exception &error) {
        emit errorOccurred(messageOf(error));
        return false;
    }
}

int ParentLinkTreeModel::dataSetRow(const QModelIndex &index) const
{
    return hasItem(index) ? int(index.internalId()) : -1;
}

QModelIndex ParentLinkTreeModel::indexOfDataSetRow(int row, int column) const
{
    if (row < 0 || row >= m_links.rowCount() || column < 0 || column >= m_columns.count())
        return QModelIndex();
    return createIndex(m_links.rowInParent[size_t(row)], column, quintptr(row));
}
