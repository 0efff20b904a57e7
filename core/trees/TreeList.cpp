/*
 * Keeps the trees of one connection and finds them by a linear search over name or tree id. Add
 * puts nothing but TkxTree objects into the list, which the casts from TMetaClass rely on.
 */
#include "core/trees/TreeList.h"

#include "core/trees/kxTree.h"

TkxWoods::TkxWoods(TdnSocketConnection &connection) : m_connection(connection) {}

TkxWoods::~TkxWoods() = default;

QString TkxWoods::ClassName() const
{
    return QStringLiteral("TkxWoods");
}

TkxTree *TkxWoods::Add(const QString &name, int ownerType, int ownerID)
{
    KXTREE_SCOPE("TkxWoods.Add");
    // The match is by name alone: ownerType plays no part for a tree already listed. A failed
    // LoadData shows in the tree's own error, not in the answer.
    if (TkxTree *tree = byName(name)) {
        if (ownerID != TkxTree::NodesOnly)
            tree->LoadData(ownerID);
        return tree;
    }
    auto tree = std::make_unique<TkxTree>(m_connection, name, ownerType, ownerID);
    TkxTree *added = tree.get();
    appendItem(std::move(tree));
    return added;
}

TkxTree *TkxWoods::byName(const QString &name) const
{
    return getItems(Index(name));
}

int TkxWoods::Index(const QString &name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (getItems(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TkxTree *TkxWoods::byID(int treeID) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (getItems(i)->TreeID() == treeID)
            return getItems(i);
    }
    return nullptr;
}

TkxTree *TkxWoods::getItems(int index) const
{
    return static_cast<TkxTree *>(item(index));
}

// An unknown id gives null. With `free` set the tree dies with `taken` on return, so pointers to
// its nodes must be gone by then.
std::unique_ptr<TkxTree> TkxWoods::Delete(int treeID, bool free)
{
    std::unique_ptr<TMetaClass> taken = takeItem(byID(treeID));
    if (free || !taken)
        return nullptr;
    return std::unique_ptr<TkxTree>(static_cast<TkxTree *>(taken.release()));
}
