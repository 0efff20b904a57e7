// Server-stored trees saved and loaded through a real server and database.

#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/trees/TreeList.h"
#include "core/trees/kxTree.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The tree as text: every node with its payload and place, and every value
// that holds something and is not deleted, sorted by owner and column.
QString dump(TkxTree &tree)
{
    // Ids are left out on purpose, so that trees stored under different ids can compare equal;
    // nodeIds() covers the ids.
    QStringList lines;
    // A std::function and not a plain lambda, because the walk calls itself for the children.
    std::function<void(TkxTreeNode &, int)> walk = [&](TkxTreeNode &node, int depth) {
        const QString indent(depth * 2, u' ');
        lines << indent + QStringLiteral("%1 data=%2 pos=%3").arg(node.Name()).arg(node.NodeData()).arg(node.Pos());
        QStringList values;
        for (int i = 0; i < node.getDataCount(); ++i) {
            const TkxTreeNodeData *value = node.getData(i);
            // Deleted values and those without a type are skipped. A value removed on the server
            // stays in memory as an empty object, and a freshly loaded tree has no counterpart for
            // it.
            if (!value->isDeleted() && value->dataType() != ctNone) {
                values << QStringLiteral("value %1/%2 type %3 = %4")
                              .arg(value->OwnerID())
                              .arg(value->CID())
                              .arg(value->dataType())
                              .arg(value->value().toString());
            }
        }
        // Values may be held in another order after loading, so they are sorted to compare only
        // their content. Nodes are not sorted: their order counts.
        values.sort();
        for (const QString &value : std::as_const(values))
            lines << indent + QStringLiteral("  ") + value;
        for (int i = 0; i < node.getItemsCount(); ++i)
            walk(*node.getItems(i), depth + 1);
    };
    walk(tree, 0);
    return lines.join(u'\n');
}

QList<int> nodeIds(TkxTree &tree)
{
    QList<int> ids;
    // Starts with the tree, which is itself the top node, and goes depth first. Two lists are
    // equal only if each place in the tree has the same id.
    for (TkxTreeNode *node = &tree; node; node = node->NextNode())
        ids << node->ID();
    return ids;
}

// The node of that name anywhere in the tree, deleted or not.
TkxTreeNode *nodeNamed(TkxTree &tree, const QString &name)
{
    // Walks with NextNode() because FindFirst() passes over deleted nodes, and some tests need to
    // look at exactly those.
    for (TkxTreeNode *node = &tree; node; node = node->NextNode()) {
        if (node->Name() == name)
            return node;
    }
    return nullptr;
}

int newTreeID(TdnSocketConnection &session)
{
    // The same provider a tree asks when it is first saved, so the id cannot collide with that of
    // a tree under test.
    const auto call = dataSet(session, QStringLiteral("pCT_Tree_NewID"));
    call->open();
    return call->fieldByName(u"treeid")->asInteger();
}

// A node inserted by `session` straight through the provider; answers its id.
int insertNode(TdnSocketConnection &session, int treeID, int parentID, const QString &name)
{
    const auto insert = dataSet(session, QStringLiteral("pCT_Tree_Ins"));
    TParams &params = insert->params();
    params.createParam(TFieldType::Integer, QStringLiteral("treeid")).setValue(treeID);
    params.createParam(TFieldType::Integer, QStringLiteral("ownertype")).setValue(int(ctoWebShops));
    params.createParam(TFieldType::String, QStringLiteral("name")).setValue(name);
    params.createParam(TFieldType::Integer, QStringLiteral("parentid")).setValue(parentID);
    params.createParam(TFieldType::Integer, QStringLiteral("data")).setValue(0);
    // The place is declared but gets no value, so it goes out as null.
    params.createParam(TFieldType::Integer, QStringLiteral("pos"));
    insert->open();
    return insert->fieldByName(u"id")->asInteger();
}

// A dataset whose calls of one provider fail on the client, as a refused call would.
class RefusingDataSet : public TdnClientDataSet
{
public:
    RefusingDataSet(TdnSocketConnection &connection, const QString &refused)
        : m_refused(refused)
    {
        setConnection(&connection);
    }

