// Server-stored trees saved and loaded through a real server and database.

#include "ClientSession.h"
#include "core/fMessageDlg.h"
#include "core/kxTree.h"
#include "core/kxWoods.h"
#include "core/qmFun.h"
#include "testsupport/SharedTestServer.h"

#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The tree as text: every node with its payload and place, and every value
// that holds something and is not deleted, sorted by owner and column.
QString dump(TkxTree &tree)
{
    // Node ids and the new or modified flags are not part of the text, so two trees with different
    // ids can dump the same. Tests that care about ids compare nodeIds() too.
    QStringList lines;
    // A std::function, because the lambda calls itself by name for the children and so needs a
    // named type. It captures itself by reference, which is fine while it is only called inside
    // dump().
    std::function<void(TkxTreeNode &, int)> walk = [&](TkxTreeNode &node, int depth) {
        const QString indent(depth * 2, u' ');
        lines << indent + QStringLiteral("%1 data=%2 pos=%3").arg(node.Name()).arg(node.NodeData()).arg(node.Pos());
        QStringList values;
        for (int i = 0; i < node.getDataCount(); ++i) {
            const TkxTreeNodeData *value = node.getData(i);
            if (!value->isDeleted() && value->dataType() != ctNone) {
                values << QStringLiteral("value %1/%2 type %3 = %4")
                              .arg(value->OwnerID())
                              .arg(value->CID())
                              .arg(value->dataType())
                              .arg(value->value().toString());
            }
        }
        // The order in which values were added or loaded must not matter, so the finished lines
        // are sorted. They sort as text, not as numbers: owner 10 would come before owner 2.
        values.sort();
        for (const QString &value : std::as_const(values))
            lines << indent + QStringLiteral("  ") + value;
        // Children keep their own order and are not sorted, so siblings that come back in another
        // order make the dumps differ.
        for (int i = 0; i < node.getItemsCount(); ++i)
            walk(*node.getItems(i), depth + 1);
    };
    walk(tree, 0);
    return lines.join(u'\n');
}

QList<int> nodeIds(TkxTree &tree)
{
    QList<int> ids;
    // The walk starts at the root, so the root's id comes first. Comparing two such lists checks
    // the order of the nodes as well as their ids.
    for (TkxTreeNode *node = &tree; node; node = node->NextNode())
        ids << node->ID();
    return ids;
}

// Two sessions of the administrator; trees made without a session named use
// the first. Messages the trees show are recorded.
class TreesOnServer : public SharedTestServer
{
protected:
    void SetUp() override
    {
        // Both log in as the same user but over separate connections, so what the second one loads
        // has come through the server and not from the first one's trees in memory.
        first = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        second = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        SetSConnection(first.get());
        // The handler answers in place of a dialog, and tests can count what was shown. It
        // captures the fixture, so it must be removed before the fixture goes away.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // Both settings are global and point into this fixture: the handler through its captured
        // pointer, the connection through a raw pointer to a session the fixture owns.
        SetMessageDlgHandler(nullptr);
        SetSConnection(nullptr);
    }

    // The tree of that name as `session` finds it on the server.
    std::unique_ptr<TkxTree> load(TdnSocketConnection &session, const QString &name, int ownerID,
                                  int ownerType = ctoWebShops)
    {
        // A tree takes the current connection when it is made and keeps using it, so the switch is
        // needed only around the constructor. Afterwards the first session is always current
        // again, whichever was current before.
        SetSConnection(&session);
        auto tree = std::make_unique<TkxTree>(name, ownerType, ownerID);
        SetSConnection(first.get());
        return tree;
    }

