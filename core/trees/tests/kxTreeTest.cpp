// The server-stored trees in memory: change tracking, moves, finds, sweeps,
// loaded states, typed values and snapshots. No server is involved.

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/TxLngManager.h"
#include "core/data/dnClientDataSet.h"
#include "core/trees/SimpleAssociativeArray.h"
#include "core/data/dnSocketConnection.h"
#include "core/trees/kxTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// Rewrites snapshot lines of one object and reads them back: how a test puts
// an object into a state that only the server would give it.
void setState(TMetaClass &object, const QList<std::pair<QString, QString>> &values)
{
    // The object writes its fields as "Name=value" lines, the matching ones are replaced, and the
    // object reads them all back. Each field that is not named keeps its current value, because it
    // is read back as it was just written.
    object.SaveToStrings();
    // A reference to the object's own list, not a copy: LoadFromStrings reads that same list, so
    // the edits must land in it.
    QStringList &lines = *object.Strings();
    for (const auto &[name, value] : values) {
        for (QString &line : lines) {
            // The '=' belongs to the match, so "FID" cannot hit a field whose name merely starts
            // with FID. A name that matches no line changes nothing and raises no error.
            if (line.startsWith(name + u'='))
                line = name + u'=' + value;
        }
    }
    object.LoadFromStrings();
}

// Parent first, then children from first to last, the same order as NextNode. The child count is
// read again on each step, after `visit` has run on the parent.
void forEachNode(TkxTreeNode &node, const std::function<void(TkxTreeNode &)> &visit)
{
    visit(node);
    for (int i = 0; i < node.getItemsCount(); ++i)
        forEachNode(*node.getItems(i), visit);
}

// The subtree and its values as if loaded from the server: stored and unchanged.
void markStored(TkxTreeNode &top)
{
    // One counter serves nodes and values, so no ID repeats within a call. Without values the
    // fixture gets Catalogue 100, A 101, A1 102, A2 103, B 104. A second call starts at 100 again,
    // so IDs may then repeat across the tree.
    int nextId = 100;
    forEachNode(top, [&](TkxTreeNode &node) {
        for (int i = 0; i < node.getDataCount(); ++i) {
            setState(*node.getData(i), {{QStringLiteral("FNew"), QStringLiteral("0")},
                                        {QStringLiteral("FModified"), QStringLiteral("0")},
                                        {QStringLiteral("FID"), QString::number(nextId++)}});
        }
        // The change count goes back to 0 as well, so that a test can count its own setter calls
        // from zero.
        setState(node, {{QStringLiteral("FNew"), QStringLiteral("0")},
                        {QStringLiteral("FModified"), QStringLiteral("0")},
                        {QStringLiteral("FMCChangeCount"), QStringLiteral("0")},
                        {QStringLiteral("FID"), QString::number(nextId++)}});
    });
}

// Changes the loaded state alone; ID and the new and modified flags stay as they are. The numbers
// are those of the cases further down: 0 none, 1 all, 2 some.
void setLoadedState(TkxTreeNode &node, int state)
{
    setState(node, {{QStringLiteral("FLoadedState"), QString::number(state)}});
}

// The walk does not stop at the end of the subtree of `from` but runs on to the end of the tree:
// starting at A2 it gives A2, B.
QStringList namesInWalkOrder(TkxTreeNode &from)
{
    QStringList names;
    for (TkxTreeNode *node = &from; node; node = node->NextNode())
        names << node->Name();
    return names;
}

// Direct children only, in list order; deleted ones are included as long as they are still in the
// list.
QStringList childNames(const TkxTreeNode &node)
{
    QStringList names;
    for (int i = 0; i < node.getItemsCount(); ++i)
        names << node.getItems(i)->Name();
    return names;
}

// Catalogue
//   A (1)
//     A1 (11)
//     A2 (12)
//   B (2)
class TreeInMemory : public ::testing::Test
{
protected:
    // The second argument of AddChild is the node data. All nodes are new here, without an ID; a
    // test that needs stored ones calls markStored first.
    void SetUp() override
    {
        tree.setName(QStringLiteral("Catalogue"));
        a = tree.AddChild(QStringLiteral("A"), 1);
        a1 = a->AddChild(QStringLiteral("A1"), 11);
        a2 = a->AddChild(QStringLiteral("A2"), 12);
        b = tree.AddChild(QStringLiteral("B"), 2);
    }

    // Declared before the tree that is built on it: members are destroyed in reverse order, so the
    // connection outlives the tree.
    TdnSocketConnection noServer;
    TkxTree tree{noServer};
    // Pointers to nodes held by the tree; the fixture never deletes them. They are usable only as
    // long as a test leaves the nodes in the tree.
    TkxTreeNode *a = nullptr;
    TkxTreeNode *a1 = nullptr;
    TkxTreeNode *a2 = nullptr;
    TkxTreeNode *b = nullptr;
};

// Names are trimmed before they are judged: "  Shelf  " becomes "Shelf" and "   " becomes empty. A
// node with neither a name nor data is new but unmodified, which is what lets Sweep drop it later.
// Node data alone, here 5, is enough to mark it.
TEST_F(TreeInMemory, ANewNodeStartsModifiedOnlyWhenItHasANameOrData)
{
    TkxTreeNode *named = b->AddChild(QStringLiteral("  Shelf  "));
    EXPECT_EQ(named->Name(), "Shelf");
    EXPECT_TRUE(named->isNew());
    EXPECT_TRUE(named->isModified());
    EXPECT_EQ(named->Parent(), b);
    EXPECT_EQ(named->Tree(), &tree);

    EXPECT_FALSE(b->AddChild(QStringLiteral("   "))->isModified());
    EXPECT_TRUE(b->AddChild(QString(), 5)->isModified());
}

