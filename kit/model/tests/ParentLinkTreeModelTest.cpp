// The tree of an id/parent-id dataset under a real QTreeView on the offscreen platform.

#include "ModelTesting.h"
#include "kit/model/DataSetCursorLink.h"
#include "kit/model/ParentLinkTreeModel.h"
#include "platform/data/TMemoryDataSet.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// The items under `parent` by their first column, each followed by its children
// in brackets: "1[2[4] 3] 5".
QString treeText(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    // Recurses once for each level, which suits the small trees of these cases; the chain of
    // 100000 rows below is walked by a loop instead.
    QStringList items;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        const QString children = treeText(model, item);
        items << item.data().toString() + (children.isEmpty() ? QString() : u'[' + children + u']');
    }
    return items.join(u' ');
}

// Groups: id, pid (the parent's id), name.
class ParentLinkTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        groups.addField(QStringLiteral("id"), TFieldType::Integer);
        groups.addField(QStringLiteral("pid"), TFieldType::Integer);
        groups.addField(QStringLiteral("name"), TFieldType::String, 40);
    }
    // Runs after each test of the fixture, so a wrong announcement by the model fails a test whose
    // own expectations hold.
    void TearDown() override { EXPECT_TRUE(testing.failures.isEmpty()) << testing.failures.join(u'\n').toStdString(); }

    // Rows of (id, parent id); the name is "g" and the id.
    void load(const QList<std::pair<int, QVariant>> &links)
    {
        DataPacket packet{groups.fieldDefs(), {}};
        for (const auto &[id, pid] : links)
            packet.rows.append({id, pid, QStringLiteral("g%1").arg(id)});
        groups.loadPacket(packet);
    }

    // Comes after load(), because expandAll opens just the items the model has at that moment.
    void show()
    {
        view.setModel(&model);
        view.resize(400, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.expandAll();
    }

    // The order of declaration counts: the model needs `groups` and the tester needs the model.
    // Destruction runs backwards, so the view goes first and the dataset last.
    TMemoryDataSet groups;
    ParentLinkTreeModel model{&groups, QStringLiteral("id"), QStringLiteral("pid")};
    ModelTesting testing{&model};
    QTreeView view;
};

struct TreeCase
{
    const char *what;
    QList<std::pair<int, QVariant>> links;
    const char *tree;
};

// GoogleTest finds this overload by the argument's type and prints the description in place of the
// raw bytes.
void PrintTo(const TreeCase &c, std::ostream *os) { *os << c.what; }

class ParentLinkTrees : public ParentLinkTree, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(ParentLinkTrees, HangEachRowUnderTheRowItsParentIdNames)
{
    load(GetParam().links);
    show();
    EXPECT_EQ(treeText(model), QString::fromLatin1(GetParam().tree));
    // With all branches open, indexBelow steps through each item on display. A row lost in a loop
    // of parents, or hung in two places, makes the count differ from recordCount.
    int shown = 0;
    for (QModelIndex item = view.model()->index(0, 0); item.isValid(); item = view.indexBelow(item))
        ++shown;
    EXPECT_EQ(shown, groups.recordCount()) << "every row is shown once";
}

