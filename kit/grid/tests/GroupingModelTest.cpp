// The grouping model over a dataset table model, watched by Qt's model tester.

#include "ShopGoods.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/GroupingModel.h"
#include "kit/model/DataSetTableModel.h"
#include "kit/model/tests/ModelTesting.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Changes pass from the goods' data set through the table model to the grouping model, which takes
// names and captions from the shared columns. A model tester watches the grouping model
// throughout. The tests begin with five goods, in this order: Hammer, Drill, Screws, Saw, Nails.
class Grouping : public ::testing::Test
{
protected:
    // The model already holds a pointer to these columns, so they can be filled after it is made.
    void SetUp() override { columns.set(ShopGoods::columns()); }
    // The tester only collects what it finds, so its failures are turned into test failures here,
    // after each test.
    void TearDown() override { EXPECT_TRUE(testing.failures.isEmpty()) << testing.failures.join(u'\n').toStdString(); }

    // Finds a section by its field, so the tests do not depend on the order of the fields.
    int section(const char16_t *field) const { return table.columnOf(QStringView(field)); }

    // The tree as text: a line per row, indented by level; group rows show their
    // caption, data rows their name.
    QStringList outline(const QModelIndex &parent = QModelIndex(), const QString &indent = QString()) const
    {
        QStringList lines;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            // The name column serves for both kinds of row, since a group row gives its caption in
            // other columns than the first too.
            const QModelIndex item = model.index(row, section(u"name"), parent);
            lines << indent + item.data().toString();
            // Children belong to the first column of a row, as is usual in Qt models, so the walk
            // goes down from there and not from the name cell.
            lines << outline(item.siblingAtColumn(0), indent + QStringLiteral("  "));
        }
        return lines;
    }

    QModelIndex group(int row, const QModelIndex &parent = QModelIndex()) const { return model.index(row, 0, parent); }

    ShopGoods goods;
    GridColumns columns;
    // The table, the model and the tester each take the address of a member declared above them.
    // Changing the order would hand out pointers to members not yet made, and would destroy them
    // too early.
    DataSetTableModel table{&goods.dataSet};
    GroupingModel model{&table, &columns};
    ModelTesting testing{&model};
};