TEST_F(TreeInMemory, SettersMarkAStoredNodeOnlyWhenTheValueDiffers)
{
    // A new node is already modified, so only a stored one can show whether a setter marks it.
    markStored(tree);
    a1->setName(QStringLiteral("A1"));
    // -1 is the position a node has when none was set, so this is no change.
    a1->setPos(-1);
    a1->setNodeData(11);
    EXPECT_FALSE(a1->isModified());
    EXPECT_EQ(a1->ChangeCount(), 0);

    a1->setName(QStringLiteral("First"));
    a1->setPos(3);
    a1->setNodeData(99);
    EXPECT_TRUE(a1->isModified());
    EXPECT_EQ(a1->ChangeCount(), 3);
    EXPECT_FALSE(a1->isNew());
}

// A move touches three nodes: the one moved, the parent it leaves and the parent it joins. The
// sibling A2 and the tree above stay unmodified, so the mark does not climb to the root.
TEST_F(TreeInMemory, MovingAStoredNodeMarksItAndBothParents)
{
    markStored(tree);
    ASSERT_TRUE(a1->setParentNode(b));
    EXPECT_EQ(a1->Parent(), b);
    EXPECT_EQ(childNames(*a), QStringList{"A2"});
    EXPECT_EQ(childNames(*b), QStringList{"A1"});
    EXPECT_TRUE(a1->isModified());
    EXPECT_TRUE(a->isModified());
    EXPECT_TRUE(b->isModified());
    EXPECT_FALSE(a2->isModified());
    EXPECT_FALSE(tree.isModified());
}

TEST_F(TreeInMemory, MovesThatWouldBreakTheTreeAreRefused)
{
    TkxTree other(noServer);
    TkxTreeNode *stranger = other.AddChild(QStringLiteral("Stranger"));
    TkxTreeNode *grandchild = a1->AddChild(QStringLiteral("G"));
    // Each row is a move that would make a cycle, detach a node from its tree or mix two trees.
    // `grandchild` shows that the check for cycles looks at all levels, not just at the direct
    // parent.
    const struct
    {
        const char *what;
        TkxTreeNode *node;
        TkxTreeNode *parent;
    } refused[] = {
        {"under itself", a, a},
        {"under its child", a, a1},
        {"under its grandchild", a, grandchild},
        {"the tree itself", &tree, b},
        {"into another tree", a, stranger},
        {"out of the tree", a, nullptr},
    };
    for (const auto &move : refused) {
        // Node A is used in several rows; without clearing, the error of an earlier row would
        // satisfy the check of the next one.
        move.node->ClearError();
        EXPECT_FALSE(move.node->setParentNode(move.parent)) << move.what;
        EXPECT_EQ(move.node->ErrorCode(), TkxTreeNode::errMove) << move.what;
    }
    // A refused move must leave no trace, so the whole order is compared after all attempts.
    EXPECT_EQ(namesInWalkOrder(tree), (QStringList{"Catalogue", "A", "A1", "G", "A2", "B"}));
    EXPECT_EQ(a->Parent(), &tree);
    EXPECT_TRUE(a1->setParentNode(a)) << "staying where it is";
}

// Delete only sets marks: nodes and values remain in memory and can still be read. The mark
// spreads downwards to children and their values, never to the sibling B or to the tree.
TEST_F(TreeInMemory, DeletingMarksTheSubtreeAndItsValues)
{
    TkxTreeNodeData *value = a1->AddData(7, 0);
    a->Delete();
    EXPECT_TRUE(a->isDeleted());
    EXPECT_TRUE(a1->isDeleted());
    EXPECT_TRUE(a2->isDeleted());
    EXPECT_TRUE(value->isDeleted());
    EXPECT_FALSE(b->isDeleted());
    EXPECT_FALSE(tree.isDeleted());
}

TEST_F(TreeInMemory, SweepFreesWhatExistsOnlyInMemoryAndIsDeletedOrUnchanged)
{
    // Must come before the additions below, which have to stay new to count as existing only in
    // memory.
    markStored(tree);
    // Three new nodes, three reasons: "Kept" has a name and stays, the unnamed one is unchanged
    // and goes, "Dropped" is deleted and goes. A2 is deleted too, but it is stored, so it has to
    // stay.
    b->AddChild(QStringLiteral("Kept"));
    b->AddChild(QString());
    a->AddChild(QStringLiteral("Dropped"))->Delete();
    a2->Delete();
    // The same rule for values: the first has been given a 5 and stays, the second has neither a
    // column nor a value and goes.
    a1->AddData(1, 0)->setInt(5);
    a1->AddData(2, -1);
    TkxTreeNodeData *storedValue = b->AddData(3, 0);
    // Clearing the new flag is enough to make the value count as stored, so it survives the sweep
    // although it is deleted.
    setState(*storedValue, {{QStringLiteral("FNew"), QStringLiteral("0")}});
    storedValue->Delete();

    tree.Sweep(true, true, false);
    EXPECT_EQ(childNames(*b), QStringList{"Kept"});
    EXPECT_EQ(childNames(*a), (QStringList{"A1", "A2"})) << "a stored node stays until it is deleted on the server";
    EXPECT_EQ(a1->getDataCount(), 1);
    EXPECT_EQ(a1->getData(0)->OwnerID(), 1);
    EXPECT_EQ(b->getDataCount(), 1);
}

