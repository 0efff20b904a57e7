// Stock rests, batches with the server's temporary reservations taken off,
// past sales and names, read through a real server by the data module's
// session and by another one.

#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/ServerMethods.h"
#include "core/rules/StockRests.h"
#include "core/session/LoginSession.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/SharedTestServer.h"

namespace {

// These ids tie the seed to the tests. The seed adds no row for warehouse 1 itself; the tests
// count on finding it under the name Main warehouse.
constexpr int StockRestsServerNut = 1;
constexpr int StockRestsServerBolt = 2;
constexpr int MainWarehouse = 1;
constexpr int SecondSupplier = 21;
constexpr int StockRestsServerBuyer = 22;

// Nuts: batch 101 of 10 from the first supplier at the main warehouse (4 sold,
// 1 reserved by an unposted sale), batch 102 of 5 with papers from the second
// supplier at the main warehouse, batch 103 of 7 from it at the cold store,
// and 3 expected at the main warehouse from a supplier order (106). Bolts
// never came in.
SeedBuilder knownRowsStockRestsServer()
{
    constexpr int FirstSupplier = 20;
    constexpr int ColdStore = 2;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goodsGroup(1, "Fasteners");
    // The article and the serials flag are set on the nut alone, so the name lookup test can tell
    // filled values from the bolt's defaults.
    seed.goods(StockRestsServerNut, "Nut", 1).with({{"artikul", "N-8"}, {"serials", 1}});
    seed.goods(StockRestsServerBolt, "Bolt");
    seed.warehouse(ColdStore, "Cold store");
    seed.supplier(FirstSupplier, "First Supplier");
    seed.supplier(SecondSupplier, "Second Supplier");
    seed.customer(StockRestsServerBuyer, "Buyer");

    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", FirstSupplier).with("num", "IN-1");
    // The arguments are the position id, its waybill, the goods, the amount and the price. The
    // position id of an incoming waybill is what the tests later call the batch.
    seed.position(101, 1, StockRestsServerNut, 10, 2);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-05 10:00", SecondSupplier).with("num", "IN-2");
    seed.position(102, 2, StockRestsServerNut, 5, 3);
    // Without an explicit wid a position belongs to the main warehouse. This one overrides it, so
    // a single waybill feeds two warehouses at the same moment, which gives the sorting tests a
    // tie in dates.
    seed.position(103, 2, StockRestsServerNut, 7, 3).with("wid", ColdStore);
    // Only batch 102 gets papers. Batch 101 has none, so the tests can check that its paper fields
    // stay null.
    seed.row("waybilldetap").with(
        {{"posid", 102}, {"gtd", "GTD-7"}, {"certnum", "CERT-1"}, {"producer", "Forge"}, {"certdate", "2023-12-01"}});
    seed.arrive(1);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-06 12:00", StockRestsServerBuyer).with("num", "OUT-3");
    seed.position(104, 3, StockRestsServerNut, 4, 5);
    // Takes 4 pieces of batch 101 for the sale position 104. With the reservation of 1 below, 10 -
    // 4 - 1 leaves 5 free.
    seed.issue(101, 104, 4);
    // A waybill with checked 0 is not posted. Its piece is reserved but not sold, so it lowers
    // what can be taken and yet appears neither in the past sales nor in the rest on a date.
    seed.waybill(4, SeedBuilder::Outgoing, "2024-03-07 09:00", StockRestsServerBuyer).with({{"num", "OUT-4"}, {"checked", 0}});
    seed.position(105, 4, StockRestsServerNut, 1, 5);
    seed.reserve(101, 105, 1);
    seed.waybill(5, SeedBuilder::SupplierOrder, "2024-03-08 09:00", FirstSupplier)
        .with({{"num", "ORD-5"}, {"checked", 0}});
    seed.position(106, 5, StockRestsServerNut, 3, 2);
    seed.expectFromOrder(5);
    return seed;
}

// Later than every seeded document, so a query up to this moment sees all of them.
const QDateTime endOfMarch(QDate(2024, 3, 31), QTime(23, 0));

// What a batch row offers.
struct Batch
{
    int posid;
    double amount;
    // Holds -1 when the table has no rsv column, which keeps a missing column apart from a batch
    // with nothing reserved.
    double rsv;
    // Compares the doubles exactly. That works because the amounts used here, such as 3.5 and 1.5,
    // have exact binary forms.
    bool operator==(const Batch &) const = default;
};

void PrintTo(const Batch &b, std::ostream *os)
{
    *os << "batch " << b.posid << ": " << b.amount << " free, " << b.rsv << " reserved";
}

// Builds the table a caller hands to GetMatRestsByKAorWID. The flag adds the fields the function
// can do without, so one helper serves both the full table and the smallest one allowed.
std::unique_ptr<TMemoryDataSet> batchTable(bool withOptionalFields)
{
    auto table = std::make_unique<TMemoryDataSet>();
    for (const char *name : {"docnum", "whname", "gtd", "certnum", "producer"})
        table->addField(QString::fromLatin1(name), TFieldType::String, 128);
    for (const char *name : {"matid", "wid", "posid", "currid", "postype"})
        table->addField(QString::fromLatin1(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "onvalue", "NDS", "Discount"})
        table->addField(QString::fromLatin1(name), TFieldType::Float);
    for (const char *name : {"docdate", "ondate", "certdate"})
        table->addField(QString::fromLatin1(name), TFieldType::DateTime);
    if (withOptionalFields) {
        table->addField(QStringLiteral("currname"), TFieldType::String, 16);
        table->addField(QStringLiteral("sn"), TFieldType::String, 128);
        table->addField(QStringLiteral("wtype"), TFieldType::Integer);
        table->addField(QStringLiteral("wbillid"), TFieldType::Integer);
        table->addField(QStringLiteral("rsv"), TFieldType::Float);
    }
    // Comes after every addField, so that the table is created with the full set of fields.
    table->createDataSet();
    return table;
}

// Walks the whole table and leaves the cursor behind the last row. A test that reads single fields
// afterwards has to locate its row first.
QList<Batch> batchesOf(TMemoryDataSet &table)
{
    QList<Batch> batches;
    // findField gives null for a field the table lacks, and the loop below relies on that to fill
    // in -1.
    const TField *rsv = table.findField(u"rsv");
    for (table.first(); !table.eof(); table.next())
        batches.append({table.fieldByName(u"posid")->asInteger(), table.fieldByName(u"amount")->asFloat(),
                        rsv ? rsv->asFloat() : -1});
    return batches;
}

QList<int> positionsOf(TMemoryDataSet &table)
{
    QList<int> positions;
    for (const Batch &batch : batchesOf(table))
        positions.append(batch.posid);
    return positions;
}

// One seeded server serves the whole suite, while each test gets two fresh sessions on it: the
// data module's own and another one. Two are needed because a temporary reservation may count
// differently for the session that made it and for the others.
class StockRestsServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(knownRowsStockRestsServer()); }
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        dataModule = dataModuleFor(*server);
        // A fatal failure here skips the test body, but TearDown still runs. That is why TearDown
        // checks both pointers before using them.
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        // The id is the server's answer to SetClientInfo, which the data module stores as soon as
        // it connects. A value above zero shows that this handler ran.
        ASSERT_GT(dataModule->ClientID(), 0);
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        // Reservations live on the server, which outlasts the test. Each session drops its own
        // while it is still connected; otherwise the next test would find smaller amounts than the
        // seed gives.
        if (other)
            other->callServer(ServerMethods::Rsv_Delete, {-1});
        if (dataModule && dataModule->SConnection().Connected())
            dataModule->SConnection().callServer(ServerMethods::Rsv_Delete, {-1});
        other.reset();
        // The data module refers to the session's connection and withdraws its global pointers in
        // its destructor, so it goes before the base class takes the runtime down.
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }
    // Adds a temporary reservation at the main warehouse; the server must answer a number above
    // zero. The assertion inside needs a void function, and when it fails it leaves only this
    // helper, not the calling test.
    static void reserve(TdnSocketConnection &session, int posid, int matid, bool visible, double amount)
    {
        ASSERT_GT(session.callServer(ServerMethods::Rsv_Add, {posid, matid, MainWarehouse, visible ? 1 : 0, amount})
                      .toInt(),
                  0);
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
};