    // Calls reach the server in two ways, by execute() and by opening a cursor, so both are
    // intercepted. The refusal comes before the inherited call, and nothing is sent.
    void execute() override
    {
        refuseNamedProvider();
        TdnClientDataSet::execute();
    }

protected:
    DataPacket openCursor() override
    {
        refuseNamedProvider();
        return TdnClientDataSet::openCursor();
    }

private:
    void refuseNamedProvider() const
    {
        // Checked at each call, because a tree uses one dataset for several providers in turn and
        // only one of them is to fail.
        if (providerName() == m_refused)
            throw std::runtime_error("refused by the test");
    }

    QString m_refused;
};

// Two sessions of the administrator; the tests' own trees work on the first.
// Messages the trees show are recorded.
class TreesOnServer : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer({}, IdleBeyondTheLockExpiry); }
    void SetUp() override
    {
        first = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        second = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Answers each message with OK, so that no dialog waits for a user, and keeps its text for
        // the tests to check.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
    }
    // The handler holds a pointer to this fixture, so it must go before the fixture does.
    void TearDown() override { SetMessageDlgHandler(nullptr); }

    // The tree of that name as `session` finds it on the server.
    std::unique_ptr<TkxTree> load(TdnSocketConnection &session, const QString &name, int ownerID,
                                  int ownerType = ctoWebShops)
    {
        // The constructor does the loading. Note the order of the arguments: this helper takes the
        // owner before the owner type, the constructor the other way round.
        return std::make_unique<TkxTree>(session, name, ownerType, ownerID);
    }

    static QString treeName()
    {
        // The tests share one server, so each works on a tree named after itself. For a
        // parameterised test the name includes the case, which keeps the cases apart too.
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Groups (10)
    //   Tools (11), values of owners 1 and 2 in several columns and without one
    //   Garden (12)
    // Languages (20), a value of owner 1
    static void build(TkxTree &tree)
    {
        TkxTreeNode *groups = tree.AddChild(QStringLiteral("Groups"), 10);
        TkxTreeNode *tools = groups->AddChild(QStringLiteral("Tools"), 11);
        // Tools stands before Garden although its place is 1972 and Garden's is 3. A load that
        // sorted the children by this number would fail the comparisons.
        tools->setPos(1972);
        groups->AddChild(QStringLiteral("Garden"), 12)->setPos(3);
        tree.AddChild(QStringLiteral("Languages"), 20)->AddData(1, 0)->setBool(true);
        // Tools gets three values of owner 1 and three of owner 2, counting the two below without
        // a column. The expected counts of 3, 5 and 6 in the tests come from here.
        tools->AddData(1, 0)->setInt(-5);
        tools->AddData(1, 1)->setTxt(QStringLiteral("Молоток «Ü»"));
        // Neither 0.1 nor 1/3 is exact in binary, so digits lost on the way to the server would
        // show.
        tools->AddData(2, 0)->setNumeric(0.1);
        tools->AddData(2, 1)->setDouble(1.0 / 3.0);
        tools->AddData(2, -1)->setInt(7);
        // Stored after the owner's integer in column 0, so it is read after it.
        tools->AddData(1, -1)->setInt(9);
    }

    // The tree of this test, built and stored with all its values.
    std::unique_ptr<TkxTree> storedTree()
    {
        auto tree = std::make_unique<TkxTree>(*first, treeName(), ctoWebShops, -1);
        build(*tree);
        // Nodes are saved before values, because a value is stored under the id its node receives
        // from the insert.
        if (!tree->Save(true) || !tree->SaveData(-1, true))
            throw std::runtime_error(tree->GetErrorInfo().toStdString());
        return tree;
    }

    std::unique_ptr<TdnSocketConnection> first;
    std::unique_ptr<TdnSocketConnection> second;
    QStringList messages;
};