// With the third argument set, a node may free itself too, and the result says whether it did.
// After true the pointer must not be used again. The call on B leaves its empty child alone, since
// the first two arguments are false; the child is still used on the next line.
TEST_F(TreeInMemory, ANodeThatSweepsItselfLeavesItsParent)
{
    TkxTreeNode *empty = b->AddChild(QString());
    EXPECT_FALSE(b->Sweep(false, false, true)) << "B is named, so it stays";
    EXPECT_TRUE(empty->Sweep(false, false, true));
    EXPECT_EQ(b->getItemsCount(), 0);
    EXPECT_FALSE(tree.Sweep(true, true, true)) << "a tree never frees itself";
}

// After the last child the walk climbs until an ancestor has a next sibling: from A2 up to A and
// on to B. Callers that want only live nodes must check isDeleted themselves.
TEST_F(TreeInMemory, NextNodeWalksDepthFirstAlsoThroughDeletedNodes)
{
    a1->Delete();
    EXPECT_EQ(namesInWalkOrder(tree), (QStringList{"Catalogue", "A", "A1", "A2", "B"}));
    EXPECT_EQ(namesInWalkOrder(*a2), (QStringList{"A2", "B"}));
    EXPECT_EQ(a1->NextSibling(), a2);
    EXPECT_EQ(a2->NextSibling(), nullptr);
    EXPECT_EQ(tree.NextSibling(), nullptr);
    // FirstNode differs by class: a tree answers with its first child, or null when it has none,
    // while an ordinary node answers with itself.
    EXPECT_EQ(tree.FirstNode(), a);
    EXPECT_EQ(a1->FirstNode(), a1);
    EXPECT_EQ(TkxTree(noServer).FirstNode(), nullptr);
}

// The search begins with the node it is called on, which is why the tree finds itself. Without
// recursion it reaches the direct children but not A2, which is one level deeper.
TEST_F(TreeInMemory, FindFirstByNameIgnoresCaseAndSkipsDeletedNodes)
{
    EXPECT_EQ(tree.FindFirst(QStringLiteral("catalogue"), false), &tree);
    EXPECT_EQ(tree.FindFirst(QStringLiteral("a2"), false), nullptr);
    EXPECT_EQ(tree.FindFirst(QStringLiteral("a2"), true), a2);
    // The key is remembered as it was given, in lower case, not as the found node spells it. It
    // stays until FindClear, which leaves an invalid variant.
    EXPECT_EQ(tree.FindKey().toString(), "a2");
    a2->Delete();
    EXPECT_EQ(tree.FindFirst(QStringLiteral("A2"), true), nullptr);
    tree.FindClear();
    EXPECT_FALSE(tree.FindKey().isValid());
}

// The third argument asks for creation. In a recursive search it would not be clear under which
// node to create, and the call returns null and adds nothing.
TEST_F(TreeInMemory, FindFirstCreatesAMissingChildOnlyWithoutRecursion)
{
    EXPECT_EQ(tree.FindFirst(QStringLiteral("Missing"), true, true), nullptr);
    EXPECT_EQ(tree.getItemsCount(), 2);
    TkxTreeNode *made = a->FindFirst(QStringLiteral("Missing"), false, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), a);
    EXPECT_TRUE(made->isNew());
    // The second search finds the child made above, despite the different case, instead of adding
    // another.
    EXPECT_EQ(a->FindFirst(QStringLiteral("MISSING"), false, true), made);
}

// The overload for numbers compares node data and follows the same reach as the one for names: the
// node itself, its children, and deeper levels only with recursion. 12 belongs to A2, two levels
// below the tree.
TEST_F(TreeInMemory, FindFirstByNodeDataLooksIntoGrandchildrenWhenRecursive)
{
    EXPECT_EQ(tree.FindFirst(12, false), nullptr);
    EXPECT_EQ(tree.FindFirst(12, true), a2);
    EXPECT_EQ(a->FindFirst(1, false), a);
    EXPECT_EQ(tree.FindFirst(2, false), b);
    EXPECT_EQ(tree.FindFirst(404, true), nullptr);
}

// In a search, column -1 is a wildcard: (5, -1) finds the value in column 3. Any other column must
// match exactly, so (5, 4) finds nothing until creation is requested, and then the new value takes
// that owner and column.
TEST_F(TreeInMemory, FindDataMatchesAnyColumnWithMinusOneAndCreatesOnRequest)
{
    TkxTreeNodeData *value = a1->AddData(5, 3);
    EXPECT_EQ(a1->FindData(5, -1, false), value);
    EXPECT_EQ(a1->FindData(5, 3, false), value);
    EXPECT_EQ(a1->FindData(5, 4, false), nullptr);
    EXPECT_EQ(a1->FindData(6, 3, false), nullptr);
    TkxTreeNodeData *made = a1->FindData(5, 4, true);
    EXPECT_EQ(made->OwnerID(), 5);
    EXPECT_EQ(made->CID(), 4);
    EXPECT_TRUE(made->isModified()) << "its column was set";
    EXPECT_EQ(a1->getDataCount(), 2);
    // With two values the valid indexes are 0 and 1; an index past the end gives null rather than
    // failing.
    EXPECT_EQ(a1->getData(2), nullptr);
}

