// The stock view over a real server: what it lists for a node of the stock
// tree, the figures of each row with the temporary reservations that count
// for this client, the prices the server gives only to users who may see
// them, the footer, the detail pages of the current item, find, locate and
// the values the frame keeps between runs, and the band captions.

#include "catalog/stock/tests/WMatFixture.h"

#include "catalog/Register.h"
#include "kit/grid/GridBandHeader.h"
#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "common/TxLngManager.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/dnPageControl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the stock view over one seeded stock and compares its cells, footers and detail pages
// with figures that can be worked out from knownRows. A test of the view logs in first, then puts
// reservations, profile switches or stored registry values in place, and opens a node last,
// because opening is what picks them up. After that it reads the list through listed and cell, or
// the detail data sets directly. Moving to another row reads the details after a pause, so such
// checks wait, while a change of page can be checked at once.
constexpr int Nut = 1;
constexpr int Washer = 2;
constexpr int Bolt = 3;
constexpr int Enamel = 4;
constexpr int MainWarehouse = 1;
constexpr int ColdStore = 2;
constexpr int Fasteners = 10;
constexpr int Bolts = 11;
constexpr int Paint = 12;
constexpr int Retail = 1;
// The seed stores only the hash, while the login needs the words themselves, so both take them
// from here.
const QString ClerkPassword = QStringLiteral("clerk-secret");

// Nuts: 10 arrived at the main warehouse at 2 (batch 101; 4 sold, 1 reserved
// by an unposted sale, 3 more expected from a supplier order) and 7 at the
// cold store (102). Washers: 2 at the main warehouse at 1 (103), with a fixed
// retail price of 3.5. Bolts: 5 at the main warehouse at 4 (106), 2 more on
// the supply request, which every database has. Enamel was
// never in stock. Retail is 25 % over the purchase price. Nuts should never
// fall below 10. The clerk may work with the cold store only and may not see
// prices.
SeedBuilder knownRows()
{
    // The tests that filter by supplier or buyer repeat these ids as their own constants, so a
    // change here has to be made there too.
    constexpr int Supplier = 20;
    constexpr int Buyer = 21;
    constexpr int Clerk = 40;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goodsGroup(Fasteners, "Fasteners");
    seed.goodsGroup(Bolts, "Bolts", Fasteners);
    seed.goodsGroup(Paint, "Paint");
    // The minimum is compared with what is on hand and ordered less what is reserved: 10 - (6 + 3
    // - 1) gives the 2 expected as still needed.
    seed.goods(Nut, "Nut", Fasteners).with("minreserv", 10);
    seed.goods(Washer, "Washer", Fasteners);
    seed.goods(Bolt, "Bolt", Bolts);
    seed.goods(Enamel, "Enamel", Paint);
    seed.warehouse(ColdStore, "Cold store");
    seed.priceType(Retail, "Retail", 25);
    seed.fixedPrice(Washer, Retail, 3.5, 1);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Nut, 10, 2);
    // Without the "wid" value a position belongs to the main warehouse, as the other arrivals do.
    // This one makes the nut the item that tells one warehouse (6) from all of them (6 + 7 = 13).
    seed.position(102, 1, Nut, 7, 2).with("wid", ColdStore);
    seed.position(103, 1, Washer, 2, 1);
    seed.position(106, 1, Bolt, 5, 4);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-02 10:00", Buyer);
    seed.position(104, 2, Nut, 4, 5);
    // Takes the 4 sold nuts out of batch 101, leaving 6 of its 10; batch 102 is not touched.
    seed.issue(101, 104, 4);
    // An unposted sale does not lower the remainder. Its nut still counts among the 6 on hand and
    // shows up as reserved through the reserve call below.
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-03 10:00", Buyer).with("checked", 0);
    seed.position(105, 3, Nut, 1, 5);
    seed.reserve(101, 105, 1);
    seed.waybill(4, SeedBuilder::SupplierOrder, "2024-03-04 10:00", Supplier).with("checked", 0);
    seed.position(107, 4, Nut, 3, 2);
    seed.expectFromOrder(4);
    // Waybill -16 is the supply request and is not created here, since the database already has
    // it. Its 2 bolts are expected like those of an ordinary supplier order.
    seed.position(108, -16, Bolt, 2, 0);
    seed.expectFromOrder(-16);
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // Restricts the clerk to the cold store, where the nut is the one item in stock, so a list for
    // this user holds a single row.
    seed.allowWarehouses(Clerk, {ColdStore});
    return seed;
}

