// Searching grid rows and tree nodes by text, and opening a whole tree.

#include "ShopGoods.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/grid/dnDBTreeList.h"

#include <gtest/gtest.h>

namespace {

// One search and its expected result. The start row itself is not tested: a forward search begins
// one row after it and a backward search one row before it, so -1 forward covers all rows.
struct Search
{
    QString text;
    // One of SearchWholeText, SearchBeginning and SearchContains.
    int searchType;
    int from;
    bool forward;
    QString found;  // empty: nothing
};

// GoogleTest finds this function by the argument's type, so it must stay in the namespace of
// Search. Without it a failed case would be listed as raw bytes.
void PrintTo(const Search &s, std::ostream *os)
{
    *os << '"' << s.text.toStdString() << "\" type " << s.searchType << " from " << s.from
        << (s.forward ? " forward" : " backward");
}

class FindNodeInGrid : public ::testing::TestWithParam<Search>
{
protected:
    void SetUp() override
    {
        // Rows count from 0 in searches, so Saw is row 3. The letter a occurs in Hammer, Saw and
        // Nails only, and the blanks around Rivets show which searches trim.
        goods.load({ShopGoods::row(1, "Hammer", "Hand tools", "Harlow", "12.50", 3),
                    ShopGoods::row(2, "Drill", "Power tools", "Volt", "89.00", 2),
                    ShopGoods::row(3, "  Rivets ", "Fasteners", "Pine", "3.00", 1),
                    ShopGoods::row(4, "Saw", "Hand tools", "Kestrel", "11.00", 12),
                    ShopGoods::row(5, "Nails", "Fasteners", "Kestrel", "2.10", 1)});
        grid.setColumns(ShopGoods::columns());
        grid.setDataSet(&goods.dataSet);
    }

    // Declared before the grid, which is given a pointer to its data set, and so destroyed after
    // it.
    ShopGoods goods;
    TdnDBGrid grid;
};

TEST_P(FindNodeInGrid, FindsTheFirstRowAfterOrBeforeTheStartWhoseTextMatches)
{
    const Search &search = GetParam();
    // The field is called name; the capitals here show that case does not matter in field names.
    const QModelIndex found = FindNode(&grid, QStringLiteral("NAME"), search.text, search.searchType, search.from, search.forward);
    // An empty text stands for no result, which is clear only because no row has an empty name.
    EXPECT_EQ(found.isValid() ? found.data().toString() : QString(), search.found);
}

// For the letter a, forward from row 0 passes Hammer and stops at Saw, while backward from row 3
// passes Saw and reaches Hammer. Looking for hammer backward from 0 or nails forward from 4 finds
// nothing, so the search neither tests its start row nor wraps round.
INSTANTIATE_TEST_SUITE_P(
    Searches, FindNodeInGrid,
    ::testing::Values(Search{QStringLiteral("saw"), SearchWholeText, -1, true, QStringLiteral("Saw")},
                      Search{QStringLiteral("SA"), SearchBeginning, -1, true, QStringLiteral("Saw")},
                      Search{QStringLiteral("a"), SearchContains, 0, true, QStringLiteral("Saw")},
                      Search{QStringLiteral("a"), SearchContains, 3, false, QStringLiteral("Hammer")},
                      Search{QStringLiteral("hammer"), SearchWholeText, 0, false, QString()},
                      Search{QStringLiteral("nails"), SearchWholeText, 4, true, QString()},
                      // The text is trimmed for the beginning and contains searches only.
                      Search{QStringLiteral("riv"), SearchBeginning, -1, true, QStringLiteral("  Rivets ")},
                      Search{QStringLiteral("rivets"), SearchWholeText, -1, true, QString()},
                      Search{QStringLiteral("  rivets "), SearchWholeText, -1, true, QStringLiteral("  Rivets ")},
                      Search{QStringLiteral("ets"), SearchContains, -1, true, QStringLiteral("  Rivets ")}));

// TEST_F runs this once on the same fixture without a search case, so GetParam must not be called
// here.
TEST_F(FindNodeInGrid, FindsNothingInAFieldNoColumnShows)
{
    // Hammer does stand in the name column, so a search that fell back to other columns would find
    // it.
    EXPECT_FALSE(FindNode(&grid, QStringLiteral("supplier"), QStringLiteral("Hammer"), SearchWholeText, -1, true).isValid());
}

// Tools (1) with Hand tools (2, Hammers 3) and Power tools (5); Fasteners (6)
// with Screws (7); Ёлки и шары (9).
class TreeNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        groups.addField(QStringLiteral("grpid"), TFieldType::Integer);
        groups.addField(QStringLiteral("pid"), TFieldType::Integer);
        groups.addField(QStringLiteral("name"), TFieldType::String, 40);
        // A top node names itself as its parent: 1, 6 and 9 have equal ids in both fields.
        groups.loadPacket(DataPacket{groups.fieldDefs(),
                                     {{1, 1, QStringLiteral("Tools")},
                                      {2, 1, QStringLiteral("Hand tools")},
                                      {3, 2, QStringLiteral("Hammers")},
                                      {5, 1, QStringLiteral("Power tools")},
                                      {6, 6, QStringLiteral("Fasteners")},
                                      {7, 6, QStringLiteral("Screws")},
                                      {9, 9, QStringLiteral("Ёлки и шары")}}});
        tree.setDataSet(&groups, QStringLiteral("grpid"), QStringLiteral("pid"));
    }

    // The index counts top nodes only: 0 is Tools, 1 Fasteners and 2 the last one; -1 starts with
    // the first. No result gives an empty text.
    QString find(const QString &text, int afterIndex, int searchType) const
    {
        const QModelIndex node = FindNodeTr(&tree, QStringLiteral("name"), text, afterIndex, searchType);
        return node.isValid() ? node.data().toString() : QString();
    }

    TMemoryDataSet groups;
    TdnDBTreeList tree;
};