TEST_F(StockRestsServer, TheBatchesOfAWarehouseAreWhatCanStillBeTaken)
{
    const auto batches = batchTable(true);
    GetMatRestsByKAorWID(own(), StockRestsServerNut, 0, MainWarehouse, endOfMarch, *batches, bsmArrival);
    // Batch 101 offers 10 - 4 sold - 1 reserved = 5. Batch 103 lies in the other warehouse, and
    // the 3 pieces still expected from the order (106) are not listed when a warehouse is given.
    EXPECT_EQ(batchesOf(*batches), (QList<Batch>{{101, 5, 1}, {102, 5, 0}}));
    // batchesOf has moved the cursor to the end, so the row has to be found again.
    ASSERT_TRUE(batches->locate(QStringLiteral("posid"), {102}));
    EXPECT_EQ(batches->fieldByName(u"docnum")->asString(), u"IN-2");
    EXPECT_EQ(batches->fieldByName(u"whname")->asString(), u"Main warehouse");
    EXPECT_EQ(batches->fieldByName(u"gtd")->asString(), u"GTD-7");
    EXPECT_EQ(batches->fieldByName(u"certnum")->asString(), u"CERT-1");
    EXPECT_EQ(batches->fieldByName(u"producer")->asString(), u"Forge");
    EXPECT_EQ(batches->fieldByName(u"certdate")->asDateTime().date(), QDate(2023, 12, 1));
    EXPECT_EQ(batches->fieldByName(u"ondate")->asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_EQ(batches->fieldByName(u"price")->asFloat(), 3);
    EXPECT_EQ(batches->fieldByName(u"currname")->asString(), u"UAH");
    EXPECT_EQ(batches->fieldByName(u"wtype")->asInteger(), 1);
    EXPECT_EQ(batches->fieldByName(u"wbillid")->asInteger(), 2);
    ASSERT_TRUE(batches->locate(QStringLiteral("posid"), {101}));
    // A batch without papers shows an empty date, not one carried over from another batch.
    EXPECT_TRUE(batches->fieldByName(u"certdate")->isNull());
}

TEST_F(StockRestsServer, ReservationsThatCountForThisClientAreTakenOffOnce)
{
    reserve(*other, 101, StockRestsServerNut, true, 2);
    reserve(own(), 102, StockRestsServerNut, false, 1);
    reserve(*other, 102, StockRestsServerNut, false, 1.5);
    // Names batch 101 but other goods. If it were counted for nuts, the batch would lose 3 more
    // and have nothing left.
    reserve(own(), 101, StockRestsServerBolt, true, 3);
    const auto batches = batchTable(true);
    GetMatRestsByKAorWID(own(), StockRestsServerNut, 0, MainWarehouse, endOfMarch, *batches, bsmArrival);
    // Batch 101 goes from 5 free to 3, and its reserved amount from 1 to 3. Batch 102 loses only
    // this session's 1; the other session's hidden 1.5 does not count here.
    EXPECT_EQ(batchesOf(*batches), (QList<Batch>{{101, 3, 3}, {102, 4, 1}}))
        << "another session's visible one and this session's invisible one; not another's invisible one";

    const auto seenElsewhere = batchTable(true);
    GetMatRestsByKAorWID(*other, StockRestsServerNut, 0, MainWarehouse, endOfMarch, *seenElsewhere, bsmArrival);
    // The same rows seen from the other side: batch 102 now loses the 1.5 that this session hid
    // itself, and 5 - 1.5 leaves 3.5.
    EXPECT_EQ(batchesOf(*seenElsewhere), (QList<Batch>{{101, 3, 3}, {102, 3.5, 1.5}}))
        << "the server counts each session's own invisible ones for it, whatever its connection";
}

TEST_F(StockRestsServer, ABatchReservedWhollyIsLeftOut)
{
    reserve(*other, 102, StockRestsServerNut, true, 5);
    const auto batches = batchTable(true);
    GetMatRestsByKAorWID(own(), StockRestsServerNut, 0, MainWarehouse, endOfMarch, *batches, bsmArrival);
    // 5 - 5 leaves nothing of batch 102, and the row is dropped rather than shown with an amount
    // of zero.
    EXPECT_EQ(batchesOf(*batches), (QList<Batch>{{101, 5, 1}}));
}

TEST_F(StockRestsServer, TheCallersTableNeedsOnlyTheBatchFields)
{
    reserve(*other, 101, StockRestsServerNut, true, 2);
    const auto batches = batchTable(false);
    GetMatRestsByKAorWID(own(), StockRestsServerNut, 0, MainWarehouse, endOfMarch, *batches, bsmArrival);
    // The reservation is still taken off, 5 - 2 = 3, although the table has no column to report it
    // in; the -1 stands for that missing column.
    EXPECT_EQ(batchesOf(*batches), (QList<Batch>{{101, 3, -1}, {102, 5, -1}}));
}

TEST_F(StockRestsServer, GoodsZeroOnlyEmptiesTheTable)
{
    const auto batches = batchTable(true);
    GetMatRestsByKAorWID(own(), StockRestsServerNut, 0, MainWarehouse, endOfMarch, *batches, bsmArrival);
    // Makes sure there was something to clear; without it the check for an empty table would prove
    // nothing.
    ASSERT_FALSE(batches->isEmpty());
    GetMatRestsByKAorWID(own(), 0, 0, MainWarehouse, endOfMarch, *batches, bsmArrival);
    EXPECT_TRUE(batches->isEmpty());
    // The table is emptied but stays open, so a caller can go on using it.
    EXPECT_TRUE(batches->isActive());
}

// An entID of 0 means no partner and a wid of -1 no particular warehouse. The positions are listed
// in the expected row order, not just as a set.
struct BatchListCase
{
    int entID;
    int wid;
    int sortMode;
    int chargeType;
    QList<int> positions;
};

void PrintTo(const BatchListCase &c, std::ostream *os)
{
    *os << "enterprise " << c.entID << ", warehouse " << c.wid << ", sort " << c.sortMode << ", charge type "
        << c.chargeType;
}

class BatchLists : public StockRestsServer, public ::testing::WithParamInterface<BatchListCase>
{};

TEST_P(BatchLists, SelectAndOrderTheBatches)
{
    const BatchListCase &c = GetParam();
    // The charge type is read from the profile, not passed as an argument, so it has to be set
    // before the call.
    Profile().ChargeType = c.chargeType;
    const auto batches = batchTable(true);
    GetMatRestsByKAorWID(own(), StockRestsServerNut, c.entID, c.wid, endOfMarch, *batches, c.sortMode);
    // Has to come before positionsOf, which moves the cursor through the table.
    EXPECT_EQ(batches->recNo(), 1) << "the cursor stands on the first row";
    EXPECT_EQ(positionsOf(*batches), c.positions);
}

// With neither partner nor warehouse the list also holds 106, the goods still on order. Batches
// 102 and 103 arrived at the same time and keep their order by position even when the dates run
// backwards. The charge type matters only for sort mode 2, where 1 turns 101, 102 into 102, 101;
// sorting by arrival ignores it.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchLists,
    ::testing::Values(BatchListCase{0, 2, bsmArrival, 0, {103}},
                      BatchListCase{SecondSupplier, -1, bsmArrival, 0, {102, 103}},
                      BatchListCase{SecondSupplier, MainWarehouse, bsmArrival, 0, {102}},
                      BatchListCase{0, -1, bsmArrival, 0, {101, 102, 103, 106}},
                      BatchListCase{0, -1, bsmArrivalDesc, 0, {106, 102, 103, 101}},
                      BatchListCase{0, MainWarehouse, 2, 0, {101, 102}},
                      BatchListCase{0, MainWarehouse, 2, 1, {102, 101}},
                      BatchListCase{0, MainWarehouse, bsmArrival, 1, {101, 102}}));