TEST_F(TreesOnServer, ATreeWithTypedValuesComesBackInAnotherSession)
{
    // Opening a name that is not on the server is no error: it gives an empty tree that still has
    // to be saved.
    TkxTree tree(*first, treeName(), ctoWebShops, -1);
    EXPECT_EQ(tree.ID(), -1) << "the server has no such tree yet";
    EXPECT_EQ(tree.TreeID(), -1);
    build(tree);
    ASSERT_TRUE(tree.Save(true)) << tree.GetErrorInfo().toStdString();
    ASSERT_TRUE(tree.SaveData(-1, true)) << tree.GetErrorInfo().toStdString();
    EXPECT_GT(tree.TreeID(), 0);
    // The loop includes the tree itself, which is stored as a node with its own id.
    for (TkxTreeNode *node = &tree; node; node = node->NextNode()) {
        EXPECT_GT(node->ID(), 0);
        EXPECT_FALSE(node->isNew());
        EXPECT_FALSE(node->isModified());
    }

    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(copy->ID(), tree.ID());
    EXPECT_EQ(copy->TreeID(), tree.TreeID());
    EXPECT_EQ(dump(*copy), dump(tree));
    // The dump has no ids, so they are compared separately.
    EXPECT_EQ(nodeIds(*copy), nodeIds(tree));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(TreesOnServer, ValuesOfOneOwnerLoadAloneAndTheRestLater)
{
    TkxTree tree(*first, treeName(), ctoWebShops, -1);
    build(tree);
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(-1, true));

    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), 1);
    // The name on the server is "Tools"; the search does not regard case.
    TkxTreeNode *tools = copy->FindFirst(QStringLiteral("tools"), true);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->getDataCount(), 3);
    // Three of the six values are in memory, those of owner 1, hence lsSome.
    EXPECT_EQ(tools->LoadedState(), TkxTreeNode::lsSome);
    EXPECT_EQ(tools->FindData(1, 1, false)->getTxt(), "Молоток «Ü»");

    // Owner 1's values are already there and must not be added again: the count goes from 3 to 6,
    // not to 9.
    ASSERT_TRUE(copy->LoadData(-1));
    EXPECT_EQ(tools->getDataCount(), 6);
    EXPECT_EQ(dump(*copy), dump(tree));

    const std::unique_ptr<TkxTree> nodesOnly = load(*second, treeName(), TkxTree::NodesOnly);
    TkxTreeNode *onlyTools = nodesOnly->FindFirst(QStringLiteral("tools"), true);
    EXPECT_EQ(onlyTools->getDataCount(), 0);
    // Reads owner 2 for this node alone. The call below then has to complete it with owner 1's
    // values and load the other nodes from nothing.
    ASSERT_TRUE(onlyTools->LoadData(2, false));
    EXPECT_EQ(onlyTools->getDataCount(), 3);
    ASSERT_TRUE(nodesOnly->LoadData(-1, true, nullptr)) << "node by node through one dataset";
    EXPECT_EQ(dump(*nodesOnly), dump(tree));
}

TEST_F(TreesOnServer, EditsMovesAndDeletesAreSavedForOtherSessions)
{
    TkxTree tree(*first, treeName(), ctoWebShops, -1);
    build(tree);
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(-1, true));

    TkxTreeNode *groups = tree.FindFirst(QStringLiteral("Groups"), false);
    TkxTreeNode *tools = tree.FindFirst(QStringLiteral("Tools"), true);
    TkxTreeNode *garden = tree.FindFirst(QStringLiteral("Garden"), true);
    TkxTreeNode *languages = tree.FindFirst(QStringLiteral("Languages"), false);
    tools->setName(QStringLiteral("Hand tools"));
    tools->setNodeData(111);
    // Moved out of Groups before Groups is deleted. Deletion marks the whole subtree, so in the
    // opposite order Tools would go with it.
    ASSERT_TRUE(tools->setParentNode(languages));
    // A new node with a new value under a group about to be deleted: neither may turn up in the
    // other session.
    garden->AddChild(QStringLiteral("Seeds"))->AddData(3, 0)->setTxt(QStringLiteral("gone with its group"));
    groups->Delete();
    TkxTreeNode *added = languages->AddChild(QStringLiteral("Added"), 30);
    added->AddData(4, 2)->setDouble(2.5);
    // Deleted before it was ever stored, so there is no row to delete; it just has to disappear
    // from memory.
    languages->AddChild(QStringLiteral("Dropped"))->Delete();
    tools->FindData(2, 1, false)->Delete();
    // The value changes from integer to text, so the old number has to vanish on the server.
    tools->FindData(1, 0, false)->setTxt(QStringLiteral("was a number"));
    tools->FindData(2, 0, false)->setNumeric(7.25);

    ASSERT_TRUE(tree.Save(true)) << tree.GetErrorInfo().toStdString();
    EXPECT_EQ(tree.FindFirst(QStringLiteral("Groups"), false), nullptr) << "swept after its deletion";
    EXPECT_EQ(tree.FindFirst(QStringLiteral("Dropped"), true), nullptr);
    ASSERT_TRUE(tree.SaveData(-1, true)) << tree.GetErrorInfo().toStdString();

    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(dump(*copy), dump(tree));
    // Only Languages is left at the top: Groups is deleted and Tools now lies deeper.
    EXPECT_EQ(copy->getItemsCount(), 1);
    EXPECT_EQ(copy->FindFirst(111, true)->Parent()->Name(), "Languages");
    // Six values less the deleted one of owner 2 in column 1.
    EXPECT_EQ(copy->FindFirst(111, true)->getDataCount(), 5) << "the type change left no stale value";
}

