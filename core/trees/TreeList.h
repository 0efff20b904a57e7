#pragma once

#include "core/trees/MetaClass.h"

#include <memory>

class TdnSocketConnection;
class TkxTree;

// A list of server-stored trees, owned, found by name or by tree id; the trees
// it makes work on its connection.
class TkxWoods : public TMetaClassList
{
public:
    explicit TkxWoods(TdnSocketConnection &connection);
    ~TkxWoods() override;

    QString ClassName() const override;

    // The tree of that name: made (and loaded from the server) when the list
    // has none, else given the values of `ownerID` unless it is TkxTree::NodesOnly.
    TkxTree *Add(const QString &name, int ownerType, int ownerID);
    // By name without regard to case; null or -1 when there is none.
    TkxTree *byName(const QString &name) const;
    int Index(const QString &name) const;
    TkxTree *byID(int treeID) const;
    // Null when out of range.
    TkxTree *getItems(int index) const;
    // Takes the tree out of the list: freed with `free`, else handed back.
    std::unique_ptr<TkxTree> Delete(int treeID, bool free);

private:
    TdnSocketConnection &m_connection;
};