// MakeData adds a value only where a node has none for that owner and column, so the second call
// changes nothing. ChangeOID returns how many values it changed: one each in A, A1 and A2, hence
// 3, although it starts at the tree.
TEST_F(TreeInMemory, MakeDataAndChangeOIDCoverTheWholeSubtree)
{
    a->MakeData(5, 2);
    a->MakeData(5, 2);
    forEachNode(*a, [](TkxTreeNode &node) { EXPECT_EQ(node.getDataCount(), 1) << node.Name().toStdString(); });
    EXPECT_EQ(b->getDataCount(), 0);
    EXPECT_EQ(tree.ChangeOID(5, 6), 3);
    EXPECT_EQ(a2->getData(0)->OwnerID(), 6);
    EXPECT_TRUE(a2->getData(0)->isModified());
}

TEST_F(TreeInMemory, ClearDataFreesOneOwnersValuesAndLowersTheLoadedState)
{
    markStored(tree);
    a1->AddData(1, 0);
    a1->AddData(2, 0);
    // Run again because the two values were added after the first call and are still new.
    markStored(*a1);
    setLoadedState(*a1, TkxTreeNode::lsAll);
    // Only the value of owner 1 goes. The node no longer holds all its values, so its state falls
    // from all to some.
    a1->ClearData(1, false);
    EXPECT_EQ(a1->getDataCount(), 1);
    EXPECT_EQ(a1->LoadedState(), TkxTreeNode::lsSome);
    // Owner -1 means every owner, and true carries the call down to A1. With nothing left the
    // state falls to none.
    tree.ClearData(-1, true);
    EXPECT_EQ(a1->getDataCount(), 0);
    EXPECT_EQ(a1->LoadedState(), TkxTreeNode::lsNone);
}

// The event reports the clearing as a whole: A loses two children but reports once, and B, which
// had none, reports nothing. After the call a1 and a2 are no longer children of A, so only `a` and
// `b` are read.
TEST_F(TreeInMemory, ClearingAListReportsAChangeOnlyWhenItHadItems)
{
    int aChanges = 0;
    int bChanges = 0;
    a->OnChange = [&](TMetaClass &) { ++aChanges; };
    b->OnChange = [&](TMetaClass &) { ++bChanges; };
    a->Clear();
    b->Clear();
    EXPECT_EQ(aChanges, 1);
    EXPECT_EQ(bChanges, 0);
    EXPECT_EQ(a->getItemsCount(), 0);
    EXPECT_EQ(a->ID(), -1);
    EXPECT_TRUE(a->isNew());
}

// One SaveToStrings on the tree covers its nodes and values too. Loading fills the existing
// objects instead of creating new ones, so the pointers a1, b and value remain valid and show the
// old contents.
TEST_F(TreeInMemory, SnapshotOfATreeBringsBackEveryNodeAndValue)
{
    TkxTreeNodeData *value = a1->AddData(4, 1);
    value->setTxt(QStringLiteral("red"));
    markStored(tree);
    setState(tree, {{QStringLiteral("FTreeID"), QStringLiteral("9")},
                    {QStringLiteral("FOwnerType"), QStringLiteral("1001")}});
    tree.SaveToStrings();

    // Setting the tree ID also drops all IDs and marks everything as new, which gives the ID and
    // isNew checks below something to restore.
    tree.setTreeID(-1);
    a1->setName(QStringLiteral("Changed"));
    // This changes the type as well, from text to integer, so the snapshot has to bring back both.
    value->setInt(3);
    b->Delete();
    tree.LoadFromStrings();

    EXPECT_EQ(tree.TreeID(), 9);
    EXPECT_EQ(tree.OwnerType(), 1001);
    EXPECT_FALSE(tree.isNew());
    EXPECT_EQ(a1->Name(), "A1");
    EXPECT_FALSE(a1->isModified());
    EXPECT_GT(a1->ID(), 0);
    EXPECT_EQ(value->dataType(), ctText);
    EXPECT_EQ(value->getTxt(), "red");
    EXPECT_FALSE(value->isNew());
    EXPECT_FALSE(b->isDeleted());
}

// After setTreeID no node or value keeps its ID, so all of them count as not yet stored under the
// new tree.
TEST_F(TreeInMemory, SetTreeIdTurnsEveryNodeAndValueIntoANewCopy)
{
    a1->AddData(4, 1)->setInt(1);
    markStored(tree);
    b->Delete();
    tree.setTreeID(77);
    EXPECT_EQ(tree.TreeID(), 77);
    forEachNode(tree, [](TkxTreeNode &node) {
        EXPECT_EQ(node.ID(), -1);
        EXPECT_TRUE(node.isNew());
        // Live nodes become modified while the deleted B does not; its deletion mark survives the
        // call.
        EXPECT_EQ(node.isModified(), !node.isDeleted()) << node.Name().toStdString();
    });
    EXPECT_TRUE(a1->getData(0)->isNew());
    EXPECT_EQ(a1->getData(0)->ID(), -1);
}

// The texts are compared in full, so a change of wording or order shows here. The value added to
// A1 does not appear in the counts of A: "Data nodes" counts the node's own values only. The
// description of a value ends with the whole description of its node.
TEST_F(TreeInMemory, DescriptionsNameTheNodeItsPlaceAndItsTree)
{
    a1->AddData(4, 1);
    EXPECT_EQ(a->GetDescription(),
              "Class TkxTreeNode: no ID, Name: \"A\", Status: (New, modified, NOT deleted), Pos: -1, "
              "NodeData: 1, Child nodes: 2, Data nodes: 0; Parent: Catalogue; Tree: Catalogue");
    EXPECT_EQ(tree.GetDescription(),
              "Class TkxTree: no ID, Name: \"Catalogue\", Status: (New, modified, NOT deleted), Pos: -1, NodeData: 0, "
              "Child nodes: 2, Data nodes: 0; *ROOT*; Tree: Catalogue, no Tree Id, no OwnerType");
    EXPECT_EQ(a1->getData(0)->GetDescription(),
              "Class TkxTreeNodeData: no ID, Status: (New, modified, NOT deleted), CID: 1, OID: 4; Parent: "
                  + a1->GetDescription());
}