TEST_F(TreesOnServer, TwoSessionsInsertingAtOnceGetTheirOwnIds)
{
    TkxTree tree(*first, treeName(), ctoWebShops, -1);
    build(tree);
    // Before each call of the first session's save after the tree id, inside its
    // transaction, the second session inserts a node of a tree of its own: between
    // any two inserts, and between an insert and a question for its id if there
    // were one. (Until the first call the server holds the database for the
    // transaction being started.)
    const int otherTreeID = newTreeID(*second);
    const QString otherName = treeName() + QStringLiteral("-other");
    QList<int> otherIds;
    tree.DataSet()->beforeOpen = [&](TDataSet &) {
        if (tree.DataSet()->providerName() != QStringLiteral("pCT_Tree_NewID"))
            otherIds << insertNode(*second, otherTreeID, otherIds.value(0, 0), otherName);
    };
    ASSERT_TRUE(tree.Save(true)) << tree.GetErrorInfo().toStdString();
    // Values are saved through the tree's dataset as well, and the hook would go on inserting
    // nodes during that.
    tree.DataSet()->beforeOpen = nullptr;
    // Every node takes at least one call, so there are at least as many foreign inserts as nodes.
    EXPECT_GE(otherIds.size(), nodeIds(tree).size());
    ASSERT_TRUE(tree.SaveData(-1, true)) << tree.GetErrorInfo().toStdString();

    const QList<int> ids = nodeIds(tree) + otherIds;
    // A set drops duplicates: if its size equals that of the list, no id was given out twice.
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(nodeIds(*copy), nodeIds(tree)) << "each node holds the id of its own row";
    EXPECT_EQ(dump(*copy), dump(tree));
    EXPECT_EQ(nodeIds(*load(*second, otherName, -1)), otherIds);
}

TEST_F(TreesOnServer, AFailedSaveIsRolledBackAndKeepsTheTreeUnsaved)
{
    TkxTree tree(*first, treeName(), ctoWebShops, -1);
    TkxTreeNode *fine = tree.AddChild(QStringLiteral("Fine"));
    // The test relies on the server refusing a name of 300 characters. It stands behind Fine, so
    // that one insert has already succeeded when the failure comes.
    TkxTreeNode *tooLong = tree.AddChild(QString(300, u'x'));

    EXPECT_FALSE(tree.Save(true));
    // The failing child carries the error itself; the tree only reports that saving its children
    // failed.
    EXPECT_EQ(tree.ErrorCode(), TkxTreeNode::errSaveChildren);
    EXPECT_EQ(tooLong->ErrorCode(), TkxTreeNode::errSaveGeneral);
    EXPECT_FALSE(first->InTransaction());
    // The failure passes through child and tree, but the user is told once.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("inserting error")));
    EXPECT_TRUE(tree.isNew()) << "the rolled back insert is undone in memory too";
    EXPECT_EQ(tree.ID(), -1);
    EXPECT_EQ(tree.TreeID(), -1);
    // Fine had been inserted before the failure. If it kept its id, the next save would try to
    // update a row that the rollback removed.
    EXPECT_TRUE(fine->isNew());
    EXPECT_TRUE(fine->isModified());
    EXPECT_EQ(fine->ID(), -1);
    EXPECT_EQ(load(*second, treeName(), -1)->ID(), -1) << "nothing reached the database";

    // Correcting the name is all it takes: the same objects are saved again and must all be
    // inserted.
    tooLong->setName(QStringLiteral("Shorter"));
    ASSERT_TRUE(tree.Save(true));
    EXPECT_EQ(dump(*load(*second, treeName(), -1)), dump(tree));
}