struct RestCase
{
    QDateTime date;
    double rest;
};

void PrintTo(const RestCase &c, std::ostream *os)
{
    *os << c.date.toString(Qt::ISODate).toStdString();
}

class RestsOnDates : public StockRestsServer, public ::testing::WithParamInterface<RestCase>
{};

// The rest covers both warehouses and leaves out reservations and expected goods: 10, then 10 + 5
// + 7 = 22, then 22 - 4 = 18.
TEST_P(RestsOnDates, CountWhatArrivedLessWhatWasIssued)
{
    EXPECT_EQ(GetMatRest(own(), StockRestsServerNut, GetParam().date), GetParam().rest);
}

// A document counts from its own minute on. On 6 March the rest is still 22 at 11:59 and falls to
// 18 at 12:00, the time of the sale.
INSTANTIATE_TEST_SUITE_P(Table, RestsOnDates,
                         ::testing::Values(RestCase{QDateTime(QDate(2024, 2, 29), QTime(12, 0)), 0},
                                           RestCase{QDateTime(QDate(2024, 3, 1), QTime(10, 0)), 10},
                                           RestCase{QDateTime(QDate(2024, 3, 5), QTime(12, 0)), 22},
                                           RestCase{QDateTime(QDate(2024, 3, 6), QTime(11, 59)), 22},
                                           RestCase{QDateTime(QDate(2024, 3, 6), QTime(12, 0)), 18},
                                           RestCase{endOfMarch, 18}));