// Loaded states of a node and of its children, and what the subtree answers.
struct LoadedCase
{
    // Also becomes the last part of the test name, so it must be unique and made of letters,
    // digits and underscores.
    const char *name;
    int self;
    // One child is created for each entry, in this state; an empty list leaves the tree a leaf.
    QList<int> children;
    bool withSelf;
    int expected;
};

// GoogleTest finds this by argument type and prints the case name in messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const LoadedCase &c, std::ostream *os)
{
    *os << c.name;
}

// Not based on TreeInMemory, whose nodes would take part in the answer.
class ChildrenLoadedState : public ::testing::TestWithParam<LoadedCase>
{
};

TEST_P(ChildrenLoadedState, AnswersAllOrNoneOnlyWhenTheWholeSubtreeAgrees)
{
    const LoadedCase &c = GetParam();
    TdnSocketConnection noServer;
    TkxTree tree(noServer);
    setLoadedState(tree, c.self);
    for (int state : c.children)
        setLoadedState(*tree.AddChild(QStringLiteral("child")), state);
    EXPECT_EQ(tree.ChildrenLoadedState(c.withSelf), c.expected);
}

// States are 0 none, 1 all, 2 some; any disagreement gives 2. For {1, {1, 0}} the tree says all
// and one child none, so the answer is 2. Without self the starting point is all, so the tree's
// own 0 is ignored and {1, 1} gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildrenLoadedState,
    ::testing::Values(LoadedCase{"AllWithAllChildren", 1, {1, 1}, true, 1},
                      LoadedCase{"AllWithOneChildNotLoaded", 1, {1, 0}, true, 2},
                      LoadedCase{"AllWithAPartlyLoadedChild", 1, {2}, true, 2},
                      LoadedCase{"NoneWithNoneChildren", 0, {0, 0}, true, 0},
                      LoadedCase{"NoneWithALoadedChild", 0, {1}, true, 2},
                      LoadedCase{"NoneWithAPartlyLoadedChild", 0, {2}, true, 2},
                      LoadedCase{"WithoutSelfCountsAsAll", 0, {1, 1}, false, 1},
                      LoadedCase{"LeafAnswersItsOwnState", 2, {}, true, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// The child itself says all and only the grandchild says none, so the result of 2 proves that the
// check goes below the direct children.
TEST(ChildrenLoadedStateDeep, AGrandchildNotLoadedMakesTheTreePartlyLoaded)
{
    TdnSocketConnection noServer;
    TkxTree tree(noServer);
    setLoadedState(tree, 1);
    TkxTreeNode *child = tree.AddChild(QStringLiteral("child"));
    setLoadedState(*child, 1);
    setLoadedState(*child->AddChild(QStringLiteral("grandchild")), 0);
    EXPECT_EQ(tree.ChildrenLoadedState(true), 2);
}

class TypedValues : public TreeInMemory
{
protected:
    void SetUp() override
    {
        TreeInMemory::SetUp();
        // Column -1 leaves the value unmarked, so its change count starts at 0 and the tests can
        // compare exact counts.
        value = a1->AddData(1, -1);
    }

    TkxTreeNodeData *value = nullptr;
};

// Reading a value that was never set is no error; each getter has its own neutral result.
TEST_F(TypedValues, AValueWithoutTypeReadsAsZeroFalseAndEmpty)
{
    EXPECT_EQ(value->dataType(), ctNone);
    EXPECT_EQ(value->getInt(), 0);
    EXPECT_FALSE(value->getBool());
    EXPECT_EQ(value->getTxt(), QString());
}

// The count, step by step: setInt(7) 1, setBool(false) 2, setTxt("0") 3, setBool(false) on the
// text 4, setNumeric(2.5) 5, setDouble(2.5) 6. The repeated calls add nothing. A Boolean has no
// type of its own and is stored as an integer.
TEST_F(TypedValues, SettersChangeTheValueOnlyWhenTypeOrValueDiffer)
{
    value->setInt(7);
    EXPECT_EQ(value->dataType(), ctInt);
    EXPECT_EQ(value->ChangeCount(), 1);
    value->setInt(7);
    value->setBool(true);
    EXPECT_EQ(value->ChangeCount(), 1) << "7 is already true";
    EXPECT_EQ(value->getInt(), 7);
    value->setBool(false);
    EXPECT_EQ(value->getInt(), 0);
    value->setTxt(QStringLiteral("0"));
    EXPECT_EQ(value->dataType(), ctText);
    EXPECT_EQ(value->ChangeCount(), 3);
    value->setBool(false);
    EXPECT_EQ(value->dataType(), ctInt) << "a text is no Boolean, even when it reads as one";
    value->setNumeric(2.5);
    value->setNumeric(2.5);
    // The same number, but another type, so this does count as a change.
    value->setDouble(2.5);
    EXPECT_EQ(value->dataType(), ctDouble);
    EXPECT_EQ(value->ChangeCount(), 6);
}

TEST_F(TypedValues, ValuesConvertBetweenNumberAndText)
{
    value->setTxt(QStringLiteral("12"));
    EXPECT_EQ(value->getInt(), 12);
    EXPECT_TRUE(value->getBool());
    value->setDouble(2.5);
    EXPECT_EQ(value->getTxt(), "2.5");
    // 2.5 is rounded to 3, not cut to 2.
    EXPECT_EQ(value->getInt(), 3);
    value->setNumeric(0);
    EXPECT_FALSE(value->getBool());
    value->setInt(-4);
    EXPECT_EQ(value->getTxt(), "-4");
}

TEST_F(TypedValues, AValueThatDoesNotConvertRaisesWithItsDescription)
{
    value->setTxt(QStringLiteral("abc"));
    try {
        value->getInt();
        // Without this, a getInt that returned quietly would let the test pass.
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), value->GetDescription() + ": Variant -> Int cvt error");
    }
    EXPECT_THROW(value->getBool(), std::runtime_error);
    // A failed conversion leaves the value as it was.
    EXPECT_EQ(value->getTxt(), "abc");
}

