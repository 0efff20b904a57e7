// Which rows of the navigation node table each view shows where, and how a
// node looks.

#include "shell/navtree/NodeTable.h"
#include "shell/navtree/TreeItemInfo.h"

#include <gtest/gtest.h>

namespace {

// A top row is its own parent: pid equals id. The rules have to tell such a row from a child by
// this.
NodeRow top(int id, int gtype, int visible = 1)
{
    NodeRow row;
    row.id = row.pid = id;
    row.gtype = gtype;
    row.visible = visible;
    return row;
}

// A row below pid. Without a funid it belongs to no function, so the rules for hidden functions do
// not touch it.
NodeRow child(int id, int pid, std::optional<int> funid = std::nullopt, int visible = 1)
{
    NodeRow row;
    row.id = id;
    row.pid = pid;
    row.funid = funid;
    row.visible = visible;
    return row;
}

// A node table with a root of each kind the views look for.
const NodeRows table{
    top(1, 1),         // reference books
    top(2, 2),         // documents
    top(40, 4),        // stock
    top(150, 150),     // extra stock root
    top(171, 171),     // extra stock root no view lists
    top(60, 118),      // finance
    child(31, 60),     child(62, 60), child(67, 60), child(68, 60),
    top(9, 5, 0),      // reports, hidden in navigation windows
    top(12, -10),      // the extra main root
    child(101, 1, 18), child(102, 1, 33), child(103, 1, 31), child(104, 1, 7, 0), child(105, 1, 8),
};

// Collects the rows that isRoot accepts, in table order and not sorted by id, which is why 60
// comes before 9 in the expected lists. stopsAfterFirstRoot is not applied here, so the result
// holds every row that qualifies.
std::vector<int> rootsOf(int viewType, bool picker)
{
    const NodeTableRules rules(table, viewType, picker);
    std::vector<int> ids;
    for (const NodeRow &row : table) {
        if (rules.isRoot(row))
            ids.push_back(row.id);
    }
    return ids;
}

struct RootCase
{
    const char *description;
    int viewType;
    bool picker;
    std::vector<int> roots;
};

void PrintTo(const RootCase &c, std::ostream *os)
{
    *os << c.description;
}

class RootLevel : public ::testing::TestWithParam<RootCase>
{};

TEST_P(RootLevel, HoldsTheRootsOfTheView)
{
    EXPECT_EQ(rootsOf(GetParam().viewType, GetParam().picker), GetParam().roots);
}

// View type 5 takes group type 4, which is row 40, and in a window also row 150; row 171 turns up
// only in the lists of all top rows. Finances pick 31, 62 and 67 by id from the children of 60 and
// leave out 68. The 40 in the unknown case is a view type and has nothing to do with row 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootLevel,
    ::testing::Values(
        RootCase{"all: every visible top row", 0, false, {1, 2, 40, 150, 171, 60, 12}},
        RootCase{"all in a picker: hidden rows too, no extra stock roots", 0, true, {1, 2, 40, 60, 9, 12}},
        RootCase{"unknown view type: every top row", 40, false, {1, 2, 40, 150, 171, 60, 12}},
        RootCase{"reference books", 1, false, {1}},
        RootCase{"stock window: the stock root and its listed extra roots", 5, false, {40, 150}},
        RootCase{"stock picker: the stock root only", 5, true, {40}},
        RootCase{"finances: rows 31, 62 and 67, never the finance root", 18, false, {31, 62, 67}},
        RootCase{"reports are hidden in a navigation window", 3, false, {}},
        RootCase{"reports are shown in a picker", 3, true, {9}},
        RootCase{"a root group type no row has: no root", 12, false, {}}));

struct ChildCase
{
    const char *description;
    bool picker;
    bool showPrices;
    std::vector<int> children;
};

void PrintTo(const ChildCase &c, std::ostream *os)
{
    *os << c.description;
}

class ChildLevel : public ::testing::TestWithParam<ChildCase>
{};

TEST_P(ChildLevel, LeavesOutHiddenFunctions)
{
    const NodeTableRules rules(table, 1, GetParam().picker);
    std::vector<int> ids;
    for (const NodeRow &row : table) {
        // Row 1 has pid 1 as well and still must not count as a child of itself, or the level
        // would hold its own parent without end.
        if (rules.isChildOf(row, 1, GetParam().showPrices))
            ids.push_back(row.id);
    }
    EXPECT_EQ(ids, GetParam().children);
}

// The children 101 to 105 carry the functions 18, 33, 31, 7 and 8, and 104 is invisible. A window
// with the price right drops 101, 102 and 104, which leaves 103 and 105; without the right 103
// goes too. A picker brings back 104 but not 101 or 102.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildLevel,
    ::testing::Values(ChildCase{"functions 18 and 33 never; 31 with the price right", false, true, {103, 105}},
                      ChildCase{"31 not without the price right", false, false, {105}},
                      ChildCase{"a picker shows invisible rows", true, true, {103, 104, 105}}));

TEST(RootLevelRules, TheStockAndGoodsViewsNameTheirMainRootButNeverAnExtraStockRoot)
{
    const NodeTableRules stock(table, 5, false);
    EXPECT_TRUE(stock.isMainRoot(top(40, 4)));
    // Row 150 is a root of this view, yet not its main one. The last check shows that a view can
    // have a root and no main root at all.
    EXPECT_FALSE(stock.isMainRoot(top(150, 150)));
    EXPECT_FALSE(NodeTableRules(table, 2, false).isMainRoot(top(2, 2)));
}