QString amount(double value)
{
    return QLocale().toString(value);
}

class StockView : public WMatTest
{
protected:
    // Runs once before the first test of the suite, so the tests share these rows. The twin is a
    // second database that holds the same ids, which lets a test see whether figures of one leak
    // into the other.
    static void SetUpTestSuite() { startSharedServerWithTwin(knownRows()); }

    // A warehouse node carries the negative of the warehouse id as its group id; positive ids are
    // goods groups and 0 is the root.
    static Node mainWarehouse() { return {.groupID = -MainWarehouse, .byWHouse = true, .frameWID = MainWarehouse}; }
};

TEST_F(StockView, ListsTheStockOfTheChosenWarehouseWithItsFigures)
{
    logInAsAdmin();
    TfmWMat &shown = open(mainWarehouse());
    EXPECT_EQ(listed(), (QList<int>{Bolt, Nut, Washer})) << "by name; enamel was never in stock";
    EXPECT_EQ(cell(Nut, "colName"), u" Nut");
    EXPECT_EQ(cell(Nut, "colRemain"), amount(6));
    EXPECT_EQ(cell(Nut, "colReserved"), amount(1));
    EXPECT_EQ(cell(Nut, "colFree"), amount(5));
    EXPECT_EQ(cell(Nut, "colOrdered"), amount(3));
    EXPECT_EQ(cell(Nut, "colOrdFree"), amount(3));
    EXPECT_EQ(cell(Nut, "colTRemain"), amount(9));
    EXPECT_EQ(cell(Nut, "colMinRsvNeeded"), amount(2)) << "6 on hand + 3 ordered - 1 reserved is 2 short of 10";
    EXPECT_EQ(cell(Washer, "colOrdFree"), QString()) << "nothing ordered";
    EXPECT_EQ(cell(Washer, "colMinRsvNeeded"), QString()) << "no minimum reserve";
    // The footer adds up the listed rows: 6 nuts, 2 washers and 5 bolts make 13, and with 1 nut
    // reserved 12 are free.
    EXPECT_EQ(shown.edTotal->text(), amount(13));
    EXPECT_EQ(shown.edReserved->text(), amount(1));
    EXPECT_EQ(shown.edFree->text(), amount(12));
    EXPECT_FALSE(shown.grdMain->isColumnShown(QStringLiteral("colNum"))) << "no position numbers by warehouse";
}

TEST_F(StockView, CountsTheTemporaryReservationsOfThisClientAtTheShownWarehouse)
{
    logInAsAdmin();
    // The flag before the amount tells whether other sessions see the reservation. Of the four,
    // the main warehouse list counts 1.5 nuts of this session and 0.5 washers of the other one;
    // with the nut reserved by the unposted sale that makes 2.5 and 0.5.
    reserve(own(), 101, Nut, MainWarehouse, false, 1.5);
    reserve(*other, 101, Nut, MainWarehouse, false, 3);
    reserve(*other, 102, Nut, ColdStore, true, 2);
    reserve(*other, 103, Washer, MainWarehouse, true, 0.5);
    TfmWMat &shown = open(mainWarehouse());
    EXPECT_EQ(cell(Nut, "colReserved"), amount(2.5))
        << "this session's invisible one counts; another's invisible one and one at the cold store do not";
    EXPECT_EQ(cell(Nut, "colFree"), amount(3.5));
    EXPECT_EQ(cell(Washer, "colReserved"), amount(0.5)) << "another session's visible one counts";
    EXPECT_EQ(shown.edReserved->text(), amount(3));
    // 13 on hand less the 3 reserved.
    EXPECT_EQ(shown.edFree->text(), amount(10));

    open({.groupID = Fasteners, .byWHouse = false});
    // 1 by the sale, 1.5 by this session and the visible 2 at the cold store make 4.5; the other
    // session's invisible 3 stay out here too.
    EXPECT_EQ(cell(Nut, "colReserved"), amount(4.5)) << "by group the reservations of every warehouse count";
}