TEST_F(TreeNodes, FindNodeTrTestsEachNodeBeforeItsChildrenFromTheTopNodeAfterTheGivenOne)
{
    EXPECT_EQ(find(QStringLiteral("hammers"), -1, SearchWholeText), QStringLiteral("Hammers"));
    // The order is Tools, Hand tools, Hammers, Power tools, Fasteners, Screws, so Screws is the
    // first to begin with s, and it is reached inside its parent.
    EXPECT_EQ(find(QStringLiteral("s"), -1, SearchBeginning), QStringLiteral("Screws"));
    EXPECT_EQ(find(QStringLiteral("tools"), -1, SearchContains), QStringLiteral("Tools"));
    // Starting after node 0 leaves out Tools with everything below it, so Hand tools and Power
    // tools are not found either.
    EXPECT_EQ(find(QStringLiteral("tools"), 0, SearchContains), QString());
    // Only the last top node is left to search, and case is ignored for Cyrillic letters too.
    EXPECT_EQ(find(QStringLiteral("ЁЛКИ"), 1, SearchBeginning), QStringLiteral("Ёлки и шары"));
    EXPECT_EQ(find(QStringLiteral("ёлки"), 2, SearchBeginning), QString());
    // The data set has no such field, so nothing is found although a node is called Tools.
    EXPECT_EQ(FindNodeTr(&tree, QStringLiteral("code"), QStringLiteral("Tools"), -1, SearchWholeText), QModelIndex());
}

TEST_F(TreeNodes, ExpandAllOpensEveryNodeWithAllItsDescendants)
{
    ExpandAll(&tree);
    const QAbstractItemModel *model = tree.model();
    const QModelIndex tools = model->index(0, 0);
    const QModelIndex handTools = model->index(0, 0, tools);
    EXPECT_TRUE(tree.isExpanded(tools));
    // A nested node is checked as well, since opening only the top nodes would leave Hammers out
    // of sight.
    EXPECT_TRUE(tree.isExpanded(handTools));
    EXPECT_TRUE(tree.isExpanded(model->index(1, 0)));
    // The name is the field added last, so it is read from the last column.
    EXPECT_EQ(model->index(0, model->columnCount() - 1, handTools).data().toString(), QStringLiteral("Hammers"));
}

} // namespace
