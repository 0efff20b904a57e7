// The goods list read through a real server: what each refresh from the
// navigation window shows, moving through groups, the find, locating goods
// and the details of the current row.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "catalog/lists/ListInParts.h"
#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/vtFrameList.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/widgets/StandInListFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// The tests open the goods list against a server filled by knownRows, drive it with refreshes,
// finds, locates and actions, and compare the ids shown, the focused row, GrpID and the signals
// meant for the navigation window. The seed's numbers are the source of the expected values below,
// so a change to a seeded row usually needs a change in several tests. Details of the current row
// follow it with a delay, which is why tests that read them wait 400 ms after LocateRow. The last
// fixture shrinks the static limits of ListInParts so that nine goods are enough to catch the list
// half read.
constexpr int Tools = 10;
constexpr int HandTools = 11;
constexpr int Saws = 12;
constexpr int Garden = 20;

constexpr int Hammer = 101;
constexpr int Chisel = 102;
constexpr int Pliers = 103;
constexpr int OldDrill = 106;
constexpr int Screwdriver = 111;
constexpr int Hacksaw = 121;
constexpr int Rake = 201;
constexpr int Spade = 202;
constexpr int GiftCard = 301;
constexpr int Gloves = 302;

// These ids are part of grid and field names: colPT2, PT2 and CurrPT2 belong to Wholesale, colPT1
// and PT1 to Retail. Renumbering a type means changing those strings too.
constexpr int Retail = 1;
constexpr int Wholesale = 2;

constexpr int Viewer = 141;
const QString ViewerPassword = QStringLiteral("viewer-secret");

// Tools holds hand tools, which hold saws; garden stands alone. An old drill
// is archived; two goods are in no group. Hammers sell wholesale at a fixed
// 15.50 USD; the tools group marks retail up 30 %; chisels are never sold
// retail. Rakes and chisels stand in for hammers. Hammers came in twice, at
// 2.00 and at 4.00. A viewer may look at goods but not at prices.
SeedBuilder knownRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.currency(2, "Dollar", "USD");
    seed.measure(1, "piece", "pc");
    seed.goodsGroup(Tools, "Tools");
    seed.goodsGroup(HandTools, "Hand tools", Tools);
    seed.goodsGroup(Saws, "Saws", HandTools);
    seed.goodsGroup(Garden, "Garden");
    // The blanks around the notes are deliberate: the notes page is expected to show "Steel head"
    // without them. The reserve of 4 and the measure's "pc" together give the detail "4 pc", and
    // demand category 1 gives the word for high demand.
    seed.goods(Hammer, "Hammer", Tools).with({{"num", 1}, {"artikul", "H-1"}, {"wid", 1}, {"producer", "Forge"},
                                                {"notes", "  Steel head  "}, {"demandcat", 1}, {"minreserv", 4}});
    seed.goods(Chisel, "Chisel", Tools).with("num", 2);
    seed.goods(Pliers, "Pliers", Tools).with("num", 3);
    // Position 4 puts the drill after Pliers once archived goods are shown.
    seed.goods(OldDrill, "Old drill", Tools).with({{"num", 4}, {"archived", 1}});
    seed.goods(Screwdriver, "Screwdriver", HandTools).with("num", 1);
    seed.goods(Hacksaw, "Hacksaw", Saws).with("num", 1);
    seed.goods(Rake, "Rake", Garden).with({{"num", 1}, {"artikul", "R-1"}});
    // The apostrophe is needed by the find case that types a quote.
    seed.goods(Spade, "O'Brien spade", Garden).with("num", 2);
    seed.goods(GiftCard, "Gift card");
    // A name that starts with a percent expression lets the find prove that % is an ordinary
    // character. Without a group, this item and the gift card make up the list of the group below
    // one.
    seed.goods(Gloves, "100% cotton gloves");
    // The defaults, 20 and 10, apply where neither group nor item has a rule. Chisel's wholesale
    // row shows that 10; the retail 20 is covered by the rule of Tools for goods in that group.
    seed.priceType(Retail, "Retail", 20).with("num", 1);
    seed.priceType(Wholesale, "Wholesale", 10).with("num", 2);
    // The last argument is the currency's id, so the price column reads 15.50 with USD beside it.
    seed.fixedPrice(Hammer, Wholesale, 15.5, 2);
    seed.row("matgroupprices").with({{"grpid", Tools}, {"ptypeid", Retail}, {"onvalue", 30}, {"extratype", 0}});
    // Because dis is 1, the 50 never reaches the price page: Chisel's retail row keeps the group's
    // 30 and is marked off.
    seed.row("matprices").with({{"matid", Chisel}, {"ptypeid", Retail}, {"onvalue", 50}, {"extratype", 0}, {"dis", 1}});
    // One analogue lies in another group and one in Hammer's own, so going to Rake has to switch
    // the list to Garden.
    seed.row("matchange").with({{"matid", Hammer}, {"changeid", Rake}});
    seed.row("matchange").with({{"matid", Hammer}, {"changeid", Chisel}});
    seed.supplier(50, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 50);
    // Two receipts of 10 hammers, at 2 and at 4, give the average purchase price (10 × 2 + 10 × 4)
    // / 20 = 3.
    seed.position(501, 1, Hammer, 10, 2);
    seed.position(502, 1, Hammer, 10, 4);
    seed.user(Viewer, QStringLiteral("goods reader"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(ViewerPassword));
    // Viewing the goods list is the one right given here; the test of the average price relies on
    // this user having no right to prices.
    seed.grant(Viewer, QStringLiteral("TfmMaterials"), SeedBuilder::View);
    return seed;
}

