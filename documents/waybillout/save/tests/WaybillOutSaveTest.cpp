// The save of an outgoing waybill on a real server: what it stores posted and
// unposted, what follows a change of posting, date, partner, contract and
// payment, the warranty card, a save the database refuses and its retry, two
// sessions after the last unit of a batch, a clerk without the post right, a
// waybill shipping a customer order, and the check of ordered batches.

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/waybillout/save/WaybillOutSave.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Given to the ledger and to the save alike, so that both round amounts the same way.
constexpr int AmountDigits = -4;
constexpr int MainWarehouse = 1;
constexpr int Supplier = 20;
constexpr int Buyer = 22;
constexpr int OtherBuyer = 23;
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Gear = 3;
constexpr int Widget = 4;
constexpr int Screw = 5;
constexpr int Delivery = 1;
constexpr int EcoTax = 1;
// Nuts and bolts, ten of each, and one gear arrived on 1 March; five widgets
// are only expected from a supplier order; ten screws are for the refused save.
constexpr int NutBatch = 101;
constexpr int BoltBatch = 102;
constexpr int LastGear = 103;
constexpr int ExpectedWidgets = 104;
constexpr int ScrewBatch = 105;
// A customer order holds two bolts for line 501.
constexpr int CustomerOrder = 5;
constexpr int OrderLine = 501;

// The stock here is shared by the whole suite. The tests store six of the ten nuts, and eight of
// the ten bolts counting the two of the customer order; the one gear is for the test of two
// sessions. A new test that ships more than what is left would make others fail.
SeedBuilder stockRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.tax(EcoTax, "Eco", 1);
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.goods(Gear, "Gear");
    seed.goods(Widget, "Widget");
    seed.goods(Screw, "Screw");
    seed.row("services").with({{"svcid", Delivery}, {"name", "Delivery"}, {"mid", 1}, {"price", 10}});
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.customer(OtherBuyer, "Other buyer");
    seed.cashDesk(1, "Till");
    seed.contract("C-1", SeedBuilder::CustomerContract, "2024-01-01", Buyer).with("summ", 1000);
    seed.contract("C-2", SeedBuilder::CustomerContract, "2024-01-01", Buyer).with("summ", 1000);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(NutBatch, 1, Nut, 10, 2);
    seed.position(BoltBatch, 1, Bolt, 10, 3);
    seed.position(LastGear, 1, Gear, 1, 5);
    seed.position(ScrewBatch, 1, Screw, 10, 1);
    // Covers the batches of waybill 1. Those of waybill 2 go through expectFromOrder instead,
    // which is what the check of ordered batches needs.
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::SupplierOrder, "2024-03-02 10:00", Supplier).with("checked", 0);
    seed.position(ExpectedWidgets, 2, Widget, 5, 1);
    seed.expectFromOrder(2);
    // Seeded unposted, so a "1" found later in its checked column comes from the save that ships
    // it.
    seed.waybill(CustomerOrder, SeedBuilder::CustomerOrder, "2024-03-05 10:00", Buyer).with("checked", 0);
    seed.position(OrderLine, CustomerOrder, Bolt, 2, 6);
    seed.reserve(BoltBatch, OrderLine, 2);
    // A clerk who may write outgoing waybills but not post them.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmWaybillOut"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(TestServer::ViewerId, {MainWarehouse});
    return seed;
}

// A line of the dialog: goods from one batch, or a service.
struct Line
{
    int matid = 0;
    double amount = 0;
    double price = 0;
    int batch = 0;  // 0: a service
    QString sn{};
    std::optional<int> warrantyperiod{};
    // The rate written to the line's EcoTax field; 0 for a line without the tax.
    double ecoTax = 0;
};

// One dialog's data on its own connection: its values, model and ledger.
struct Dialog
{
    explicit Dialog(std::unique_ptr<TdnSocketConnection> conn)
        : connection(std::move(conn)), port(*connection), ledger(port, AmountDigits)
    {
        // Comes before the first row is added, because add() writes to the tax rate field this
        // creates.
        model.addTaxFields({EcoTax});
        values.num = QStringLiteral("W-1");
        values.ondate = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
        values.kaid = Buyer;
        values.currid = 1;
        // A new waybill saved without this flag would store its header but none of its lines.
        values.PosModified = true;
        model.Header = {values.ondate, 1, 1, 1};
    }