TEST_F(TreesOnServer, AFailedSaveInTheCallersTransactionLeavesItToTheCaller)
{
    TkxTree tree(*first, treeName(), ctoWebShops, -1);
    TkxTreeNode *fine = tree.AddChild(QStringLiteral("Fine"));
    TkxTreeNode *tooLong = tree.AddChild(QString(300, u'x'));
    // The tree's save now runs inside an open transaction and may not end it.
    TrStart(*first);
    EXPECT_FALSE(tree.Save(true));
    // Level 1 is the caller's own start; the failed save has given back any level it added.
    EXPECT_EQ(first->TrLevel(), 1) << "the caller's transaction is still the caller's";
    EXPECT_FALSE(TrCommit(*first, false, false)) << "the server refuses to commit after a failed call";
    EXPECT_EQ(load(*second, treeName(), -1)->ID(), -1);

    EXPECT_TRUE(tree.isNew()) << "the rolled back inserts are undone in memory too";
    EXPECT_EQ(tree.ID(), -1);
    EXPECT_EQ(tree.TreeID(), -1);
    EXPECT_TRUE(fine->isNew());
    EXPECT_TRUE(fine->isModified());
    EXPECT_EQ(fine->ID(), -1);

    tooLong->setName(QStringLiteral("Shorter"));
    // No caller's transaction is open any more, so this save has to begin and commit its own.
    ASSERT_TRUE(tree.Save(true)) << tree.GetErrorInfo().toStdString();
    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(dump(*copy), dump(tree));
    EXPECT_EQ(nodeIds(*copy), nodeIds(tree));
}

// How the caller's transaction around the tree's saves ends.
enum class Ending { Commit, Rollback, RefusedCommit };

struct EndingCase
{
    const char *name;
    Ending ending;
};

void PrintTo(const EndingCase &c, std::ostream *os)
{
    *os << c.name;
}

class CallersTransaction : public TreesOnServer, public ::testing::WithParamInterface<EndingCase>
{
protected:
    // Ends the caller's transaction; answers whether it committed.
    bool end(Ending ending)
    {
        switch (ending) {
        case Ending::Commit:
            return TrCommit(*first, false, false);
        case Ending::Rollback:
            TrRollback(*first);
            return false;
        case Ending::RefusedCommit: {
            // Another tree's failed save dooms the whole transaction.
            TkxTree other(*first, treeName() + QStringLiteral("-failing"), ctoWebShops, -1);
            other.AddChild(QString(300, u'x'));
            EXPECT_FALSE(other.Save(true));
            return TrCommit(*first, false, false);
        }
        }
        return false;
    }
};

