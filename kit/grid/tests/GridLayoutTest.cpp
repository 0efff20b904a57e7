// Grid layouts kept in the user's settings, in a settings file of the test's own.

#include "ShopGoods.h"
#include "kit/grid/GridLayout.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/settings/SettingsStore.h"

#include <QHeaderView>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The key under which the tests write layouts directly and read them back. Its last two parts are
// the layout owner and the object name that goodsGrid gives its grid, so changing either there
// without changing this text makes the grid miss the stored layouts.
const QString GridKey = QStringLiteral("Software\\Fenwald\\Dorna\\TfmGoods\\grdMain");

// Columns that are both stored and current share out the places they hold now, in their stored
// order; the others do not move. This lets a column the layout knows nothing of keep its place.
TEST(MergedColumnOrder, PutsTheStoredColumnsInTheirOrderOnThePlacesTheyTake)
{
    const QStringList current{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    struct Case
    {
        QStringList stored;
        QStringList expected;
    };
    // In the second case c and a hold places 0 and 2, so c goes to 0 and a to 2 while b and d
    // stay. In the third, x takes no place, and d and a share places 0 and 3.
    const Case cases[] = {
        {{}, current},
        {{QStringLiteral("c"), QStringLiteral("a")}, {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d")}},
        // A stored column that is gone is passed over.
        {{QStringLiteral("x"), QStringLiteral("d"), QStringLiteral("a")},
         {QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}},
        {{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")},
         {QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}},
    };
    for (const Case &c : cases) {
        QList<StoredColumn> stored;
        // The position is the list's size before the append, so the names get 0, 1, 2 and so on.
        // The width of 50 and the shown flag are the same throughout, as only names and order
        // matter here.
        for (const QString &name : c.stored)
            stored.append({name, int(stored.size()), 50, true});
        // The stored names are printed on a failure, as the cases have no names of their own.
        EXPECT_EQ(MergedColumnOrder(current, stored), c.expected) << c.stored.join(u',').toStdString();
    }
}

class Layouts : public ::testing::Test
{
protected:
    // Runs before the test body, so whatever opens the user's settings there finds the variable
    // already set. If the folder could not be made, the fatal assertion keeps the body from
    // running.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VT_USER_SETTINGS", QDir(m_home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
    }
    // The variable goes before the fixture is destroyed and its folder with it, so no later test
    // in the process is pointed at a file in a removed folder.
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

    // A goods grid of the goods form, as the form sets it up.
    std::unique_ptr<TdnDBGrid> goodsGrid(TDataSet &dataSet) const
    {
        auto grid = std::make_unique<TdnDBGrid>();
        // This name and the layout owner set below make the end of the layout key, so both must be
        // in place before a layout is loaded or saved.
        grid->setObjectName(QStringLiteral("grdMain"));
        grid->setColumns(ShopGoods::columns());
        // The grid gets a pointer to the caller's data set. The tests declare the data set before
        // the grid, so that the grid is destroyed first.
        grid->setDataSet(&dataSet);
        grid->setAllowGrouping(true);
        grid->setLayoutOwner(QStringLiteral("TfmGoods"));
        grid->resize(600, 300);
        return grid;
    }

    // Goes by the column's name, so a test can read a width without knowing the section number or
    // where the column has been moved.
    int width(const TdnDBGrid &grid, const QString &column) const { return grid.columnWidth(grid.sectionOf(column)); }

    ShopGoods goods;

private:
    QTemporaryDir m_home;
};

// One grid is changed and saved, then a second grid over goods of its own loads the layout. The
// two share nothing but the settings, so whatever the second one shows must have been stored.
TEST_F(Layouts, ALayoutComesBackAsItWasStored)
{
    auto grid = goodsGrid(goods.dataSet);
    EXPECT_EQ(grid->layoutKey(), GridKey);
    grid->setColumnPosition(QStringLiteral("colPrice"), 0);
    grid->setColumnShown(QStringLiteral("colProducer"), false);
    grid->setColumnWidth(grid->sectionOf(QStringLiteral("colName")), 200);
    grid->groupByColumn(QStringLiteral("colGroup"));
    grid->SetAutoHideGroupPanel(false);
    grid->saveLayout();
    // The whole order is kept for the comparison below; the assertion makes sure the move took
    // effect, or comparing two unchanged orders would prove nothing.
    const QStringList order = grid->columnNames();
    ASSERT_EQ(order.first(), QStringLiteral("colPrice"));

    SettingsStore settings(SettingsScope::User);
    // Read past the grid to pin down the stored form: the false flag is the number 0 and the group
    // columns are text made of column names.
    EXPECT_EQ(settings.value(GridKey, QStringLiteral("AutoHideGroupPanel")), QVariant(0));
    EXPECT_EQ(settings.value(GridKey, QStringLiteral("GroupColumns")), QVariant(QStringLiteral("colGroup")));

    ShopGoods otherGoods;
    auto restored = goodsGrid(otherGoods.dataSet);
    restored->loadLayout();
    EXPECT_EQ(restored->columnNames(), order);
    EXPECT_FALSE(restored->isColumnShown(QStringLiteral("colProducer")));
    // Grouping by a column does not hide it, neither when the user groups nor when the layout is
    // restored.
    EXPECT_TRUE(restored->isColumnShown(QStringLiteral("colGroup")));
    EXPECT_EQ(width(*restored, QStringLiteral("colName")), 200);
    EXPECT_EQ(restored->groupColumns(), QStringList{QStringLiteral("colGroup")});
    EXPECT_FALSE(restored->AutoHideGroupPanel());
    // A hidden column comes back at its width when shown again.
    restored->setColumnShown(QStringLiteral("colProducer"), true);
    // The test never set this width: 100 is also what the column gets when a layout has no entry
    // for it.
    EXPECT_EQ(width(*restored, QStringLiteral("colProducer")), 100);
}

// The layout was stored before the form gained the producer column and lost
// another; since then the price became fixed (Tag 2) and the arrival day hidden
// by the form.
TEST_F(Layouts, ALayoutOfAnOlderColumnSetKeepsNewColumnsInPlaceAndFixedColumnsAsTheFormHasThem)
{
    // Of the stored columns colRemoved is passed over and the other four are put in order, so
    // colGroup comes before colName. The price is stored as hidden and the arrival day as shown,
    // each against what the form says. The grouping values are not given and so stay without a
    // value.
    WriteGridLayout(GridKey, {.columns = {{QStringLiteral("colGroup"), 0, 150, true},
                                          {QStringLiteral("colRemoved"), 1, 80, true},
                                          {QStringLiteral("colName"), 2, 210, true},
                                          {QStringLiteral("colPrice"), 3, 90, false},
                                          {QStringLiteral("colArrived"), 4, 95, true}}});
    auto grid = goodsGrid(goods.dataSet);
    grid->loadLayout();
    EXPECT_EQ(grid->columnNames(), (QStringList{QStringLiteral("colGroup"), QStringLiteral("colName"),
                                                QStringLiteral("colProducer"), QStringLiteral("colPrice"),
                                                QStringLiteral("colArrived"), QStringLiteral("id")}));
    // Stored as hidden, yet shown: for a fixed column the form's setting wins. The arrival day is
    // not fixed, so there the stored flag wins over the form.
    EXPECT_TRUE(grid->isColumnShown(QStringLiteral("colPrice")));
    EXPECT_TRUE(grid->isColumnShown(QStringLiteral("colArrived")));
    EXPECT_TRUE(grid->isColumnShown(QStringLiteral("colProducer")));
    // No column of the form names this field, so its column is called after the field and stays
    // hidden.
    EXPECT_FALSE(grid->isColumnShown(QStringLiteral("id")));
    EXPECT_EQ(width(*grid, QStringLiteral("colName")), 210);
    EXPECT_EQ(width(*grid, QStringLiteral("colProducer")), 100);
    // Without stored grouping values the grid keeps its own.
    EXPECT_TRUE(grid->groupColumns().isEmpty());
    EXPECT_TRUE(grid->AutoHideGroupPanel());
}

// The load comes while the grid has no columns to apply it to, so the grid has to hold the layout
// until they appear.
TEST_F(Layouts, ALayoutLoadedBeforeTheDataSetOpensIsAppliedWhenItsColumnsAppear)
{
    WriteGridLayout(GridKey, {.columns = {{QStringLiteral("colProducer"), 0, 130, true},
                                          {QStringLiteral("colName"), 1, 140, false}},
                              .groupColumns = QStringList{QStringLiteral("colGroup")},
                              .autoHideGroupPanel = true});
    TMemoryDataSet closed;
    // Only the field definitions are copied, so this data set has the goods' fields but is not
    // open.
    for (const FieldDef &field : goods.dataSet.fieldDefs())
        closed.addField(field.name, field.type, field.size, field.precision, field.scale);
    auto grid = goodsGrid(closed);
    grid->loadLayout();
    ASSERT_TRUE(grid->columnNames().isEmpty());
    // Stored before the columns appear, the loaded columns stay as they were.
    grid->saveLayout();
    // Saving the grid's empty column list here would wipe out the user's layout; both stored
    // columns must still be there.
    EXPECT_EQ(ReadGridLayout(GridKey).columns.size(), 2);

    // Loading the packet opens the data set and brings up the columns. The waiting layout is
    // applied then, with no second call of loadLayout.
    closed.loadPacket(goods.dataSet.toPacket());
    EXPECT_EQ(grid->columnNames().first(), QStringLiteral("colProducer"));
    EXPECT_FALSE(grid->isColumnShown(QStringLiteral("colName")));
    EXPECT_EQ(width(*grid, QStringLiteral("colProducer")), 130);
    EXPECT_EQ(grid->groupColumns(), QStringList{QStringLiteral("colGroup")});
}

TEST_F(Layouts, AStoredWidthWinsOverTheTextsOfTheRows)
{
    WriteGridLayout(GridKey, {.columns = {{QStringLiteral("colName"), 0, 90, true}}});
    // The name is much longer than 90 pixels can show, so sizing the column by its rows would give
    // another width.
    goods.load({ShopGoods::row(1, "Screwdriver set with insulated handles", "Hand tools", "Kestrel", "19.99", 8)});
    auto grid = goodsGrid(goods.dataSet);
    grid->loadLayout();
    grid->show();
    // The width is read only once the window is on screen, so that any sizing done on showing the
    // grid has had its chance to change it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    EXPECT_EQ(width(*grid, QStringLiteral("colName")), 90);
}

// Widths stored while the program spoke one language stay in another except
// where they would cut a caption; a caption changed on a grid already shown
// widens its column as well.
TEST_F(Layouts, NoCaptionIsCutByAStoredWidthOrByALanguageSwitch)
{
    WriteGridLayout(GridKey, {.columns = {{QStringLiteral("colName"), 0, 40, true}, {QStringLiteral("colGroup"), 1, 40, true}}});
    goods.load({ShopGoods::row(1, "Saw", "Hand tools", "Kestrel", "19.99", 8)});
    auto grid = goodsGrid(goods.dataSet);
    // Set before the layout is loaded, so the stored 40 meets a caption that is already too long
    // for it.
    grid->setColumnCaption(QStringLiteral("colName"), QStringLiteral("Наименование товара"));
    grid->loadLayout();
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Asks the header anew at each call, so the result belongs to the caption the column has at
    // that moment.
    const auto captionWidth = [&grid](const char *column) {
        return grid->header()->sectionSizeHint(grid->sectionOf(QLatin1StringView(column)));
    };
    EXPECT_GE(width(*grid, QStringLiteral("colName")), captionWidth("colName"));
    // Without this the check above could pass for nothing: were 40 enough for the caption, no
    // widening would be needed.
    EXPECT_GT(captionWidth("colName"), 40);

    // The grid is on screen and its layout loaded by now, so the new caption itself has to widen
    // the column.
    grid->setColumnCaption(QStringLiteral("colGroup"), QStringLiteral("Группа товаров и услуг"));
    EXPECT_GE(width(*grid, QStringLiteral("colGroup")), captionWidth("colGroup"));
    EXPECT_GT(captionWidth("colGroup"), 40);
}

TEST_F(Layouts, UnreadableValuesAreLeftOut)
{
    {
        // The block closes this store before ReadGridLayout reads the values, and sync confirms
        // that they were written.
        SettingsStore settings(SettingsScope::User);
        // A column is stored as position, width and shown flag. Words in place of numbers spoil
        // this entry and a negative width the next; each is dropped whole, and only colPrice with
        // 0,75,1 is read.
        settings.setValue(GridKey + QStringLiteral("\\Columns"), QStringLiteral("colName"), QStringLiteral("first,wide,1"));
        settings.setValue(GridKey + QStringLiteral("\\Columns"), QStringLiteral("colGroup"), QStringLiteral("0,-5,1"));
        settings.setValue(GridKey + QStringLiteral("\\Columns"), QStringLiteral("colPrice"), QStringLiteral("0,75,1"));
        settings.setValue(GridKey, QStringLiteral("AutoHideGroupPanel"), QStringLiteral("no"));
        ASSERT_TRUE(settings.sync());
    }
    const GridLayout layout = ReadGridLayout(GridKey);
    EXPECT_EQ(layout.columns, (QList<StoredColumn>{{QStringLiteral("colPrice"), 0, 75, true}}));
    EXPECT_FALSE(layout.autoHideGroupPanel.has_value());
    EXPECT_FALSE(layout.groupColumns.has_value());
    auto grid = goodsGrid(goods.dataSet);
    // Set to false first, so that a load which took the unreadable value for true would be
    // noticed.
    grid->SetAutoHideGroupPanel(false);
    grid->loadLayout();
    EXPECT_FALSE(grid->AutoHideGroupPanel());
    // colPrice is stored at position 0 but does not move to the front: as the only stored column
    // it can take only the place it already has.
    EXPECT_EQ(grid->columnNames().first(), QStringLiteral("colName"));
}

// Without an owner there is no key to store under, so saving and loading both leave things as they
// are.
TEST_F(Layouts, AGridWithoutAFormNameKeepsNothing)
{
    auto grid = goodsGrid(goods.dataSet);
    grid->setLayoutOwner(QString());
    grid->setColumnShown(QStringLiteral("colName"), false);
    grid->saveLayout();
    // Looks at everything below Software and not just at GridKey, so a layout saved under an
    // incomplete key would be found too.
    EXPECT_TRUE(SettingsStore(SettingsScope::User).subKeys(QStringLiteral("Software")).isEmpty());
    grid->loadLayout();
    EXPECT_FALSE(grid->isColumnShown(QStringLiteral("colName")));
}

} // namespace