TEST_F(StockRestsServer, SalesToAPartnerListTheBatchesSoldFrom)
{
    // The table gets its fields but no createDataSet call, unlike batchTable, so GetMatSelsByKA
    // has to open it.
    TMemoryDataSet sales;
    for (const char *name : {"docnum", "whname", "currname", "sn", "gtd", "producer", "certnum"})
        sales.addField(QString::fromLatin1(name), TFieldType::String, 128);
    for (const char *name : {"matid", "wid", "posid", "sourceid", "currid", "wbillid", "wtype", "cardid"})
        sales.addField(QString::fromLatin1(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "onvalue", "NDS", "Discount"})
        sales.addField(QString::fromLatin1(name), TFieldType::Float);
    for (const char *name : {"ondate", "certdate"})
        sales.addField(QString::fromLatin1(name), TFieldType::DateTime);
    GetMatSelsByKA(own(), StockRestsServerNut, StockRestsServerBuyer, sales);
    ASSERT_EQ(sales.recordCount(), 1) << "the unposted sale is no sale";
    sales.first();
    EXPECT_EQ(sales.fieldByName(u"docnum")->asString(), u"OUT-3");
    // posid is the position in the sale, while sourceid is the batch the goods came from.
    EXPECT_EQ(sales.fieldByName(u"posid")->asInteger(), 104);
    EXPECT_EQ(sales.fieldByName(u"sourceid")->asInteger(), 101);
    EXPECT_EQ(sales.fieldByName(u"amount")->asFloat(), 4);
    EXPECT_EQ(sales.fieldByName(u"price")->asFloat(), 5);
    EXPECT_EQ(sales.fieldByName(u"currname")->asString(), u"UAH");
    // The sign tells the direction: the batches from incoming waybills show 1 in this field.
    EXPECT_EQ(sales.fieldByName(u"wtype")->asInteger(), -1);
    EXPECT_TRUE(sales.fieldByName(u"gtd")->isNull());
    // Uses the filled table again, so this also checks that the earlier row is removed when
    // nothing was sold.
    GetMatSelsByKA(own(), StockRestsServerBolt, StockRestsServerBuyer, sales);
    EXPECT_TRUE(sales.isEmpty());
}