// In a loop the row that comes first in the dataset becomes the root. With 1 under 3, 2 under 1, 3
// under 2 and 5 under 2, row 1 is cut loose, 2 hangs under it, and 3 and 5 under 2: "1[2[3 5]]".
// In the next case 8 and 9 name each other, so 8 is the root and 9 its child.
INSTANTIATE_TEST_SUITE_P(Table, ParentLinkTrees, ::testing::Values(
    TreeCase{"roots and children in dataset order",
             {{1, QVariant()}, {2, 1}, {3, 1}, {4, 2}, {5, QVariant()}},
             "1[2[4] 3] 5"},
    TreeCase{"a parent that is not there or the row itself makes a root",
             {{1, 99}, {2, 2}, {3, 2}},
             "1 2[3]"},
    TreeCase{"a child listed before its parent",
             {{4, 2}, {2, 1}, {1, 0}},
             "1[2[4]]"},
    TreeCase{"a loop of three with a branch",
             {{1, 3}, {2, 1}, {3, 2}, {5, 2}},
             "1[2[3 5]]"},
    TreeCase{"two rows naming each other below a root",
             {{7, QVariant()}, {8, 9}, {9, 8}, {10, 7}},
             "7[10] 8[9]"},
    TreeCase{"a duplicate id takes children at its first row",
             {{1, QVariant()}, {1, QVariant()}, {2, 1}},
             "1[2] 1"}),
    [](const ::testing::TestParamInfo<TreeCase> &info) {
        // GoogleTest allows no spaces in the name of a parameterized test, so the description gets
        // underscores.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

TEST_F(ParentLinkTree, ChangesOfTheRowsRebuildTheTreeAndEditsOfOtherFieldsRepaintIt)
{
    load({{1, QVariant()}, {2, 1}, {3, QVariant()}, {4, 3}});
    show();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    ASSERT_TRUE(groups.locate(QStringLiteral("id"), {4}));
    groups.edit();
    groups.fieldByName(u"name")->setAsString(QStringLiteral("renamed"));
    groups.post();
    // The name takes no part in the links, so the post must announce dataChanged and no reset; a
    // reset would close the branches checked below.
    EXPECT_EQ(resets.size(), 0);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().first().value<QModelIndex>().data().toInt(), 4);
    EXPECT_TRUE(view.isExpanded(model.index(1, 0))) << "repainting keeps the open branches";

    // The cursor is still on row 4; its parent id goes from 3 to 2, which moves it out of the
    // second root into the branch of 2.
    groups.edit();
    groups.fieldByName(u"pid")->setAsInteger(2);
    groups.post();
    EXPECT_EQ(treeText(model), u"1[2[4]] 3");

    groups.append();
    groups.fieldByName(u"id")->setAsInteger(5);
    groups.fieldByName(u"pid")->setAsInteger(4);
    groups.post();
    EXPECT_EQ(treeText(model), u"1[2[4[5]]] 3");
    // The order of the dataset decides the order of siblings but not who hangs under whom:
    // descending, root 3 comes before root 1 and the chain 1, 2, 4, 5 stays as it was.
    groups.setIndexFieldNames(QStringLiteral("id DESC"));
    EXPECT_EQ(treeText(model), u"3 1[2[4[5]]]");
    groups.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ParentLinkTree, TheCursorAndTheCurrentItemFollowEachOther)
{
    load({{1, QVariant()}, {2, 1}, {3, 2}, {4, QVariant()}});
    show();
    DataSetCursorLink link(&view);
    link.setKeyFieldName(QStringLiteral("id"));
    ASSERT_TRUE(groups.locate(QStringLiteral("id"), {3}));
    EXPECT_EQ(view.currentIndex().data().toInt(), 3);

    // The second root is row 4, as rows 2 and 3 hang below row 1. The click tests the way from
    // view to dataset, the locate above the way back.
    const QModelIndex four = model.index(1, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(four).center());
    EXPECT_EQ(groups.fieldByName(u"id")->asInteger(), 4);

    // Row 4 turns from a root into the second child of 1, so its old index is of no use after the
    // rebuild and the current item has to be found again.
    groups.edit();
    groups.fieldByName(u"pid")->setAsInteger(1);
    groups.post();
    EXPECT_EQ(treeText(model), u"1[2[3] 4]");
    EXPECT_EQ(view.currentIndex().data().toInt(), 4) << "the rebuilt tree keeps the current row by its key";
    EXPECT_EQ(groups.fieldByName(u"id")->asInteger(), 4);
}

TEST(ParentLinkTreeOfManyRows, BuildsADeepChainWithoutRecursionAcrossIntegerTypes)
{
    TMemoryDataSet chain;
    chain.addField(QStringLiteral("id"), TFieldType::Integer);
    chain.addField(QStringLiteral("pid"), TFieldType::LargeInt);
    DataPacket packet{chain.fieldDefs(), {}};
    for (int id = 1; id <= 100000; ++id)
        packet.rows.append({id, id - 1});
    // Each row names the one before it, and here the first names the last, which closes a loop
    // through all 100000 rows. The id is an Integer and the parent id a LargeInt, so the links
    // form only if values match across the two types.
    packet.rows.first()[1] = 100000;
    chain.loadPacket(packet);
    ParentLinkTreeModel model(&chain, QStringLiteral("id"), QStringLiteral("pid"));
    ASSERT_EQ(model.rowCount(), 1) << "the loop through every row is broken at the first";
    QModelIndex deepest = model.index(0, 0);
    // Starts at row 1 and takes 99999 steps down, which ends at row 100000.
    for (int depth = 1; depth < 100000; ++depth)
        deepest = model.index(0, 0, deepest);
    EXPECT_EQ(deepest.data().toInt(), 100000);
    EXPECT_EQ(model.parent(deepest).data().toInt(), 99999);
}

} // namespace