    // Adds the line to mdDet and, for goods, a matching row to mdWMatTurn. The two are tied by
    // pos.posid, which the turn carries as its sourceid. A service has batch 0 and ends without a
    // turn.
    void add(const Line &line)
    {
        DocPos pos;
        pos.posid = model.NextPosID();
        pos.matid = line.matid;
        pos.wid = MainWarehouse;
        pos.amount = line.amount;
        pos.price = line.price;
        pos.onvalue = 1;
        pos.currid = 1;
        pos.ondate = values.ondate;
        pos.postype = line.batch == 0 ? ptService : ptGoods;
        pos.matname = QStringLiteral("Goods %1").arg(line.matid);
        pos.msrname = QStringLiteral("pc");
        pos.sn = line.sn;
        pos.warrantyperiod = line.warrantyperiod;
        // The type goes with the period: both are set or both are empty.
        pos.warrantyperiodtype = line.warrantyperiod ? std::optional<int>(1) : std::nullopt;
        model.mdDet.append();
        DocPosTable::write(model.mdDet, pos);
        model.mdDet.fieldByName(DocPosTable::taxRateField(EcoTax))->setAsFloat(line.ecoTax);
        model.mdDet.post();
        // The sums grow with each line added, so a test that fills the tables by hand must set
        // them itself.
        values.SummAll += line.amount * line.price;
        values.SummCurr = values.SummAll;
        if (line.batch == 0)
            return;
        model.mdWMatTurn.append();
        // The turn starts as type 2, a reservation; after a posted save committed turns it into
        // -1.
        BatchTurnTable::write(model.mdWMatTurn, {line.batch, line.matid, MainWarehouse, 2, pos.posid, line.amount});
        model.mdWMatTurn.post();
    }
    // Sets the amount of the first position and of its batch row.
    void setFirstAmount(double amount)
    {
        // Takes the first row of both tables as belonging together, which holds when the first
        // line added was goods.
        for (TDataSet *table : {static_cast<TDataSet *>(&model.mdDet), static_cast<TDataSet *>(&model.mdWMatTurn)}) {
            table->first();
            table->edit();
            table->fieldByName(u"amount")->setAsFloat(amount);
            table->post();
        }
    }
    // Each call builds a new WaybillOutSave, so no ids or rows are left over from the last one.
    // What passes from save to save is in the values, the model and the ledger.
    void save() { WaybillOutSave(*connection, values, model, ledger, AmountDigits).save(); }

    // Declared before port and ledger because port is built on the connection and ledger on port;
    // members are built in this order and destroyed in reverse.
    std::unique_ptr<TdnSocketConnection> connection;
    ServerReservationPort port;
    ReservationLedger ledger;
    DocModel model;
    WaybillOutValues values;
};

// Takes the model by non-const reference because reading moves the table's cursor, which is left
// at the end.
QList<DocPos> positionsOf(DocModel &model)
{
    QList<DocPos> rows;
    for (model.mdDet.first(); !model.mdDet.eof(); model.mdDet.next())
        rows.append(DocPosTable::read(model.mdDet));
    return rows;
}

QList<BatchTurn> turnsOf(TDataSet &table)
{
    QList<BatchTurn> rows;
    for (table.first(); !table.eof(); table.next())
        rows.append(BatchTurnTable::read(table));
    return rows;
}

class WaybillOutSaving : public SharedTestServer
{
protected:
    // Runs once for the suite, so what one test stores is still there for the next. The tests
    // therefore use waybill numbers of their own and compare balances with those read at their
    // start.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }
    void SetUp() override { admin = newConnection(); }

    static std::unique_ptr<TdnSocketConnection> newConnection()
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    // Without a connection given, the dialog logs in on a new one as administrator, so two dialogs
    // are two sessions on the server.
    std::unique_ptr<Dialog> newDialog(const QString &num, std::unique_ptr<TdnSocketConnection> connection = {})
    {
        auto dialog = std::make_unique<Dialog>(connection ? std::move(connection) : newConnection());
        dialog->values.num = num;
        return dialog;
    }