TEST_F(StockView, EveryFigureCountsAReservationOfItsOwnDatabaseOnce)
{
    logInAsAdmin();
    const auto twin = twinSession();
    // The twin's reservations name the same batches, item and warehouses as rows of this database,
    // so a figure matched by those ids alone would take in the 4 and the 7 as well.
    reserve(*twin, 101, Nut, MainWarehouse, true, 4);
    reserve(*twin, 102, Nut, ColdStore, true, 7);
    reserve(*other, 101, Nut, MainWarehouse, true, 2);
    TfmWMat &shown = open({.groupID = 0, .byWHouse = false});
    EXPECT_EQ(cell(Nut, "colReserved"), amount(3)) << "1 by the unposted sale and 2 by the other session";
    // Without a warehouse the nut has 6 + 7 = 13, of which 3 are reserved.
    EXPECT_EQ(cell(Nut, "colFree"), amount(10));
    EXPECT_EQ(shown.edReserved->text(), amount(3));

    ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("MATID"), {Nut}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.CurrentMatID() == Nut; })) << "still " << shown.CurrentMatID();
    // The details follow a row change with a delay, so the test waits for the two warehouses that
    // hold nuts before it reads the figures.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.cdsWHouse->recordCount() == 2; }))
        << "still " << shown.cdsWHouse->recordCount();
    EXPECT_EQ(shown.edWHReserved->text(), amount(3));
    ASSERT_TRUE(shown.cdsWHouse->locate(QStringLiteral("WID"), {MainWarehouse}));
    EXPECT_DOUBLE_EQ(shown.cdsWHouse->fieldByName(u"reserved")->asFloat(), 3);
    ASSERT_TRUE(shown.cdsWHouse->locate(QStringLiteral("WID"), {ColdStore}));
    // All 3 are reserved at the main warehouse; the 7 reserved at the cold store belong to the
    // twin.
    EXPECT_DOUBLE_EQ(shown.cdsWHouse->fieldByName(u"reserved")->asFloat(), 0);

    shown.pcMain->setCurrentWidget(shown.tsPrice);
    ASSERT_TRUE(shown.cdsPrice->locate(QStringLiteral("POSID"), {101}));
    // recNo counts from 1 and grid rows from 0.
    const int batch = shown.cdsPrice->recNo() - 1;
    EXPECT_EQ(cellOf(*shown.grdPrice, batch, "colReserved"), amount(3));
    EXPECT_EQ(cellOf(*shown.grdPrice, batch, "colAmount"), amount(6)) << "6 left, 3 of them reserved";
}

// One opening of the view: the node, the switches in force and the ids expected in the order of
// their names. The name is printed when the case fails.
struct NodeCase
{
    const char *name;
    int groupID;
    bool byWHouse;
    bool groupsUnderWH;
    int frameWID;
    bool drillDown;
    bool showNull;
    QList<int> listed;
};

TEST_F(StockView, ListsWhatTheNodeAndTheSwitchesChoose)
{
    logInAsAdmin();
    // Holds for all the cases, and still enamel is expected only in the one that also stores
    // ShowEmptyPos as 1.
    Profile().WMatShowAll = true;
    const NodeCase cases[] = {
        {"the root by group", 0, false, false, 0, false, false, {Bolt, Nut, Washer}},
        {"a group", Fasteners, false, false, 0, false, false, {Nut, Washer}},
        {"a group with its subgroups", Fasteners, false, false, 0, true, false, {Bolt, Nut, Washer}},
        {"a group under a warehouse", Fasteners, true, true, ColdStore, false, false, {Nut}},
        {"the cold store", -ColdStore, true, false, ColdStore, false, false, {Nut}},
        {"every item of a group", Paint, false, false, 0, false, true, {Enamel}},
    };
    for (const NodeCase &c : cases) {
        // The values are given by position, so they depend on the order of the fields in Node.
        WMatTest::Node node{c.groupID, c.byWHouse, c.groupsUnderWH, c.frameWID, c.drillDown};
        // Written in each round, with 0 as well as 1, so that no case inherits the switch from the
        // one before; the frame takes it up when it opens.
        WriteToRegInt(QStringLiteral("Software\\Fenwald\\Dorna\\fmWMat"), QStringLiteral("ShowEmptyPos"),
                      c.showNull ? 1 : 0, RegRoot::HKCU);
        open(node);
        EXPECT_EQ(listed(), c.listed) << c.name;
    }
    // Reads the view left by the last case, so the case that lists enamel must stay at the end of
    // the table.
    EXPECT_EQ(cell(Enamel, "colRemain"), amount(0));
}