TEST_F(TypedValues, SnapshotLinesKeepTypeAndValue)
{
    value->setDouble(0.1);
    value->SaveToStrings();
    // A copy, because the object's own list is replaced further down and the first nine lines are
    // needed again.
    const QStringList lines = *value->Strings();
    // The first nine lines hold the fields shared with other objects, the last four those of the
    // value. A new shared field would shift this position. The number is written with 17
    // significant digits, enough to read back exactly the same double.
    EXPECT_EQ(lines.mid(9),
              (QStringList{"FdataType=3", "FCID=-1", "FOwnerID=1", "FValue=" + QString::number(0.1, 'g', 17)}));
    value->setTxt(QStringLiteral("other"));
    value->LoadFromStrings();
    EXPECT_EQ(value->dataType(), ctDouble);
    EXPECT_EQ(value->value(), QVariant(0.1));

    *value->Strings() = lines.mid(0, 9) + QStringList{"FdataType=1", "FCID=-1", "FOwnerID=1", "FValue=1.5"};
    // The type line says integer, but "1.5" is no integer: the type is taken while the previous
    // 0.1 stays.
    value->LoadFromStrings();
    EXPECT_EQ(value->dataType(), ctInt);
    EXPECT_EQ(value->value(), QVariant(0.1)) << "a value that does not convert to the type is not taken";
}

// Values of a node read from a dataset that several values share, as the server
// answers them: one row per value of any type.
class ValuesFromRows : public TreeInMemory
{
protected:
    void SetUp() override
    {
        TreeInMemory::SetUp();
        // LoadData reads nothing for a new node, so the nodes have to be stored before any test
        // here can load values.
        markStored(tree);
        // Takes the place of the message dialog: texts are collected and each dialog is answered
        // with OK, so no test waits for a user.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
    }
    // The handler captures this fixture and must be gone before the fixture is.
    void TearDown() override { SetMessageDlgHandler(nullptr); }

    // The dataset as pCT_Data_Get would leave it open for `node` and `ownerID`.
    void open(const TkxTreeNode &node, int ownerID, const QList<DataRow> &rows)
    {
        // A row needs eight cells in the order of the fields appended here: ID, type, column,
        // owner, then one cell each for integer, numeric, double and text.
        DataPacket packet;
        for (const char *name : {"FID", "FTYPE", "FCID", "FOWNERID", "FINT"})
            packet.fields.append({QString::fromLatin1(name), TFieldType::Integer});
        packet.fields.append({QStringLiteral("FNUM"), TFieldType::Float});
        packet.fields.append({QStringLiteral("FDBL"), TFieldType::Float});
        packet.fields.append({QStringLiteral("FTXT"), TFieldType::String, 100});
        packet.rows = rows;
        dataSet.setProviderName(QStringLiteral("pCT_Data_Get"));
        // Some tests open the same dataset several times; the parameters of the previous opening
        // must not stay beside the new ones.
        dataSet.params().clear();
        dataSet.params().createParam(TFieldType::Integer, QStringLiteral("nodeid")).setValue(node.ID());
        dataSet.params().createParam(TFieldType::Integer, QStringLiteral("ownerid")).setValue(ownerID);
        dataSet.loadPacket(packet);
    }

    TdnClientDataSet dataSet;
    QStringList messages;
};

// A default QVariant is invalid and serves as an empty database cell.
const QVariant null;