    // Asks over the fixture's own connection, not the dialog's, so the checks look at the database
    // from outside the session that saved.
    QList<QStringList> rows(const QString &sql)
    {
        return adminRows(*admin, sql);
    }
    // QList::value gives a default for a missing index, so a query without rows yields an empty
    // string here and 0 in count().
    QString value(const QString &sql) { return rows(sql).value(0).value(0); }
    int count(const QString &sql) { return value(sql).toInt(); }
    // The default date lies after the waybills the tests store, so it takes in all of them.
    double balanceOf(int kaid, const QString &at = QStringLiteral("2030-01-01"))
    {
        return value(QStringLiteral("select saldo from sp_ka_saldo(%1, '%2')").arg(kaid).arg(at)).toDouble();
    }
    // Kind, batch and amount of each stock turn of the waybill, by batch.
    QList<QStringList> turnsOfWaybill(int wbillid)
    {
        // The cast makes an amount compare as "2" whatever its decimals, so the tests that use
        // this ship whole units. Services do not appear, as the join goes through waybilldet.
        return rows(QStringLiteral("select t.turntype, t.posid, cast(t.amount as integer), t.ondate from wmatturn t "
                                   "join waybilldet d on d.posid = t.sourceid where d.wbillid = %1 order by t.posid")
                        .arg(wbillid));
    }
    int contractId(const QString &num)
    {
        return value(QStringLiteral("select docid from contracts where num = '%1'").arg(num)).toInt();
    }

    std::unique_ptr<TdnSocketConnection> admin;
};

