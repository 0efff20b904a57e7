// A server-stored tree saved through one session of a real server and shown,
// as another session loads it, in a QTreeView on the offscreen platform.

#include "ModelTesting.h"
#include "common/MessageDlg.h"
#include "core/trees/kxTree.h"
#include "kit/model/ServerTreeModel.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// The items under `parent` by name, each followed by its children in brackets.
QString treeText(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList items;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        const QString children = treeText(model, item);
        items << item.data().toString() + (children.isEmpty() ? QString() : u'[' + children + u']');
    }
    return items.join(u' ');
}

// Walks the tree from its root node, which is compared too, in the order of NextNode. Gives the
// first node of that name, or null if there is none.
TkxTreeNode *nodeNamed(TkxTree &tree, const QString &name)
{
    for (TkxTreeNode *node = &tree; node; node = node->NextNode()) {
        if (node->Name() == name)
            return node;
    }
    return nullptr;
}

// Two administrator sessions: the first stores trees, the second loads them.
class ServerTreeModelTest : public SharedTestServer
{
protected:
    void SetUp() override
    {
        writer = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        reader = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Answers each message box with OK, so none waits for a user, and keeps its text; TearDown
        // then fails the test if one was asked for.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
        view.setModel(&model);
        view.resize(300, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override
    {
        // The model lets go of the tree while messages are still being collected. The handler
        // captures this fixture, so it has to be taken out before the fixture is destroyed.
        model.setTree(nullptr);
        SetMessageDlgHandler(nullptr);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(testing.failures.isEmpty()) << testing.failures.join(u'\n').toStdString();
    }

    // The name of the running test, so storeTree and loadTree agree on the tree within a test
    // while tests of this fixture don't share one.
    static QString treeName()
    {
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Goods (1): Tools (2) with Hammers (3), Garden (4); Services (5).
    std::unique_ptr<TkxTree> storeTree()
    {
        // The numbers given to AddChild come back as NodeData, unlike ID, which the tests read
        // separately.
        auto tree = std::make_unique<TkxTree>(*writer, treeName(), ctoWebShops, -1);
        TkxTreeNode *goods = tree->AddChild(QStringLiteral("Goods"), 1);
        goods->AddChild(QStringLiteral("Tools"), 2)->AddChild(QStringLiteral("Hammers"), 3);
        goods->AddChild(QStringLiteral("Garden"), 4);
        tree->AddChild(QStringLiteral("Services"), 5);
        // Throwing ends the test at once if the tree can't be stored, where an ASSERT could not be
        // used in a function that returns a value.
        if (!tree->Save(true))
            throw std::runtime_error(tree->GetErrorInfo().toStdString());
        return tree;
    }

    // Creating the tree is enough to fetch its nodes: the tests hand it to the model without
    // calling LoadTree, which serves for a later reload.
    std::unique_ptr<TkxTree> loadTree()
    {
        return std::make_unique<TkxTree>(*reader, treeName(), ctoWebShops, -1);
    }

    std::unique_ptr<TdnSocketConnection> writer;
    std::unique_ptr<TdnSocketConnection> reader;
    QStringList messages;
    ServerTreeModel model;
    ModelTesting testing{&model};
    QTreeView view;
};

TEST_F(ServerTreeModelTest, ShowsTheStoredNodesUnderTheirParents)
{
    // The returned tree is dropped at once, so what the model shows below comes from the second
    // session's own load.
    storeTree();
    const std::unique_ptr<TkxTree> loaded = loadTree();
    model.setTree(loaded.get());
    view.expandAll();
    EXPECT_EQ(treeText(model), u"Goods[Tools[Hammers] Garden] Services");

    // Row 0 at each of three levels: Goods, then Tools, then Hammers, stored with the number 3.
    const QModelIndex hammers = model.index(0, 0, model.index(0, 0, model.index(0, 0)));
    ASSERT_TRUE(hammers.isValid());
    EXPECT_EQ(model.nodeAt(hammers)->NodeData(), 3);
    EXPECT_GT(model.nodeAt(hammers)->ID(), 0) << "a node of the server";
    EXPECT_EQ(model.parent(hammers).data().toString(), u"Tools");
    EXPECT_FALSE(view.visualRect(hammers).isEmpty()) << "the view lays the deepest node out";
}

TEST_F(ServerTreeModelTest, DeletedNodesAreLeftOutAndChangesShowOnceTheTreeIsGivenAgain)
{
    const std::unique_ptr<TkxTree> stored = storeTree();
    const std::unique_ptr<TkxTree> loaded = loadTree();
    model.setTree(loaded.get());

    // The deletion is made in the loaded tree and not saved. Giving the same pointer again makes
    // the model read the nodes anew, and Hammers goes along with its parent Tools.
    nodeNamed(*loaded, QStringLiteral("Tools"))->Delete();
    model.setTree(loaded.get());
    EXPECT_EQ(treeText(model), u"Goods[Garden] Services");

    // The first session adds and saves a node, which the second sees only after LoadTree; the
    // model in turn needs setTree after that.
    nodeNamed(*stored, QStringLiteral("Services"))->AddChild(QStringLiteral("Delivery"), 6);
    ASSERT_TRUE(stored->Save(true)) << stored->GetErrorInfo().toStdString();
    ASSERT_TRUE(loaded->LoadTree(TkxTree::NodesOnly)) << loaded->GetErrorInfo().toStdString();
    model.setTree(loaded.get());
    view.expandAll();
    EXPECT_EQ(treeText(model), u"Goods[Tools[Hammers] Garden] Services[Delivery]")
        << "the reload drops the unsaved deletion and brings the other session's node";
}

TEST_F(ServerTreeModelTest, ATreeTheServerDoesNotHaveShowsNothing)
{
    // This test stores nothing, so the tree exists as an object but has no nodes; a null tree has
    // to look the same.
    const std::unique_ptr<TkxTree> missing = loadTree();
    model.setTree(missing.get());
    EXPECT_EQ(model.rowCount(), 0);
    model.setTree(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