TEST_F(ValuesFromRows, ANodeTakesTheValuesOfItsOwnerOfEveryType)
{
    // The row with ID 2 belongs to owner 2 and must be passed over. The type in the second cell
    // decides which of the last four cells holds the value: 1 integer, 2 numeric, 3 double, 4
    // text.
    open(*a1, 1,
         {{1, 1, 0, 1, 42, null, null, null},
          {2, 2, 1, 2, null, 1.25, null, null},
          {3, 2, 1, 1, null, 1.25, null, null},
          {4, 3, 3, 1, null, null, 0.5, null},
          {5, 4, 2, 1, null, null, null, QStringLiteral("blue")}});
    EXPECT_TRUE(a1->LoadData(1, false, &dataSet));
    ASSERT_EQ(a1->getDataCount(), 4);
    const struct
    {
        int id;
        CTDataType type;
        int cid;
        QVariant value;
    } expected[] = {
        {1, ctInt, 0, 42}, {3, ctNumeric, 1, 1.25}, {4, ctDouble, 3, 0.5}, {5, ctText, 2, QStringLiteral("blue")}};
    for (int i = 0; i < 4; ++i) {
        const TkxTreeNodeData *value = a1->getData(i);
        EXPECT_EQ(value->ID(), expected[i].id);
        EXPECT_EQ(value->dataType(), expected[i].type);
        EXPECT_EQ(value->CID(), expected[i].cid);
        EXPECT_EQ(value->OwnerID(), 1);
        EXPECT_EQ(value->value(), expected[i].value);
        EXPECT_FALSE(value->isNew());
        EXPECT_FALSE(value->isModified());
    }
    // Only one owner was asked for, so the node counts as partly loaded even though every matching
    // row was taken. The shared dataset is left closed.
    EXPECT_EQ(a1->LoadedState(), TkxTreeNode::lsSome);
    EXPECT_FALSE(dataSet.isActive());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ValuesFromRows, AValueTheNodeAlreadyHasIsNotReadAgain)
{
    TkxTreeNodeData *own = a1->AddData(1, 0);
    own->setInt(5);
    // The first row has the same owner and column as the node's own value, so its 42 must not
    // replace the unsaved 5. The second row is new to the node, and its empty column is stored as
    // -1.
    open(*a1, -1, {{1, 1, 0, 1, 42, null, null, null}, {2, 1, null, 2, 43, null, null, null}});
    EXPECT_TRUE(a1->LoadData(-1, false, &dataSet));
    ASSERT_EQ(a1->getDataCount(), 2);
    EXPECT_EQ(own->getInt(), 5);
    EXPECT_EQ(a1->getData(1)->OwnerID(), 2);
    EXPECT_EQ(a1->getData(1)->CID(), -1) << "no column";
    // Owner -1 asked for the values of all owners, so the node is now fully loaded.
    EXPECT_EQ(a1->LoadedState(), TkxTreeNode::lsAll);
}

// A row with an empty column becomes column -1, the number that FindData takes as a wildcard. Here
// it has to mean exactly "no column": the row must load beside column 0 or 3, whichever comes
// first. Only a second row without a column is a duplicate, and then the first one, 20, stays.
TEST_F(ValuesFromRows, AValueWithoutAColumnLoadsBesideTheOwnersOtherColumns)
{
    const struct
    {
        const char *name;
        QList<DataRow> rows;
        QStringList expected;
    } cases[] = {
        {"after a column",
         {{1, 1, 0, 1, 10, null, null, null}, {2, 1, null, 1, 20, null, null, null}},
         {"-1=20", "0=10"}},
        {"before a column",
         {{1, 1, null, 1, 20, null, null, null}, {2, 1, 0, 1, 10, null, null, null}},
         {"-1=20", "0=10"}},
        {"of another type",
         {{1, 1, 3, 1, 10, null, null, null}, {2, 4, null, 1, null, null, null, QStringLiteral("x")}},
         {"-1=x", "3=10"}},
        {"twice in one column",
         {{1, 1, null, 1, 20, null, null, null}, {2, 1, null, 1, 30, null, null, null}},
         {"-1=20"}},
    };
    for (const auto &c : cases) {
        // Values left from the previous case would count as already present and hide the rows of
        // this one.
        a1->ClearData(-1, false);
        open(*a1, 1, c.rows);
        EXPECT_TRUE(a1->LoadData(1, false, &dataSet)) << c.name;
        QStringList loaded;
        for (int i = 0; i < a1->getDataCount(); ++i)
            loaded << QStringLiteral("%1=%2").arg(a1->getData(i)->CID()).arg(a1->getData(i)->getTxt());
        // Load order differs between the cases; sorted as text, "-1=…" comes before "0=…" and
        // "3=…".
        loaded.sort();
        EXPECT_EQ(loaded, c.expected) << c.name;
    }
}

// Type 5 is refused, but the loop over the rows goes on: the result is false and the error is set,
// while the integer 43 of the second row is still loaded. The user sees one message.
TEST_F(ValuesFromRows, ABlobValueIsRefusedAndTheRestStillLoads)
{
    open(*a1, -1, {{1, 5, 0, 1, null, null, null, null}, {2, 1, 0, 1, 43, null, null, null}});
    EXPECT_FALSE(a1->LoadData(-1, false, &dataSet));
    EXPECT_EQ(a1->ErrorCode(), TkxTreeNode::errLoadNodeData);
    EXPECT_TRUE(a1->ErrorText().contains(QStringLiteral("CustomTree Blobs processing unavailable")));
    ASSERT_EQ(a1->getDataCount(), 1);
    EXPECT_EQ(a1->getData(0)->getInt(), 43);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("load error \"CustomTree Blobs processing unavailable\"")));
}

// Both calls succeed without touching the waiting row: a new node has nothing stored to read, and
// a node in state all has everything already.
TEST_F(ValuesFromRows, ANewOrFullyLoadedNodeReadsNothing)
{
    open(*a1, -1, {{1, 1, 0, 1, 42, null, null, null}});
    TkxTreeNode *fresh = a1->AddChild(QStringLiteral("fresh"));
    EXPECT_TRUE(fresh->LoadData(-1, false, &dataSet));
    setLoadedState(*a1, TkxTreeNode::lsAll);
    EXPECT_TRUE(a1->LoadData(-1, false, &dataSet));
    EXPECT_EQ(a1->getDataCount(), 0);
    EXPECT_EQ(fresh->getDataCount(), 0);
}