    static QString treeName()
    {
        // The name of the running test gives each test its own tree name, so a tree saved by one
        // test is not found by another.
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Groups (10)
    //   Tools (11), values of owners 1 and 2 in several columns
    //   Garden (12)
    // Languages (20), a value of owner 1
    static void build(TkxTree &tree)
    {
        // The number passed to AddChild is the node data, not the server id. ID() stays -1 until
        // the node is saved.
        TkxTreeNode *groups = tree.AddChild(QStringLiteral("Groups"), 10);
        TkxTreeNode *tools = groups->AddChild(QStringLiteral("Tools"), 11);
        // Positions that are no sibling index, 1972 for the first child and 3 for the second, show
        // that the stored number itself comes back.
        tools->setPos(1972);
        groups->AddChild(QStringLiteral("Garden"), 12)->setPos(3);
        tree.AddChild(QStringLiteral("Languages"), 20)->AddData(1, 0)->setBool(true);
        // AddData takes the owner and then the column, and -1 is an ordinary column here. Tools
        // ends up with two values of owner 1 and three of owner 2; the counts 2, 3, 4 and 5 in the
        // tests below rest on this.
        tools->AddData(1, 0)->setInt(-5);
        tools->AddData(1, 1)->setTxt(QStringLiteral("Молоток «Ü»"));
        tools->AddData(2, 0)->setNumeric(0.1);
        tools->AddData(2, 1)->setDouble(1.0 / 3.0);
        tools->AddData(2, -1)->setInt(7);
    }

    // The fixture owns the sessions. Trees are locals of the test bodies and so are destroyed
    // before the sessions they use.
    std::unique_ptr<TdnSocketConnection> first;
    std::unique_ptr<TdnSocketConnection> second;
    QStringList messages;
};

TEST_F(TreesOnServer, ATreeWithTypedValuesComesBackInAnotherSession)
{
    // Making a tree already looks it up on the server by name and type. The last argument picks
    // the owner whose values are loaded, and -1 means all owners.
    TkxTree tree(treeName(), ctoWebShops, -1);
    EXPECT_EQ(tree.ID(), -1) << "the server has no such tree yet";
    EXPECT_EQ(tree.TreeID(), -1);
    build(tree);
    // Save stores the nodes and gives them their ids; SaveData then stores the values, here of all
    // owners.
    ASSERT_TRUE(tree.Save(true)) << tree.GetErrorInfo().toStdString();
    ASSERT_TRUE(tree.SaveData(-1, true)) << tree.GetErrorInfo().toStdString();
    EXPECT_GT(tree.TreeID(), 0);
    for (TkxTreeNode *node = &tree; node; node = node->NextNode()) {
        EXPECT_GT(node->ID(), 0);
        EXPECT_FALSE(node->isNew());
        EXPECT_FALSE(node->isModified());
    }

    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(copy->ID(), tree.ID());
    EXPECT_EQ(copy->TreeID(), tree.TreeID());
    EXPECT_EQ(dump(*copy), dump(tree));
    EXPECT_EQ(nodeIds(*copy), nodeIds(tree));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(TreesOnServer, ValuesOfOneOwnerLoadAloneAndTheRestLater)
{
    TkxTree tree(treeName(), ctoWebShops, -1);
    build(tree);
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(-1, true));

    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), 1);
    // The name was stored as "Tools", so this search also shows that case is ignored.
    TkxTreeNode *tools = copy->FindFirst(QStringLiteral("tools"), true);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->getDataCount(), 2);
    EXPECT_EQ(tools->LoadedState(), TkxTreeNode::lsSome);
    EXPECT_EQ(tools->FindData(1, 1, false)->getTxt(), "Молоток «Ü»");

    ASSERT_TRUE(copy->LoadData(-1));
    // The three values of owner 2 join the two already loaded. Loading owner 1 again must not
    // double them, which would give 7.
    EXPECT_EQ(tools->getDataCount(), 5);
    EXPECT_EQ(dump(*copy), dump(tree));

    const std::unique_ptr<TkxTree> nodesOnly = load(*second, treeName(), TkxTree::NodesOnly);
    TkxTreeNode *onlyTools = nodesOnly->FindFirst(QStringLiteral("tools"), true);
    EXPECT_EQ(onlyTools->getDataCount(), 0);
    // Only owner 2 is asked for, which brings three of the five values.
    ASSERT_TRUE(onlyTools->LoadData(2, false));
    EXPECT_EQ(onlyTools->getDataCount(), 3);
    ASSERT_TRUE(nodesOnly->LoadData(-1, true, nullptr)) << "node by node through one dataset";
    EXPECT_EQ(dump(*nodesOnly), dump(tree));
}