// Covers a first save from both sides: the rows in the database, and the dialog's tables, flag and
// ledger after committed.
TEST_F(WaybillOutSaving, ANewUnpostedWaybillReservesItsBatchesAndShowsWhatItStored)
{
    auto dialog = newDialog(QStringLiteral("U-1"));
    // The service added next stands between the two goods, so the bolt is the third row but the
    // second goods line. A mix-up of the two ways of counting would give it the wrong stored id.
    dialog->add({Nut, 2, 4, NutBatch, QStringLiteral("SN-1"), {}, 1});
    dialog->add({Delivery, 1, 10});
    dialog->add({Bolt, 3, 5, BoltBatch});
    // A reservation of the dialog itself, which must be gone after the save.
    dialog->ledger.claim(-1, NutBatch, Nut, MainWarehouse, 2);
    // The window that opened the dialog holds a reservation of its own.
    ServerReservationPort opener(*dialog->connection);
    opener.Rsv_Add(BoltBatch, Bolt, MainWarehouse, true, 1);
    dialog->save();

    const int wbillid = dialog->values.ID;
    ASSERT_GT(wbillid, 0);
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(wbillid)), "0");
    EXPECT_EQ(turnsOfWaybill(wbillid),
              (QList<QStringList>{{"2", "101", "2", "2024-03-10T12:00:00.000"}, {"2", "102", "3", "2024-03-10T12:00:00.000"}}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillsvc where wbillid = %1").arg(wbillid)), 1);
    // Only the nut has a serial number and a tax rate, so the join gives exactly one row.
    EXPECT_EQ(rows(QStringLiteral("select s.serialno, t.taxid from serials s join waybilldet d on d.posid = s.posid "
                                  "join waybilldettaxes t on t.posid = d.posid where d.wbillid = %1")
                       .arg(wbillid)),
              (QList<QStringList>{{"SN-1", "1"}}));
    EXPECT_FALSE(dialog->values.PosModified);
    EXPECT_TRUE(dialog->ledger.rows().isEmpty());
    auto reservations = OpenProvider(*dialog->connection, QStringLiteral("pSysRsv_List"));
    ASSERT_EQ(reservations->recordCount(), 1) << "the opener's stays";
    EXPECT_EQ(reservations->fieldByName(u"posid")->asInteger(), BoltBatch);
    // Releases the bolt the opener still holds, so that it does not burden the stock shared with
    // other tests.
    opener.dropAll();
    const QList<BatchTurn> turns = turnsOf(dialog->model.mdWMatTurn);
    // The rows kept as loaded must equal the current ones, since the next save starts from them.
    EXPECT_EQ(turnsOf(dialog->model.mdWMatTurnOld), turns);
    for (const DocPos &pos : positionsOf(dialog->model)) {
        EXPECT_EQ(pos.posid, pos.realposid);
        // One turn for each goods line shows that the turns were moved to the stored ids together
        // with the positions.
        if (pos.postype == ptGoods)
            EXPECT_EQ(std::count_if(turns.begin(), turns.end(), [&](const BatchTurn &t) { return t.sourceid == pos.posid; }), 1);
    }
}

// One waybill through the changes a user makes, saved after each.
struct Change
{
    const char *what;
    std::function<void(WaybillOutValues &)> change;
    // The turn type expected after the step: 2 for a reservation, -1 for an issue.
    int turntype;
    // Both balances are changes since the start of the test, not absolute amounts.
    double buyerBalance;
    double otherBalance;
    QString turnDate;
};

// The steps add up: each starts from the waybill the last one stored, so the final step is still
// posted and still dated 12 March.
TEST_F(WaybillOutSaving, PostingDateAndPartnerMoveTheTurnsAndTheBalancesOfEveryPartnerTouched)
{
    // Two nuts at 4 make 8, so the partner's balance falls by 8 while the waybill is posted and
    // returns when it is not.
    constexpr double Total = 2 * 4;
    const Change changes[] = {
        {"saved unposted", [](WaybillOutValues &) {}, 2, 0, 0, "2024-03-10T12:00:00.000"},
        {"posted", [](WaybillOutValues &v) { v.isPosted = true; }, -1, -Total, 0, "2024-03-10T12:00:00.000"},
        {"unposted again", [](WaybillOutValues &v) { v.isPosted = false; }, 2, 0, 0, "2024-03-10T12:00:00.000"},
        {"posted again and re-dated",
         [](WaybillOutValues &v) {
             v.isPosted = true;
             v.ondate = QDateTime(QDate(2024, 3, 12), QTime(9, 0));
         },
         -1, -Total, 0, "2024-03-12T09:00:00.000"},
        {"shipped to another partner", [](WaybillOutValues &v) { v.kaid = OtherBuyer; }, -1, 0, -Total,
         "2024-03-12T09:00:00.000"},
    };
    // Other tests post waybills to the same buyer, so the balances are compared with these and not
    // with zero.
    const double buyerBefore = balanceOf(Buyer);
    const double otherBefore = balanceOf(OtherBuyer);
    auto dialog = newDialog(QStringLiteral("P-1"));
    dialog->add({Nut, 2, 4, NutBatch});
    for (const Change &step : changes) {
        SCOPED_TRACE(step.what);
        step.change(dialog->values);
        ASSERT_NO_THROW(dialog->save());
        // Exactly one turn is expected after every step, which shows that the old one was replaced
        // and not added to.
        EXPECT_EQ(turnsOfWaybill(dialog->values.ID),
                  (QList<QStringList>{{QString::number(step.turntype), "101", "2", step.turnDate}}));
        EXPECT_DOUBLE_EQ(balanceOf(Buyer) - buyerBefore, step.buyerBalance);
        EXPECT_DOUBLE_EQ(balanceOf(OtherBuyer) - otherBefore, step.otherBalance);
    }
    // The waybill is dated 12 March by now, so the day before must show the balance unchanged.
    EXPECT_DOUBLE_EQ(balanceOf(OtherBuyer, QStringLiteral("2024-03-11")), otherBefore)
        << "the balance moves from the waybill's date on";
}

// One bolt at 7 is shipped under C-1, then moved to C-2. The first contract must go back to 0 and
// the second show 7.
TEST_F(WaybillOutSaving, TheContractLinkIsRewrittenAndTheContractsCountOnlyWhatTheyShip)
{
    const int first = contractId(QStringLiteral("C-1"));
    const int second = contractId(QStringLiteral("C-2"));
    auto dialog = newDialog(QStringLiteral("K-1"));
    dialog->add({Bolt, 1, 7, BoltBatch});
    dialog->values.isPosted = true;
    dialog->values.contrId = first;
    dialog->save();
    const auto shipped = [&](int contract) {
        return value(QStringLiteral("select shippedsumm from v_contracts where docid = %1").arg(contract)).toDouble();
    };
    EXPECT_DOUBLE_EQ(shipped(first), 7);
    dialog->values.contrId = second;
    dialog->save();
    // Saved again without a change: this passes only if the save before it brought OldContrID up
    // to the new contract and the link is not stored twice.
    dialog->save();
    EXPECT_DOUBLE_EQ(shipped(first), 0);
    EXPECT_DOUBLE_EQ(shipped(second), 7);
    EXPECT_EQ(count(QStringLiteral("select count(*) from docsrel l join waybilllist w on w.docid = l.docid "
                                   "where w.wbillid = %1")
                        .arg(dialog->values.ID)),
              1);
}

// The pay box through its changes, saved after each.
struct PayChange
{
    const char *what;
    bool isTicked;
    double summ;
    // 0 means the payment has been taken away, and the total is then not looked at.
    int payments;      // payments linked to the waybill afterwards
    QString total;     // of the linked payment
};

// Takes one payment through 5, 6.5 and none. The same dialog is saved each time, so each step
// depends on the payment id the last save left in the values.
TEST_F(WaybillOutSaving, ThePaymentIsInsertedUpdatedAndDeletedWithTheWaybill)
{
    const PayChange changes[] = {
        {"paid at once", true, 5, 1, "5.0000"},
        {"pay sum changed", true, 6.5, 1, "6.5000"},
        {"pay box unticked", false, 0, 0, ""},
    };
    auto dialog = newDialog(QStringLiteral("M-1"));
    dialog->add({Nut, 1, 8, NutBatch});
    dialog->values.isPosted = true;
    WaybillPayValues &pay = dialog->values.pay;
    pay.docnum = QStringLiteral("PAY-1");
    pay.cashid = 1;
    pay.currid = 1;
    pay.reason = QStringLiteral("Waybill #M-1");
    QSet<int> paymentIds;
    for (const PayChange &step : changes) {
        SCOPED_TRACE(step.what);
        // Set before every save, so that each step counts as a change of the pay box.
        pay.PayModified = true;
        pay.isTicked = step.isTicked;
        pay.summ = step.summ;
        ASSERT_NO_THROW(dialog->save());
        const QList<QStringList> linked = rows(
            QStringLiteral("select p.paydocid, p.total, p.checked from waybillpay l join paydoc p on p.paydocid = "
                           "l.paydocid where l.wbillid = %1")
                .arg(dialog->values.ID));
        ASSERT_EQ(linked.size(), step.payments);
        if (!linked.isEmpty()) {
            paymentIds.insert(linked[0][0].toInt());
            EXPECT_EQ(linked[0][1], step.total);
            EXPECT_EQ(linked[0][2], "1") << "posted with the waybill";
        }
    }
    // Steps one and two must find the same id; a payment deleted and made anew would give two.
    EXPECT_EQ(paymentIds.size(), 1) << "the change updates the payment it made";
    // Looks in paydoc itself: unticking removes the payment, not just its link to the waybill.
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = 'PAY-1'")), 0);
    EXPECT_EQ(pay.CurPayDocID, 0);
}

TEST_F(WaybillOutSaving, ARewrittenPositionKeepsOneOfEachOfItsRowsAndTheWarrantyCardListsItOnce)
{
    auto dialog = newDialog(QStringLiteral("G-1"));
    // The nut has a serial number, a 12 month style warranty entry and a tax rate; the bolt below
    // has none of them, so rows found in those tables belong to the nut.
    dialog->add({Nut, 1, 8, NutBatch, QStringLiteral("SN-G"), 12, 2});
    dialog->add({Bolt, 1, 8, BoltBatch});
    dialog->save();
    // The second save deletes the lines and writes them under new ids. Rows left from the first or
    // written twice would show in the counts below.
    dialog->save();
    const int wbillid = dialog->values.ID;
    // The second save must find the stored card through takeWarrantyKeys and not take a new
    // number.
    EXPECT_EQ(count(QStringLiteral("select count(*) from warrantydocs where wbillid = %1").arg(wbillid)), 1);
    for (const QString table : {"serials", "waybilldettaxes", "waybilldetap"}) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 x join waybilldet d on d.posid = x.posid "
                                       "where d.wbillid = %2")
                            .arg(table)
                            .arg(wbillid)),
                  1)
            << table.toStdString() << ": the rewritten position's only";
    }
    // The bolt has no warranty, so the card lists the nut alone, and once although the card was
    // filled twice.
    EXPECT_EQ(rows(QStringLiteral("select d.matid from warrantydet t join waybilldet d on d.posid = t.posid "
                                  "where d.wbillid = %1")
                       .arg(wbillid)),
              (QList<QStringList>{{QString::number(Nut)}}));
}

