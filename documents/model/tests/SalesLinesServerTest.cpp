// The lines of a sales document on a real server: their further taxes saved
// and read back in a foreign currency, two sessions after the last units of
// the stock, and the lines made from a list of stock positions.

#include "testsupport/client/ClientConnections.h"

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "documents/model/DocModel.h"
#include "documents/model/LineReservations.h"
#include "documents/model/StockPositions.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/rules/tests/ScriptedPrompts.h"
#include "documents/save/BatchTurnRows.h"
#include "documents/save/PositionRows.h"
#include "testsupport/client/AdminSessionFixture.h"

#include <functional>

namespace salesLinesOnServer {

constexpr int Store = 1;
constexpr int Digits = -4;
constexpr int Buyer = 22;
constexpr int Euro = 2;
constexpr int Excise = 3;
constexpr int EcoFee = 4;
enum Goods { Nut = 1, Bolt = 2 };
// Nuts came in two batches, 3 on 1 March and 2 on 2 March; four bolts came
// on 1 March and are all held by unposted waybill 3's line 301.
constexpr int OldNuts = 101;
constexpr int NewNuts = 102;
constexpr int UsedUpBolts = 103;
// Customer order 5 holds line 501; account 10 is in euros at 2.5.
constexpr int OrderLine = 501;
constexpr int Account = 10;
const QDateTime AccountDate(QDate(2024, 3, 10), QTime(12, 0));

SeedBuilder salesRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.currency(Euro, "Euro", "EUR");
    seed.rate(Euro, "2024-01-01", 2.5);
    seed.measure(1, "piece", "pc");
    seed.tax(Excise, "Excise", 5);
    seed.tax(EcoFee, "Eco fee", 1);
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.supplier(20, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(OldNuts, 1, Nut, 3, 2);
    seed.position(UsedUpBolts, 1, Bolt, 4, 3);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-02 10:00", 20);
    seed.position(NewNuts, 2, Nut, 2, 2);
    seed.arrive(1);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-03 10:00", Buyer).with("checked", 0);
    seed.position(301, 3, Bolt, 4, 5);
    seed.reserve(UsedUpBolts, 301, 4);
    seed.waybill(5, SeedBuilder::CustomerOrder, "2024-03-04 10:00", Buyer).with("checked", 0);
    seed.position(OrderLine, 5, Nut, 1, 6);
    seed.waybill(Account, SeedBuilder::Invoice, "2024-03-10 12:00", Buyer)
        .with({{"checked", 0}, {"currid", Euro}, {"onvalue", 2.5}});
    return seed;
}

// A sales document's model in euros at 2.5, with the two further taxes.
void prepare(DocModel &doc)
{
    doc.Header = {AccountDate, Euro, 1, 2.5};
    doc.addTaxFields({Excise, EcoFee});
}

DocPos nutLine(int posid, double amount, double price)
{
    DocPos pos;
    pos.posid = posid;
    pos.matid = Nut;
    pos.wid = Store;
    pos.amount = amount;
    pos.price = price;
    pos.nds = 18;
    pos.onvalue = 2.5;
    pos.currid = Euro;
    pos.ondate = AccountDate;
    pos.matname = QStringLiteral("Nut");
    pos.status = 0;
    return pos;
}

void append(DocModel &doc, const DocPos &pos)
{
    doc.mdDet.append();
    DocPosTable::write(doc.mdDet, pos);
    doc.UpdatePos();
}

// A port whose first stock read lets `rival` run right after it, as another
// session reserving between this one's read and its claim.
class PortWithRival : public ServerReservationPort
{
public:
    using ServerReservationPort::ServerReservationPort;
    std::function<void()> rival;

    QList<FreeBatch> freeBatches(int matId, int wid) override
    {
        const QList<FreeBatch> batches = ServerReservationPort::freeBatches(matId, wid);
        if (const std::function<void()> run = std::exchange(rival, {}))
            run();
        return batches;
    }
};

class SalesLinesOnServer : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(salesRows()); }
    void TearDown() override
    {
        if (dataModule && own().Connected())
            own().callServer(ServerMethods::Rsv_Delete, {-1});
        AdminSessionTest::TearDown();
    }
    int count(const QString &sql) { return adminRows(own(), sql).value(0).value(0).toInt(); }
    // The temporary reservations every session holds, as pSysRsv_List lists them.
    int reservationsOnServer()
    {
        return int(OpenProvider(own(), QStringLiteral("pSysRsv_List"))->recordCount());
    }
};