TEST_P(CallersTransaction, ItsEndDecidesWhatTheTreeKeepsSoThatTheTreeSavesAgain)
{
    const std::unique_ptr<TkxTree> tree = storedTree();
    // Taken before any edit, as the content the server must still have when the transaction does
    // not commit.
    const QString stored = dump(*tree);
    TkxTreeNode *groups = tree->FindFirst(QStringLiteral("Groups"), false);
    TkxTreeNode *tools = tree->FindFirst(QStringLiteral("Tools"), true);
    TkxTreeNode *garden = tree->FindFirst(QStringLiteral("Garden"), true);
    TkxTreeNode *languages = tree->FindFirst(QStringLiteral("Languages"), false);

    // From here to end() all saves belong to one transaction. The edits cover a rename, a changed
    // and a deleted value, a deleted node and a new node with a value.
    TrStart(*first);
    tools->setName(QStringLiteral("Hand tools"));
    tools->FindData(1, 1, false)->setTxt(QStringLiteral("changed"));
    tools->FindData(2, 1, false)->Delete();
    garden->Delete();
    languages->AddChild(QStringLiteral("Added"), 30)->AddData(4, 2)->setDouble(2.5);
    ASSERT_TRUE(tree->Save(true)) << tree->GetErrorInfo().toStdString();
    ASSERT_TRUE(tree->SaveData(-1, true)) << tree->GetErrorInfo().toStdString();
    // A second save in the same transaction. Had it replaced the snapshots of the first, a
    // rollback would leave "Added" looking stored, with the id of a row that no longer exists.
    TkxTreeNode *later = languages->AddChild(QStringLiteral("Later"), 31);
    ASSERT_TRUE(tree->Save(true)) << tree->GetErrorInfo().toStdString();
    // Garden is already deleted on the server but stays in memory, because a rollback has to bring
    // it back.
    ASSERT_EQ(groups->getItemsCount(), 2) << "the deleted node waits for the commit";

    const bool committed = end(GetParam().ending);
    EXPECT_EQ(committed, GetParam().ending == Ending::Commit);
    EXPECT_FALSE(first->InTransaction());
    if (committed) {
        EXPECT_EQ(groups->getItemsCount(), 1) << "swept at the commit";
        EXPECT_EQ(dump(*load(*second, treeName(), -1)), dump(*tree));
    } else {
        EXPECT_EQ(dump(*load(*second, treeName(), -1)), stored) << "nothing reached the database";
        EXPECT_EQ(garden->Name(), "Garden");
        // Undoing the save does not undo the user's edit: Garden is a stored node again (not new)
        // and still marked for deletion.
        EXPECT_TRUE(garden->isDeleted()) << "its deletion is still to be saved";
        EXPECT_FALSE(garden->isNew());
        for (const TkxTreeNode *inserted : {nodeNamed(*tree, QStringLiteral("Added")), later}) {
            EXPECT_TRUE(inserted->isNew());
            EXPECT_EQ(inserted->ID(), -1);
        }
    }

    // The same two calls for every ending. After a commit they find nothing left to write; after a
    // rollback they must write everything again.
    ASSERT_TRUE(tree->Save(true)) << tree->GetErrorInfo().toStdString();
    ASSERT_TRUE(tree->SaveData(-1, true)) << tree->GetErrorInfo().toStdString();
    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(dump(*copy), dump(*tree));
    EXPECT_EQ(nodeIds(*copy), nodeIds(*tree));
    for (const char *name : {"Hand tools", "Added", "Later", "changed"})
        EXPECT_TRUE(dump(*copy).contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(dump(*copy).contains(QStringLiteral("Garden")));
    const TkxTreeNode *handTools = copy->FindFirst(QStringLiteral("Hand tools"), true);
    ASSERT_NE(handTools, nullptr);
    // Six values less the one of owner 2 in column 1.
    EXPECT_EQ(handTools->getDataCount(), 5) << "the deleted value is gone";
}

INSTANTIATE_TEST_SUITE_P(Endings, CallersTransaction,
                         ::testing::Values(EndingCase{"Committed", Ending::Commit},
                                           EndingCase{"RolledBack", Ending::Rollback},
                                           EndingCase{"CommitRefusedAfterAFailedCall", Ending::RefusedCommit}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TreesOnServer, SaveAsStoresACopyUnderANewTreeIdAndDropsTheOld)
{
    TkxTree tree(*first, treeName(), ctoWebShops, -1);
    build(tree);
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(-1, true));
    const int oldTreeID = tree.TreeID();
    const QList<int> oldIds = nodeIds(tree);

    // Gives every node a new id, so the values must be written again too; the SaveData() below
    // does that.
    ASSERT_TRUE(tree.SaveAs(true, -1)) << tree.GetErrorInfo().toStdString();
    ASSERT_TRUE(tree.SaveData(-1, true)) << tree.GetErrorInfo().toStdString();
    EXPECT_NE(tree.TreeID(), oldTreeID);
    // Not even one node may keep its old row, since the old tree is removed.
    for (int id : nodeIds(tree))
        EXPECT_FALSE(oldIds.contains(id));

    // The name now leads to the new tree id, which shows that the old tree does not answer to it
    // any more.
    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(copy->TreeID(), tree.TreeID());
    EXPECT_EQ(dump(*copy), dump(tree));
}

TEST_F(TreesOnServer, AFailedSaveAsKeepsTheDeletionsForTheNextSave)
{
    const std::unique_ptr<TkxTree> tree = storedTree();
    const QString stored = dump(*tree);
    const int treeID = tree->TreeID();
    // Two deletions are waiting, a node and a value, when SaveAs() fails on the node added below.
    tree->FindFirst(QStringLiteral("Garden"), true)->Delete();
    tree->FindFirst(QStringLiteral("Tools"), true)->FindData(2, 1, false)->Delete();
    TkxTreeNode *tooLong = tree->AddChild(QString(300, u'x'));

    EXPECT_FALSE(tree->SaveAs(true, -1));
    // The new tree id is taken back, so the tree in memory still belongs to the rows on the
    // server.
    EXPECT_EQ(tree->TreeID(), treeID);
    EXPECT_EQ(dump(*load(*second, treeName(), -1)), stored) << "the old tree was not deleted";
    TkxTreeNode *garden = nodeNamed(*tree, QStringLiteral("Garden"));
    ASSERT_NE(garden, nullptr);
    EXPECT_TRUE(garden->isDeleted());
    // Still a stored node. If it came back as new, the next save would have no row to delete and
    // Garden would stay on the server.
    EXPECT_FALSE(garden->isNew());

    tooLong->setName(QStringLiteral("Shorter"));
    // An ordinary save now carries out the pending deletions in the old tree, whose id stays the
    // same.
    ASSERT_TRUE(tree->Save(true)) << tree->GetErrorInfo().toStdString();
    ASSERT_TRUE(tree->SaveData(-1, true)) << tree->GetErrorInfo().toStdString();
    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(dump(*copy), dump(*tree));
    EXPECT_EQ(copy->TreeID(), treeID);
    EXPECT_FALSE(dump(*copy).contains(QStringLiteral("Garden")));
    const TkxTreeNode *tools = copy->FindFirst(QStringLiteral("Tools"), true);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->getDataCount(), 5);
}