// Saves fifty screws of a batch of ten, then five from the same dialog. The lines also bring a
// serial number, a warranty, a service and a payment, so that a save undone only in part would be
// noticed.
TEST_F(WaybillOutSaving, ASaveTheDatabaseRefusesLeavesEverythingAsBeforeAndTheRetryStoresItOnce)
{
    auto dialog = newDialog(QStringLiteral("F-1"));
    dialog->add({Screw, 50, 2, ScrewBatch, QStringLiteral("SN-F"), 24});
    dialog->add({Delivery, 1, 10});
    dialog->values.isPosted = true;
    dialog->values.pay = {true, true, 0, 0, {}, QStringLiteral("PAY-F"), 1, {}, 1, {}, 1, 1, 20, QStringLiteral("F-1")};
    // Copies taken before the attempt; the defaulted comparison of WaybillOutValues covers all its
    // members.
    const WaybillOutValues valuesBefore = dialog->values;
    const QList<DocPos> positionsBefore = positionsOf(dialog->model);
    const QList<BatchTurn> turnsBefore = turnsOf(dialog->model.mdWMatTurn);

    EXPECT_ANY_THROW(dialog->save()) << "fifty screws of a batch of ten";
    // Holds because the save changes m_work and touches the dialog's values only in committed.
    EXPECT_EQ(dialog->values, valuesBefore);
    EXPECT_EQ(positionsOf(dialog->model), positionsBefore);
    EXPECT_EQ(turnsOf(dialog->model.mdWMatTurn), turnsBefore);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = 'F-1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = 'PAY-F'")), 0);

    dialog->setFirstAmount(5);
    // The same dialog is used, so this also shows that ids taken by the refused attempt do no harm
    // to the next.
    ASSERT_NO_THROW(dialog->save());
    const QString ofIt = QStringLiteral(" where wbillid = %1").arg(dialog->values.ID);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = 'F-1'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldet") + ofIt), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillsvc") + ofIt), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillpay") + ofIt), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from warrantydocs") + ofIt), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = 'PAY-F'")), 1);
    EXPECT_EQ(turnsOfWaybill(dialog->values.ID),
              (QList<QStringList>{{"-1", QString::number(ScrewBatch), "5", "2024-03-10T12:00:00.000"}}));
}