// A language file for the tree classes, in force while the object lives.
class TreeLanguage
{
public:
    // The files have to exist before the manager is given its configuration. It becomes the global
    // manager in the last step, so an exception from write leaves nothing to undo.
    TreeLanguage()
    {
        write(QStringLiteral("lng.ini"), QStringLiteral("[ENG]\nFileName=eng.lng\nLangName=English\n"));
        // Texts are found by class section and error number. Number 101 stands in both sections
        // with different texts, so looking in the wrong section gives a visibly wrong message.
        write(QStringLiteral("eng.lng"), QStringLiteral("[TkxTree]\nerr_100=Tree not loaded\nerr_101=No tree number\n"
                                                        "[TkxTreeNode]\nerr_101=Node values not loaded\n"
                                                        "err_102=Child values not loaded\n"));
        m_manager.setCfgFile(m_dir.filePath(QStringLiteral("lng.ini")));
        m_manager.setDefaultSection(QStringLiteral("Common"));
        m_manager.setActive(true);
        SetLangManager(&m_manager);
    }
    // Withdraws the global pointer before m_manager is destroyed.
    ~TreeLanguage() { SetLangManager(nullptr); }
    // A copy would have its own manager while the global pointer still referred to the first one,
    // and its destructor would switch the language off too early.
    TreeLanguage(const TreeLanguage &) = delete;
    TreeLanguage &operator=(const TreeLanguage &) = delete;

private:
    void write(const QString &name, const QString &text)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the language file");
        file.write(text.toUtf8());
    }

    // Declared before the manager, so the directory with the language files is removed only after
    // the manager is gone.
    QTemporaryDir m_dir;
    TxLngManager m_manager;
};

// A tree is also a node, and both classes have their own error numbers and texts. A failure to
// load the tree must be reported with the text of TkxTree; a failure to load values, even when
// called on a tree, with the text of TkxTreeNode. Both are checked with built-in and with
// translated texts.
TEST_F(ValuesFromRows, ATreeTellsItsOwnFailuresFromThoseOfTheNodeOperationsOnIt)
{
    const struct
    {
        bool translated;
        QString ownLoad;
        QString nodeValues;
        QString childValues;
    } settings[] = {
        {false, QStringLiteral("TkxTree.Load error"), QStringLiteral("TkxTreeNode.Load: node data load error"),
         QStringLiteral("TkxTreeNode.Load: children data load error")},
        {true, QStringLiteral("Tree not loaded"), QStringLiteral("Node values not loaded"),
         QStringLiteral("Child values not loaded")},
    };
    for (const auto &setting : settings) {
        // Filled only in the second pass and destroyed at the end of it, so the first pass runs
        // without a language manager.
        std::optional<TreeLanguage> language;
        if (setting.translated)
            language.emplace();

        TkxTree unconnected(noServer);
        EXPECT_FALSE(unconnected.LoadData(-1));
        EXPECT_EQ(unconnected.ErrorCode(), TkxTree::errLoad);
        // Only the start is compared, up to the full stop; the details that follow are left open.
        EXPECT_TRUE(unconnected.ErrorText().startsWith(setting.ownLoad + u'.'))
            << unconnected.ErrorText().toStdString();

        // Drops values and loaded state from the previous pass; a tree still marked as fully
        // loaded would read nothing and report success.
        tree.ClearData(-1, true);
        // A blob row is the simplest way to make the values of the tree itself fail.
        open(tree, -1, {{1, 5, 0, 1, null, null, null, null}});
        EXPECT_FALSE(tree.LoadData(-1, false, &dataSet));
        EXPECT_EQ(tree.ErrorCode(), TkxTreeNode::errLoadNodeData);
        EXPECT_TRUE(tree.ErrorText().startsWith(setting.nodeValues + u'.')) << tree.ErrorText().toStdString();

        // The tree's own values are read; its children, with no server, cannot read theirs.
        tree.ClearData(-1, true);
        open(tree, -1, {});
        EXPECT_FALSE(tree.LoadData(-1, true, &dataSet));
        EXPECT_EQ(tree.ErrorCode(), TkxTreeNode::errLoadChildren);
        EXPECT_TRUE(tree.ErrorText().startsWith(setting.childValues + u'.')) << tree.ErrorText().toStdString();
    }
}

// A missing name reads as 0, so it cannot be told from a stored 0. The large number is 2^47 - 1,
// which would be cut if it were kept in 32 bits. Setting a name in other letter case replaces the
// entry: 8 is then found under the first spelling too.
TEST(SimpleAssociativeArray, MapsNamesWithoutRegardToCaseToWideIntegers)
{
    TSimpleAssociativeArray map;
    EXPECT_EQ(map.GetValue(QStringLiteral("missing")), 0);
    map.SetValue(QStringLiteral("CCMainTree1"), 0x7fff'ffff'ffffLL);
    map.SetValue(QStringLiteral("other"), -3);
    EXPECT_EQ(map.GetValue(QStringLiteral("ccmaintree1")), 0x7fff'ffff'ffffLL);
    map.SetValue(QStringLiteral("CCMAINTREE1"), 8);
    EXPECT_EQ(map.GetValue(QStringLiteral("CCMainTree1")), 8);
    EXPECT_EQ(map.GetValue(QStringLiteral("other")), -3);
    map.Clear();
    EXPECT_EQ(map.GetValue(QStringLiteral("other")), 0);
}

// The dump holds the registration line although tracing is off for this unit, so registering does
// not depend on the switch.
TEST(TreeTrace, TheTreeUnitIsRegisteredWithItsTracingOff)
{
    EXPECT_GE(kxTreeTraceUnit().index, 0);
    EXPECT_FALSE(kxTreeTraceUnit().on);
    EXPECT_TRUE(GetTraceDump(false, 1000).contains(QStringLiteral("Unit registered: kxTree")));
}

} // namespace
