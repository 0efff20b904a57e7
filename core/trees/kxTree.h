#pragma once

#include "common/Trace.h"
#include "core/trees/kxTreeNode.h"

#include <QMetaObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TdnSocketConnection;

// Kinds of tree.
enum CTOwnerType { ctoNone = -1, ctoWebProperties = 1000, ctoWebShops = 1001 };

// A named tree of nodes kept in the server's generic tree tables; the tree is
// its own root node. All its server calls go through one client dataset, its
// own on the connection it was made with unless it is given another.
class TkxTree : public TkxTreeNode
{
public:
    // Error codes of the tree's own operations, with texts of their own. The node
    // operations that run on the tree keep the node's codes and texts, although
    // some of the numbers are the same.
    enum { errLoad = 100, errNewTreeID = 101, errDeleteTree = 102 };
    // The owner id that loads the nodes only.
    static constexpr int NodesOnly = -2;

    explicit TkxTree(TdnSocketConnection &connection);
    // The tree of that name and kind, loaded with the values of `ownerID` when the
    // server has it, else empty. Throws when the server cannot be asked.
    TkxTree(TdnSocketConnection &connection, const QString &name, int ownerType, int ownerID);
    ~TkxTree() override;

    QString ClassName() const override;

    int TreeID() const { return m_treeID; }
    // Gives the tree another id and makes every node and value a new, unsaved copy.
    void setTreeID(int treeID);
    int OwnerType() const { return m_ownerType; }
    TdnClientDataSet *DataSet() const { return m_dataSet; }
    // Uses an outside dataset (not owned), or with null one of its own on the
    // tree's connection again.
    void setDataSet(TdnClientDataSet *dataSet);

    // Reads the nodes from the server, then the values of `ownerID` unless it is NodesOnly.
    bool LoadTree(int ownerID);
    // A tree without an id takes a new one; then the nodes are saved and, once
    // the transaction commits, what exists only in memory is swept. Every save
    // runs in a client transaction: its own, or the caller's, which a failed call
    // leaves to be rolled back by the caller. When the transaction rolls back,
    // whatever the tree wrote in it gets back its state from before the write;
    // the snapshot lines of the tree's objects hold that state meanwhile.
    bool Save(bool recursive) override;
    // Stores the tree as a copy under `newTreeID` (-1: a new id), deleting the
    // stored tree first with `deleteOld`.
    bool SaveAs(bool deleteOld, int newTreeID);
    using TkxTreeNode::LoadData;
    // Reads the values of one owner (negative: all) of every node in one call.
    bool LoadData(int ownerID);
    bool SaveData(int ownerID, bool recursive) override;
    // The first top-level node; null when the tree is empty.
    TkxTreeNode *FirstNode() override;
    // The server's last error as a sentence.
    QString GetServerError() const;
    // Set by the catalogue repair when it changed the tree: such a tree is
    // then saved anew as a whole. 0 until set.
    int RepairMark() const { return m_repairMark; }
    void setRepairMark(int mark) { m_repairMark = mark; }

    QString GetDescription() const override;
    void LoadFromStrings() override;

protected:
    // The node operations that run on the tree read the node's language texts.
    QString errorTextSection() const override;
    void saveOwnState() override;

private:
    friend class TkxTreeNode;
    friend class TkxTreeNodeData;

    // Sweep's arguments for a sweep that waits for the commit.
    struct SweepRequest
    {
        bool recursive;
        bool data;
        bool operator==(const SweepRequest &) const = default;
    };

    static QString ownErrorText(int code);
    void setOwnError(int code, const QString &extra);
    // The dataset's connection, or the tree's own when the dataset has none.
    TdnSocketConnection &connection() const;
    // Closed, named for `provider`, without parameters or macros.
    static void prepareCall(TdnClientDataSet &dataSet, const QString &provider);
    TdnClientDataSet &callDataSet(const QString &provider);
    void lookUp(const QString &name);
    void fetchNewTreeID();
    bool takeNewTreeID();
    void deleteStoredTree();
    // Runs `save` in a client transaction: its own, which a failure rolls back, or
    // the caller's, which the failed call has already doomed. A successful save's
    // sweep waits for the commit.
    bool runSave(TMetaClass &starter, int failureCode, const std::function<bool()> &save,
                 std::optional<SweepRequest> sweepAtCommit = std::nullopt);
    // A failed rollback is only logged: the save has failed already.
    static void rollBack(TdnSocketConnection &connection);
    // From the tree's first save in a transaction until the transaction ends.
    void watchTransaction(TdnSocketConnection &connection);
    void sweepAtCommitOnce(const SweepRequest &sweep);
    // A commit runs the waiting sweeps; a rollback puts back what was written.
    void transactionEnded(bool committed);
    void keepWholeTreeBeforeWrite();
    void forgetStatesBeforeWrite();

    int m_treeID = -1;
    int m_ownerType = ctoNone;
    TdnSocketConnection &m_connection;
    std::unique_ptr<TdnClientDataSet> m_ownDataSet;
    TdnClientDataSet *m_dataSet = nullptr;
    QMetaObject::Connection m_transactionWatch;
    std::vector<SweepRequest> m_sweepsAtCommit;
    int m_repairMark = 0;
};

// The trace unit "kxTree" of the tree classes: registered when the program
// starts and then switched off, so that their scopes are silent until someone
// switches it on.
struct TkxTreeTraceUnit
{
    bool on = false;
    int index = -1;
};
TkxTreeTraceUnit &kxTreeTraceUnit();

#define KXTREE_SCOPE(methodName) TDEBUG_SCOPE(kxTreeTraceUnit().on, kxTreeTraceUnit().index, methodName)

// A failed load or save: written to the client log and shown as an error.
void kxTreeShowError(const QString &message);
