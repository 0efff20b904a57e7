// The outgoing waybill's stock on a real server: reserving and freeing its
// positions, what other sessions see of it, and the waybill made from an
// account, a customer order or a pick list.

#include "testsupport/client/ClientConnections.h"

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/rules/DocPrompts.h"
#include "documents/rules/tests/ScriptedPrompts.h"
#include "documents/waybillout/stock/WaybillOutReservations.h"
#include "documents/waybillout/stock/WaybillOutSources.h"
#include "testsupport/client/AdminSessionFixture.h"

#include <QQueue>

namespace {

constexpr int MainWarehouse = 1;
constexpr int AmountDigits = -4;
constexpr int Supplier = 20;
constexpr int Buyer = 22;

enum Goods { Nut = 1, Bolt = 2, Washer = 3, Screw = 4, Pin = 5 };
// Has the same value as Nut. Services are seeded in a table of their own, so the two ids do not
// clash there, but a service mistaken for goods would be taken for nuts.
constexpr int Delivery = 1;

// Batches. Incoming waybill 1 (1 March): Nut 101 (5), Bolt 103 (10), Washer
// 105 (3), Pin 106 (4); incoming waybill 2 (2 March): Nut 102 (10), Pin 107
// (10); the pin batches carry serial numbers P-1 and P-2. Screw 601 is only
// expected from supplier order 6.
enum Batch { Nut1 = 101, Nut2 = 102, Bolt1 = 103, Washer1 = 105, Pin1 = 106, Pin2 = 107, ScrewExpected = 601 };

// Account 30 to the buyer: 301 Nut 4, reserved by the account on batch 102;
// 302 Bolt 5, of which 2 shipped by posted waybill 40 and 1 held by unposted
// waybill 41; 303 Washer 1, shipped whole by waybill 40; 304 Washer 9; service
// lines 310, delivery 1, and 311, delivery 2, held whole by waybill 41's service
// position 412. Customer order 50: 501 Nut 2, reserved by the order on
// batch 101; 502 Bolt 3, of which waybill 42 shipped 4; 503 Bolt 1.
// Unposted waybill 3 holds 3 of Nut batch 101 for its position 205.
constexpr int Account = 30;
constexpr int Order = 50;
constexpr int StoredSale = 205;

// Ties a shipping position to the source line it ships; the shipping position comes first. Goods
// only: service positions are linked through accoutsvcrel further down.
void link(SeedBuilder &seed, int posid, int accposid)
{
    seed.row("accoutposrel").with({{"posid", posid}, {"accposid", accposid}});
}

// The amounts are chosen so that little stock is free, and the tests count on the result. Nut 101
// has 5 - 2 - 3 = 0 and Nut 102 has 10 - 4 = 6 free; Bolt has 10 - 2 - 1 - 4 = 3, Washer 3 - 1 = 2
// and Pin 4 + 10 = 14. Changing one seeded amount changes the expectations of several tests.
SeedBuilder stockRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    for (const auto &[matid, name] : {std::pair{Nut, "Nut"}, {Bolt, "Bolt"}, {Washer, "Washer"}, {Screw, "Screw"},
                                      {Pin, "Pin"}})
        seed.goods(matid, QString::fromLatin1(name));
    seed.row("services").with({{"svcid", Delivery}, {"name", "Delivery"}, {"mid", 1}, {"price", 50}});
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(Nut1, 1, Nut, 5, 2);
    seed.position(Bolt1, 1, Bolt, 10, 3);
    seed.position(Washer1, 1, Washer, 3, 1);
    seed.position(Pin1, 1, Pin, 4, 1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-02 10:00", Supplier);
    seed.position(Nut2, 2, Nut, 10, 2);
    seed.position(Pin2, 2, Pin, 10, 1);
    seed.arrive(1);
    seed.arrive(2);
    seed.row("serials").with({{"sid", 1}, {"posid", Pin1}, {"serialno", "P-1"}});
    seed.row("serials").with({{"sid", 2}, {"posid", Pin2}, {"serialno", "P-2"}});
    // The supplier order is not posted, and its screws are expected stock instead of arrived
    // stock. That makes batch 601 the one CheckOrdered has to report.
    seed.waybill(6, SeedBuilder::SupplierOrder, "2024-03-05 10:00", Supplier).with("checked", 0);
    seed.position(ScrewExpected, 6, Screw, 10, 1);
    seed.expectFromOrder(6);

    seed.waybill(Account, SeedBuilder::Invoice, "2024-03-03 10:00", Buyer).with({{"checked", 0}, {"num", "A-7"}});
    seed.position(301, Account, Nut, 4, 25);
    seed.position(302, Account, Bolt, 5, 6);
    seed.position(303, Account, Washer, 1, 2);
    // The only line with a discount: a price of 2 after 10 per cent has the full price 2 / 90 *
    // 100, about 2.22. Its 9 washers also exceed the 2 that are free, so shipping it always meets
    // short stock.
    seed.position(304, Account, Washer, 9, 2).with("discount", 10);
    seed.row("waybillsvc").with({{"posid", 310}, {"wbillid", Account}, {"svcid", Delivery}, {"amount", 1},
                                 {"price", 50}, {"currid", 1}});
    seed.row("waybillsvc").with({{"posid", 311}, {"wbillid", Account}, {"svcid", Delivery}, {"amount", 2},
                                 {"price", 50}, {"currid", 1}});
    // The batch comes first, then the position that holds it, then the amount; issue takes its
    // arguments in the same order.
    seed.reserve(Nut2, 301, 4);
    seed.waybill(Order, SeedBuilder::CustomerOrder, "2024-03-03 11:00", Buyer).with({{"checked", 0}, {"num", "O-3"}});
    seed.position(501, Order, Nut, 2, 5);
    seed.position(502, Order, Bolt, 3, 6);
    seed.position(503, Order, Bolt, 1, 6);
    seed.reserve(Nut1, 501, 2);

    seed.waybill(40, SeedBuilder::Outgoing, "2024-03-04 10:00", Buyer);
    seed.position(401, 40, Bolt, 2, 6);
    seed.position(402, 40, Washer, 1, 2);
    seed.issue(Bolt1, 401, 2);
    seed.issue(Washer1, 402, 1);
    link(seed, 401, 302);
    link(seed, 402, 303);
    seed.waybill(41, SeedBuilder::Outgoing, "2024-03-04 11:00", Buyer).with("checked", 0);
    seed.position(411, 41, Bolt, 1, 6);
    seed.reserve(Bolt1, 411, 1);
    link(seed, 411, 302);
    seed.row("waybillsvc").with({{"posid", 412}, {"wbillid", 41}, {"svcid", Delivery}, {"amount", 2},
                                 {"price", 50}, {"currid", 1}});
    seed.row("accoutsvcrel").with({{"posid", 412}, {"accposid", 311}});
    seed.waybill(42, SeedBuilder::Outgoing, "2024-03-04 12:00", Buyer);
    seed.position(421, 42, Bolt, 4, 6);
    seed.issue(Bolt1, 421, 4);
    link(seed, 421, 502);

    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-03 12:00", Buyer).with("checked", 0);
    seed.position(StoredSale, 3, Nut, 3, 4);
    seed.reserve(Nut1, StoredSale, 3);
    // The viewer gets the right to view outgoing waybills, and the seed grants nothing else.
    // ProviderRight relies on this to tell the allowed providers from the refused ones.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmWaybillOut"), SeedBuilder::View);
    return seed;
}

// Runs `beforeClaim` once, after the first stock read and before any claim:
// another session takes the stock at that moment.
class PortWithRival : public ServerReservationPort
{
public:
    using ServerReservationPort::ServerReservationPort;
    // The batches are read before the rival runs, so the list returned is already out of date and
    // the ledger plans a claim on stock that may be gone.
    QList<FreeBatch> freeBatches(int matId, int wid) override
    {
        QList<FreeBatch> batches = ServerReservationPort::freeBatches(matId, wid);
        // The function is emptied before it is called, so a later read of the stock, or one made
        // from inside it, does not run the rival a second time.
        if (beforeClaim)
            std::exchange(beforeClaim, {})();
        return batches;
    }
    std::function<void()> beforeClaim;
};

// What a waybill dialog of one session holds of its stock.
struct WaybillStock
{
    explicit WaybillStock(TdnSocketConnection &connection)
        : port(connection), ledger(port, AmountDigits), reservations(doc, ledger, prompts, connection),
          sources(doc, mdAcc, reservations, connection)
    {
    }
    // The server is shared by the whole suite, so claims left behind would shorten the stock of
    // the next test. The destructor body runs while the port is still alive, which dropping the
    // claims needs.
    ~WaybillStock() { ledger.dropAll(); }

