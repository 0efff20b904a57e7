#pragma once

#include "core/trees/MetaClass.h"
#include "core/trees/SimpleAssociativeArray.h"
#include "core/trees/kxTreeNodeData.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TdnClientDataSet;
class TkxTree;

// A node of a server-stored tree: a name, an integer payload, its place among
// its siblings, its children (the items of the list, in order) and its values.
// Changes are tracked (new, modified, deleted) until the next save writes them.
class TkxTreeNode : public TMetaClassList
{
public:
    // Error codes of its own.
    enum {
        errLoadGeneral = 100,
        errLoadNodeData = 101,
        errLoadChildren = 102,
        errLoadEOF = 103,
        errSaveGeneral = 104,
        errSaveChildren = 105,
        errSaveDelete = 106,
        errSaveParent = 107,
        errSaveUpdate = 108,
        errSaveData = 109,
        errSaveChildData = 110,
        errMove = 111,
    };
    // Which values are in memory.
    enum LoadedState { lsNone = 0, lsAll = 1, lsSome = 2 };

    ~TkxTreeNode() override;

    QString ClassName() const override;
    // Frees the children and the values and empties the node.
    void Clear() override;

    // Null at the top of a tree.
    TkxTreeNode *Parent() const { return Node(); }
    TkxTree *Tree() const { return m_tree; }
    int Pos() const { return m_pos; }
    int NodeData() const { return m_nodeData; }
    int LoadedState() const { return m_loadedState; }
    // The key of the last find started on this node; invalid after FindClear().
    const QVariant &FindKey() const { return m_findKey; }
    // Free for the users of the tree.
    TSimpleAssociativeArray &NameMap() { return m_nameMap; }

    // Each stores a different value and marks the node modified.
    void setName(const QString &name);
    void setPos(int pos);
    void setNodeData(int nodeData);
    // Moves the node to the end of `parent`'s children. Refused (false, error
    // errMove) for the tree itself, without a parent, into another tree, and
    // under the node itself or one of its descendants.
    bool setParentNode(TkxTreeNode *parent);
    // The node, its subtree and all their values.
    void setDeleted(bool deleted);
    void Delete() { setDeleted(true); }

    // A new child at the end, owned by this node.
    TkxTreeNode *AddChild(const QString &name, int nodeData = 0);
    TkxTreeNodeData *AddData(int ownerID, int cid);
    // The first value of the owner in column `cid` (-1: any column); made and
    // appended when there is none and `create` is set. Loading matches columns
    // exactly, so that a value without a column is not taken for another.
    TkxTreeNodeData *FindData(int ownerID, int cid, bool create);
    void MakeData(int ownerID, int cid);
    // Frees the values of one owner (negative: all) without writing anything.
    void ClearData(int ownerID, bool recursive);
    // Gives every value of the old owner in the subtree the new owner; answers how many.
    int ChangeOID(int oldOwnerID, int newOwnerID);

    TkxTreeNode *NodeByID(int id);
    void FindClear();
    // The node itself, a child or (with `recursive`) a deeper node, depth first,
    // whose name equals `name` without regard to case; deleted nodes are skipped.
    // Without `recursive`, `createIfMissing` makes a missing child.
    TkxTreeNode *FindFirst(const QString &name, bool recursive, bool createIfMissing = false);
    TkxTreeNode *FindFirst(int nodeData, bool recursive);
    // The first child, or the node itself when it has none.
    virtual TkxTreeNode *FirstNode();
    // The successor in depth-first order over the whole tree; null after the last.
    TkxTreeNode *NextNode() const;
    TkxTreeNode *NextSibling() const;

    // Null when out of range.
    TkxTreeNode *getItems(int index) const;
    int getItemsCount() const { return GetCount(); }
    TkxTreeNodeData *getData(int index) const;
    int getDataCount() const { return int(m_data.size()); }

    // lsAll or lsNone when the node (with `withSelf`) and its whole subtree agree,
    // lsSome otherwise. Without `withSelf` the node counts as lsAll.
    int ChildrenLoadedState(bool withSelf) const;

    // Fills the node from the current row of a node list.
    bool Load(TDataSet &dataSet);
    // Writes the node (and with `recursive` its subtree) when it changed: inserts,
    // updates or deletes it, an unsaved parent first. In a client transaction.
    virtual bool Save(bool recursive);
    // Reads the values of one owner (negative: all) into a stored node that has
    // not all of them yet, through `dataSet` or one of its own.
    bool LoadData(int ownerID, bool recursive, TdnClientDataSet *dataSet = nullptr);
    // Writes the changed values of one owner (negative: all). In a client transaction.
    virtual bool SaveData(int ownerID, bool recursive);
    // Frees what exists only in memory and is deleted or was never changed: the
    // children (with `recursive`), the values (with `data`) and the node itself
    // (with `self`; then it answers true and is gone).
    bool Sweep(bool recursive, bool data, bool self);

    QString GetErrorText(int code) const override;
    QString GetDescription() const override;
    void SaveToStrings() override;
    void LoadFromStrings() override;
    // The description, the tree's server error when asked for, and ": " + text.
    QString ExceptionMsg(const QString &text, bool withServerError) const;

protected:
    // A node of `tree` with no parent yet; a tree passes itself.
    explicit TkxTreeNode(TkxTree *tree);

    // The busy cursor while a load or save runs, where there is a screen.
    class BusyCursor
    {
    public:
        BusyCursor();
        ~BusyCursor();
        BusyCursor(const BusyCursor &) = delete;
        BusyCursor &operator=(const BusyCursor &) = delete;

    private:
        bool m_shown;
    };

    bool isTree() const;
    // The snapshot lines of the node alone, without its children and values.
    virtual void saveOwnState();
    void attach(std::unique_ptr<TkxTreeNode> child);
    std::unique_ptr<TkxTreeNode> detach(const TkxTreeNode *child);
    bool saveNode(bool recursive);
    bool saveValues(int ownerID, bool recursive);
    void markLoaded(int ownerID);
    void sweepContent(bool recursive, bool data);
    void ShowError(const QString &operation, const QString &message) const;

private:
    friend class TkxTree;
    friend class TkxTreeNodeData;

    // The value of the owner in exactly that column (-1: the one without a column).
    TkxTreeNodeData *dataInColumn(int ownerID, int cid) const;
    // Before the first write of a save's transaction: the state that its rollback puts back.
    void keepStateBeforeWrite();
    bool isAncestorOf(const TkxTreeNode *node) const;
    bool isSweepable() const;
    void moveWhileLoading(int parentID);
    bool saveChanges();
    bool saveDeletions();
    bool saveChange();
    bool saveDeletion();
    bool loadValues(int ownerID, bool recursive, TdnClientDataSet &dataSet);
    void insertOnServer();
    void updateOnServer();
    void deleteOnServer();
    TkxTreeNode *findBelow(const std::function<bool(const TkxTreeNode &)> &matches, bool recursive) const;
    void setNewCopy();

    TkxTree *m_tree;
    int m_pos = -1;
    int m_nodeData = 0;
    int m_loadedState = lsNone;
    QVariant m_findKey;
    TSimpleAssociativeArray m_nameMap;
    std::vector<std::unique_ptr<TkxTreeNodeData>> m_data;
};