// Both dialogs are filled before either is saved, as when two users have the same last gear on
// screen.
TEST_F(WaybillOutSaving, OfTwoSessionsShippingTheLastUnitTheSecondIsRefusedAndStoresNothing)
{
    auto first = newDialog(QStringLiteral("L-1"));
    auto second = newDialog(QStringLiteral("L-2"));
    for (Dialog *dialog : {first.get(), second.get()}) {
        dialog->add({Gear, 1, 9, LastGear});
        dialog->values.isPosted = true;
    }
    first->save();
    QString refusal;
    // Caught by hand because the text is checked too. If nothing is thrown, refusal stays empty
    // and the check of its beginning fails.
    try {
        second->save();
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    // In the user's words alone, though the refused call was sent inside the transaction.
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Not enough stock in batch %1").arg(LastGear))) << refusal.toStdString();
    EXPECT_EQ(second->values.ID, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = 'L-2'")), 0);
    EXPECT_EQ(turnsOfWaybill(first->values.ID), (QList<QStringList>{{"-1", "103", "1", "2024-03-10T12:00:00.000"}}));
}

// The three attempts use one dialog in turn: a refused new waybill stays new, is then stored
// unposted, and is at last refused when posted.
TEST_F(WaybillOutSaving, AClerkWithoutThePostRightSavesUnpostedWaybillsButPostsNone)
{
    struct Attempt
    {
        const char *what;
        bool isNew;
        bool isPosted;
        bool isStored;
    };
    const Attempt attempts[] = {
        {"a new posted one", true, true, false},
        {"a new unposted one", true, false, true},
        {"that one posted", false, true, false},
    };
    auto dialog = newDialog(QStringLiteral("R-1"), logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword));
    dialog->add({Bolt, 1, 6, BoltBatch});
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        // Guards the order of the attempts: it fails if a refused save left an id behind or a good
        // one did not.
        ASSERT_EQ(dialog->values.ID == 0, attempt.isNew);
        dialog->values.isPosted = attempt.isPosted;
        const WaybillOutValues before = dialog->values;
        if (attempt.isStored) {
            EXPECT_NO_THROW(dialog->save());
        } else {
            EXPECT_ANY_THROW(dialog->save());
            EXPECT_EQ(dialog->values, before);
        }
        // No row after the first attempt, and an unposted one after the second and third: the
        // refused posting must not change what is stored.
        EXPECT_EQ(rows(QStringLiteral("select checked from waybilllist where num = 'R-1'")),
                  attempt.isNew && !attempt.isStored ? QList<QStringList>{} : QList<QStringList>{{"0"}});
    }
}