    // Writes the row directly, without NextPosID or UpdatePos. The test picks the id itself:
    // negative for a new position, StoredSale for one that is already stored on the server.
    void addGoods(int posid, int matid, double amount, const QString &name, int status = 0)
    {
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, {.posid = posid, .matid = matid, .wid = MainWarehouse, .amount = amount,
                                       .price = 10, .matname = name, .msrname = QStringLiteral("pc"),
                                       .postype = ptGoods, .status = status});
        doc.mdDet.post();
    }
    void addTurn(TMemoryDataSet &table, const BatchTurn &turn)
    {
        table.append();
        BatchTurnTable::write(table, turn);
        table.post();
    }
    QList<BatchTurn> turns() { return BatchTurnTable::readAll(doc.mdWMatTurn); }
    // Moves the cursor of mdDet to the position. When the id is not found the expectation fails
    // but the reading goes on, so the values returned are then those of whatever row is current.
    DocPos position(int posid)
    {
        EXPECT_TRUE(doc.mdDet.locate(QStringLiteral("posid"), {posid})) << "position " << posid;
        return DocPosTable::read(doc.mdDet);
    }
    QList<int> posids()
    {
        QList<int> ids;
        for (doc.mdDet.first(); !doc.mdDet.eof(); doc.mdDet.next())
            ids.append(doc.mdDet.fieldByName(u"posid")->asInteger());
        return ids;
    }

    // Members are built in this order and destroyed in reverse. The ledger needs the port, the
    // reservations need the document, the ledger and the prompts, and the sources need the
    // reservations, so each has to stand after what it refers to.
    DocModel doc;
    TMemoryDataSet mdAcc;
    ScriptedPrompts prompts;
    PortWithRival port;
    ReservationLedger ledger;
    WaybillOutReservations reservations;
    WaybillOutSources sources;
};

BatchTurn taken(int batch, int matid, int sourceid, double amount)
{
    return {.posid = batch, .matid = matid, .wid = MainWarehouse, .sourceid = sourceid, .amount = amount};
}

// Sums what the session behind the given port sees as free. Tests pass a port on the other
// connection to prove that a claim is visible outside the session that made it.
double freeOf(ServerReservationPort &port, int matid)
{
    double free = 0;
    for (const FreeBatch &batch : port.freeBatches(matid, MainWarehouse))
        free += batch.amount;
    return free;
}

class WaybillOutStock : public AdminSessionTest
{
protected:
    // The rows are seeded once for all tests of the suite, so a test must not leave stock taken
    // and may not count on what another test did.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        // A second session of the same user. Claims are told apart by session, so it can play the
        // rival that takes stock from the first.
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        waybill = std::make_unique<WaybillStock>(own());
    }
    void TearDown() override
    {
        // The order matters: the waybill gives up its claims while its connection still works, and
        // the base class closes up last. Resetting the waybill first also keeps its destructor
        // from running after the session has ended.
        waybill.reset();
        // The profile outlives the test, so the charge order changed by ReservingInChargeOrder has
        // to be put back for the tests that expect the oldest batch first.
        Profile().ChargeType = 0;
        // The rival ledgers claim through this connection and the tests do not drop those claims
        // themselves. The connection is null when SetUp stopped before the login.
        if (other)
            other->callServer(ServerMethods::Rsv_Delete, {-1});
        other.reset();
        AdminSessionTest::TearDown();
    }

    std::unique_ptr<TdnSocketConnection> other;
    std::unique_ptr<WaybillStock> waybill;
};

struct ChargeCase
{
    int chargeType;
    QList<BatchTurn> turns;
    QString serials;
};

BatchTurn takenWithSerial(int batch, int matid, int sourceid, double amount, const QString &serial)
{
    BatchTurn turn = taken(batch, matid, sourceid, amount);
    turn.SN = serial;
    return turn;
}

class ReservingInChargeOrder : public WaybillOutStock, public testing::WithParamInterface<ChargeCase>
{
};