TEST_F(StockView, ReadsAgainForTheChosenSupplierAndTheRoot)
{
    constexpr int Supplier = 20;
    constexpr int Buyer = 21;
    logInAsAdmin();
    TfmWMat &shown = open(mainWarehouse());
    shown.DoRefresh(Buyer, 5);
    EXPECT_EQ(shown.lcbKAgent->KeyValue(), Buyer);
    // The buyer appears on sales only and no batch came from him, so the list is empty, although
    // the same goods are in stock.
    EXPECT_TRUE(listed().isEmpty()) << "the buyer supplied nothing";
    shown.DoRefresh(Supplier, 5);
    EXPECT_EQ(listed(), (QList<int>{Bolt, Nut, Washer}));

    shown.DoRefresh(0, 2);
    EXPECT_EQ(shown.FrameWID, 0);
    // The view was opened for the main warehouse with 6 nuts; going to the root drops that
    // warehouse and adds the 7 of the cold store.
    EXPECT_EQ(cell(Nut, "colRemain"), amount(13)) << "the root of the tree: every warehouse";
}

// The navigation window hides the view for another section's frame and shows
// it again for the stock root: the whole stock then, with what changed while
// it was hidden, and F5 reads again.
TEST_F(StockView, ShownAgainForTheRootItReadsEveryWarehouseAndWhatChangedMeanwhile)
{
    logInAsAdmin();
    TfmWMat &shown = open({.groupID = 0, .byWHouse = true});
    // The warehouse is set before its node is shown, and the 7 nuts prove that the view is
    // narrowed before it gets hidden.
    shown.SetWarehouseID(ColdStore);
    shown.DoLevelNode(-ColdStore, GeneratedNode::Warehouse, false);
    ASSERT_EQ(cell(Nut, "colRemain"), amount(7));

    shown.hide();
    shown.setActivated(false);
    // Made at the main warehouse while the view stands at the cold store, so it can show up only
    // if the view both widens to the root and reads again.
    reserve(own(), 101, Nut, MainWarehouse, false, 1.5);
    shown.DoRefresh(0, 0);
    shown.show();
    shown.DoFunctionNode(0, false);
    EXPECT_EQ(shown.FrameWID, 0);
    EXPECT_EQ(cell(Nut, "colRemain"), amount(13)) << "every warehouse";
    EXPECT_EQ(cell(Nut, "colReserved"), amount(2.5)) << "the reservation made while hidden";

    reserve(own(), 101, Nut, MainWarehouse, false, 0.5);
    shown.DoRefresh(0, 0);
    // The 0.5 comes on top of the 2.5 seen before. The view is visible now, so a plain refresh is
    // enough to bring it in.
    EXPECT_EQ(cell(Nut, "colReserved"), amount(3));
}

TEST_F(StockView, PositionNumbersShowByGroup)
{
    logInAsAdmin();
    TfmWMat &shown = open({.groupID = Fasteners, .byWHouse = false});
    EXPECT_TRUE(shown.grdMain->isColumnShown(QStringLiteral("colNum")));
    // The second row, counted from 0, bears the number 2.
    EXPECT_EQ(cellOf(*shown.grdMain, 1, "colNum"), u"2");
}

TEST_F(StockView, ShowsSellingPricesPerPriceType)
{
    logInAsAdmin();
    TfmWMat &shown = open(mainWarehouse());
    // The column of a price type is named after its id, which makes "colPT1" for Retail. The cells
    // below spell that name out and so rely on Retail being 1.
    const QString retail = QStringLiteral("colPT%1").arg(Retail);
    ASSERT_GE(shown.grdMain->sectionOf(retail), 0);
    EXPECT_EQ(shown.grdMain->columnCaption(retail), u"Retail");
    EXPECT_FALSE(shown.grdMain->isColumnShown(retail)) << "hidden until the user shows it";
    // The fixed price wins over the rule of the price type: 25 % over the washer's purchase price
    // of 1 would be 1.25. The nut has no fixed price and gets 2 * 1.25 = 2.50.
    EXPECT_EQ(cell(Washer, "colPT1"), QLocale().toString(3.5, 'f', 2)) << "its own fixed price";
    EXPECT_EQ(cell(Nut, "colPT1"), QLocale().toString(2.5, 'f', 2)) << "25 % over the purchase price of 2";
    EXPECT_EQ(cell(Bolt, "colAvgPrice"), amount(4));
}