// A failure of one server call in a tree operation, and what the tree reports.
struct TreeFailure
{
    const char *name;
    const char *refusedProvider;
    bool stored;  // the tree is on the server before the operation
    // Also receives the refusing dataset, for the operation that takes one as an argument.
    std::function<bool(TkxTree &, TdnClientDataSet &)> operation;
    int code;
    const char *text;
};

void PrintTo(const TreeFailure &failure, std::ostream *os)
{
    *os << failure.name;
}

class TreeFailures : public TreesOnServer, public ::testing::WithParamInterface<TreeFailure>
{
};

TEST_P(TreeFailures, ReportTheTextOfTheOperationThatFailed)
{
    const TreeFailure &failure = GetParam();
    std::unique_ptr<TkxTree> tree = std::make_unique<TkxTree>(*first, treeName(), ctoWebShops, -1);
    build(*tree);
    if (failure.stored) {
        ASSERT_TRUE(tree->Save(true));
        ASSERT_TRUE(tree->SaveData(-1, true));
        // Replaced by a copy without values: a node that already has all of them has nothing to
        // load, and the refused call would not be made.
        tree = load(*first, treeName(), TkxTree::NodesOnly);
    }
    RefusingDataSet refusing(*first, QString::fromLatin1(failure.refusedProvider));
    // From now on the tree's own calls run through the refusing dataset. The preparation above had
    // to be done with the normal one.
    tree->setDataSet(&refusing);

    EXPECT_FALSE(failure.operation(*tree, refusing));
    EXPECT_EQ(tree->ErrorCode(), failure.code);
    // The point is compared too, because the reason of the failure follows the operation's text
    // after it.
    EXPECT_TRUE(tree->ErrorText().startsWith(QString::fromLatin1(failure.text) + u'.'))
        << tree->ErrorText().toStdString();
}