TEST_P(ReservingInChargeOrder, TakesTheBatchesInOrderAndOthersSeeThemTaken)
{
    // Has to be set before the stock is built, because the constructor of the reservations reads
    // it. That is why this test makes a WaybillStock of its own instead of using the one from
    // SetUp.
    Profile().ChargeType = GetParam().chargeType;
    WaybillStock stock(own());
    stock.addGoods(-1, Pin, 10, QStringLiteral("Pin"));

    stock.reservations.aSetRsvExecute({-1});

    EXPECT_EQ(stock.prompts.shown, QStringList{QStringLiteral("Reserve the selected positions?")});
    EXPECT_EQ(stock.turns(), GetParam().turns);
    EXPECT_EQ(stock.position(-1).status, 1);
    EXPECT_EQ(stock.position(-1).sn, GetParam().serials);
    ServerReservationPort otherPort(*other);
    // 14 pins less the 10 reserved, whichever batch they came from.
    EXPECT_EQ(freeOf(otherPort, Pin), 4) << "the reservation counts for every session at once";
}

// With 0 the oldest batch goes first: all 4 of batch 106, then 6 of batch 107, and the position
// lists both serial numbers. With 1 the newest goes first, and batch 107 covers all 10 alone, so
// only its serial number appears.
INSTANTIATE_TEST_SUITE_P(
    Charge, ReservingInChargeOrder,
    testing::Values(ChargeCase{0,
                               {takenWithSerial(Pin1, Pin, -1, 4, QStringLiteral("P-1")),
                                takenWithSerial(Pin2, Pin, -1, 6, QStringLiteral("P-2"))},
                               QStringLiteral("P-1; P-2")},
                    ChargeCase{1, {takenWithSerial(Pin2, Pin, -1, 10, QStringLiteral("P-2"))}, QStringLiteral("P-2")}));

struct ShortCase
{
    const char *name;
    bool askPartial;
    QList<PartialAnswer> answers;
    bool reserved;
    double amount;
    QList<BatchTurn> turns;
    int questions;
};

class ShortStock : public WaybillOutStock, public testing::WithParamInterface<ShortCase>
{
};

TEST_P(ShortStock, IsCutOnlyWhenTheUserAgrees)
{
    const ShortCase &c = GetParam();
    waybill->addGoods(-1, Washer, 5, QStringLiteral("Washer"));
    for (const PartialAnswer answer : c.answers)
        waybill->prompts.partial.enqueue(answer);

    // Calls DoSetRsv directly, because the menu action goes through reserveSelected, which does
    // not allow the question about a partial amount.
    const bool reserved =
        waybill->reservations.DoSetRsv({-1, Washer, MainWarehouse, 5, QStringLiteral("Washer")}, c.askPartial, false);

    EXPECT_EQ(reserved, c.reserved);
    EXPECT_EQ(waybill->position(-1).amount, c.amount);
    // The status is 0 and not empty after a failure, since addGoods starts every position with it
    // and a short position is left as it was.
    EXPECT_EQ(waybill->position(-1).status, c.reserved ? std::optional<int>(1) : std::optional<int>(0));
    EXPECT_EQ(waybill->turns(), c.turns);
    EXPECT_EQ(waybill->prompts.shown.size(), c.questions);
    if (c.questions > 0) {
        EXPECT_EQ(waybill->prompts.shown.first(),
                  QStringLiteral("Only 2 of \"Washer\" is free in stock, and 5 is wanted. Take what there is?"));
    }
    if (!c.reserved)
        EXPECT_TRUE(waybill->ledger.rows().isEmpty()) << "nothing changed";
}

// Without askPartial the stock is simply short and no question appears. A no asks once and changes
// nothing; both kinds of yes cut 5 to the 2 that are free and take them from the one washer batch.
INSTANTIATE_TEST_SUITE_P(
    Answers, ShortStock,
    testing::Values(ShortCase{"NotAsked", false, {}, false, 5, {}, 0},
                    ShortCase{"No", true, {PartialAnswer::No}, false, 5, {}, 1},
                    ShortCase{"Yes", true, {PartialAnswer::Yes}, true, 2, {taken(Washer1, Washer, -1, 2)}, 1},
                    ShortCase{"YesForAll", true, {PartialAnswer::YesForAll}, true, 2, {taken(Washer1, Washer, -1, 2)},
                              1}),
    [](const testing::TestParamInfo<ShortCase> &info) { return std::string(info.param.name); });

TEST_F(WaybillOutStock, YesForAllCutsEveryLaterShortPositionWithoutAsking)
{
    waybill->addGoods(-1, Washer, 5, QStringLiteral("Washer"));
    waybill->addGoods(-2, Bolt, 9, QStringLiteral("Bolt"));
    waybill->prompts.partial.enqueue(PartialAnswer::YesForAll);

    ASSERT_TRUE(waybill->reservations.DoSetRsv({-1, Washer, MainWarehouse, 5, QStringLiteral("Washer")}, true, false));
    ASSERT_TRUE(waybill->reservations.DoSetRsv({-2, Bolt, MainWarehouse, 9, QStringLiteral("Bolt")}, true, false));

    EXPECT_EQ(waybill->prompts.shown.size(), 1);
    // 9 bolts are wanted and 3 are free. The earlier answer is applied without a second question,
    // so the single queued answer is enough for both positions.
    EXPECT_EQ(waybill->position(-2).amount, 3);
}

TEST_F(WaybillOutStock, AShortPositionOfSeveralIsReportedAndTheUserMayStop)
{
    waybill->addGoods(-1, Washer, 5, QStringLiteral("Washer"));
    waybill->addGoods(-2, Bolt, 1, QStringLiteral("Bolt"));
    // The answer to the question whether to go on after the washers failed.
    waybill->prompts.onError.enqueue(false);

    waybill->reservations.aSetRsvExecute({-1, -2});

    EXPECT_EQ(waybill->prompts.shown,
              QStringList({QStringLiteral("Reserve the selected positions?"),
                           QStringLiteral("The goods could not be reserved: <Washer>. "
                                          "Go on with the other positions?")}));
    EXPECT_EQ(waybill->position(-2).status, 0) << "the user stopped before it";
    // The second position gets no step because the user stopped before it, yet the progress is
    // still ended. The total of 2 counts the selected positions, not those tried.
    EXPECT_EQ(shell.progress, QStringList({QStringLiteral("begin Reserving positions... /2"),
                                           QStringLiteral("step Washer"), QStringLiteral("end")}));
}