TEST(RootLevelRules, GoodsPickersOpenTheirRootsEvenWhenTheRowSaysNot)
{
    // showexpanded is left unset here, so only the picker of view type 6 can be the reason for
    // opening the root.
    const NodeRow closed = top(1, 101);
    EXPECT_TRUE(NodeTableRules(table, 6, true).expandsRoot(closed, true));
    EXPECT_FALSE(NodeTableRules(table, 6, false).expandsRoot(closed, true));
    NodeRow open = closed;
    open.showexpanded = 1;
    // The row asks to be open, but with false as the second argument it stays closed.
    EXPECT_FALSE(NodeTableRules(table, 2, false).expandsRoot(open, false));
}

TEST(RootLevelRules, OnlyTheFinancePickerStopsAfterItsFirstRoot)
{
    // The finance root's id is looked up by its group type: here it is 118 itself.
    const NodeRows financeOnly{top(118, 118)};
    // Both calls use the same table and view type, so the picker flag alone decides. In the larger
    // table above, the root of group type 118 has the id 60.
    EXPECT_TRUE(NodeTableRules(financeOnly, 18, true).stopsAfterFirstRoot());
    EXPECT_FALSE(NodeTableRules(financeOnly, 18, false).stopsAfterFirstRoot());
}

struct ImageCase
{
    const char *description;
    TTreeItemInfo info;
    bool expanded;
    int image;
};

void PrintTo(const ImageCase &c, std::ostream *os)
{
    *os << c.description;
}

// The pictures 7 and 8 differ from each other and from the folder numbers 48 and 49, so a result
// shows which rule chose it.
TTreeItemInfo node(int id, int kind, bool canView = true)
{
    TTreeItemInfo info;
    info.ID = id;
    info.Kind = kind;
    info.CanView = canView;
    info.ImageIndex = 7;
    info.DisabledIndex = 8;
    return info;
}

class NodeImage : public ::testing::TestWithParam<ImageCase>
{};

TEST_P(NodeImage, FollowsKindRightAndState)
{
    EXPECT_EQ(NodeImageIndex(GetParam().info, GetParam().expanded), GetParam().image);
}

// The view right is decided first: the first case is an open goods group and still gets 8, not 49.
// Ids of different kinds overlap, so 45 means a folder only for a function node and not for a
// warehouse. A group with the id -1 keeps its own picture even when open.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeImage,
    ::testing::Values(ImageCase{"without the view right: the disabled image", node(5, nkGoodsGroup, false), true, 8},
                      ImageCase{"an open goods group: the open folder", node(5, nkGoodsGroup), true, 49},
                      ImageCase{"a closed card group: the closed folder", node(5, nkCardGroup), false, 48},
                      ImageCase{"the goods group of no id: its own image", node(-1, nkGoodsGroup), true, 7},
                      ImageCase{"server node 45: a folder", node(45, nkFunction), false, 48},
                      ImageCase{"warehouse 45: its own image", node(45, nkWarehouse), false, 7},
                      ImageCase{"any other node: its own image", node(46, nkFunction), true, 7}));

// Starts from a node that is grey and changes one condition at a time: the kind, the class name,
// the view right. Each change alone must end the grey.
TEST(NodeLook, GreyIsAFunctionTheUserMayNotViewButNeverAGroupNode)
{
    TTreeItemInfo function = node(3, nkFunction, false);
    function.ClassName = QStringLiteral("TfmWaybill");
    EXPECT_TRUE(IsGreyNode(function));
    TTreeItemInfo group = function;
    group.Kind = nkGroup;
    EXPECT_FALSE(IsGreyNode(group));
    TTreeItemInfo grouping = function;
    grouping.ClassName.clear();
    EXPECT_FALSE(IsGreyNode(grouping));
    function.CanView = true;
    EXPECT_FALSE(IsGreyNode(function));
}

// A group and the ids on the way to it, from the top group down, with the group itself last.
struct PathCase
{
    const char *description;
    int grpId;
    QList<int> path;
};

void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.description;
}

class GroupPathWalk : public ::testing::TestWithParam<PathCase>
{};

TEST_P(GroupPathWalk, GoesFromTheTopGroupDown)
{
    // 1 > 2 > 3; 10 names a missing parent 9; 20 and 21 name each other; 30 > 20.
    const QHash<int, int> parentOf{{1, 1}, {2, 1}, {3, 2}, {10, 9}, {20, 21}, {21, 20}, {30, 20}};
    EXPECT_EQ(GroupPath(parentOf, GetParam().grpId), GetParam().path);
}

// The walk goes upwards and the result is turned round. From 30 it meets 20, then 21, whose parent
// 20 was already seen, so it stops with {21, 20, 30}. Group 10 is known and its parent 9 is not,
// which leaves {10}, while 99 is itself unknown and gives an empty path.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupPathWalk,
    ::testing::Values(PathCase{"a top group", 1, {1}}, PathCase{"a group two levels down", 3, {1, 2, 3}},
                      PathCase{"a missing parent ends the path", 10, {10}},
                      PathCase{"an unknown group has no path", 99, {}},
                      PathCase{"a loop ends where it comes back", 30, {21, 20, 30}}));

} // namespace