// The last two cases both load values but fail at different calls: without a dataset the tree asks
// for the values of all nodes at once, with one it goes node by node.
INSTANTIATE_TEST_SUITE_P(
    Operations, TreeFailures,
    ::testing::Values(
        TreeFailure{"NewTreeId", "pCT_Tree_NewID", false,
                    [](TkxTree &tree, TdnClientDataSet &) { return tree.Save(true); }, TkxTree::errNewTreeID,
                    "TkxTree.Save: get new tree id error"},
        TreeFailure{"DeleteOldTree", "pCT_Node_Del", true,
                    [](TkxTree &tree, TdnClientDataSet &) { return tree.SaveAs(true, -1); }, TkxTree::errDeleteTree,
                    "TkxTree: Delete tree from DB error"},
        TreeFailure{"TreeValues", "pCT_Data_ListByTree", true,
                    [](TkxTree &tree, TdnClientDataSet &) { return tree.LoadData(-1); }, TkxTree::errLoad,
                    "TkxTree.Load error"},
        TreeFailure{"NodeValues", "pCT_Data_Get", true,
                    [](TkxTree &tree, TdnClientDataSet &dataSet) { return tree.LoadData(-1, false, &dataSet); },
                    TkxTreeNode::errLoadNodeData, "TkxTreeNode.Load: node data load error"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TreesOnServer, WoodsFindTreesByNameAndId)
{
    // Two trees are stored; "-3" is asked for below without ever having been saved.
    for (const QString &suffix : {QStringLiteral("-1"), QStringLiteral("-2")}) {
        TkxTree tree(*first, treeName() + suffix, ctoWebShops, -1);
        build(tree);
        ASSERT_TRUE(tree.Save(true));
        ASSERT_TRUE(tree.SaveData(-1, true));
    }
    TkxWoods woods(*first);
    TkxTree *withOwner = woods.Add(treeName() + QStringLiteral("-1"), ctoWebShops, 2);
    TkxTree *nodesOnly = woods.Add(treeName() + QStringLiteral("-2"), ctoWebShops, TkxTree::NodesOnly);
    // An unknown name is not refused: an empty tree without an id takes its place in the list.
    TkxTree *unknown = woods.Add(treeName() + QStringLiteral("-3"), ctoWebShops, -1);
    EXPECT_EQ(woods.GetCount(), 3);
    EXPECT_GT(withOwner->TreeID(), 0);
    EXPECT_EQ(unknown->TreeID(), -1);
    EXPECT_EQ(unknown->getItemsCount(), 0);

    // Names are compared without regard to case, as in the search for nodes.
    EXPECT_EQ(woods.byName(treeName().toLower() + QStringLiteral("-2")), nodesOnly);
    EXPECT_EQ(woods.Index(treeName() + QStringLiteral("-3")), 2);
    EXPECT_EQ(woods.Index(QStringLiteral("nothing")), -1);
    EXPECT_EQ(woods.byName(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(woods.byID(nodesOnly->TreeID()), nodesOnly);
    EXPECT_EQ(woods.getItems(0), withOwner);
    EXPECT_EQ(woods.getItems(3), nullptr);

    TkxTreeNode *tools = withOwner->FindFirst(QStringLiteral("Tools"), true);
    EXPECT_EQ(tools->getDataCount(), 3);
    // No second entry is made. The values of owner 1 are added to the three of owner 2, which
    // gives the 6 below.
    EXPECT_EQ(woods.Add(treeName() + QStringLiteral("-1"), ctoWebShops, 1), withOwner) << "the same tree, more values";
    EXPECT_EQ(tools->getDataCount(), 6);

    // With false the tree is handed over to the caller; with true, as in the next call, it is
    // freed and null comes back.
    std::unique_ptr<TkxTree> taken = woods.Delete(nodesOnly->TreeID(), false);
    EXPECT_EQ(taken.get(), nodesOnly);
    EXPECT_EQ(woods.Delete(withOwner->TreeID(), true), nullptr);
    // Only the unknown tree is left. It has no id, so it could not be named in such a call.
    EXPECT_EQ(woods.GetCount(), 1);
    woods.Clear();
    EXPECT_EQ(woods.GetCount(), 0);
}

TEST_F(TreesOnServer, AnyLoggedInUserMayKeepTrees)
{
    // A third session, logged in as a viewer and not as the administrator.
    const std::unique_ptr<TdnSocketConnection> viewer =
        logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    const std::unique_ptr<TkxTree> tree = load(*viewer, treeName(), -1);
    build(*tree);
    EXPECT_TRUE(tree->Save(true)) << tree->GetErrorInfo().toStdString();
    // Only owner 1 is written, although build() also gave Tools values of owner 2. The copy asks
    // for all owners and still finds three.
    EXPECT_TRUE(tree->SaveData(1, true)) << tree->GetErrorInfo().toStdString();
    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(copy->FindFirst(QStringLiteral("Tools"), true)->getDataCount(), 3) << "only owner 1's values were saved";
}

} // namespace