TEST_F(StockRestsServer, IdsTurnIntoGoodsAndNames)
{
    EXPECT_EQ(GetMatIdByPosId(own(), 104), StockRestsServerNut);
    // Unknown ids are no error in these lookups: they give 0 here and empty names below.
    EXPECT_EQ(GetMatIdByPosId(own(), 999), 0);
    const MatNames nut = MatName(own(), StockRestsServerNut);
    EXPECT_EQ(nut.name, u"Nut");
    EXPECT_EQ(nut.article, u"N-8");
    EXPECT_EQ(nut.measure, u"pc");
    EXPECT_EQ(nut.groupID, 1);
    EXPECT_TRUE(nut.serials);
    // Asked through the other session, so the lookup must work on the connection it is given
    // rather than on the data module's.
    const MatNames bolt = MatName(*other, StockRestsServerBolt);
    EXPECT_EQ(bolt.name, u"Bolt");
    EXPECT_EQ(bolt.groupID, 0);
    EXPECT_FALSE(bolt.serials);
    const MatNames unknown = MatName(own(), 99);
    EXPECT_TRUE(unknown.name.isEmpty());
    EXPECT_TRUE(unknown.measure.isEmpty());
    EXPECT_EQ(MatGrpName(own(), 1), u"Fasteners");
    EXPECT_TRUE(MatGrpName(own(), 99).isEmpty());
    EXPECT_EQ(WHName(own(), 2), u"Cold store");
    EXPECT_TRUE(WHName(own(), 99).isEmpty());
}

} // namespace