// What hangs on a new line (its taxes, papers, serial number and batch) is
// stored under the id the line is stored with, and goes with it.
TEST_F(SalesLinesOnServer, FurtherTaxesOfALineInACurrencyAreReadBackAsTheyWereSaved)
{
    DocModel doc;
    prepare(doc);
    // 2 at 47.20 euros with 18% VAT: 236.00 in the base currency, 200.00 without VAT.
    DocPos newLine = nutLine(-1, 2, 47.2);
    newLine.producer = QStringLiteral("Acme");
    newLine.sn = QStringLiteral("SN-7");
    append(doc, newLine);
    doc.setLineTaxRates({{Excise, 5}, {EcoFee, 0}});
    ASSERT_EQ(doc.lineTaxes(), (LineTaxes{{Excise, {5, 10}}}));

    PositionRows rows;
    rows.addGoods(GoodsRow::ofLine(doc, Digits));
    rows.takeKeys(own());
    const int stored = rows.goodsId(0);
    TrStart(own());
    rows.send(own(), Account);
    BatchTurnRows::send(own(), {{.posid = OldNuts, .matid = Nut, .wid = Store, .sourceid = -1, .amount = 2}},
                        {{-1, stored}}, 2, AccountDate, Digits);
    ASSERT_TRUE(TrCommit(own(), false, true));
    const QString ofLine = QStringLiteral("select count(*) from %1 where %2 = ") + QString::number(stored);
    const auto countOf = [&](const char *table, const char *key) {
        return count(ofLine.arg(QString::fromLatin1(table), QString::fromLatin1(key)));
    };
    EXPECT_EQ(countOf("waybilldettaxes", "posid"), 1) << "a rate of 0 stores nothing";
    EXPECT_EQ(countOf("waybilldetap", "posid"), 1);
    EXPECT_EQ(countOf("serials", "posid"), 1);
    EXPECT_EQ(countOf("wmatturn", "sourceid"), 1);

    DocModel reloaded;
    prepare(reloaded);
    DocPos line = DocPosTable::read(doc.mdDet);
    line.posid = stored;
    append(reloaded, line);
    LoadLineTaxes(own(), reloaded, Account);
    EXPECT_EQ(reloaded.lineTaxes(), doc.lineTaxes());
    EXPECT_DOUBLE_EQ(reloaded.mdDet.fieldByName(u"sumwithnds")->asFloat(), 246);

    ExecuteProvider(own(), QStringLiteral("pWaybillDet_Del"), {{QStringLiteral("wbillid"), Account}});
    for (const auto &[table, key] : {std::pair{"waybilldettaxes", "posid"}, std::pair{"waybilldetap", "posid"},
                                     std::pair{"serials", "posid"}, std::pair{"wmatturn", "sourceid"}})
        EXPECT_EQ(countOf(table, key), 0) << table;
}

// Both sessions read all five nuts free; the other takes one of the newer
// batch before this one claims its five: this one is refused whole, its line
// is as it was and it holds nothing on the server.
TEST_F(SalesLinesOnServer, TwoSessionsAfterTheLastUnitsOneIsRefusedAndHoldsNothing)
{
    const std::unique_ptr<TdnSocketConnection> other =
        logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    ServerReservationPort otherPort(*other);
    ReservationLedger otherLedger(otherPort, Digits);
    DocModel otherDoc;
    ScriptedPrompts prompts;
    LineReservations otherLines(otherDoc, otherLedger, prompts);
    append(otherDoc, nutLine(-1, 1, 10));

    PortWithRival port(own());
    ReservationLedger ledger(port, Digits);
    DocModel doc;
    LineReservations lines(doc, ledger, prompts);
    append(doc, nutLine(-1, 5, 10));
    const DocPos before = DocPosTable::read(doc.mdDet);
    port.rival = [&] {
        ASSERT_TRUE(otherLines.DoSetRsv({-1, Nut, Store, 1, {}}));
        // Oldest first: the other session's unit comes from the batch of 1 March.
    };

    try {
        lines.DoSetRsv({-1, Nut, Store, 5, {}});
        ADD_FAILURE() << "the claim of five nuts was not refused";
    } catch (const ReservationRefused &refusal) {
        EXPECT_TRUE(QString::fromUtf8(refusal.what()).contains(QStringLiteral("less than"))) << refusal.what();
    }

    doc.mdDet.first();
    EXPECT_EQ(DocPosTable::read(doc.mdDet), before);
    EXPECT_EQ(doc.mdWMatTurn.recordCount(), 0);
    EXPECT_TRUE(ledger.rows().isEmpty());
    EXPECT_EQ(reservationsOnServer(), 1) << "only the other session's unit is held";
    EXPECT_TRUE(ledger.reserveLine({-1, Nut, Store, 4, {}}).reserved) << "what is left can still be taken";
    // Planned again, the line's new reservations replace its old ones on the server.
    ASSERT_TRUE(ledger.reserveLine({-1, Nut, Store, 3, {}}).reserved);
    double held = 0;
    for (const TmpRsv &row : ledger.rows())
        held += row.amount;
    EXPECT_DOUBLE_EQ(held, 3);
    EXPECT_EQ(reservationsOnServer(), 1 + ledger.rows().size());
    otherLedger.dropAll();
}

// Lines made from a list of positions: a used-up batch and a line of a
// customer order give none, the free batch gives a line reserved on it.
TEST_F(SalesLinesOnServer, ListedPositionsGiveLinesOnlyOfStockWithSomethingFree)
{
    ServerReservationPort port(own());
    ReservationLedger ledger(port, Digits);
    DocModel doc;
    prepare(doc);
    const QString ids = QStringLiteral("%1,%2,%3").arg(OrderLine).arg(UsedUpBolts).arg(NewNuts);

    const StockPositionsResult added =
        AddStockPositions(own(), doc, ledger, ids, 0, Digits, [](const DocPos &) { return 12.0; });

    EXPECT_EQ(added.added, 1);
    EXPECT_EQ(added.notStock, QStringList({QStringLiteral("Nut")}));
    EXPECT_EQ(added.nothingFree.size(), 2);
    ASSERT_EQ(doc.mdDet.recordCount(), 1);
    doc.mdDet.first();
    const DocPos line = DocPosTable::read(doc.mdDet);
    EXPECT_EQ(line.matid, Nut);
    EXPECT_EQ(line.amount, 2);
    EXPECT_EQ(line.status, 1);
    const QList<BatchTurn> turns = BatchTurnTable::readAll(doc.mdWMatTurn);
    ASSERT_EQ(turns.size(), 1);
    EXPECT_EQ(turns.first().posid, NewNuts);
    EXPECT_EQ(reservationsOnServer(), 1);
    ledger.dropAll();
}

} // namespace salesLinesOnServer