TEST_F(WaybillOutStock, ACopyReservesWithoutAskingAndLeavesShortPositionsUnreserved)
{
    waybill->addGoods(-1, Washer, 5, QStringLiteral("Washer"));
    waybill->addGoods(-2, Bolt, 1, QStringLiteral("Bolt"));
    // Leaves out the question before reserving as well as the one after a short position, so the
    // run goes on to the bolts by itself. This differs from the test above, where the same
    // shortage stops it.
    waybill->reservations.Interactive = false;

    waybill->reservations.aSetRsvExecute({-1, -2});

    EXPECT_TRUE(waybill->prompts.shown.isEmpty());
    EXPECT_EQ(waybill->position(-1).status, 0);
    EXPECT_EQ(waybill->position(-2).status, 1);
}

TEST_F(WaybillOutStock, RemovingTheReservationFreesTheStockForEveryone)
{
    waybill->addGoods(-1, Pin, 6, QStringLiteral("Pin"));
    waybill->addGoods(-2, Bolt, 1, QStringLiteral("Bolt"));
    waybill->reservations.Interactive = false;
    waybill->reservations.aSetRsvExecute({-1, -2});
    ASSERT_EQ(waybill->position(-1).status, 1);

    waybill->reservations.aRemoveRsvExecute({-1});

    // The removal asks its question although Interactive is false. The reserving before it showed
    // nothing, so this is the only prompt in the list.
    EXPECT_EQ(waybill->prompts.shown,
              QStringList{QStringLiteral("Remove the reservation of the selected positions?")});
    EXPECT_EQ(waybill->position(-1).status, 0);
    EXPECT_EQ(waybill->turns(), QList<BatchTurn>{taken(Bolt1, Bolt, -2, 1)});
    EXPECT_EQ(waybill->position(-1).sn, QString());
    ServerReservationPort otherPort(*other);
    // All 14 pins are free again, both batches included. The bolts stay at 3 - 1 = 2, which shows
    // that only the chosen position was released.
    EXPECT_EQ(freeOf(otherPort, Pin), 14);
    EXPECT_EQ(freeOf(otherPort, Bolt), 2);
}

TEST_F(WaybillOutStock, ReservingAStoredPositionAgainUnchangedRegistersNothing)
{
    // The stored batch is put in both tables: the old one stands for what the server has stored
    // for the position, the other for what the document holds now. Together they describe a
    // waybill opened and not yet changed.
    waybill->addTurn(waybill->doc.mdWMatTurnOld, taken(Nut1, Nut, StoredSale, 3));
    waybill->addTurn(waybill->doc.mdWMatTurn, taken(Nut1, Nut, StoredSale, 3));
    waybill->addGoods(StoredSale, Nut, 3, QStringLiteral("Nut"), 1);
    waybill->prompts.yesNo.enqueue(true);
    waybill->prompts.yesNo.enqueue(true);

    waybill->reservations.aRemoveRsvExecute({StoredSale});
    ASSERT_EQ(waybill->ledger.rows().size(), 1) << "the stored batch is given back to this document only";
    // Batch 101 has nothing free for others, as 2 are held by the order and 3 by this position. It
    // can be taken again only because the document may use the 3 it gave back, and taking exactly
    // those cancels the ledger row.
    waybill->reservations.aSetRsvExecute({StoredSale});

    EXPECT_TRUE(waybill->ledger.rows().isEmpty());
    EXPECT_EQ(waybill->turns(), QList<BatchTurn>{taken(Nut1, Nut, StoredSale, 3)});
    EXPECT_EQ(waybill->position(StoredSale).status, 1);
}

TEST_F(WaybillOutStock, DeletingAPositionGivesItsStoredBatchesBackToThisDocument)
{
    waybill->addTurn(waybill->doc.mdWMatTurnOld, taken(Nut1, Nut, StoredSale, 3));
    waybill->addTurn(waybill->doc.mdWMatTurn, taken(Nut1, Nut, StoredSale, 3));
    waybill->addGoods(StoredSale, Nut, 3, QStringLiteral("Nut"), 1);
    waybill->addGoods(-1, Nut, 9, QStringLiteral("Nut"));
    // DelPos works on the current row, so the cursor has to be placed first; addGoods left it on
    // the second position.
    ASSERT_TRUE(waybill->doc.mdDet.locate(QStringLiteral("posid"), {StoredSale}));

    waybill->reservations.DelPos();

    EXPECT_EQ(waybill->posids(), QList<int>{-1});
    EXPECT_TRUE(waybill->turns().isEmpty());
    ASSERT_TRUE(waybill->reservations.DoSetRsv({-1, Nut, MainWarehouse, 9, QStringLiteral("Nut")}, false, true))
        << "the deleted position's 3 are free for this document";
    // The 9 nuts are covered only with the 3 given back: 3 from batch 101 and all 6 free ones of
    // batch 102. Without them the position would be short.
    EXPECT_EQ(waybill->turns(), QList<BatchTurn>({taken(Nut1, Nut, -1, 3), taken(Nut2, Nut, -1, 6)}));
}

TEST_F(WaybillOutStock, ASessionFindsTheLastUnitsReservedByAnotherAndIsToldSo)
{
    // Takes every free pin, so the other session finds 0 when it reads the stock. This is a plain
    // shortage, not a refused claim.
    waybill->addGoods(-1, Pin, 14, QStringLiteral("Pin"));
    waybill->reservations.aSetRsvExecute({-1});
    ASSERT_EQ(waybill->position(-1).status, 1);

    WaybillStock late(*other);
    late.addGoods(-1, Pin, 1, QStringLiteral("Pin"));
    late.reservations.aSetRsvExecute({-1});

    // The last prompt is checked because the question before reserving comes first. The text ends
    // after the name since short stock brings no reason from the server.
    EXPECT_EQ(late.prompts.shown.last(), QStringLiteral("The goods could not be reserved <Pin>. "));
    EXPECT_EQ(late.position(-1).status, 0);
    EXPECT_TRUE(late.turns().isEmpty());
}