// Fills the dialog by hand, not through add(), because the line must carry the order's id 501 and
// not a new one.
TEST_F(WaybillOutSaving, AWaybillShippingAnOrderTakesOverItsReservationAndLinksItsLines)
{
    auto dialog = newDialog(QStringLiteral("S-1"));
    DocPos line;
    line.posid = OrderLine;
    line.realposid = OrderLine;
    line.matid = Bolt;
    line.wid = MainWarehouse;
    line.amount = 2;
    line.price = 6;
    line.currid = 1;
    dialog->model.mdDet.append();
    DocPosTable::write(dialog->model.mdDet, line);
    dialog->model.mdDet.post();
    const BatchTurn held{BoltBatch, Bolt, MainWarehouse, 2, OrderLine, 2};
    for (TMemoryDataSet *table : {&dialog->model.mdWMatTurn, &dialog->model.mdWMatTurnOld}) {
        table->append();
        BatchTurnTable::write(*table, held);
        table->post();
    }
    dialog->values.OrderID = CustomerOrder;
    // The accposid may be 0 here, since a new waybill is matched and linked by the source's posid.
    dialog->values.sourcePositions = {{OrderLine, 0, OrderLine}};
    dialog->values.isPosted = true;
    dialog->values.SummAll = dialog->values.SummCurr = 12;
    dialog->save();

    const int wbillid = dialog->values.ID;
    EXPECT_EQ(turnsOfWaybill(wbillid), (QList<QStringList>{{"-1", "102", "2", "2024-03-10T12:00:00.000"}}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from wmatturn where sourceid = %1").arg(OrderLine)), 0)
        << "the order's reservation went to the waybill";
    // Shipped by a posted waybill, the order's status goes from 0 to 1.
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(CustomerOrder)), "1");
    EXPECT_EQ(rows(QStringLiteral("select r.accposid from accoutposrel r join waybilldet d on d.posid = r.posid "
                                  "where d.wbillid = %1")
                       .arg(wbillid)),
              (QList<QStringList>{{QString::number(OrderLine)}}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from docsrel l join waybilllist w on w.docid = l.docid "
                                   "join waybilllist o on o.docid = l.rdocid where w.wbillid = %1 and o.wbillid = %2")
                        .arg(wbillid)
                        .arg(CustomerOrder)),
              1);
}

// Nothing is saved here: CheckOrdered only reads the batch turns and asks the server which batches
// have arrived.
TEST_F(WaybillOutSaving, PositionsOnBatchesNotArrivedYetAreListedBeforePosting)
{
    auto dialog = newDialog(QStringLiteral("O-1"));
    dialog->add({Nut, 1, 8, NutBatch});
    EXPECT_EQ(WaybillOutSave(*dialog->connection, dialog->values, dialog->model, dialog->ledger, AmountDigits)
                  .CheckOrdered(),
              QString());
    // The nut stays in the dialog but its batch has arrived, so the widget alone is listed. "Goods
    // 4" is the name add() makes from matid 4.
    dialog->add({Widget, 2, 3, ExpectedWidgets});
    EXPECT_EQ(WaybillOutSave(*dialog->connection, dialog->values, dialog->model, dialog->ledger, AmountDigits)
                  .CheckOrdered(),
              QStringLiteral("Goods 4 (2 pc) "));
}

} // namespace