TEST_F(StockView, PriceColumnsTakeTheirStoredWidthAndVisibility)
{
    logInAsAdmin();
    const QString key = QStringLiteral("Software\\Fenwald\\Dorna\\fmWMat\\colPT%1").arg(Retail);
    // Stored before open, which applies both values while the price columns are set up.
    WriteToRegInt(key, QStringLiteral("Visible"), 1, RegRoot::HKCU);
    WriteToRegInt(key, QStringLiteral("Width"), 123, RegRoot::HKCU);
    TfmWMat &shown = open(mainWarehouse());
    const QString retail = QStringLiteral("colPT%1").arg(Retail);
    EXPECT_TRUE(shown.grdMain->isColumnShown(retail));
    EXPECT_EQ(shown.grdMain->columnWidth(shown.grdMain->sectionOf(retail)), 123);

    shown.grdMain->setColumnShown(retail, false);
    // The layout is written back on this signal, so the test sends it itself after hiding the
    // column.
    emit shown.grdMain->needAdjust();
    // Starts at a value that is never stored here, so a read that leaves it alone cannot pass for
    // "hidden".
    int visible = -1;
    ASSERT_TRUE(ReadFromRegInt(key, QStringLiteral("Visible"), visible, RegRoot::HKCU));
    EXPECT_EQ(visible, 0) << "a change of the layout is written back";
    int width = 0;
    ASSERT_TRUE(ReadFromRegInt(key, QStringLiteral("Width"), width, RegRoot::HKCU));
    // Qt reports a hidden section as 0 wide; had that been stored, the column would not come back
    // at 123 below.
    EXPECT_EQ(width, 123) << "a hidden column keeps the width it was last shown at";

    TfmWMat &again = open(mainWarehouse());
    again.grdMain->setColumnShown(retail, true);
    EXPECT_EQ(again.grdMain->columnWidth(again.grdMain->sectionOf(retail)), 123);
}

TEST_F(StockView, APriceColumnWithoutAStoredWidthComesUpAtItsDefaultWidth)
{
    logInAsAdmin();
    const QString key = QStringLiteral("Software\\Fenwald\\Dorna\\fmWMat\\colPT%1").arg(Retail);
    WriteToRegInt(key, QStringLiteral("Visible"), 1, RegRoot::HKCU);
    // A stored width of 0 counts as no width, so the column falls back to 70 instead of being
    // shown but too narrow to see.
    WriteToRegInt(key, QStringLiteral("Width"), 0, RegRoot::HKCU);
    TfmWMat &shown = open(mainWarehouse());
    const QString retail = QStringLiteral("colPT%1").arg(Retail);
    EXPECT_EQ(shown.grdMain->columnWidth(shown.grdMain->sectionOf(retail)), 70);
}

// The main list's bands, left to right, as the band captions show them.
QList<int> bandsShown(const TfmWMat &frame)
{
    QList<int> bands;
    for (const GridBandHeader::Span &span : frame.hdrBands->Spans())
        bands.append(span.band);
    return bands;
}

TEST_F(StockView, EachBandIsCaptionedOverItsShownColumns)
{
    // The order has to match the band numbers of the main list, as these names are compared with
    // Span::band.
    enum { Goods, Remains, MinimumReserve, Ordered, RemainsWithOrdered };
    logInAsAdmin();
    TfmWMat &shown = open(mainWarehouse());
    GridView &grid = *shown.grdMain;
    EXPECT_EQ(bandsShown(shown), (QList<int>{Goods, Remains}));
    const QList<GridBandHeader::Span> spans = shown.hdrBands->Spans();
    const int nameSection = grid.sectionOf(QStringLiteral("colName"));
    EXPECT_EQ(spans[0].left, grid.header()->sectionViewportPosition(nameSection));
    EXPECT_EQ(spans[1].left, spans[0].left + spans[0].width) << "the bands meet";
    // The header's length leaves out hidden sections, so the last band must end exactly where the
    // shown columns do.
    EXPECT_EQ(spans[1].left + spans[1].width, grid.header()->length());

    const QString retail = QStringLiteral("colPT%1").arg(Retail);
    for (const char *column : {"colMinRsvNeeded", "colTRsv"})
        grid.setColumnShown(QLatin1StringView(column), true);
    grid.setColumnShown(retail, true);
    // Ordered is absent because none of its columns is shown; a band without a shown column gets
    // no caption.
    EXPECT_EQ(bandsShown(shown), (QList<int>{Goods, Remains, MinimumReserve, RemainsWithOrdered}))
        << "a price column stands in the goods band";

    grid.setColumnPosition(retail, int(grid.columnNames().size()) - 1);
    // A caption spans neighbouring columns of one band. With the price column at the far end the
    // goods band is split in two and is captioned twice.
    EXPECT_EQ(bandsShown(shown), (QList<int>{Goods, Remains, MinimumReserve, RemainsWithOrdered, Goods}))
        << "a column moved out of its band takes its caption along";
    EXPECT_EQ(shown.hdrBands->height(), grid.header()->height());
}