TEST_F(WaybillOutStock, TwoSessionsClaimingTheLastUnitsAtOnceOneIsRefusedClearly)
{
    WaybillStock late(*other);
    late.addGoods(-1, Pin, 14, QStringLiteral("Pin"));
    waybill->addGoods(-1, Pin, 1, QStringLiteral("Pin"));
    // Both read all 14 free; this session claims one unit before the other claims.
    late.port.beforeClaim = [&] {
        // Keeps this session's own reserving silent while it runs inside the other one's stock
        // read. It takes 1 of batch 106, the oldest.
        waybill->reservations.Interactive = false;
        waybill->reservations.aSetRsvExecute({-1});
    };

    // Its list still shows 14 pins, enough for the 14 wanted, so it claims without a question.
    // Only 13 are left by then, and the server refuses.
    late.reservations.aSetRsvExecute({-1});

    ASSERT_EQ(waybill->position(-1).status, 1);
    const QString error = late.prompts.shown.last();
    // The text after the name is the server's own reason, which sets a refused claim apart from
    // short stock, where nothing follows.
    EXPECT_TRUE(error.startsWith(QStringLiteral("The goods could not be reserved <Pin>. Rsv_Add: ")))
        << error.toStdString();
    EXPECT_EQ(late.position(-1).status, 0);
    EXPECT_TRUE(late.turns().isEmpty());
    ServerReservationPort otherPort(*other);
    // 14 less the single pin of the first session. A claim that fails on one batch must not keep
    // what it may have taken of another.
    EXPECT_EQ(freeOf(otherPort, Pin), 13) << "nothing of the refused claim is held";
}

struct OrderedCase
{
    const char *name;
    QList<BatchTurn> turns;
    bool arrived;
    QString list;
};

class CheckOrdered : public WaybillOutStock, public testing::WithParamInterface<OrderedCase>
{
};

TEST_P(CheckOrdered, NamesThePositionsTakingGoodsNotArrivedYet)
{
    waybill->addGoods(-1, Nut, 2, QStringLiteral("Nut"));
    waybill->addGoods(-2, Screw, 2, QStringLiteral("Screw"));
    for (const BatchTurn &turn : GetParam().turns)
        waybill->addTurn(waybill->doc.mdWMatTurn, turn);

    QString list;
    EXPECT_EQ(waybill->reservations.CheckOrdered(list), GetParam().arrived);
    EXPECT_EQ(list, GetParam().list);
}

// In the third case two rows of 1 belong to one position of 2, so the name appears twice, each
// time with the full 2. Without batch rows nothing is outstanding and the result is true, even
// though two positions exist.
INSTANTIATE_TEST_SUITE_P(
    Batches, CheckOrdered,
    testing::Values(OrderedCase{"Arrived", {taken(Nut1, Nut, -1, 2)}, true, {}},
                    OrderedCase{"Expected", {taken(Nut1, Nut, -1, 2), taken(ScrewExpected, Screw, -2, 2)}, false,
                                QStringLiteral("Screw (2 pc) ")},
                    OrderedCase{"OncePerBatchRow",
                                {taken(ScrewExpected, Screw, -2, 1), taken(ScrewExpected, Screw, -2, 1)}, false,
                                QStringLiteral("Screw (2 pc) Screw (2 pc) ")},
                    OrderedCase{"None", {}, true, {}}),
    [](const testing::TestParamInfo<OrderedCase> &info) { return std::string(info.param.name); });

struct DatesCase
{
    const char *name;
    QDateTime docDate;
    QList<bool> answers;
    bool result;
    QDateTime dateAfter;
    int questions;
};

class CheckDatesIn : public WaybillOutStock, public testing::WithParamInterface<DatesCase>
{
};

// Lies between the two arrivals: two hours after incoming waybill 1 and a day before waybill 2. Of
// the three batches used only Nut 102 is late at this moment.
const QDateTime FirstOfMarchNoon(QDate(2024, 3, 1), QTime(12, 0));
// The exact arrival time of incoming waybill 2. Used as the document date it also shows that a
// batch arriving at that very moment is not late.
const QDateTime SecondArrival(QDate(2024, 3, 2), QTime(10, 0));

TEST_P(CheckDatesIn, OffersToMoveTheDocumentToTheLatestArrival)
{
    const DatesCase &c = GetParam();
    waybill->addGoods(-1, Nut, 7, QStringLiteral("Nut"));
    waybill->addGoods(-2, Pin, 1, QStringLiteral("Pin"));
    waybill->addTurn(waybill->doc.mdWMatTurn, taken(Nut1, Nut, -1, 2));
    waybill->addTurn(waybill->doc.mdWMatTurn, taken(Nut2, Nut, -1, 5));
    waybill->addTurn(waybill->doc.mdWMatTurn, taken(Pin1, Pin, -2, 1));
    for (const bool answer : c.answers)
        waybill->prompts.yesCancel.enqueue(answer);

    QDateTime date = c.docDate;
    EXPECT_EQ(waybill->reservations.CheckDatesIn(date), c.result);
    EXPECT_EQ(date, c.dateAfter);
    ASSERT_EQ(waybill->prompts.shown.size(), c.questions);
    if (c.questions > 0) {
        const QLocale locale;
        // The dates are formatted with the default locale, as the message has them, so the test
        // does not depend on the machine's settings. The second placeholder occurs twice and takes
        // the same date both times. The nut is named once, for its late batch only.
        EXPECT_EQ(waybill->prompts.shown.first(),
                  QStringLiteral("Some goods arrived after the document date %1:\r #1 Nut arrived on %2\r\rMove the "
                                 "document date to %2?")
                      .arg(locale.toString(FirstOfMarchNoon, QLocale::ShortFormat),
                           locale.toString(SecondArrival, QLocale::ShortFormat)));
    }
}

// Agreeing moves the date and returns true; cancelling returns false and leaves the date alone.
// When no batch is late the result is true without a question.
INSTANTIATE_TEST_SUITE_P(
    Dates, CheckDatesIn,
    testing::Values(DatesCase{"Yes", FirstOfMarchNoon, {true}, true, SecondArrival, 1},
                    DatesCase{"Cancel", FirstOfMarchNoon, {false}, false, FirstOfMarchNoon, 1},
                    DatesCase{"AllArrivedBefore", SecondArrival, {}, true, SecondArrival, 0}),
    [](const testing::TestParamInfo<DatesCase> &info) { return std::string(info.param.name); });

