/*
 * Answers view queries by walking the live tree nodes, with a pointer to the node carried in each
 * index. A row number counts the siblings not marked deleted, so the lookups by row, the counts
 * and the reverse lookup have to skip the same nodes. The tree object is itself the root node and
 * has no index of its own.
 */
#include "kit/model/ServerTreeModel.h"

#include "core/trees/kxTree.h"

namespace {

// The `row`-th child of `parent` that is not deleted; null past the last.
TkxTreeNode *shownChild(const TkxTreeNode &parent, int row)
{
    for (int i = 0; i < parent.getItemsCount(); ++i) {
        TkxTreeNode *child = parent.getItems(i);
        // The row counts down on shown children alone: with children A, a deleted B and C, row 1
        // gives C.
        if (!child->isDeleted() && row-- == 0)
            return child;
    }
    return nullptr;
}

int shownChildCount(const TkxTreeNode &parent)
{
    int count = 0;
    for (int i = 0; i < parent.getItemsCount(); ++i)
        count += parent.getItems(i)->isDeleted() ? 0 : 1;
    return count;
}

int shownRowOf(const TkxTreeNode &node)
{
    // The inverse of shownChild; the node must have a parent.
    const TkxTreeNode &parent = *node.Parent();
    int row = 0;
    for (int i = 0; i < parent.getItemsCount() && parent.getItems(i) != &node; ++i)
        row += parent.getItems(i)->isDeleted() ? 0 : 1;
    return row;
}

} // namespace

ServerTreeModel::ServerTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

void ServerTreeModel::setTree(TkxTree *tree)
{
    // The reset makes views drop their indexes, which hold raw pointers into the previous tree.
    beginResetModel();
    m_tree = tree;
    endResetModel();
}

TkxTreeNode *ServerTreeModel::nodeAt(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? static_cast<TkxTreeNode *>(index.internalPointer()) : nullptr;
}

const TkxTreeNode *ServerTreeModel::nodeOrRoot(const QModelIndex &index) const
{
    // An index of another model gives null rather than the root, so it has no children here.
    return index.isValid() ? nodeAt(index) : m_tree;
}

QModelIndex ServerTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const TkxTreeNode *node = nodeOrRoot(parent);
    if (!node || row < 0 || column != 0 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    TkxTreeNode *child = shownChild(*node, row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ServerTreeModel::parent(const QModelIndex &child) const
{
    const TkxTreeNode *node = nodeAt(child);
    TkxTreeNode *parentNode = node ? node->Parent() : nullptr;
    // A top-level node has the tree as its parent, which a view knows as the invalid index.
    if (!parentNode || parentNode == m_tree)
        return QModelIndex();
    return createIndex(shownRowOf(*parentNode), 0, parentNode);
}

int ServerTreeModel::rowCount(const QModelIndex &parent) const
{
    const TkxTreeNode *node = nodeOrRoot(parent);
    // The invalid index has column -1, so this test lets both the root and column 0 through.
    return node && parent.column() <= 0 ? shownChildCount(*node) : 0;
}

int ServerTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ServerTreeModel::data(const QModelIndex &index, int role) const
{
    const TkxTreeNode *node = nodeAt(index);
    return node && role == Qt::DisplayRole ? QVariant(node->Name()) : QVariant();
}
