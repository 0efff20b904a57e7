// The rights cells of an account as the users list and the user dialog show
// them, the toggling of a click, the check commands and the rows a save writes.

#include "admin/RightsTree.h"

#include <gtest/gtest.h>

namespace {

// Node ids are separate from function ids: Posting is node 10 but function 101. Apart from its ids
// and name the Hidden row looks like that of Posting, so 62 is not a number to pick freely.
enum Node {
    Documents = 1,
    Journals = 2,
    Posting = 10,
    NoPosting = 11,
    Hidden = 62,
    Walked = 12,
    UnderWalked = 13,
    Leaf = 14,
    UnderLeaf = 15,
    Unknown = 16,
    OtherGroup = 20,
};

// Two groups; functions with and without posting, one of the hidden nodes,
// the function that is walked into, a function row with a child, and a
// function that does not exist.
QList<FunctionNode> nodes()
{
    // Each row starts with the node, its parent and the name, and ends with the function id. A
    // group names itself as parent and has function 0. Function 999 is left out of functions(),
    // which makes Unknown a function that does not exist.
    return {
        {Documents, Documents, QStringLiteral("Documents"), 1, 0, 0},
        {Posting, Documents, QStringLiteral("Waybills"), 0, 0, 101},
        {NoPosting, Documents, QStringLiteral("Measures"), 0, 0, 102},
        {Hidden, Documents, QStringLiteral("Hidden"), 0, 0, 103},
        {Walked, Documents, QStringLiteral("Walked"), 0, 0, RightsTree::WalkedFunction},
        {UnderWalked, Walked, QStringLiteral("Under walked"), 0, 0, 104},
        {Leaf, Documents, QStringLiteral("Leaf"), 0, 0, 105},
        {UnderLeaf, Leaf, QStringLiteral("Under leaf"), 0, 0, 106},
        {Unknown, Documents, QStringLiteral("Gone"), 0, 0, 999},
        {Journals, Journals, QStringLiteral("Journals"), 2, 0, 0},
        {OtherGroup, Journals, QStringLiteral("Orders"), 0, 0, 107},
    };
}

QHash<int, FunctionRights> functions()
{
    // The flag says whether a function can be posted: 1 gives it a Post check box, 0 makes its
    // Post cell read 2. The rights part stays empty here.
    const auto flags = [](int value) { return FunctionRights{{}, value}; };
    return {{101, flags(1)}, {102, flags(0)}, {103, flags(1)}, {RightsTree::WalkedFunction, flags(0)},
            {104, flags(1)}, {105, flags(0)}, {106, flags(0)}, {107, flags(1)}};
}

// The user's rows: none for 58, 105 and 107.
QHash<int, FunctionRights> stored()
{
    // Rights run in column order: view, insert, modify, delete, post. Function 104 has a row of
    // zeros while 107 has none, and both must show as "0,0,0,0,0".
    return {{101, {{1, 0, 1, 0, 1}, 1}},
            {102, {{1, 1, 0, 0, 0}, 0}},
            {103, {{1, 1, 1, 1, 1}, 1}},
            {104, {{0, 0, 0, 0, 0}, 1}}};
}

// Returns a fresh tree by value, so clicks and commands in one test do not reach another.
RightsTree loaded(RightsHolder holder)
{
    RightsTree tree;
    tree.load(nodes(), functions(), stored(), holder);
    return tree;
}

QString codesOf(const RightsTree &tree, int node)
{
    // The codes are a reference into the tree, which may be a temporary of the caller; the joined
    // string is a copy and outlives it. A row that was not reached has five empty codes and so
    // reads ",,,,".
    const RightsTree::Codes &codes = tree.codes(tree.rowOfNode(node));
    return QStringList(codes.begin(), codes.end()).join(u',');
}

struct CodeCase
{
    RightsHolder holder;
    int node;
    const char *codes;
};

class RightsCodes : public ::testing::TestWithParam<CodeCase>
{
};

// In the expected codes 1 and 0 are a set and a clear check box, 2 is the Post cell of a function
// without posting, and -1 is a cell without a check box, as in groups and missing functions.
TEST_P(RightsCodes, FollowTheHolderTheFunctionAndTheStoredRow)
{
    const CodeCase &c = GetParam();
    EXPECT_EQ(codesOf(loaded(c.holder), c.node), QString::fromLatin1(c.codes));
}

constexpr auto User = RightsHolder::User;
constexpr auto Admin = RightsHolder::Administrator;
constexpr auto New = RightsHolder::NewAccount;

// All three holders load the same stored rows, but only User shows them: Posting reads "1,0,1,0,1"
// for User, all ones for Admin and all zeros for New. Hidden keeps -1 in four cells while its Post
// cell still follows the holder. Children are shown under the walked function but not under Leaf,
// an ordinary one.
INSTANTIATE_TEST_SUITE_P(
    Cells, RightsCodes,
    ::testing::Values(CodeCase{User, Posting, "1,0,1,0,1"}, CodeCase{User, NoPosting, "1,1,0,0,2"},
                      CodeCase{User, Hidden, "-1,-1,-1,-1,1"}, CodeCase{User, Walked, "0,0,0,0,2"},
                      CodeCase{User, UnderWalked, "0,0,0,0,0"}, CodeCase{User, Leaf, "0,0,0,0,2"},
                      CodeCase{User, UnderLeaf, ",,,,"}, CodeCase{User, Unknown, "-1,-1,-1,-1,-1"},
                      CodeCase{User, Documents, "-1,-1,-1,-1,-1"}, CodeCase{User, OtherGroup, "0,0,0,0,0"},
                      CodeCase{Admin, Posting, "1,1,1,1,1"}, CodeCase{Admin, NoPosting, "1,1,1,1,2"},
                      CodeCase{Admin, Hidden, "-1,-1,-1,-1,1"}, CodeCase{Admin, Unknown, "-1,-1,-1,-1,-1"},
                      CodeCase{Admin, UnderLeaf, ",,,,"}, CodeCase{New, Posting, "0,0,0,0,0"},
                      CodeCase{New, NoPosting, "0,0,0,0,2"}, CodeCase{New, Hidden, "-1,-1,-1,-1,0"},
                      CodeCase{New, OtherGroup, "0,0,0,0,0"}));

struct ClickCase
{
    int node;
    RightColumn column;
    bool changes;
    const char *after;
};

class RightsClick : public ::testing::TestWithParam<ClickCase>
{
};

// Clearing View clears the other rights, so Posting goes from "1,0,1,0,1" to all zeros. Setting
// another right sets View with it, so Modify on Leaf gives "1,0,1,0,2". Clearing Insert leaves
// View alone, and a 2 survives each click.
TEST_P(RightsClick, TogglesOnlyCheckBoxesAndKeepsViewInStep)
{
    const ClickCase &c = GetParam();
    RightsTree tree = loaded(User);
    EXPECT_EQ(tree.click(tree.rowOfNode(c.node), c.column), c.changes);
    EXPECT_EQ(codesOf(tree, c.node), QString::fromLatin1(c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RightsClick,
    ::testing::Values(ClickCase{Posting, RightColumn::View, true, "0,0,0,0,0"},
                      ClickCase{NoPosting, RightColumn::View, true, "0,0,0,0,2"},
                      ClickCase{NoPosting, RightColumn::Insert, true, "1,0,0,0,2"},
                      ClickCase{Leaf, RightColumn::Modify, true, "1,0,1,0,2"},
                      ClickCase{UnderWalked, RightColumn::Post, true, "1,0,0,0,1"},
                      ClickCase{Posting, RightColumn::Insert, true, "1,1,1,0,1"},
                      ClickCase{NoPosting, RightColumn::Post, false, "1,1,0,0,2"},
                      ClickCase{Hidden, RightColumn::View, false, "-1,-1,-1,-1,1"},
                      ClickCase{Unknown, RightColumn::View, false, "-1,-1,-1,-1,-1"},
                      ClickCase{Documents, RightColumn::View, false, "-1,-1,-1,-1,-1"},
                      ClickCase{UnderLeaf, RightColumn::View, false, ",,,,"}));

TEST(RightsCheckCommands, CheckAllFromTheNameColumnFillsEveryFunctionButLeavesNoPostingAndMissingFunctions)
{
    RightsTree tree = loaded(User);
    // No column means all five, and the top rows stand for everything below them.
    tree.setChecked(true, std::nullopt, tree.topRows());
    EXPECT_EQ(codesOf(tree, Posting), u"1,1,1,1,1");
    EXPECT_EQ(codesOf(tree, NoPosting), u"1,1,1,1,2");
    EXPECT_EQ(codesOf(tree, Hidden), u"1,1,1,1,1") << "a check command fills the hidden node's cells";
    EXPECT_EQ(codesOf(tree, UnderWalked), u"1,1,1,1,1");
    EXPECT_EQ(codesOf(tree, Unknown), u"-1,-1,-1,-1,-1");
    EXPECT_EQ(codesOf(tree, UnderLeaf), u",,,,");
    EXPECT_EQ(codesOf(tree, Documents), u"-1,-1,-1,-1,-1");
}

TEST(RightsCheckCommands, UncheckAllOnThePostColumnChangesOnlyPostCheckBoxes)
{
    RightsTree tree = loaded(User);
    // Only a Post cell that is a check box changes: Posting loses its 1, while the 2 of NoPosting
    // stays 2.
    tree.setChecked(false, RightColumn::Post, tree.topRows());
    EXPECT_EQ(codesOf(tree, Posting), u"1,0,1,0,0");
    EXPECT_EQ(codesOf(tree, NoPosting), u"1,1,0,0,2");
}

TEST(RightsCheckCommands, AGroupCommandOnAnotherColumnSetsThatColumnOfTheGroupOnly)
{
    RightsTree tree = loaded(User);
    tree.setChecked(true, RightColumn::Delete, {tree.rowOfNode(Journals)});
    // View stays 0 although Delete is now 1: unlike a click, the command does not pull View along.
    EXPECT_EQ(codesOf(tree, OtherGroup), u"0,0,0,1,0");
    EXPECT_EQ(codesOf(tree, Posting), u"1,0,1,0,1");
    tree.setChecked(true, RightColumn::Delete, {tree.rowOfNode(Documents)});
    EXPECT_EQ(codesOf(tree, Hidden), u"-1,-1,-1,1,1") << "whatever the cell held";
}

TEST(RightsSave, WritesEveryReachedFunctionOnceAndNothingElse)
{
    const RightsTree tree = loaded(User);
    QList<int> funids;
    for (const RightsTree::Written &row : tree.rowsToWrite())
        funids.append(row.funid);
    // The order is that of the tree. Functions without a stored row, such as 105, are written as
    // well; groups, the missing 999 and 106 below Leaf are not.
    EXPECT_EQ(funids, (QList<int>{101, 102, 103, RightsTree::WalkedFunction, 104, 105, 107}));
    const RightsTree::Written hidden = tree.rowsToWrite().at(2);
    // The cells without a check box go out as -1, unchanged, next to the real Post value.
    EXPECT_EQ(hidden.values, (std::array<int, RightColumnCount>{-1, -1, -1, -1, 1}));
}

TEST(RightsTreeShape, NodesWhoseParentsRunInALoopAreStillShown)
{
    RightsTree tree;
    // Nodes 1 and 2 name each other as parent and neither names itself, so there is no group from
    // which a walk down could start. Both must be reached all the same.
    tree.load({{1, 2, QStringLiteral("a"), 0, 0, 0}, {2, 1, QStringLiteral("b"), 0, 0, 101}}, functions(), stored(),
              RightsHolder::User);
    EXPECT_TRUE(tree.isReached(tree.rowOfNode(1)));
    EXPECT_TRUE(tree.isReached(tree.rowOfNode(2)));
}

} // namespace