// One column alone under each of the three right-hand bands.
const char *const LoneBandColumns[]{"colMinRsvNeeded", "colOrdFree", "colTRsv"};

// The three right-hand bands, each over its lone column, show their whole captions.
void expectLoneBandsCaptionedWhole(const TfmWMat &shown)
{
    // In the order of the bands 2, 3 and 4, so the loop below finds the caption of a band at band
    // - 2.
    const QStringList captions{GetLangText(QStringLiteral("fmWMat"), QStringLiteral("MatReserv")),
                               GetLangText(QStringLiteral("fmWMat"), QStringLiteral("Ordered")),
                               GetLangText(QStringLiteral("fmWMat"), QStringLiteral("RemOrd"))};
    const QList<GridBandHeader::Span> spans = shown.hdrBands->Spans();
    ASSERT_EQ(spans.size(), 5);
    // The room the header leaves a caption between its margins, as it paints it.
    const int margins = 2 * shown.hdrBands->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, shown.hdrBands);
    for (int band = 2; band < 5; ++band) {
        const QString &caption = captions.at(band - 2);
        // elidedText returns the text unchanged only when it fits the width, so equality means
        // that nothing is cut off.
        EXPECT_EQ(shown.hdrBands->fontMetrics().elidedText(caption, Qt::ElideRight, spans.at(band).width - margins),
                  caption);
    }
}

TEST_F(StockView, ABandOfOneColumnIsWideEnoughForItsWholeCaptionInEachLanguage)
{
    logInAsAdmin();
    for (int language = 0; language < LangManager()->GetLngCount(); ++language) {
        // Set before open so that the view is built in this language; the length of the captions,
        // and so the width needed, changes with it.
        LangManager()->setActiveLngIndex(language);
        TfmWMat &shown = open(mainWarehouse());
        shown.SetCaptions();
        GridView &grid = *shown.grdMain;
        for (const char *column : LoneBandColumns) {
            grid.setColumnShown(QLatin1StringView(column), true);
            // Asks for 20 pixels after the column is shown. The check then measures the span that
            // results, which must have room for the caption whatever width was asked for.
            grid.header()->resizeSection(grid.sectionOf(QLatin1StringView(column)), 20);
        }
        expectLoneBandsCaptionedWhole(shown);
    }
}

TEST_F(StockView, AStoredLayoutOfNarrowColumnsStillShowsEachBandsWholeCaption)
{
    logInAsAdmin();
    for (int language = 0; language < LangManager()->GetLngCount(); ++language) {
        LangManager()->setActiveLngIndex(language);
        GridLayout stored;
        // The stored layout names just these three columns, all with position 0. The check still
        // expects five bands with these three last, so the columns it does not mention must stay
        // shown and in front.
        for (const char *column : LoneBandColumns)
            stored.columns.append({.name = QLatin1StringView(column), .position = 0, .width = 20, .visible = true});
        WriteGridLayout(QStringLiteral("Software\\Fenwald\\Dorna\\TfmWMat\\grdMain"), stored);
        TfmWMat &shown = open(mainWarehouse());
        // What the user sees: the window shown, its events handled.
        QCoreApplication::processEvents();
        // Makes sure that the stored layout was taken up at all before the widths are judged.
        ASSERT_TRUE(shown.grdMain->isColumnShown(QLatin1StringView(LoneBandColumns[0])));
        expectLoneBandsCaptionedWhole(shown);
    }
}

TEST_F(StockView, PricesAreWithheldFromAUserWithoutThePriceRight)
{
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    ASSERT_FALSE(Profile().ShowPrices);
    TfmWMat &shown = open({.groupID = 0, .byWHouse = false});
    EXPECT_EQ(listed(), QList<int>{Nut}) << "the clerk sees the cold store only";
    EXPECT_EQ(cell(Nut, "colRemain"), amount(7));
    // Looks at the field and not at the cell: a price hidden only in the grid would still have
    // reached the client.
    EXPECT_TRUE(shown.cdsView->fieldByName(u"AVGPRICE")->isNull()) << "the server sends no purchase price";
    EXPECT_TRUE(shown.cdsView->fieldByName(u"prices")->isNull()) << "nor the price rules";
    const QString na = GetLangText(QStringLiteral("Common"), QStringLiteral("NA"));
    EXPECT_EQ(cell(Nut, "colAvgPrice"), na);
    EXPECT_EQ(cell(Nut, "colPT1"), na);

    shown.pcMain->setCurrentWidget(shown.tsPrice);
    // Batch 101 lies in the main warehouse, which is closed to the clerk, so 102 is the one batch
    // left.
    ASSERT_EQ(shown.cdsPrice->recordCount(), 1);
    EXPECT_TRUE(shown.cdsPrice->fieldByName(u"PRICE")->isNull()) << "nor the purchase price of a batch";
    EXPECT_EQ(cellOf(*shown.grdPrice, 0, "colPrice"), na);
    EXPECT_EQ(cellOf(*shown.grdPrice, 0, "colNPrice"), na);
}