TEST_F(TreesOnServer, EditsMovesAndDeletesAreSavedForOtherSessions)
{
    TkxTree tree(treeName(), ctoWebShops, -1);
    build(tree);
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(-1, true));

    // The nodes are looked up before anything changes, as later steps rename, move and delete
    // them. With false only direct children are searched; Tools and Garden lie one level deeper
    // and need true.
    TkxTreeNode *groups = tree.FindFirst(QStringLiteral("Groups"), false);
    TkxTreeNode *tools = tree.FindFirst(QStringLiteral("Tools"), true);
    TkxTreeNode *garden = tree.FindFirst(QStringLiteral("Garden"), true);
    TkxTreeNode *languages = tree.FindFirst(QStringLiteral("Languages"), false);
    tools->setName(QStringLiteral("Hand tools"));
    tools->setNodeData(111);
    // Tools has to leave Groups before Groups is deleted below, or it would be deleted along with
    // it.
    ASSERT_TRUE(tools->setParentNode(languages));
    garden->AddChild(QStringLiteral("Seeds"))->AddData(3, 0)->setTxt(QStringLiteral("gone with its group"));
    groups->Delete();
    TkxTreeNode *added = languages->AddChild(QStringLiteral("Added"), 30);
    added->AddData(4, 2)->setDouble(2.5);
    // This node is added and deleted between two saves, so the server never had it and Save must
    // cope with that.
    languages->AddChild(QStringLiteral("Dropped"))->Delete();
    tools->FindData(2, 1, false)->Delete();
    // This value was the integer -5, so its type changes, while the next one stays numeric and
    // only goes from 0.1 to 7.25.
    tools->FindData(1, 0, false)->setTxt(QStringLiteral("was a number"));
    tools->FindData(2, 0, false)->setNumeric(7.25);

    ASSERT_TRUE(tree.Save(true)) << tree.GetErrorInfo().toStdString();
    // Save removes deleted nodes from the tree in memory, so the groups and garden pointers must
    // not be used from here on.
    EXPECT_EQ(tree.FindFirst(QStringLiteral("Groups"), false), nullptr) << "swept after its deletion";
    EXPECT_EQ(tree.FindFirst(QStringLiteral("Dropped"), true), nullptr);
    ASSERT_TRUE(tree.SaveData(-1, true)) << tree.GetErrorInfo().toStdString();

    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(dump(*copy), dump(tree));
    EXPECT_EQ(copy->getItemsCount(), 1);
    EXPECT_EQ(copy->FindFirst(111, true)->Parent()->Name(), "Languages");
    // Of five values, 2/1 was deleted, leaving 1/0, 1/1, 2/0 and 2/-1. An integer left behind
    // beside the new text in 1/0 would make it five.
    EXPECT_EQ(copy->FindFirst(111, true)->getDataCount(), 4) << "the type change left no stale value";
}

TEST_F(TreesOnServer, TwoSessionsInsertingAtOnceGetTheirOwnIds)
{
    TkxTree one(treeName() + QStringLiteral("-one"), ctoWebShops, -1);
    // The second tree is made while the second session is current and stays with it, so its saves
    // below run outside the first session's transaction.
    SetSConnection(second.get());
    TkxTree two(treeName() + QStringLiteral("-two"), ctoWebShops, -1);
    SetSConnection(first.get());

    // The first session's inserts stay open in its transaction while the second's commit.
    TrStart(first.get());
    one.AddChild(QStringLiteral("one-a"));
    ASSERT_TRUE(one.Save(true));
    two.AddChild(QStringLiteral("two-a"));
    ASSERT_TRUE(two.Save(true));
    one.AddChild(QStringLiteral("one-b"));
    ASSERT_TRUE(one.Save(true));
    two.AddChild(QStringLiteral("two-b"));
    ASSERT_TRUE(two.Save(true));
    // The loads below go through the second session, which can see the first tree's rows only once
    // they are committed.
    ASSERT_TRUE(TrCommit(false, false, first.get()));

    const QList<int> ids = nodeIds(one) + nodeIds(two);
    // A set drops duplicates, so the sizes match only if no id occurs twice. Each tree has a root
    // and two children, which makes six ids.
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    for (TkxTree *tree : {&one, &two}) {
        const std::unique_ptr<TkxTree> copy = load(*second, tree->Name(), -1);
        EXPECT_EQ(dump(*copy), dump(*tree));
        EXPECT_EQ(nodeIds(*copy), nodeIds(*tree));
    }
}

