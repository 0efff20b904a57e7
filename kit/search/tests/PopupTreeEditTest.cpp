// The popup tree edit over goods groups: type-ahead through the tree, keys
// by the tree's order, and keys the tree does not hold.

#include "kit/search/dnPopupTreeEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"

#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Clothing (1) holds Shirts (2) and Shoes (3); Tools (4) holds Hammers (5).
class GroupsTree : public ::testing::Test
{
protected:
    // A pid of 0 marks a node at the top of the tree. The three field names are set before the
    // source, so the edit knows them when the rows arrive, and it needs the focus for the typing
    // in the tests.
    void SetUp() override
    {
        groups.addField(QStringLiteral("grpid"), TFieldType::Integer);
        groups.addField(QStringLiteral("pid"), TFieldType::Integer);
        groups.addField(QStringLiteral("name"), TFieldType::String, 40);
        DataPacket packet{groups.fieldDefs(), {}};
        packet.rows = {{1, 0, "Clothing"}, {2, 1, "Shirts"}, {3, 1, "Shoes"}, {4, 0, "Tools"}, {5, 4, "Hammers"}};
        groups.loadPacket(packet);
        source.setDataSet(&groups);
        edit.setKeyField(QStringLiteral("grpid"));
        edit.setParentField(QStringLiteral("pid"));
        edit.setDisplayField(QStringLiteral("name"));
        edit.setListSource(&source);
        edit.show();
        edit.setFocus();
    }

    QString focusedNode() const { return edit.tree()->currentIndex().data().toString(); }
    // A node at the top level by its row, 0 for Clothing and 1 for Tools, in column 2, the column
    // of the name.
    QModelIndex node(int row) const { return edit.tree()->model()->index(row, 2); }
    // Asks with column 0, because the tree view remembers an open branch by the index of its first
    // column.
    bool isExpanded(int row) const { return edit.tree()->isExpanded(edit.tree()->model()->index(row, 0)); }

    TMemoryDataSet groups;
    TDataSource source;
    TdnPopupTreeEdit edit;
};

TEST_F(GroupsTree, TypingCompletesFromTheFirstNodeInTreeOrderAndOpensItsBranch)
{
    // Shirts comes before Shoes in the tree and wins. The completed rest stays selected, so the
    // next letter replaces it.
    QTest::keyClick(&edit, 's');
    EXPECT_EQ(edit.text(), QStringLiteral("Shirts"));
    QTest::keyClick(&edit, 'h');
    QTest::keyClick(&edit, 'o');
    // "sho" no longer fits Shirts. The search moves on to Shoes, with the cursor after the three
    // typed letters and "es" selected behind it.
    EXPECT_EQ(edit.text(), QStringLiteral("Shoes"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("es"));
    EXPECT_EQ(edit.cursorPosition(), 3);
    EXPECT_EQ(edit.KeyValue(), 3);
    EXPECT_EQ(focusedNode(), QStringLiteral("Shoes"));
    // Only the branch that holds the found node is opened: Clothing is, Tools is not.
    EXPECT_TRUE(isExpanded(0));
    EXPECT_FALSE(isExpanded(1));
}

TEST_F(GroupsTree, TypingThatMatchesNoNodeChangesNothing)
{
    QTest::keyClick(&edit, 't');
    // "tx" begins no name, so the letter is refused, and the text, the key and the selection stay
    // as "t" left them.
    QTest::keyClick(&edit, 'x');
    EXPECT_EQ(edit.text(), QStringLiteral("Tools"));
    EXPECT_EQ(edit.KeyValue(), 4);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("ools"));
}

TEST_F(GroupsTree, AKeyOfANodeShowsItAndAnUnknownKeyChangesNothing)
{
    edit.SetKeyValue(5);
    EXPECT_EQ(edit.text(), QStringLiteral("Hammers"));
    EXPECT_EQ(edit.KeyValue(), 5);
    EXPECT_TRUE(isExpanded(1));
    // The tree has no node 42, so the whole call is ignored.
    edit.SetKeyValue(42);
    EXPECT_EQ(edit.text(), QStringLiteral("Hammers"));
    EXPECT_EQ(edit.KeyValue(), 5);
    // Zero is not treated like an unknown key: it is taken as the key, while the text of the last
    // node stays.
    edit.SetKeyValue(0);
    EXPECT_EQ(edit.KeyValue(), 0);
    EXPECT_EQ(edit.text(), QStringLiteral("Hammers"));
}

TEST_F(GroupsTree, DeletingIsAllowedOnlyForTheWholeTextAndWhenEmptyIsAllowed)
{
    edit.SetKeyValue(3);
    // Selects "ho" in the middle of "Shoes". Deleting a part would leave a text that belongs to no
    // node, so both keys are ignored.
    edit.setSelection(1, 2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("Shoes"));

    edit.setAllowEmpty(false);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("Shoes"));

    edit.setAllowEmpty(true);
    edit.selectAll();
    // Deleting the whole text also sets the key back to 0, unlike SetKeyValue(0), which leaves the
    // text in place.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.KeyValue(), 0);
}

TEST_F(GroupsTree, TheArrowsWalkTheNodesInTreeOrder)
{
    edit.SetKeyValue(1);
    QStringList walked;
    // Clothing has four nodes after it, so the fifth step has nowhere to go and stays on Hammers.
    // The walk enters the branches by itself, without their being opened first.
    for (int step = 0; step < 5; ++step) {
        QTest::keyClick(&edit, Qt::Key_Down);
        walked << edit.text();
    }
    EXPECT_EQ(walked, (QStringList{"Shirts", "Shoes", "Tools", "Hammers", "Hammers"}));
    EXPECT_EQ(edit.KeyValue(), 5);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("Hammers"));
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("Shoes"));
    EXPECT_EQ(edit.KeyValue(), 3);
}

TEST_F(GroupsTree, EnterInTheDropDownTakesTheFocusedNode)
{
    QTest::keyClick(&edit, Qt::Key_Space);
    ASSERT_TRUE(edit.popup()->isVisible());
    // Moving in the tree chooses nothing yet; the node is taken by Enter, which the tree gets and
    // not the edit, and which also closes the drop-down.
    edit.tree()->setCurrentIndex(node(1));
    QTest::keyClick(edit.tree(), Qt::Key_Return);
    EXPECT_FALSE(edit.popup()->isVisible());
    EXPECT_EQ(edit.text(), QStringLiteral("Tools"));
    EXPECT_EQ(edit.KeyValue(), 4);
}

TEST_F(GroupsTree, TheExpandedTreeStaysOpenAfterASearch)
{
    edit.setShowExpandedTree(true);
    QTest::keyClick(&edit, 'h');
    EXPECT_EQ(edit.text(), QStringLiteral("Hammers"));
    // Hammers is in Tools, yet Clothing is open too. Without setShowExpandedTree only the branch
    // of the found node would be.
    EXPECT_TRUE(isExpanded(0));
    EXPECT_TRUE(isExpanded(1));
}

} // namespace