TEST_F(StockView, DetailPagesFollowTheCurrentItem)
{
    logInAsAdmin();
    TfmWMat &shown = open({.groupID = 0, .byWHouse = false});
    ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("MATID"), {Nut}));
    // The frame follows the data set's row through events, and its details come later still, hence
    // one wait for the item and more for the warehouses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.CurrentMatID() == Nut; })) << "still " << shown.CurrentMatID();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.cdsWHouse->isActive(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.cdsWHouse->recordCount() == 2; }))
        << "still " << shown.cdsWHouse->recordCount();
    EXPECT_EQ(cellOf(*shown.grdWHouse, 0, "colWHName"), u" Main warehouse");
    EXPECT_EQ(shown.edWHTotal->text(), amount(13));
    EXPECT_EQ(shown.edWHReserved->text(), amount(1));
    // The nut lies in two warehouses.
    EXPECT_FALSE(shown.SingleWH);

    shown.pcMain->setCurrentWidget(shown.tsPrice);
    // No wait is needed here: changing the page reads its data at once.
    ASSERT_TRUE(shown.cdsPrice->isActive());
    ASSERT_TRUE(shown.cdsPrice->locate(QStringLiteral("POSID"), {101}));
    const int batch = shown.cdsPrice->recNo() - 1;
    EXPECT_EQ(cellOf(*shown.grdPrice, batch, "colAmount"), amount(6)) << "6 left, 1 of them reserved";
    EXPECT_EQ(cellOf(*shown.grdPrice, batch, "colReserved"), amount(1));
    EXPECT_TRUE(shown.aGotoDoc->isEnabled());
    shown.aGotoDoc->trigger();
    EXPECT_TRUE(messages.isEmpty()) << "without a main window there is no journal to go to";

    shown.pcMain->setCurrentWidget(shown.tsOrdered);
    ASSERT_EQ(shown.cdsOrdered->recordCount(), 1);
    EXPECT_EQ(shown.cdsOrdered->fieldByName(u"POSID")->asInteger(), 107);
    EXPECT_EQ(cellOf(*shown.grdOrdered, 0, "colAmount"), amount(3));

    ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("MATID"), {Washer}));
    // The washer stands between the nut and the bolt for a reason: both of those have one ordered
    // row, so going straight to the bolt would satisfy a wait for one row before anything was read
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.cdsOrdered->recordCount() == 0; }))
        << "still " << shown.cdsOrdered->recordCount();

    ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("MATID"), {Bolt}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.cdsOrdered->recordCount() == 1; }))
        << "still " << shown.cdsOrdered->recordCount();
    EXPECT_EQ(cellOf(*shown.grdOrdered, 0, "colDocNum"), GetLangText(QStringLiteral("fmOrders"), QStringLiteral("Temp")))
        << "the supply request";
    EXPECT_EQ(cellOf(*shown.grdOrdered, 0, "colDate"), QString());
    EXPECT_EQ(cellOf(*shown.grdOrdered, 0, "colAmount"), amount(2));
}

TEST_F(StockView, QuickRowChangesReadTheDetailsOnceForTheLastRow)
{
    logInAsAdmin();
    TfmWMat &shown = open({.groupID = 0, .byWHouse = false});
    // Lets the reading that belongs to the opening finish first, so that the spy counts only what
    // the row changes cause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.cdsWHouse->isActive(); }));
    QSignalSpy reads(shown.cdsWHouse.get(), &TDataSet::afterOpen);
    // The four moves follow each other without handling events, and the last one ends on the nut
    // again.
    for (const int matid : {Nut, Washer, Bolt, Nut})
        ASSERT_TRUE(shown.cdsView->locate(QStringLiteral("MATID"), {matid}));
    // Has to be longer than the frame's pause before it reads the details, and long enough for a
    // second, unwanted reading to show itself.
    QTest::qWait(600);
    EXPECT_EQ(reads.count(), 1);
    EXPECT_EQ(shown.cdsWHouse->params().paramByName(u"matid").value().toInt(), Nut);
}