TEST_F(TreesOnServer, AFailedSaveIsRolledBackAndKeepsTheTreeUnsaved)
{
    TkxTree tree(treeName(), ctoWebShops, -1);
    TkxTreeNode *fine = tree.AddChild(QStringLiteral("Fine"));
    // The server refuses a name of 300 characters. Its sibling is valid but must end up unsaved
    // all the same.
    TkxTreeNode *tooLong = tree.AddChild(QString(300, u'x'));

    EXPECT_FALSE(tree.Save(true));
    // The node that failed carries the actual error, while its parent only reports that saving its
    // children failed.
    EXPECT_EQ(tree.ErrorCode(), TkxTreeNode::errSaveChildren);
    EXPECT_EQ(tooLong->ErrorCode(), TkxTreeNode::errSaveGeneral);
    // No transaction was open before, so Save started its own and has to end it on failure too.
    EXPECT_FALSE(first->InTransaction());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("inserting error")));
    // With the new flag and the id -1 restored, the next Save inserts the nodes again instead of
    // updating rows that do not exist.
    EXPECT_TRUE(tree.isNew()) << "the rolled back insert is undone in memory too";
    EXPECT_EQ(tree.ID(), -1);
    EXPECT_EQ(tree.TreeID(), -1);
    EXPECT_TRUE(fine->isNew());
    EXPECT_TRUE(fine->isModified());
    EXPECT_EQ(fine->ID(), -1);
    EXPECT_EQ(load(*second, treeName(), -1)->ID(), -1) << "nothing reached the database";

    tooLong->setName(QStringLiteral("Shorter"));
    ASSERT_TRUE(tree.Save(true));
    EXPECT_EQ(dump(*load(*second, treeName(), -1)), dump(tree));
}

TEST_F(TreesOnServer, AFailedSaveInTheCallersTransactionLeavesItToTheCaller)
{
    TkxTree tree(treeName(), ctoWebShops, -1);
    tree.AddChild(QString(300, u'x'));
    TrStart(first.get());
    EXPECT_FALSE(tree.Save(true));
    // Save found a transaction already open, so it reports the failure but leaves the level at 1
    // for the caller to end.
    EXPECT_EQ(first->TrLevel(), 1) << "the caller's transaction is still the caller's";
    EXPECT_FALSE(TrCommit(false, false, first.get())) << "the server refuses to commit after a failed call";
    EXPECT_EQ(load(*second, treeName(), -1)->ID(), -1);
}

TEST_F(TreesOnServer, SaveAsStoresACopyUnderANewTreeIdAndDropsTheOld)
{
    TkxTree tree(treeName(), ctoWebShops, -1);
    build(tree);
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(-1, true));
    // SaveAs renumbers this same tree in place, so the old ids have to be noted first.
    const int oldTreeID = tree.TreeID();
    const QList<int> oldIds = nodeIds(tree);

    ASSERT_TRUE(tree.SaveAs(true, -1)) << tree.GetErrorInfo().toStdString();
    ASSERT_TRUE(tree.SaveData(-1, true)) << tree.GetErrorInfo().toStdString();
    EXPECT_NE(tree.TreeID(), oldTreeID);
    for (int id : nodeIds(tree))
        EXPECT_FALSE(oldIds.contains(id));

    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    // The lookup goes by name, so getting the new tree id shows that the name now leads to the new
    // tree.
    EXPECT_EQ(copy->TreeID(), tree.TreeID());
    EXPECT_EQ(dump(*copy), dump(tree));
}