class GoodsList : public GoodsListTest
{
protected:
    // GoogleTest runs this once per suite, not once per test, so rows that one test writes would
    // still be there for the next. A test that inserts rows has to delete them itself.
    static void SetUpTestSuite() { startSharedServer(knownRows()); }
};

// ---- what each refresh shows

struct RefreshCase
{
    const char *name;
    // What the id names depends on mode: a group in modes 1 and -1, goods when mode is a group's
    // id + 10.
    int id;
    // 1 shows a group, 2 all goods, 3 the group below one, -1 follows a saved group. Saved goods
    // pass their group + 10: for Garden that is 30, from which the list gets back to group 20.
    int mode;
    // The GrpID expected after the refresh; 0 stands for all goods and -1 for the group below one.
    int group;
    QList<int> rows;
    QList<std::pair<int, int>> treeItems;  // what the navigation window is told
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const RefreshCase &c, std::ostream *os)
{
    *os << c.name;
}

class GoodsListRefresh : public GoodsList, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(GoodsListRefresh, ShowsTheRowsOfTheNodeAndTellsTheTree)
{
    const RefreshCase &c = GetParam();
    TfmMaterials &list = open();
    // Attached after the list is open, so that signals sent while opening don't count.
    QSignalSpy treeItems(&list, &TfmMaterials::WMSetTreeItem);
    list.DoRefresh(c.id, c.mode);
    EXPECT_EQ(list.GrpID, c.group);
    EXPECT_EQ(shownIds(list), c.rows);
    // The signals become pairs so that the whole sequence is compared at once. An empty expected
    // list therefore also proves that the tree was told nothing.
    QList<std::pair<int, int>> told;
    for (const QList<QVariant> &signal : treeItems)
        told.append({signal.at(0).toInt(), signal.at(1).toInt()});
    EXPECT_EQ(told, c.treeItems);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GoodsListRefresh,
    ::testing::Values(
        // A group: its direct subgroups first, then its goods by position; no archived goods.
        RefreshCase{"GroupNode", Tools, 1, Tools, {HandTools, Hammer, Chisel, Pliers}, {}},
        // All goods by name, without group rows.
        RefreshCase{"GoodsNode", 0, 2, 0, {Gloves, Chisel, GiftCard, Hacksaw, Hammer, Spade, Pliers, Rake, Screwdriver}, {}},
        RefreshCase{"GroupBelowOne", -1, 3, -1, {Gloves, GiftCard}, {}},
        // The card saved a group: the list and the tree go to it.
        RefreshCase{"GroupSaved", Garden, -1, Garden, {Rake, Spade}, {{Garden, -1}}},
        // The card saved goods of another group: its group + 10.
        RefreshCase{"GoodsSavedElsewhere", Rake, Garden + 10, Garden, {Rake, Spade}, {{Garden, -1}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The analogues' menu is made after their grid: the grid must still get it.
TEST_F(GoodsList, EachGridPopsUpItsOwnMenu)
{
    const TfmMaterials &list = open();
    EXPECT_EQ(list.dbgMaterials->popupMenu(), list.pmMain);
    EXPECT_EQ(list.grdMC->popupMenu(), list.pmMC);
    EXPECT_EQ(list.grdMats->popupMenu(), list.pmMats);
    // Without this check a missing menu would pass, since two null pointers compare equal above.
    EXPECT_NE(list.pmMC, nullptr);
}

TEST_F(GoodsList, GoodsSavedInTheShownGroupStayInItAndAreFocused)
{
    TfmMaterials &list = openOn(Tools, 1);
    QSignalSpy treeItems(&list, &TfmMaterials::WMSetTreeItem);
    // The mode is 20, which means group 10, the one already shown. So the list only moves its
    // focus and leaves the tree alone. That 20 is also Garden's id plays no part here.
    list.DoRefresh(Pliers, Tools + 10);
    EXPECT_EQ(list.GrpID, Tools);
    EXPECT_EQ(focusedId(list), Pliers);
    EXPECT_TRUE(treeItems.isEmpty());
}

// Back from another section, the list reads the goods and the group saved
// meanwhile, and a group's node shows that group's goods.
TEST_F(GoodsList, ShownAgainAfterAnotherSectionItReadsWhatWasSavedMeanwhile)
{
    // Both ids lie outside the seeded ones, so the deletes at the end touch nothing that other
    // tests read.
    constexpr int MadeGroup = 900;
    constexpr int MadeGoods = 901;
    TfmMaterials &list = openOn(Tools, 1);
    StandInListFrame other(QStringLiteral("TfmOtherSection"));
    TvtFrameList frames(nullptr, Forms());
    frames.AddFrame(&list, true);
    frames.AddFrame(&other, false);
    // The goods list has to be out of view before the rows are written, so that what it shows
    // later comes from being shown again.
    frames.ShowFrame(other.ClassName(), 0);
    // Written straight to the database, so no card tells the list about the change.
    run(QStringLiteral("insert into matgroup (grpid, pid, name) values (%1, %2, 'Made')").arg(MadeGroup).arg(Tools));
    run(QStringLiteral("insert into materials (matid, name, mid, grpid) "
                       "values (%1, 'Made goods', (select min(mid) from measures), %2)")
            .arg(MadeGoods)
            .arg(MadeGroup));

    frames.ShowFrame(list.ClassName(), list.Tag());
    list.DoFunctionNode(0, false);
    // Reads whatever part of the list is still to come, so that the check below covers all goods
    // and not just the first rows.
    list.LoadAllRows();
    EXPECT_TRUE(shownIds(list).contains(MadeGoods)) << "every goods item";
    list.DoLevelNode(MadeGroup, GeneratedNode::Group, false);
    EXPECT_EQ(shownIds(list), QList<int>{MadeGoods});
    // A group known from the start is checked too: after the new group, its node must still show
    // its own goods in order of position.
    list.DoLevelNode(Garden, GeneratedNode::Group, false);
    EXPECT_EQ(shownIds(list), (QList<int>{Rake, Spade}));

    // The frames belong to the test.
    frames.Clear();
    // The goods go before the group they refer to. Both must go, since the server is shared with
    // the suite's other tests.
    run(QStringLiteral("delete from materials where matid = %1").arg(MadeGoods));
    run(QStringLiteral("delete from matgroup where grpid = %1").arg(MadeGroup));
}

TEST_F(GoodsList, ArchivedGoodsShowOnlyWhenAskedFor)
{
    TfmMaterials &list = openOn(Tools, 1);
    // Makes sure the drill was hidden at first; otherwise the check after the trigger would prove
    // nothing about the action.
    ASSERT_FALSE(shownIds(list).contains(OldDrill));
    list.aShowArchived->trigger();
    EXPECT_EQ(shownIds(list), (QList<int>{HandTools, Hammer, Chisel, Pliers, OldDrill}));
}

TEST_F(GoodsList, DrillDownAddsTheGoodsOfEveryGroupBelow)
{
    TfmMaterials &list = openOn(Tools, 1);
    list.aDrillDown->trigger();
    const QList<int> shown = shownIds(list);
    // Goods from three levels are looked for by id, without fixing their order: Hammer from Tools,
    // Screwdriver from Hand tools, Hacksaw from Saws.
    for (const int id : {Hammer, Chisel, Pliers, Screwdriver, Hacksaw})
        EXPECT_TRUE(shown.contains(id)) << id;
    EXPECT_FALSE(shown.contains(Rake));
    // A position counts within one group (Hammer, Screwdriver and Hacksaw all have number 1), so
    // the column goes away when groups are mixed.
    EXPECT_FALSE(list.dbgMaterials->isColumnShown(QStringLiteral("colNum")));
}

TEST_F(GoodsList, PositionColumnOnlyForOneGroup)
{
    TfmMaterials &list = openOn(Tools, 1);
    EXPECT_TRUE(list.dbgMaterials->isColumnShown(QStringLiteral("colNum")));
    list.DoRefresh(0, 2);
    EXPECT_FALSE(list.dbgMaterials->isColumnShown(QStringLiteral("colNum")));
}

// A subgroup row shows the folder picture, a goods row the file picture.
TEST_F(GoodsList, TheTypeColumnShowsAFolderForASubgroupAndAFileForGoods)
{
    TfmMaterials &list = openOn(Tools, 1);
    const auto *rows = dynamic_cast<const DataSetRows *>(list.dbgMaterials->model());
    const int typeColumn = list.dbgMaterials->sectionOf(QStringLiteral("colType"));
    // QIcon has no comparison of its own, so both sides are drawn at 16 × 16 and compared as
    // images.
    const auto pictureOf = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage folder = pictureOf(list.style()->standardIcon(QStyle::SP_DirIcon));
    const QImage file = pictureOf(list.style()->standardIcon(QStyle::SP_FileIcon));
    // If the style drew both icons alike, the loop below would pass whatever the column showed.
    ASSERT_NE(folder, file);
    const QList<int> shown = shownIds(list);
    // The loop uses a position in this list as the data set's row number, so the order must be
    // certain before it starts.
    ASSERT_EQ(shown, (QList<int>{HandTools, Hammer, Chisel, Pliers}));
    for (qsizetype row = 0; row < shown.size(); ++row) {
        const QModelIndex cell = rows->indexOfDataSetRow(int(row), typeColumn);
        const QImage shownPicture = pictureOf(cell.data(Qt::DecorationRole).value<QIcon>());
        EXPECT_EQ(shownPicture, shown[row] == HandTools ? folder : file) << shown[row];
    }
}

// ---- what the list keeps for its user

TEST_F(GoodsList, KeepsTheDetailHeightAndThePriceColumnsTheUserLeft)
{
    int paneHeight = 0;
    {
        TfmMaterials &list = openOn(Tools, 1);
        list.splMain->setSizes({300, 220});
        // Read back rather than taken as 220, because a splitter may adjust the sizes it is given.
        paneHeight = list.pcMain->height();
        // The two panes must differ in height, or a mix-up of them on restoring would go
        // unnoticed.
        ASSERT_NE(paneHeight, list.splMain->sizes().first());
        list.dbgMaterials->setColumnShown(QStringLiteral("colPT2"), true);
        list.dbgMaterials->setColumnPosition(QStringLiteral("colPT2"), 3);
        list.dbgMaterials->header()->resizeSection(list.dbgMaterials->sectionOf(QStringLiteral("colPT2")), 111);
        // Closing comes before the list is opened again below, which must bring back the height,
        // the shown column, its position and its width.
        list.DoClose();
    }
    TfmMaterials &again = openOn(Tools, 1);
    EXPECT_EQ(again.pcMain->height(), paneHeight);
    EXPECT_TRUE(again.dbgMaterials->isColumnShown(QStringLiteral("colPT2")));
    EXPECT_FALSE(again.dbgMaterials->isColumnShown(QStringLiteral("colPT1")));
    EXPECT_EQ(again.dbgMaterials->columnPosition(QStringLiteral("colPT2")), 3);
    EXPECT_EQ(again.dbgMaterials->header()->sectionSize(again.dbgMaterials->sectionOf(QStringLiteral("colPT2"))), 111);
    // Shown at once, the column brings the prices with it.
    ASSERT_TRUE(again.LocateRow(Hammer));
    // No WMNeedAdjust is called here, unlike in the tests that show a column by hand: a column
    // restored as shown must have its prices from the first read.
    EXPECT_FALSE(again.cdsMaterials->fieldByName(u"PT2")->isNull());
}

// ---- rows and groups

TEST_F(GoodsList, DoubleClickOnASubgroupOpensIt)
{
    TfmMaterials &list = openOn(Tools, 1);
    QSignalSpy treeItems(&list, &TfmMaterials::WMSetTreeItem);
    ASSERT_TRUE(list.LocateRow(HandTools));
    QTest::keyClick(list.dbgMaterials, Qt::Key_Return);
    EXPECT_EQ(list.GrpID, HandTools);
    EXPECT_EQ(shownIds(list), (QList<int>{Saws, Screwdriver}));
    ASSERT_EQ(treeItems.size(), 1);
    // The second value tells the kinds of move apart: 0 when a row is opened, a find matches or an
    // analogue is followed, -1 after a save or a locate.
    EXPECT_EQ(treeItems.first(), (QList<QVariant>{HandTools, 0}));
}

TEST_F(GoodsList, InAPickWindowEnterPicksGoodsButNeitherGroupsNorArchivedGoods)
{
    dialog = std::make_unique<TfmMaterials>();
    TfmMaterials &list = *dialog;
    list.setConnection(&own());
    // The window is built step by step here so that PickMode is set before DoOpen and DoShow run.
    list.PickMode = true;
    list.DoSomething();
    list.DoOpen(QVariant());
    list.show();
    list.DoShow();
    // Archived goods must be in the list, or the drill could not be located and its refusal could
    // not be tested.
    list.aShowArchived->trigger();
    list.DoRefresh(Tools, 1);
    QSignalSpy picks(&list, &TfmMaterials::WMSelectItem);
    EXPECT_FALSE(list.pcMain->isVisible());
    ASSERT_TRUE(list.LocateRow(OldDrill));
    QTest::keyClick(list.dbgMaterials, Qt::Key_Return);
    EXPECT_TRUE(picks.isEmpty());
    ASSERT_TRUE(list.LocateRow(Chisel));
    QTest::keyClick(list.dbgMaterials, Qt::Key_Return);
    ASSERT_EQ(picks.size(), 1);
    // Right at once after the pick, without the 400 ms wait that a mere move to another row needs.
    EXPECT_EQ(list.CurrentID, Chisel);
}

struct UpCase
{
    const char *name;
    int from;
    int to;
};

class GoodsListUp : public GoodsList, public ::testing::WithParamInterface<UpCase>
{
};

TEST_P(GoodsListUp, GoesToTheParentGroupOrToAllGoods)
{
    TfmMaterials &list = openOn(GetParam().from, 1);
    list.DoUp();
    EXPECT_EQ(list.GrpID, GetParam().to);
}

// Saws goes up one level, to Hand tools and not to Tools. From all goods there is nowhere higher,
// so 0 stays 0.
INSTANTIATE_TEST_SUITE_P(Groups, GoodsListUp,
                         ::testing::Values(UpCase{"TopGroup", Tools, 0}, UpCase{"Subgroup", Saws, HandTools},
                                           UpCase{"AllGoods", 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the find

TEST_F(GoodsList, FindInAGroupGoesToTheGroupOfTheMatchAndFiltersTheList)
{
    TfmMaterials &list = openOn(Tools, 1);
    QSignalSpy treeItems(&list, &TfmMaterials::WMSetTreeItem);
    // Rake is the one name that begins with "ra", and it is not in Tools, so the find has to leave
    // the shown group. The filter then also hides the other goods of Garden.
    list.DoFind(QStringLiteral("name"), QStringLiteral("ra"), ltBeginsWith, true);
    EXPECT_EQ(list.GrpID, Garden);
    EXPECT_EQ(focusedId(list), Rake);
    EXPECT_EQ(shownIds(list), QList<int>{Rake});
    ASSERT_EQ(treeItems.size(), 1);
    EXPECT_EQ(treeItems.first(), (QList<QVariant>{Garden, 0}));
    EXPECT_FALSE(list.FindParams.NotFound);
}

TEST_F(GoodsList, TheSameFindTextAgainGoesToTheNextMatch)
{
    // Garden has no name that begins with "h", so the matches come from other groups: Hacksaw
    // first, then Hammer, by name.
    TfmMaterials &list = openOn(Garden, 1);
    list.DoFind(QStringLiteral("name"), QStringLiteral("h"), ltBeginsWith, true);
    EXPECT_EQ(focusedId(list), Hacksaw);
    list.DoFind(QStringLiteral("name"), QStringLiteral("h"), ltBeginsWith, true);
    EXPECT_EQ(focusedId(list), Hammer);
    QSignalSpy failures(&list, &TfmMaterials::WMSearchFailed);
    // After Hammer no match is left, and the find reports failure instead of starting over at
    // Hacksaw.
    list.DoFind(QStringLiteral("name"), QStringLiteral("h"), ltBeginsWith, true);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(list.FindParams.NotFound);
}

struct FindCase
{
    const char *name;
    const char *field;
    const char *text;
    quint8 locateType;
    int found;  // 0: nothing
};

void PrintTo(const FindCase &c, std::ostream *os)
{
    *os << c.name;
}

class GoodsListServerFind : public GoodsList, public ::testing::WithParamInterface<FindCase>
{
};

// Typed text is matched as it stands: quotes, wildcards and SQL find only
// themselves.
TEST_P(GoodsListServerFind, MatchesTheTypedTextAsItStands)
{
    const FindCase &c = GetParam();
    // Starting inside a group matters: from all goods the find searches the loaded list instead,
    // which has tests of its own.
    TfmMaterials &list = openOn(Garden, 1);
    QSignalSpy failures(&list, &TfmMaterials::WMSearchFailed);
    list.DoFind(QLatin1StringView(c.field), QString::fromUtf8(c.text), c.locateType, true);
    if (c.found == 0) {
        EXPECT_EQ(failures.size(), 1);
        // A find that fails must not leave the list filtered down to nothing.
        EXPECT_FALSE(list.cdsMaterials->isFiltered());
    } else {
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_EQ(focusedId(list), c.found);
    }
}

// The cases that expect 0 would find something if the text were read as a pattern or as SQL:
// "%rake" and "r_ke" would match Rake, and the quoted "or" would match any row. "COTTON" shows
// that case is ignored, and "r-" that a whole value is not a prefix.
INSTANTIATE_TEST_SUITE_P(
    Texts, GoodsListServerFind,
    ::testing::Values(FindCase{"Quote", "name", "o'brien", ltBeginsWith, Spade},
                      FindCase{"PercentIsACharacter", "name", "100%", ltBeginsWith, Gloves},
                      FindCase{"PercentFindsNoOther", "name", "%rake", ltBeginsWith, 0},
                      FindCase{"Underscore", "name", "r_ke", ltWholeValue, 0},
                      FindCase{"Sql", "name", "x' or '1'='1", ltContains, 0},
                      FindCase{"Contains", "name", "COTTON", ltContains, Gloves},
                      FindCase{"WholeValue", "artikul", "r-1", ltWholeValue, Rake},
                      FindCase{"WholeValueNotPrefix", "artikul", "r-", ltWholeValue, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GoodsList, FindInAllGoodsSearchesTheLoadedList)
{
    TfmMaterials &list = openOn(0, 2);
    list.DoFind(QStringLiteral("name"), QStringLiteral("sc"), ltBeginsWith, true);
    EXPECT_EQ(list.GrpID, 0);
    EXPECT_EQ(focusedId(list), Screwdriver);
    EXPECT_EQ(shownIds(list), QList<int>{Screwdriver});
    // An empty text takes the filter off. Nine is the ten seeded goods less the archived drill.
    list.DoFind(QStringLiteral("name"), QString(), ltBeginsWith, true);
    EXPECT_EQ(shownIds(list).size(), 9);
}

TEST_F(GoodsList, AFindInAllGoodsThatMatchesNothingLeavesTheListWhole)
{
    TfmMaterials &list = openOn(0, 2);
    QSignalSpy failures(&list, &TfmMaterials::WMSearchFailed);
    list.DoFind(QStringLiteral("name"), QStringLiteral("zz"), ltBeginsWith, true);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(shownIds(list).size(), 9);
}

TEST_F(GoodsList, WithoutFilterOnSearchTheFindNeverFilters)
{
    // Set before the list opens. The find still moves the focus to the match; it just leaves all
    // nine rows in view.
    Profile().FilterOnSearch = false;
    TfmMaterials &list = openOn(0, 2);
    list.DoFind(QStringLiteral("name"), QStringLiteral("sc"), ltBeginsWith, true);
    EXPECT_EQ(focusedId(list), Screwdriver);
    EXPECT_EQ(shownIds(list).size(), 9);
}

// ---- locate

TEST_F(GoodsList, LocateSwitchesToTheGroupOfGoodsThatAreNotShown)
{
    TfmMaterials &list = openOn(Tools, 1);
    QSignalSpy treeItems(&list, &TfmMaterials::WMSetTreeItem);
    // Hacksaw lies two levels below Tools, so it is not among the shown rows and the list must
    // look up its group.
    list.DoLocate(Hacksaw);
    EXPECT_EQ(list.GrpID, Saws);
    EXPECT_EQ(focusedId(list), Hacksaw);
    ASSERT_EQ(treeItems.size(), 1);
    EXPECT_EQ(treeItems.first(), (QList<QVariant>{Saws, -1}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GoodsList, LocatingGoodsThatDoNotExistSaysSo)
{
    TfmMaterials &list = openOn(Tools, 1);
    // No seeded goods have this id.
    list.DoLocate(999);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("MatNotFound")));
}

// ---- the current row's details

TEST_F(GoodsList, TheCurrentIdIsGoodsThatCanBePicked)
{
    TfmMaterials &list = openOn(Tools, 1);
    list.aShowArchived->trigger();
    // -1 means that the row can't be picked: a subgroup is not goods, and archived goods are
    // refused. The drill is there to be located only because archived goods were switched on.
    for (const auto &[row, current] : QList<std::pair<int, int>>{{Hammer, Hammer}, {HandTools, -1}, {OldDrill, -1}}) {
        ASSERT_TRUE(list.LocateRow(row));
        // CurrentID follows the row with a delay, so reading it at once could still give the
        // former row's id.
        QTest::qWait(400);
        EXPECT_EQ(list.CurrentID, current) << row;
    }
}

TEST_F(GoodsList, TheMainPagesShowTheCurrentRow)
{
    TfmMaterials &list = openOn(Tools, 1);
    ASSERT_TRUE(list.LocateRow(Hammer));
    QTest::qWait(400);
    // The values are in column 1 and are addressed by row number, so a detail inserted higher up
    // shifts the numbers used below.
    const auto value = [](const QTableWidget &details, int row) { return details.item(row, 1)->text(); };
    EXPECT_EQ(value(*list.inspMain, 0), QStringLiteral("Hammer"));
    EXPECT_EQ(value(*list.inspMain, 3), QStringLiteral("Tools"));
    EXPECT_EQ(value(*list.inspMain, 4), QStringLiteral("Main warehouse"));
    EXPECT_EQ(value(*list.inspAddInfo, 2), GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("HighDemand")));
    EXPECT_EQ(value(*list.inspAddInfo, 4), QStringLiteral("4 pc"));
    EXPECT_EQ(list.memNotes->toPlainText(), QStringLiteral("Steel head"));
    EXPECT_TRUE(list.pcMain->isTabEnabled(list.pcMain->indexOf(list.tsNotes)));
    ASSERT_TRUE(list.LocateRow(Chisel));
    QTest::qWait(400);
    // Chisel is seeded without notes, so its notes page is switched off; this also shows that the
    // state follows the row.
    EXPECT_FALSE(list.pcMain->isTabEnabled(list.pcMain->indexOf(list.tsNotes)));
}

TEST_F(GoodsList, ALiveSwitchOfLanguageRewritesTheWordsAmongTheDetails)
{
    TfmMaterials &list = openOn(Tools, 1);
    ASSERT_TRUE(list.LocateRow(Hammer));
    QTest::qWait(400);
    ASSERT_EQ(list.inspAddInfo->item(2, 1)->text(), QStringLiteral("High"));

    LangManager()->setActiveLngIndex(1);
    // No row change and no wait in between: SetCaptions itself must rewrite the words already
    // shown. Goods names are data and stay as they are.
    list.SetCaptions();
    EXPECT_EQ(list.inspAddInfo->item(2, 1)->text(), u"Высокий");
    EXPECT_EQ(list.inspMain->item(0, 1)->text(), QStringLiteral("Hammer"));
}

struct PricePageRow
{
    int ptypeid;
    double value;
    // Where the value comes from: 0 the type's default, 1 the group's rule, 2 the item's own rule.
    int src;
    int enabled;
    // Compares the doubles exactly, which works because the expected values, 15.5 included, have
    // exact binary forms.
    bool operator==(const PricePageRow &) const = default;
};

void PrintTo(const PricePageRow &r, std::ostream *os)
{
    *os << "type " << r.ptypeid << ": " << r.value << " from " << r.src << (r.enabled ? "" : " (off)");
}

// Each price type shows its own default, over it the group's rule, over that
// the item's own unless the item switches the type off.
TEST_F(GoodsList, ThePricePageMergesTypeGroupAndOwnRules)
{
    TfmMaterials &list = openOn(Tools, 1);
    const auto pricePage = [&list](int matid) {
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // lambda returns the rows.
        EXPECT_TRUE(list.LocateRow(matid));
        QTest::qWait(400);
        // The page is brought up before its rows are read and left again afterwards, so the next
        // call shows it afresh for another item.
        list.pcMain->setCurrentWidget(list.tsPrice);
        QList<PricePageRow> rows;
        TMemoryDataSet &prices = *list.mdPrices;
        for (prices.first(); !prices.eof(); prices.next())
            rows.append({prices.fieldByName(u"PTypeID")->asInteger(), prices.fieldByName(u"OnValue")->asFloat(),
                         prices.fieldByName(u"Src")->asInteger(), prices.fieldByName(u"en")->asInteger()});
        list.pcMain->setCurrentWidget(list.tsMain);
        return rows;
    };
    // Hammer's retail takes the 30 of Tools over the default 20 (source 1); its wholesale takes
    // the item's own 15.5 over the default 10 (source 2).
    EXPECT_EQ(pricePage(Hammer), (QList<PricePageRow>{{Retail, 30, 1, 1}, {Wholesale, 15.5, 2, 1}}));
    // Chisel's own rule switches retail off: the source is 2, yet the value stays the group's 30.
    // Wholesale has no rule, so the default 10 shows with source 0.
    EXPECT_EQ(pricePage(Chisel), (QList<PricePageRow>{{Retail, 30, 2, 0}, {Wholesale, 10, 0, 1}}));
}

// Price columns start hidden; the rows get their prices once one is shown.
TEST_F(GoodsList, PriceColumnsShowEachTypesPriceOfTheRow)
{
    TfmMaterials &list = openOn(Tools, 1);
    ASSERT_TRUE(list.LocateRow(Hammer));
    EXPECT_FALSE(list.dbgMaterials->isColumnShown(QStringLiteral("colPT2")));
    EXPECT_TRUE(list.cdsMaterials->fieldByName(u"PT2")->isNull());
    list.dbgMaterials->setColumnShown(QStringLiteral("colPT2"), true);
    // Tells the list that the shown columns have changed, upon which the rows get their prices.
    // The focus must survive this, as checked next.
    list.dbgMaterials->WMNeedAdjust();
    EXPECT_EQ(focusedId(list), Hammer);
    EXPECT_EQ(list.cdsMaterials->fieldByName(u"CurrPT2")->asString(), QStringLiteral("USD"));
    // Just the beginning is compared, so more decimals may follow.
    EXPECT_TRUE(list.cdsMaterials->fieldByName(u"PT2")->asString().startsWith(QStringLiteral("15.50")))
        << list.cdsMaterials->fieldByName(u"PT2")->asString().toStdString();
    ASSERT_TRUE(list.LocateRow(Chisel));
    // Null and not 0: Chisel is not sold retail, so it has no price there.
    EXPECT_TRUE(list.cdsMaterials->fieldByName(u"PT1")->isNull());
    EXPECT_EQ(list.dbgMaterials->columnCaption(QStringLiteral("colPT2")), QStringLiteral("Wholesale"));
}

TEST_F(GoodsList, TheAveragePurchasePriceIsWithheldFromAUserWhoMayNotSeePrices)
{
    // Opens the list anew on each call, so the second reading is made under the rights of the user
    // logged in by then.
    const auto averageOfHammers = [this] {
        TfmMaterials &list = openOn(Tools, 1);
        list.dbgMaterials->setColumnShown(QStringLiteral("colAvgPrice"), true);
        list.dbgMaterials->WMNeedAdjust();
        EXPECT_TRUE(list.LocateRow(Hammer));
        return list.cdsMaterials->fieldByName(u"AVGPRICE")->value();
    };
    EXPECT_DOUBLE_EQ(averageOfHammers().toDouble(), 3.0);
    logInAs(QStringLiteral("goods reader"), ViewerPassword);
    EXPECT_TRUE(averageOfHammers().isNull());
}

TEST_F(GoodsList, GoingToAnAnalogueInAnotherGroupSwitchesTheListAndTheTree)
{
    TfmMaterials &list = openOn(Tools, 1);
    ASSERT_TRUE(list.LocateRow(Hammer));
    QTest::qWait(400);
    list.pcMain->setCurrentWidget(list.tsMC);
    ASSERT_TRUE(list.cdsMC->locate(QStringLiteral("id"), {Rake}));
    EXPECT_TRUE(list.aGotoAnalog->isEnabled());
    QSignalSpy treeItems(&list, &TfmMaterials::WMSetTreeItem);
    list.aGotoAnalog->trigger();
    EXPECT_EQ(list.GrpID, Garden);
    EXPECT_EQ(focusedId(list), Rake);
    ASSERT_EQ(treeItems.size(), 1);
    EXPECT_EQ(treeItems.first(), (QList<QVariant>{Garden, 0}));
}

TEST_F(GoodsList, InTheGroupBelowOneAnAnalogueIsOnlyLookedForInTheList)
{
    TfmMaterials &list = openOn(-1, 3);
    // Hammer is not in this group, so no row of the list can bring up its analogues; they are
    // opened by hand instead.
    list.cdsMC->params().paramByName(u"matid").setAsInteger(Hammer);
    list.cdsMC->open();
    ASSERT_TRUE(list.cdsMC->locate(QStringLiteral("id"), {Rake}));
    list.aGotoAnalog->trigger();
    // Rake is not in this list either, and from this node the action must not switch groups as it
    // does from an ordinary one.
    EXPECT_EQ(list.GrpID, -1);
}

// ---- all goods read in parts

class GoodsListInParts : public GoodsList
{
protected:
    void SetUp() override
    {
        GoodsList::SetUp();
        // With 3 rows at first and nine goods in all, the list is still loading when openOn
        // returns.
        ListInParts::FirstRows = 3;
        ListInParts::PartIds = 40;
    }
    void TearDown() override
    {
        // These limits are static, so without putting them back the other fixtures would read
        // their lists in tiny parts too.
        ListInParts::FirstRows = m_firstRows;
        ListInParts::PartIds = m_partIds;
        GoodsList::TearDown();
    }

    // The list's stored fields as text, so that a difference reads plainly.
    static QStringList fieldsOf(const TfmMaterials &list)
    {
        QStringList fields;
        for (const FieldDef &field : list.cdsMaterials->fieldDefs()) {
            // Gives one line per field: name, type, then size, precision and scale in brackets,
            // and "required" where it applies. Comparing such lists also catches a change in field
            // order.
            fields.append(QStringLiteral("%1 %2(%3,%4,%5)%6")
                              .arg(field.name, fieldTypeName(field.type))
                              .arg(field.size)
                              .arg(field.precision)
                              .arg(field.scale)
                              .arg(field.required ? QStringLiteral(" required") : QString()));
        }
        return fields;
    }

    static const QList<int> &allGoodsByName()
    {
        // Sorted by name, not by id: the gloves come first because their name starts with a digit,
        // and Spade stands between Hammer and Pliers as "O'Brien spade".
        static const QList<int> ids{Gloves, Chisel, GiftCard, Hacksaw, Hammer, Spade, Pliers, Rake, Screwdriver};
        return ids;
    }

private:
    // Read when the fixture is constructed, which GoogleTest does before SetUp, so these are the
    // values from before the change.
    const int m_firstRows = ListInParts::FirstRows;
    const int m_partIds = ListInParts::PartIds;
};

TEST_F(GoodsListInParts, ShowsTheFirstGoodsByNameAtOnceThenAllWithTheFieldsOfTheWholeList)
{
    TfmMaterials &list = openOn(0, 2);
    EXPECT_EQ(shownIds(list), allGoodsByName().mid(0, 3));
    EXPECT_TRUE(list.IsLoading());
    EXPECT_TRUE(list.stCount->text().endsWith(u"...")) << "no count of a part of the list";
    // Taken while just the first rows are in, to compare with the fields once the rest has joined
    // them.
    const QStringList firstFields = fieldsOf(list);
    // Waiting this way runs the event loop, which lets the remaining rows arrive; it gives up
    // after Qt's default timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsLoading(); }));
    EXPECT_EQ(shownIds(list), allGoodsByName());
    EXPECT_TRUE(list.stCount->text().endsWith(u"9"));
    EXPECT_EQ(fieldsOf(list), firstFields) << "the first rows' fields are the whole list's";
}

TEST_F(GoodsListInParts, TheRowAndTheSelectionStayWhenTheRestComes)
{
    struct Case
    {
        const char *name;
        // All of these must be among the first three by name, or they could not be selected while
        // the list is loading.
        QList<int> selected;  // the last one focused
    };
    const Case cases[] = {
        {"two rows", {Gloves, GiftCard}},
        {"the focused row alone, not the first", {Chisel}},
    };
    for (const Case &c : cases) {
        TfmMaterials &list = openOn(0, 2);
        ASSERT_TRUE(list.IsLoading()) << c.name;
        select(list, c.selected);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsLoading(); }));
        EXPECT_EQ(focusedId(list), c.selected.last()) << c.name;
        QList<int> selected = list.SelectedGoodsIDs();
        // Both lists are sorted because the order of the selected ids is not under test, just
        // which ones they are.
        std::sort(selected.begin(), selected.end());
        QList<int> expected = c.selected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << c.name;
    }
}

TEST_F(GoodsListInParts, FindLocateAndSelectAllReadTheRestFirst)
{
    struct Case
    {
        const char *name;
        std::function<void(TfmMaterials &)> act;
        int focused;
        int selected;
    };
    // Screwdriver is the last of the nine by name, so neither find nor locate can reach it in the
    // first three rows. Select all must count all nine and keep the focus on the first row,
    // Gloves.
    const Case cases[] = {
        {"find", [](TfmMaterials &list) {
             list.DoFind(QStringLiteral("name"), QStringLiteral("sc"), ltBeginsWith, true);
         }, Screwdriver, 1},
        {"locate", [](TfmMaterials &list) { list.DoLocate(Screwdriver, 0); }, Screwdriver, 1},
        {"select all", [](TfmMaterials &list) { list.aSelectAll->trigger(); }, Gloves, 9},
    };
    for (const Case &c : cases) {
        TfmMaterials &list = openOn(0, 2);
        ASSERT_TRUE(list.IsLoading()) << c.name;
        c.act(list);
        // Checked without waiting: the action itself must have read the rest before it returned.
        EXPECT_FALSE(list.IsLoading()) << c.name;
        EXPECT_EQ(focusedId(list), c.focused) << c.name;
        EXPECT_EQ(list.SelectedGoodsIDs().size(), c.selected) << c.name;
        EXPECT_TRUE(messageTexts().isEmpty()) << c.name;
    }
}

TEST_F(GoodsListInParts, PriceColumnsShownWhileTheRestComesReadEveryRowWithPrices)
{
    TfmMaterials &list = openOn(0, 2);
    ASSERT_TRUE(list.IsLoading());
    // Shown in the middle of loading, when the first rows have already been read without prices.
    list.dbgMaterials->setColumnShown(QStringLiteral("colPT1"), true);
    list.dbgMaterials->WMNeedAdjust();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsLoading(); }));
    EXPECT_EQ(shownIds(list), allGoodsByName());
    ASSERT_TRUE(list.LocateRow(Hammer));
    // Hammer is fifth by name, beyond the first three rows, so this shows that the rows that came
    // later carry prices too.
    EXPECT_FALSE(list.cdsMaterials->fieldByName(u"prices")->asString().isEmpty());
}

} // namespace