TEST_F(StockView, FindFiltersTheListAndTellsTheHostWhenNothingIsFound)
{
    logInAsAdmin();
    Profile().FilterOnSearch = true;
    TfmWMat &shown = open({.groupID = 0, .byWHouse = false});
    QSignalSpy failed(&shown, &TfmBaseRef::WMSearchFailed);
    // The lower-case "wa" finds "Washer", so the search ignores case. With FilterOnSearch on, the
    // other rows leave the list as well.
    shown.DoFind(QStringLiteral("MATNAME"), QStringLiteral("wa"), ltBeginsWith, true);
    EXPECT_EQ(listed(), QList<int>{Washer});
    EXPECT_EQ(shown.CurrentMatID(), Washer);
    shown.DoFind(QStringLiteral("MATNAME"), QStringLiteral("zz"), ltBeginsWith, true);
    // One signal in all, so the successful search before it sent none.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(listed(), (QList<int>{Bolt, Nut, Washer})) << "the filter goes when nothing is found";
}

TEST_F(StockView, LocateSaysWhatItCannotFind)
{
    logInAsAdmin();
    TfmWMat &shown = open({.groupID = 0, .byWHouse = false});
    // The item exists but batch 999 does not: the view goes to the nut, opens the batches page and
    // reports the missing batch.
    shown.DoLocate(Nut, 999);
    EXPECT_EQ(shown.CurrentMatID(), Nut);
    EXPECT_EQ(shown.pcMain->currentWidget(), shown.tsPrice) << "the batches page stays open";
    shown.DoLocate(Bolt, 106);
    EXPECT_EQ(shown.cdsPrice->fieldByName(u"POSID")->asInteger(), 106);
    shown.DoLocate(Enamel, 0);
    // Two messages for three calls: the missing batch, then enamel, which is not in the list.
    // Finding the bolt with batch 106 in between says nothing.
    EXPECT_EQ(messageTexts(), (QStringList{GetLangText(QStringLiteral("fmWMat"), QStringLiteral("PosNotFound")),
                                           GetLangText(QStringLiteral("fmWMat"), QStringLiteral("MatNotFoundEx"))}));
    EXPECT_EQ(shown.CurrentMatID(), Bolt) << "the current row stays";
}

TEST_F(StockView, KeepsItsSwitchesAndPageButNotAPickersPage)
{
    logInAsAdmin();
    TfmWMat &first = open({.groupID = 0, .byWHouse = false});
    first.aShowNull->trigger();
    first.pcMain->setCurrentWidget(first.tsOrdered);
    // Closing is what stores the switch and the page, so both must be set before it.
    first.DoClose();
    TfmWMat &second = open({.groupID = 0, .byWHouse = false});
    EXPECT_TRUE(second.aShowNull->isChecked());
    EXPECT_EQ(second.pcMain->currentWidget(), second.tsOrdered);

    frame = std::make_unique<TfmWMat>();
    // Set before DoOpen, which makes this frame a picker from the start. It is closed on the
    // warehouses page, and a stored page would show that in the third view.
    frame->PickMode = true;
    frame->setConnection(&own());
    frame->DoOpen(QVariant());
    frame->pcMain->setCurrentWidget(frame->tsWHouse);
    frame->DoClose();
    TfmWMat &third = open({.groupID = 0, .byWHouse = false});
    EXPECT_EQ(third.pcMain->currentWidget(), third.tsOrdered) << "a picker leaves the stored page alone";
}

// Needs no server or login, so it stands outside the fixture: it checks that the view can be made
// by its name alone.
TEST(StockViewForms, TheCatalogueRegistersTheStockView)
{
    FormRegistry forms;
    RegisterCatalogForms(forms);
    const FormInfo *info = forms.find(QStringLiteral("TfmWMat"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FrameKind(), fkStock);
    const std::unique_ptr<TdnBaseFrame> frame = forms.create<TdnBaseFrame>(QStringLiteral("TfmWMat"));
    // A host reaches the view through these interfaces after creating it as a plain base frame.
    // Should create give nothing, the cast gives null and the check fails without a crash.
    EXPECT_NE(dynamic_cast<IStockTreeFrame *>(frame.get()), nullptr);
    EXPECT_NE(dynamic_cast<IStockPickFrame *>(frame.get()), nullptr);
}

} // namespace