// A reservation turn of a source's line, as the source's batch rows list it.
BatchTurn held(int batch, int matid, int sourceid, double amount)
{
    BatchTurn turn = taken(batch, matid, sourceid, amount);
    turn.turntype = 2;
    return turn;
}

// The account and the order as the dialog reads them; the account's list of
// batch rows also holds a row of a line it does not ship.
SourceDocument account()
{
    return {.wbillid = Account, .kaid = Buyer, .num = QStringLiteral("A-7"), .currid = 1, .onvalue = 1,
            .turns = {held(Nut2, Nut, 301, 4), held(Nut1, Nut, 501, 2)}};
}

SourceDocument order()
{
    return {.wbillid = Order, .kaid = Buyer, .num = QStringLiteral("O-3"), .currid = 1, .onvalue = 1,
            .turns = {held(Nut1, Nut, 501, 2)}};
}

const QDateTime WorkingDate(QDate(2024, 3, 10), QTime(9, 0));

TEST_F(WaybillOutStock, FromAnAccountShipsWhatIsLeftOfEachLineWithItsReservedBatches)
{
    // Together the lines cover each outcome. 301 keeps its 4 with the account's batch; 302 has 2
    // left and is reserved anew; 303 has 1 - 1 = 0 left and is dropped; service 310 is untouched
    // and stays; service 311 has 2 - 2 = 0 left and is dropped.
    const WaybillOutSourceHeader header =
        waybill->sources.CreateByAccOut(account(), QStringLiteral("301,302,303"), QStringLiteral("310,311"),
                                        WorkingDate);

    EXPECT_EQ(header.accId, Account);
    EXPECT_EQ(header.orderId, 0);
    EXPECT_EQ(header.kaid, Buyer);
    EXPECT_EQ(header.reason, QStringLiteral("By account #A-7"));
    EXPECT_EQ(header.date, WorkingDate);
    EXPECT_FALSE(header.currencyFixed);
    EXPECT_TRUE(header.shippedPosExist) << "the washer line was shipped whole, service line 311 is held whole";
    // Service lines get their id negated in the document, which keeps them apart from goods
    // positions with the same number.
    EXPECT_EQ(waybill->posids(), QList<int>({301, 302, -310}));
    EXPECT_EQ(waybill->position(301).amount, 4);
    EXPECT_EQ(waybill->position(301).status, 1);
    EXPECT_EQ(waybill->position(302).amount, 2) << "5 less 2 shipped and 1 held by another waybill";
    EXPECT_EQ(waybill->position(302).status, 1);
    EXPECT_EQ(waybill->position(-310).postype, ptService);
    EXPECT_EQ(waybill->turns(), QList<BatchTurn>({held(Nut2, Nut, 301, 4), taken(Bolt1, Bolt, 302, 2)}));
    ASSERT_EQ(waybill->ledger.rows().size(), 1) << "only the bolts were reserved anew";
    // In a ledger row posid is the batch taken, while sourceid is the position it was taken for.
    EXPECT_EQ(waybill->ledger.rows().first().posid, Bolt1);
    EXPECT_EQ(waybill->doc.mdWMatTurnOld.recordCount(), 1) << "the account's own batch rows";
    // Still 2 after the bolts were reserved, because the figures are those read with the lines and
    // this waybill's own claims do not change them. An unknown position gives no value instead of
    // 0.
    EXPECT_EQ(WaybillOutSources::AccRestAmount(waybill->mdAcc, 302), 2);
    EXPECT_EQ(WaybillOutSources::AccRestAmount(waybill->mdAcc, 301), 4);
    EXPECT_EQ(WaybillOutSources::AccRestAmount(waybill->mdAcc, 999), std::nullopt);
}

TEST_F(WaybillOutStock, FromAnAccountTheLinesKeepTheirExtraTaxesOnTheNetSum)
{
    WaybillStock stock(own());
    // The rate and sum fields for taxes 1 and 2 have to be there before the source's rates are
    // written into the positions.
    stock.doc.addTaxFields({1, 2});
    SourceDocument source = account();
    // The account's line 301 is worth 100.00 without VAT.
    source.taxes = {{.posid = 301, .taxid = 1, .onvalue = 1}, {.posid = 301, .taxid = 2, .onvalue = 2}};

    stock.sources.CreateByAccOut(source, QStringLiteral("301"), {}, WorkingDate);

    ASSERT_TRUE(stock.doc.mdDet.locate(QStringLiteral("posid"), {301}));
    const auto field = [&](const QString &name) { return stock.doc.mdDet.fieldByName(name)->asFloat(); };
    // 4 nuts at 25 make 100. Both taxes are counted on that sum and not on one another, so 1 per
    // cent gives 1.00, 2 per cent gives 2.00 and the total is 103.00.
    EXPECT_EQ(field(DocPosTable::taxRateField(1)), 1);
    EXPECT_EQ(field(DocPosTable::taxSumField(1)), 1.00);
    EXPECT_EQ(field(DocPosTable::taxRateField(2)), 2);
    EXPECT_EQ(field(DocPosTable::taxSumField(2)), 2.00);
    EXPECT_EQ(field(QStringLiteral("sumwithnds")), 103.00) << "the position's sums count them";
}

TEST_F(WaybillOutStock, FromAnAccountALineWhoseStockAnotherSessionTookMeanwhileStaysUnreservedAndTheUserIsTold)
{
    ServerReservationPort rivalPort(*other);
    ReservationLedger rival(rivalPort, AmountDigits);
    // Takes all 3 free bolts after this waybill has read the stock and before it claims its 2. A
    // claim made earlier would lead to the question about a partial amount instead.
    waybill->port.beforeClaim = [&] { rival.claim(-1, Bolt1, Bolt, MainWarehouse, 3); };

    waybill->sources.CreateByAccOut(account(), QStringLiteral("302"), {}, WorkingDate);

    ASSERT_EQ(waybill->prompts.shown.size(), 1);
    EXPECT_TRUE(waybill->prompts.shown.first().startsWith(QStringLiteral("The goods could not be reserved <Bolt>. ")))
        << waybill->prompts.shown.first().toStdString();
    // A refused claim leaves the amount alone, so shipRemains does not see a zero and the line
    // stays in the waybill with status 0.
    EXPECT_EQ(waybill->posids(), QList<int>{302});
    EXPECT_EQ(waybill->position(302).status, 0);
    EXPECT_TRUE(waybill->ledger.rows().isEmpty());
}