TEST_F(TreesOnServer, WoodsFindTreesByNameAndId)
{
    // Each tree is gone from memory after its turn, so the woods below must get them from the
    // server. The name ending in "-3" is never saved.
    for (const QString &suffix : {QStringLiteral("-1"), QStringLiteral("-2")}) {
        TkxTree tree(treeName() + suffix, ctoWebShops, -1);
        build(tree);
        ASSERT_TRUE(tree.Save(true));
        ASSERT_TRUE(tree.SaveData(-1, true));
    }
    TkxWoods woods;
    TkxTree *withOwner = woods.Add(treeName() + QStringLiteral("-1"), ctoWebShops, 2);
    TkxTree *nodesOnly = woods.Add(treeName() + QStringLiteral("-2"), ctoWebShops, TkxTree::NodesOnly);
    // A tree the server does not know is still added, empty and with tree id -1, and counts like
    // the others.
    TkxTree *unknown = woods.Add(treeName() + QStringLiteral("-3"), ctoWebShops, -1);
    EXPECT_EQ(woods.GetCount(), 3);
    EXPECT_GT(withOwner->TreeID(), 0);
    EXPECT_EQ(unknown->TreeID(), -1);
    EXPECT_EQ(unknown->getItemsCount(), 0);

    EXPECT_EQ(woods.byName(treeName().toLower() + QStringLiteral("-2")), nodesOnly);
    // Indexes start at 0 and follow the order of adding, so the third tree has index 2. A missing
    // name gives -1, and an index past the end gives null.
    EXPECT_EQ(woods.Index(treeName() + QStringLiteral("-3")), 2);
    EXPECT_EQ(woods.Index(QStringLiteral("nothing")), -1);
    EXPECT_EQ(woods.byName(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(woods.byID(nodesOnly->TreeID()), nodesOnly);
    EXPECT_EQ(woods.getItems(0), withOwner);
    EXPECT_EQ(woods.getItems(3), nullptr);

    TkxTreeNode *tools = withOwner->FindFirst(QStringLiteral("Tools"), true);
    EXPECT_EQ(tools->getDataCount(), 3);
    // Adding a known name returns the existing tree and loads the further owner's values into it,
    // so pointers to its nodes stay valid and the count goes from 3 to 5.
    EXPECT_EQ(woods.Add(treeName() + QStringLiteral("-1"), ctoWebShops, 1), withOwner) << "the same tree, more values";
    EXPECT_EQ(tools->getDataCount(), 5);

    // With false the tree is handed over to the caller; with true it is destroyed and null comes
    // back, so withOwner and tools are not usable after that.
    std::unique_ptr<TkxTree> taken = woods.Delete(nodesOnly->TreeID(), false);
    EXPECT_EQ(taken.get(), nodesOnly);
    EXPECT_EQ(woods.Delete(withOwner->TreeID(), true), nullptr);
    EXPECT_EQ(woods.GetCount(), 1);
    woods.Clear();
    EXPECT_EQ(woods.GetCount(), 0);
}

TEST_F(TreesOnServer, AnyLoggedInUserMayKeepTrees)
{
    // Declared before the tree that uses it, so the session outlives the tree.
    const std::unique_ptr<TdnSocketConnection> viewer =
        logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    const std::unique_ptr<TkxTree> tree = load(*viewer, treeName(), -1);
    build(*tree);
    EXPECT_TRUE(tree->Save(true)) << tree->GetErrorInfo().toStdString();
    EXPECT_TRUE(tree->SaveData(1, true)) << tree->GetErrorInfo().toStdString();
    const std::unique_ptr<TkxTree> copy = load(*second, treeName(), -1);
    EXPECT_EQ(copy->FindFirst(QStringLiteral("Tools"), true)->getDataCount(), 2) << "only owner 1's values were saved";
}

} // namespace