TEST_F(Grouping, GroupsRowsUnderCaptionsInTheOrderOfTheirValues)
{
    model.setGroupFields({QStringLiteral("grp")});
    // Groups stand in the order of their values, but rows keep the data set's order within them:
    // Screws is before Nails because its record comes first.
    EXPECT_EQ(outline(), (QStringList{QStringLiteral("Group : Fasteners"), QStringLiteral("  Screws"),
                                      QStringLiteral("  Nails"), QStringLiteral("Group : Hand tools"),
                                      QStringLiteral("  Hammer"), QStringLiteral("  Saw"),
                                      QStringLiteral("Group : Power tools"), QStringLiteral("  Drill")}));
    EXPECT_EQ(model.groupSections(), QList<int>{section(u"grp")});
    EXPECT_TRUE(model.data(group(0), GroupRowRole).toBool());
    EXPECT_FALSE(model.data(model.index(0, 0, group(0)), GroupRowRole).toBool());
    // A group row has no record behind it, which -1 tells the caller. It cannot be edited either.
    EXPECT_EQ(model.dataSetRow(group(0)), -1);
    EXPECT_EQ(model.flags(group(0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

TEST_F(Grouping, NestsTheLevelsInTheirOrder)
{
    // The first field makes the outer level. Kestrel makes both Nails and Saw, so it gets two
    // groups inside.
    model.setGroupFields({QStringLiteral("producer"), QStringLiteral("grp")});
    EXPECT_EQ(outline(), (QStringList{QStringLiteral("Producer : Harlow"), QStringLiteral("  Group : Hand tools"),
                                      QStringLiteral("    Hammer"), QStringLiteral("Producer : Kestrel"),
                                      QStringLiteral("  Group : Fasteners"), QStringLiteral("    Nails"),
                                      QStringLiteral("  Group : Hand tools"), QStringLiteral("    Saw"),
                                      QStringLiteral("Producer : Pine"), QStringLiteral("  Group : Fasteners"),
                                      QStringLiteral("    Screws"), QStringLiteral("Producer : Volt"),
                                      QStringLiteral("  Group : Power tools"), QStringLiteral("    Drill")}));
    // Kestrel is the second producer, row 1, and Fasteners its first group.
    const QModelIndex kestrelFasteners = group(0, group(1));
    EXPECT_EQ(model.groupPath(kestrelFasteners),
              (QVariantList{QStringLiteral("Kestrel"), QStringLiteral("Fasteners")}));
    // A path runs from the outer value to the inner one and is matched without regard to case. It
    // must match as a whole: Power tools exists under Volt, but not under Kestrel.
    EXPECT_EQ(model.groupWithPath({QStringLiteral("kestrel"), QStringLiteral("Fasteners")}), kestrelFasteners);
    EXPECT_FALSE(model.groupWithPath({QStringLiteral("Kestrel"), QStringLiteral("Power tools")}).isValid());
}

TEST_F(Grouping, MapsDataRowsToDataSetRowsBothWays)
{
    model.setGroupFields({QStringLiteral("grp")});
    // Every record is taken to its place in the groups and back. Comparing the price text as well
    // would reveal an index that points to another row or column.
    for (int row = 0; row < goods.dataSet.recordCount(); ++row) {
        const QModelIndex item = model.indexOfDataSetRow(row, section(u"price"));
        ASSERT_TRUE(item.isValid());
        EXPECT_EQ(model.dataSetRow(item), row);
        EXPECT_EQ(item.data().toString(), table.index(row, section(u"price")).data().toString());
    }
    // The count is one past the last row, and gives an invalid index.
    EXPECT_FALSE(model.indexOfDataSetRow(goods.dataSet.recordCount(), 0).isValid());
}

// Text values group without regard to case; goods without a group come first.
TEST_F(Grouping, EqualValuesMeetInOneGroupAndNullsComeFirst)
{
    // The gift card has a null group, and the saw spells its group differently from the hammer.
    goods.load({ShopGoods::row(1, "Hammer", "Hand tools", "Harlow", "12.50", 3),
                ShopGoods::row(2, "Gift card", nullptr, "Shop", "10.00", 1),
                ShopGoods::row(3, "Saw", "hand TOOLS", "Kestrel", "11.00", 4)});
    model.setGroupFields({QStringLiteral("grp")});
    // The null group has a caption with nothing after the colon. The shared group shows the
    // spelling of its first row, the hammer's.
    EXPECT_EQ(outline(), (QStringList{QStringLiteral("Group : "), QStringLiteral("  Gift card"),
                                      QStringLiteral("Group : Hand tools"), QStringLiteral("  Hammer"),
                                      QStringLiteral("  Saw")}));
}

TEST_F(Grouping, CaptionsUseTheColumnsOwnTextAndTheExtraText)
{
    QList<GridColumn> declared = ShopGoods::columns();
    // Captions are asked for with a negative row, as they belong to no single record. Only then is
    // the text put in capitals, which shows below whether a caption or a cell asked.
    declared[1].getText = [](const QVariant &value, int row) {
        return row < 0 ? value.toString().toUpper() : value.toString();
    };
    columns.set(declared);
    QStringList nestedCaptions;
    // The hook's text is added after the caption, here the number of rows in the group.
    model.setGroupTextHook([&](const QModelIndex &group) {
        // The hook may read the caption it adds to: that read gets no extra text.
        nestedCaptions << group.data().toString();
        return QStringLiteral("(%1)").arg(model.rowCount(group));
    });
    model.setGroupFields({QStringLiteral("grp")});
    // Grouping may have read captions already, so the list is emptied to count only the reads that
    // follow.
    nestedCaptions.clear();
    EXPECT_EQ(group(1).data().toString(), QStringLiteral("Group : HAND TOOLS (2)"));
    // The hook ran once for one read, and what it read had no count yet. Were the hook called
    // again for its own read, it would never come to an end.
    EXPECT_EQ(nestedCaptions, QStringList{QStringLiteral("Group : HAND TOOLS")});
    // A group row shows the same caption in the price column, so it can be drawn across all
    // columns.
    EXPECT_EQ(group(1).siblingAtColumn(section(u"price")).data().toString(), QStringLiteral("Group : HAND TOOLS (2)"));
    // The cell of a data row is asked for with its row number and so keeps its ordinary spelling.
    EXPECT_EQ(model.index(0, section(u"grp"), group(1)).data().toString(), QStringLiteral("Hand tools"));
}

TEST_F(Grouping, ColumnsCarryTheGridsNamesTagsAndCaptions)
{
    struct Case
    {
        const char16_t *field;
        QString name;
        int tag;
        QString caption;
    };
    const Case cases[] = {
        {u"name", QStringLiteral("colName"), 1, QStringLiteral("Name")},
        {u"price", QStringLiteral("colPrice"), 2, QStringLiteral("Price")},
        // A field no column names is an internal column, captioned by its label.
        {u"id", QStringLiteral("id"), 0, QStringLiteral("id")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(model.headerData(section(c.field), Qt::Horizontal, ColumnNameRole).toString(), c.name);
        EXPECT_EQ(model.headerData(section(c.field), Qt::Horizontal, ColumnTagRole).toInt(), c.tag);
        EXPECT_EQ(model.headerData(section(c.field), Qt::Horizontal).toString(), c.caption);
        // The tooltip repeats the caption, so it can still be read where the column is too narrow.
        EXPECT_EQ(model.headerData(section(c.field), Qt::Horizontal, Qt::ToolTipRole).toString(), c.caption);
    }
}

// Grouped, rows that come, go or change group rebuild the groups; an edit that
// keeps a row in its groups only repaints it.
TEST_F(Grouping, FollowsTheDataSetsChanges)
{
    model.setGroupFields({QStringLiteral("grp")});
    // The spies are made after grouping, so that only resets and repaints caused by the changes
    // below are counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy repaints(&model, &QAbstractItemModel::dataChanged);

    goods.add(6, QStringLiteral("Chisel"), QStringLiteral("Hand tools"));
    goods.add(7, QStringLiteral("Ladder"), QStringLiteral("Access"));
    // One reset for each added row: Chisel joins a group that exists, Ladder needs a new one.
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(group(0).data().toString(), QStringLiteral("Group : Access"));
    // Access now stands first, so Hand tools is row 2, with Hammer, Saw and Chisel.
    EXPECT_EQ(model.rowCount(group(2)), 3);

    goods.set(2, u"grp", QStringLiteral("Hand tools"));  // the drill leaves power tools, which go
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(outline().filter(QStringLiteral("Group")),
              (QStringList{QStringLiteral("Group : Access"), QStringLiteral("Group : Fasteners"),
                           QStringLiteral("Group : Hand tools")}));

    // Earlier repaints are dropped, so that what is found below comes from the price edit alone.
    repaints.clear();
    goods.set(1, u"price", QStringLiteral("13.00"));
    EXPECT_EQ(resets.count(), 3);
    ASSERT_FALSE(repaints.isEmpty());
    // The edit leaves the data set on the hammer's record. Record numbers start at 1 and rows at
    // 0, hence the subtraction.
    const QModelIndex hammer = model.indexOfDataSetRow(goods.dataSet.recNo() - 1, section(u"price"));
    EXPECT_EQ(hammer.data().toString(), QLocale().toString(13.0, 'f', 2));
    // A signal covers a range of rows under one parent, so it is enough that one of them has the
    // hammer's parent and includes its row. The same row number in another group does not count.
    const bool hammerRepainted = std::any_of(repaints.begin(), repaints.end(), [&](const QList<QVariant> &signal) {
        const auto first = signal[0].value<QModelIndex>();
        const auto last = signal[1].value<QModelIndex>();
        return first.parent() == hammer.parent() && first.row() <= hammer.row() && last.row() >= hammer.row();
    });
    EXPECT_TRUE(hammerRepainted);

    // Screws and Nails are the only fasteners left, so deleting both removes their group.
    goods.dataSet.locate(QStringLiteral("id"), {3});
    goods.dataSet.deleteRecord();
    goods.dataSet.locate(QStringLiteral("id"), {5});
    goods.dataSet.deleteRecord();
    EXPECT_EQ(outline().filter(QStringLiteral("Group")),
              (QStringList{QStringLiteral("Group : Access"), QStringLiteral("Group : Hand tools")}));
}

// Without groups the model's rows are the table's rows, so views keep their selection and scroll
// position where a reset would lose them.
TEST_F(Grouping, FlatRowsPassChangesThroughWithoutResets)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    goods.add(6, QStringLiteral("Chisel"), QStringLiteral("Hand tools"));
    // Adding leaves the data set on the new record, so this deletes the chisel and the five goods
    // remain.
    goods.dataSet.deleteRecord();
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(outline(), (QStringList{QStringLiteral("Hammer"), QStringLiteral("Drill"), QStringLiteral("Screws"),
                                      QStringLiteral("Saw"), QStringLiteral("Nails")}));
}

TEST_F(Grouping, SortingTheDataSetOrdersTheRowsWithinTheirGroups)
{
    model.setGroupFields({QStringLiteral("grp")});
    // Sorting downwards turns round the rows within the groups, so Saw comes before Hammer, but
    // the groups themselves stay in ascending order.
    model.sort(section(u"name"), Qt::DescendingOrder);
    EXPECT_EQ(model.sortColumn(), section(u"name"));
    EXPECT_EQ(model.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(outline(), (QStringList{QStringLiteral("Group : Fasteners"), QStringLiteral("  Screws"),
                                      QStringLiteral("  Nails"), QStringLiteral("Group : Hand tools"),
                                      QStringLiteral("  Saw"), QStringLiteral("  Hammer"),
                                      QStringLiteral("Group : Power tools"), QStringLiteral("  Drill")}));
}

TEST_F(Grouping, AFieldTheDataSetLacksGroupsNothingUntilItAppears)
{
    // An unknown field is no error: the model stays flat and shows all five goods as ordinary
    // rows.
    model.setGroupFields({QStringLiteral("supplier")});
    EXPECT_FALSE(model.isGrouped());
    EXPECT_EQ(model.rowCount(), 5);
    model.setGroupFields({});
    EXPECT_FALSE(model.isGrouped());
}

} // namespace