struct AccountShortCase
{
    const char *name;
    PartialAnswer answer;
    QList<int> posids;
    std::optional<int> status;
};

class FromAnAccountShort : public WaybillOutStock, public testing::WithParamInterface<AccountShortCase>
{
};

TEST_P(FromAnAccountShort, AsksWhetherToTakeOnlyWhatIsInStock)
{
    waybill->prompts.partial.enqueue(GetParam().answer);

    waybill->sources.CreateByAccOut(account(), QStringLiteral("304"), {}, WorkingDate);

    EXPECT_EQ(waybill->prompts.shown,
              QStringList{QStringLiteral("Only 2 of \"Washer\" is free in stock, and 9 is wanted. "
                                         "Take what there is?")});
    EXPECT_EQ(waybill->posids(), GetParam().posids);
    if (!GetParam().posids.isEmpty()) {
        EXPECT_EQ(waybill->position(304).status, GetParam().status);
        // The full price is derived from the discounted 2 and is the same for both answers, since
        // neither the amount nor the reservation enters into it.
        EXPECT_DOUBLE_EQ(waybill->position(304).fullprice, 2.0 / 90 * 100);
    }
}

// A no keeps the line with its 9 unreserved; a yes cuts it to the 2 that are free and reserves
// them. In both cases the line stays.
INSTANTIATE_TEST_SUITE_P(Answers, FromAnAccountShort,
                         testing::Values(AccountShortCase{"No", PartialAnswer::No, {304}, 0},
                                         AccountShortCase{"Yes", PartialAnswer::Yes, {304}, 1}),
                         [](const testing::TestParamInfo<AccountShortCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(WaybillOutStock, FromAnAccountALineWhoseStockIsGoneDisappearsWhenCutToIt)
{
    waybill->prompts.partial.enqueue(PartialAnswer::Yes);
    ServerReservationPort rivalPort(*other);
    ReservationLedger rival(rivalPort, AmountDigits);
    // Claims the last 2 washers before the waybill reads the stock, so it finds 0 free. Agreeing
    // to take what there is cuts the line to 0, and shipRemains then removes it.
    rival.claim(-1, Washer1, Washer, MainWarehouse, 2);

    const WaybillOutSourceHeader header =
        waybill->sources.CreateByAccOut(account(), QStringLiteral("304"), {}, WorkingDate);

    EXPECT_TRUE(waybill->posids().isEmpty());
    EXPECT_FALSE(header.shippedPosExist) << "nothing of it was shipped";
}

TEST_F(WaybillOutStock, FromAnOrderDropsLinesWithNothingLeftAndNeverShipsANegativeAmount)
{
    const WaybillOutSourceHeader header =
        waybill->sources.CreateByOrderOut(order(), QStringLiteral("501,502,503"), {}, WorkingDate);

    EXPECT_EQ(header.orderId, Order);
    EXPECT_EQ(header.accId, 0);
    EXPECT_TRUE(header.currencyFixed);
    EXPECT_EQ(header.reason, QStringLiteral("By customer order #O-3"));
    EXPECT_TRUE(header.shippedPosExist);
    EXPECT_EQ(waybill->posids(), QList<int>({501, 503})) << "502 was shipped beyond its amount";
    EXPECT_EQ(waybill->position(501).status, 1);
    EXPECT_EQ(waybill->position(503).status, 0) << "an order's lines are not reserved anew";
    EXPECT_TRUE(waybill->ledger.rows().isEmpty());
}

TEST_F(WaybillOutStock, WithoutChosenLinesTheWaybillTakesOnlyTheSourcesHeader)
{
    const WaybillOutSourceHeader header = waybill->sources.CreateByAccOut(account(), {}, {}, WorkingDate);

    EXPECT_EQ(header.kaid, Buyer);
    EXPECT_TRUE(waybill->posids().isEmpty());
    // The account does list batch rows, but with no line loaded none of them belongs to the
    // waybill.
    EXPECT_TRUE(waybill->turns().isEmpty());
}

// An empty table with warehouse, full price and discount fields, which the table made from a pick
// list lacks. Calling FillMatsFromWMat with it takes the overload that reads a data set directly.
std::unique_ptr<TMemoryDataSet> pickList()
{
    auto picked = std::make_unique<TMemoryDataSet>();
    for (const char *name : {"name", "msrname", "artikul", "producer", "barcode", "whname"})
        picked->addField(QString::fromLatin1(name), TFieldType::String, 100);
    for (const char *name : {"matid", "wid", "ptypeid"})
        picked->addField(QString::fromLatin1(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "fullprice", "discount"})
        picked->addField(QString::fromLatin1(name), TFieldType::Float);
    picked->createDataSet();
    return picked;
}

// Price and full price are both 12 and the discount is left unset, so a test can tell that the
// full price was carried over.
void pick(TMemoryDataSet &list, int matid, const QString &name, double amount, int wid)
{
    list.append();
    list.fieldByName(u"matid")->setAsInteger(matid);
    list.fieldByName(u"name")->setAsString(name);
    list.fieldByName(u"amount")->setAsFloat(amount);
    list.fieldByName(u"price")->setAsFloat(12);
    list.fieldByName(u"fullprice")->setAsFloat(12);
    list.fieldByName(u"wid")->setAsInteger(wid);
    list.post();
}

TEST_F(WaybillOutStock, FromAPickListEachGoodsRowIsANewPositionReservedForEveryone)
{
    const auto picked = pickList();
    pick(*picked, Pin, QStringLiteral("Pin"), 3, MainWarehouse);
    // The first row has already taken 3 of the 14 pins, so only 11 are free for these 20. The rows
    // are reserved one after another in the order of the list.
    pick(*picked, Pin, QStringLiteral("Pin"), 20, MainWarehouse);
    const PickTarget target{.currid = 1, .currname = QStringLiteral("UAH"), .rate = 1.5, .nds = 20};

    waybill->sources.FillMatsFromWMat(*picked, false, target);

    EXPECT_EQ(waybill->posids(), QList<int>({-1, -2}));
    EXPECT_EQ(waybill->position(-1).status, 1);
    EXPECT_EQ(waybill->position(-1).onvalue, 1.5);
    EXPECT_EQ(waybill->position(-1).nds, 20);
    EXPECT_EQ(waybill->position(-2).status, 0) << "short stock leaves the position unreserved";
    EXPECT_TRUE(waybill->prompts.shown.isEmpty());
    // The fill switches the flag off while it runs. It has to be on again afterwards, or later
    // refusals would go unreported.
    EXPECT_TRUE(waybill->reservations.Interactive);
    ServerReservationPort otherPort(*other);
    // 14 - 3 = 11: the short position took nothing at all, not even the part that was free.
    EXPECT_EQ(freeOf(otherPort, Pin), 11);
}

TEST_F(WaybillOutStock, FromAPickListServicesTakeNoWarehouseAndNoReservation)
{
    const auto picked = pickList();
    pick(*picked, Delivery, QStringLiteral("Delivery"), 1, MainWarehouse);

    waybill->sources.FillMatsFromWMat(*picked, true, {.currid = 1, .currname = QStringLiteral("UAH"), .rate = 2});

    const DocPos service = waybill->position(-1);
    EXPECT_EQ(service.postype, ptService);
    // The picked row names the main warehouse, yet the service position has none.
    EXPECT_EQ(service.wid, 0);
    EXPECT_EQ(service.onvalue, 2);
    EXPECT_EQ(service.fullprice, 12);
    // Delivery and Nut share the id 1 and nuts are free, so a service treated as goods would leave
    // a row here.
    EXPECT_TRUE(waybill->ledger.rows().isEmpty());
}

// The values of the fields named, as numbers, of each row of a provider's answer.
QList<QList<double>> rowsOf(TdnClientDataSet &answer, const QStringList &fields)
{
    // Ids and amounts alike are read as doubles, so one row of mixed fields can be compared with a
    // plain list of numbers. The answer is left at its end afterwards.
    QList<QList<double>> rows;
    for (answer.first(); !answer.eof(); answer.next()) {
        QList<double> row;
        for (const QString &field : fields)
            row.append(answer.fieldByName(field)->asFloat());
        rows.append(row);
    }
    return rows;
}

const QStringList ShippingFields{QStringLiteral("posid"), QStringLiteral("accposid"), QStringLiteral("realposid"),
                                 QStringLiteral("accamount"), QStringLiteral("shippedamount"),
                                 QStringLiteral("rsvamount")};

TEST_F(WaybillOutStock, AStoredWaybillsPositionsNameTheLinesTheyShipAndWhatOthersTookOfThem)
{
    const auto goods = OpenProvider(own(), QStringLiteral("pWaybillDet_GetWBAcc"), {{QStringLiteral("wbillid"), 41}});
    EXPECT_EQ(rowsOf(*goods, ShippingFields), QList<QList<double>>({{411, 302, 411, 5, 2, 0}}))
        << "2 shipped by posted waybill 40; its own 1 is not counted";
    EXPECT_EQ(goods->fieldByName(u"matname")->asString(), QStringLiteral("Bolt"));

    const auto services =
        OpenProvider(own(), QStringLiteral("pWaybillSvc_GetWBAcc"), {{QStringLiteral("wbillid"), 41}});
    // The position id of a service comes negated, while the id in realposid does not.
    EXPECT_EQ(rowsOf(*services, ShippingFields), QList<QList<double>>({{-412, 311, 412, 2, 0, 0}}));
    EXPECT_EQ(services->fieldByName(u"postype")->asInteger(), ptService);
}

TEST_F(WaybillOutStock, StockPositionsCountTheTemporaryReservationsOfEverySessionThatSees)
{
    ServerReservationPort otherPort(*other);
    ReservationLedger rival(otherPort, AmountDigits);
    rival.claim(-1, Nut2, Nut, MainWarehouse, 1);

    const auto positions =
        OpenProvider(own(), QStringLiteral("pWaybillDet_GetPosEx"),
                     {{QStringLiteral("ondate"), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
                      {QStringLiteral("ids"), QStringLiteral("101,102")}});

    // Batch 101 has 2 held by the order and 3 by waybill 3, which makes 5. Batch 102 has 4 held by
    // the account and 1 claimed by the other session, also 5. Stored and temporary reservations
    // are thus added together.
    EXPECT_EQ(rowsOf(*positions, {QStringLiteral("posid"), QStringLiteral("matid"), QStringLiteral("remain"),
                                  QStringLiteral("rsv")}),
              QList<QList<double>>({{Nut1, Nut, 5, 5}, {Nut2, Nut, 10, 5}}))
        << "stored reservations of the order and waybill 3, and the other session's claim";
}

struct RightCase
{
    const char *provider;
    bool ofASource;  // it reads lines of the source :wbillid by the list ids
    bool allowed;
};

class ProviderRight : public WaybillOutStock, public testing::WithParamInterface<RightCase>
{
};

TEST_P(ProviderRight, OnlyUsersWithTheRightReadTheSources)
{
    const RightCase &c = GetParam();
    const auto read = [&](TdnSocketConnection &connection) {
        // The goods provider is opened without a document id, while the others are given waybill
        // 41. The rows that come back do not matter here, only whether opening fails.
        const bool goodsLines = QString::fromLatin1(c.provider) == QStringLiteral("pWaybillDet_GetAccPos");
        auto answer = ProviderDataSet(connection, QString::fromLatin1(c.provider),
                                      goodsLines ? ProviderParams{} : ProviderParams{{QStringLiteral("wbillid"), 41}});
        if (c.ofASource)
            answer->Macros().createParam(TFieldType::String, QStringLiteral("ids")).setValue(QStringLiteral("301"));
        answer->open();
    };
    // The administrator reads first, which shows that the request itself is well formed. A failure
    // for the viewer can then be put down to the right alone.
    ASSERT_NO_THROW(read(own()));
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    if (c.allowed)
        EXPECT_NO_THROW(read(*viewer));
    else
        EXPECT_ANY_THROW(read(*viewer));
}

// The first two read the lines of source documents and are closed to the viewer. The last two read
// what a waybill's own positions ship and are open to a user who may view outgoing waybills.
INSTANTIATE_TEST_SUITE_P(Providers, ProviderRight,
                         testing::Values(RightCase{"pWaybillDet_GetAccPos", true, false},
                                         RightCase{"pWaybillDet_GetSvc", true, false},
                                         RightCase{"pWaybillDet_GetWBAcc", false, true},
                                         RightCase{"pWaybillSvc_GetWBAcc", false, true}));

} // namespace
