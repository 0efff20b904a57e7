// The save of an incoming waybill on a real server: the stock it brings in
// posted and unposted, positions rewritten, services, serial numbers and
// properties stored, the payment made at once, a waybill made from a supplier
// order received in part, a save the database refuses and its retry, the
// checks that refuse a save, a user without the right, the numbers a
// cancelled waybill gives back, and the money check kept as the user's answer.

#include "common/LangText.h"
#include "common/RegistryValues.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/DocNumbering.h"
#include "core/session/ClientSession.h"
#include "core/session/ProfileValues.h"
#include "documents/model/DocModel.h"
#include "core/rules/MoneyCheckPreference.h"
#include "documents/waybillin/save/WaybillInSave.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int AmountDigits = -4;
constexpr int MainWarehouse = 1;
constexpr int Supplier = 20;
constexpr int OtherSupplier = 21;
constexpr int Euro = 2;
constexpr int Pound = 3;  // no rate at all
// The cases share one server, so stock stays from one to the next. Washer, spring and widget are
// each received in a single case, which lets stockOf() be compared with plain totals.
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Widget = 3;
constexpr int Washer = 4;
constexpr int Gear = 5;
constexpr int Spring = 6;
constexpr int Delivery = 1;
constexpr int Packing = 2;
// A supplier order of five widgets and four bolts, expected at the main warehouse.
constexpr int SupplierOrder = 2;
// Ids the waybill takes over when it is made from the order; the order is then left with copies
// under new ids.
constexpr int OrderedWidgets = 201;
constexpr int OrderedBolts = 202;
// Another supplier order, of two gears.
constexpr int GearOrder = 5;
// Kept apart from the first order, whose positions move to a waybill in another case; this
// position has to be found still with its order.
constexpr int OrderedGears = 501;
// Two stored unposted receipts: the clerk's and another person's.
constexpr int ClerksPerson = 30;
constexpr int OtherPerson = 31;
constexpr int ClerksReceipt = 3;
constexpr int OthersReceipt = 4;
// Later than the euro rate of 1 January and than both orders of 1 April. Noon lets a case ask for
// the stock a minute earlier, at 11:59, and expect none.
const QDateTime ReceiptDate(QDate(2024, 4, 10), QTime(12, 0));

SeedBuilder stockRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.currency(Euro, "Euro", "EUR");
    // At this rate 0.5 euro is worth 20 in the base currency, the price of the two nuts in the
    // payment case.
    seed.rate(Euro, "2024-01-01", 40);
    seed.currency(Pound, "Pound", "GBP");
    seed.measure(1, "piece", "pc");
    const std::pair<int, const char *> goods[] = {{Nut, "Nut"},       {Bolt, "Bolt"}, {Widget, "Widget"},
                                                  {Washer, "Washer"}, {Gear, "Gear"}, {Spring, "Spring"}};
    for (const auto &[matid, name] : goods)
        seed.goods(matid, name);
    seed.row("services").with({{"svcid", Delivery}, {"name", "Delivery"}, {"mid", 1}, {"price", 10}});
    seed.row("services").with({{"svcid", Packing}, {"name", "Packing"}, {"mid", 1}, {"price", 5}});
    seed.supplier(Supplier, "Supplier");
    seed.supplier(OtherSupplier, "Other supplier");
    seed.cashDesk(1, "Till");
    // Starts at `checked` 0, so the 1 and the 2 that a case reads later both come from the save.
    seed.waybill(SupplierOrder, SeedBuilder::SupplierOrder, "2024-04-01 10:00", Supplier).with("checked", 0);
    // Five are ordered at 7; the order case receives three and then two, so what was ordered and
    // what arrived can be told apart.
    seed.position(OrderedWidgets, SupplierOrder, Widget, 5, 7);
    seed.position(OrderedBolts, SupplierOrder, Bolt, 4, 3);
    // Saving a waybill from an order updates its turns and inserts none, so the expected arrivals
    // have to be there beforehand.
    seed.expectFromOrder(SupplierOrder);
    seed.waybill(GearOrder, SeedBuilder::SupplierOrder, "2024-04-01 11:00", Supplier).with("checked", 0);
    seed.position(OrderedGears, GearOrder, Gear, 2, 9);
    seed.expectFromOrder(GearOrder);
    // A clerk who may write incoming waybills: change the one his person
    // received, not another's.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmWaybill"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(TestServer::ViewerId, {MainWarehouse});
    // The user link is what makes the receipt below the clerk's own; the storekeeper is seeded
    // without one.
    seed.employee(ClerksPerson, "Clerk").with("userid", TestServer::ViewerId);
    seed.employee(OtherPerson, "Storekeeper");
    seed.waybill(ClerksReceipt, SeedBuilder::Incoming, "2024-04-02 10:00", Supplier)
        .with({{"checked", 0}, {"personid", ClerksPerson}, {"num", "CL-1"}});
    seed.waybill(OthersReceipt, SeedBuilder::Incoming, "2024-04-02 11:00", Supplier)
        .with({{"checked", 0}, {"personid", OtherPerson}, {"num", "OT-1"}});
    return seed;
}

// A line of the dialog: goods or a service, with what the incoming editor keeps.
struct Line
{
    int matid = 0;
    double amount = 0;
    double price = 0;
    bool isService = false;
    bool spread = false;      // a service's cost is in the goods prices
    QString sn{};
    QString producer{};
    QString gtd{};
    QDateTime certdate{};
    int posid = 0;            // 0: a new position
};

// One dialog's data on its own connection.
struct Dialog
{
    // Sets the values the cases have in common; the number comes from newDialog() and the rows
    // from add().
    explicit Dialog(std::unique_ptr<TdnSocketConnection> conn) : connection(std::move(conn))
    {
        // writeService() looks this field up by name and would store 0 for a spread service if it
        // were missing.
        model.addPositionField(QStringLiteral("svctoprice"), TFieldType::Integer);
        values.ondate = ReceiptDate;
        values.kaid = Supplier;
        values.currid = 1;
        values.rate = 1;
        values.wid = MainWarehouse;
        values.PosModified = true;
        model.Header = {values.ondate, 1, 1, 1};
    }

    void add(const Line &line)
    {
        DocPos pos;
        // A new row gets a temporary negative id, an order's row the id of the ordered position.
        // writePositions() tells them apart by the sign.
        pos.posid = line.posid != 0 ? line.posid : model.NextPosID();
        pos.matid = line.matid;
        pos.wid = MainWarehouse;
        pos.amount = line.amount;
        pos.price = line.price;
        // The same as the price, so that the fullprice read back is the price a case entered.
        pos.fullprice = line.price;
        pos.onvalue = 1;
        pos.currid = 1;
        pos.ondate = values.ondate;
        pos.postype = line.isService ? ptService : ptGoods;
        pos.sn = line.sn;
        pos.producer = line.producer;
        pos.gtd = line.gtd;
        pos.certdate = line.certdate;
        model.mdDet.append();
        DocPosTable::write(model.mdDet, pos);
        model.mdDet.fieldByName(u"svctoprice")->setAsInteger(line.spread ? 1 : 0);
        model.mdDet.post();
        // A running total: six at 2.5 add 15. Both sums agree because the waybill is in the base
        // currency at rate 1.
        values.SummAll += line.amount * line.price;
        values.SummInCurr = values.SummAll;
    }
    // Changes the row of goods `matid`, or deletes it when `amount` is 0.
    void change(int matid, double amount)
    {
        for (model.mdDet.first(); !model.mdDet.eof(); model.mdDet.next()) {
            if (model.mdDet.fieldByName(u"matid")->asInteger() != matid)
                continue;
            if (amount == 0) {
                model.mdDet.deleteRecord();
            } else {
                model.mdDet.edit();
                model.mdDet.fieldByName(u"amount")->setAsFloat(amount);
                model.mdDet.post();
            }
            // Only the first match is changed. After deleteRecord() the cursor already stands on
            // another row, so going on would step over it.
            break;
        }
        // A stored waybill's positions are written only with this flag; without it the next save
        // would ignore the change.
        values.PosModified = true;
    }
    // Built afresh for each call on the same values and model, so what one save leaves for the
    // next is in those two.
    WaybillInSave unit() { return WaybillInSave(*connection, values, model, AmountDigits); }
    void save() { unit().save(); }

    std::unique_ptr<TdnSocketConnection> connection;
    DocModel model;
    WaybillInValues values;
};

QList<DocPos> positionsOf(DocModel &model)
{
    QList<DocPos> rows;
    for (model.mdDet.first(); !model.mdDet.eof(); model.mdDet.next())
        rows.append(DocPosTable::read(model.mdDet));
    return rows;
}

// A position as the incoming positions list gives it back.
struct StoredRow
{
    int postype = 0;
    int matid = 0;
    double amount = 0;
    // Stays 0 for goods; for a service 1 means that its cost is in the goods prices.
    int svctoprice = 0;
    double fullprice = 0;
    QString sn{};
    QString producer{};
    QString gtd{};
    QDateTime certdate{};

    // Compares doubles exactly, which works because the cases use figures such as 12.5 that binary
    // holds without rounding.
    bool operator==(const StoredRow &) const = default;
};

// GoogleTest finds this function by argument lookup and prints the rows with it when a comparison
// fails.
void PrintTo(const StoredRow &r, std::ostream *os)
{
    *os << r.postype << "/" << r.matid << " x" << r.amount << " spread " << r.svctoprice << " at " << r.fullprice
        << " sn '" << r.sn.toStdString() << "' " << r.producer.toStdString() << " " << r.gtd.toStdString() << " "
        << r.certdate.toString(Qt::ISODate).toStdString();
}

class WaybillInSaving : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(stockRows()); }
    // A connection apart from the dialog's, so the checks read what was committed and not what a
    // dialog's own transaction sees.
    void SetUp() override { admin = newConnection(); }

    static std::unique_ptr<TdnSocketConnection> newConnection()
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    std::unique_ptr<Dialog> newDialog(const QString &num, std::unique_ptr<TdnSocketConnection> connection = {})
    {
        // Without a connection the dialog logs in as administrator; the rights case passes the
        // clerk's.
        auto dialog = std::make_unique<Dialog>(connection ? std::move(connection) : newConnection());
        dialog->values.num = num;
        return dialog;
    }

    QList<QStringList> rows(const QString &sql) { return adminRows(*admin, sql); }
    // QList::value() gives a default for a missing row, so an empty result reads as an empty
    // string and counts as 0.
    QString value(const QString &sql) { return rows(sql).value(0).value(0); }
    int count(const QString &sql) { return value(sql).toInt(); }

    // What the stock providers show of goods `matid` at the main warehouse on `date`.
    double stockOf(int matid, const QDateTime &date)
    {
        // The amounts of the batches are added up, as the same goods can lie in several; no batch
        // gives 0.
        const auto batches = OpenProvider(*admin, QStringLiteral("pWMat_GetRestByWH"),
                                          {{QStringLiteral("matid"), matid},
                                           {QStringLiteral("wid"), MainWarehouse},
                                           {QStringLiteral("ondate"), date}});
        double amount = 0;
        for (batches->first(); !batches->eof(); batches->next())
            amount += batches->fieldByName(u"amount")->asFloat();
        return amount;
    }
    QList<StoredRow> storedPositions(int wbillid)
    {
        const auto list = OpenProvider(*admin, QStringLiteral("pWaybillDet_GetIn"), {{QStringLiteral("wbillid"), wbillid}});
        QList<StoredRow> stored;
        for (list->first(); !list->eof(); list->next()) {
            const auto text = [&](const char16_t *name) { return list->fieldByName(name)->asString(); };
            stored.append({list->fieldByName(u"postype")->asInteger(), list->fieldByName(u"matid")->asInteger(),
                           list->fieldByName(u"amount")->asFloat(), list->fieldByName(u"svctoprice")->asInteger(),
                           list->fieldByName(u"fullprice")->asFloat(), text(u"sn"), text(u"producer"), text(u"gtd"),
                           list->fieldByName(u"certdate")->asDateTime()});
        }
        return stored;
    }
    // Kind, goods and amount of each stock turn of the waybill's positions.
    QList<QStringList> turnsOfWaybill(int wbillid)
    {
        // The join goes through the position, so the turns expected by an order are found under
        // the waybill once it has taken the position over. The cast makes the amount plain text
        // such as 5.
        return rows(QStringLiteral("select t.turntype, d.matid, cast(t.amount as integer), t.ondate from wmatturn t "
                                   "join waybilldet d on d.posid = t.posid where d.wbillid = %1 "
                                   "order by d.matid")
                        .arg(wbillid));
    }

    std::unique_ptr<TdnSocketConnection> admin;
};

struct PostingCase
{
    const char *what;
    bool isPosted;
    // Differs between the rows, or the goods posted first would show in the stock of the unposted
    // case.
    int matid;
    double stockOnTheDay;
};

TEST_F(WaybillInSaving, ANewReceiptBringsItsGoodsIntoStockOnItsDateOnlyWhenPosted)
{
    // Gears are also expected from an order, so their 0 shows in addition that expected goods do
    // not count as stock.
    const PostingCase cases[] = {
        {"posted", true, Washer, 6},
        {"unposted", false, Gear, 0},
    };
    for (const PostingCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = newDialog(QStringLiteral("N-%1").arg(c.matid));
        dialog->add({c.matid, 6, 2.5});
        dialog->values.isPosted = c.isPosted;
        ASSERT_NO_THROW(dialog->save());

        const int wbillid = dialog->values.ID;
        ASSERT_GT(wbillid, 0) << "the opener is told the saved waybill";
        // In turn the incoming type, the posting, the warehouse (1, kept in `attnum`) and the
        // number tag.
        EXPECT_EQ(rows(QStringLiteral("select wtype, checked, attnum, defnum from waybilllist where wbillid = %1")
                           .arg(wbillid)),
                  (QList<QStringList>{{"1", c.isPosted ? "1" : "0", "1", QString::number(dialog->values.defnum)}}));
        EXPECT_GT(dialog->values.defnum, 0);
        EXPECT_DOUBLE_EQ(stockOf(c.matid, ReceiptDate.addSecs(-60)), 0) << "nothing before the waybill's time";
        EXPECT_DOUBLE_EQ(stockOf(c.matid, ReceiptDate), c.stockOnTheDay);
        const DocPos stored = positionsOf(dialog->model).value(0);
        EXPECT_EQ(stored.posid,
                  value(QStringLiteral("select posid from waybilldet where wbillid = %1").arg(wbillid)).toInt())
            << "the row carries its stored id";
        EXPECT_FALSE(dialog->values.PosModified);
    }
}

TEST_F(WaybillInSaving, ARewrittenWaybillsTurnsFollowItsPositionsOnceEach)
{
    auto dialog = newDialog(QStringLiteral("R-1"));
    dialog->add({Nut, 5, 1});
    dialog->add({Spring, 3, 2});
    dialog->values.isPosted = true;
    dialog->save();
    const int wbillid = dialog->values.ID;
    const QString onTheDay = ReceiptDate.toString(Qt::ISODateWithMs);
    // Turn type, goods, amount and time: five of goods 1 and three of goods 6, both as arrivals.
    EXPECT_EQ(turnsOfWaybill(wbillid), (QList<QStringList>{{"1", "1", "5", onTheDay}, {"1", "6", "3", onTheDay}}));

    dialog->change(Nut, 7);
    dialog->change(Spring, 0);
    // The first save rewrites the positions; the second finds PosModified cleared and only
    // rebuilds the turns. One turn of 7 afterwards shows that neither doubles it.
    dialog->save();
    dialog->save();
    EXPECT_EQ(turnsOfWaybill(wbillid), (QList<QStringList>{{"1", "1", "7", onTheDay}}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldet where wbillid = %1").arg(wbillid)), 1);
    EXPECT_DOUBLE_EQ(stockOf(Spring, ReceiptDate), 0);

    // No row has changed, yet the turns must go: writeArrival() deletes them without looking at
    // PosModified.
    dialog->values.isPosted = false;
    dialog->save();
    EXPECT_EQ(turnsOfWaybill(wbillid), QList<QStringList>{});
}

TEST_F(WaybillInSaving, ServicesSerialNumbersAndPropertiesAreStoredWithTheirPositions)
{
    auto dialog = newDialog(QStringLiteral("S-1"));
    // Two numbers in one text: the save keeps the text whole under one serial id.
    dialog->add({Nut, 2, 12.5, false, false, QStringLiteral("SN-1; SN-2"), QStringLiteral("Acme"),
                 QStringLiteral("GTD-7"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))});
    dialog->add({Bolt, 1, 4});
    dialog->add({Delivery, 1, 10, true, true});
    dialog->add({Packing, 2, 5, true, false});
    // Three saves: an insert, one that leaves the positions alone, and one forced by the flag,
    // which deletes them and writes them under new ids. Serial numbers, properties and services
    // must still be there once at the end.
    dialog->save();
    dialog->save();
    dialog->values.PosModified = true;
    dialog->save();

    const QDateTime certified(QDate(2024, 2, 1), QTime(0, 0));
    // The bolt and the services come back with empty texts and no date, the defaults of StoredRow.
    EXPECT_EQ(storedPositions(dialog->values.ID),
              (QList<StoredRow>{{ptGoods, Nut, 2, 0, 12.5, QStringLiteral("SN-1; SN-2"), QStringLiteral("Acme"),
                                 QStringLiteral("GTD-7"), certified},
                                {ptGoods, Bolt, 1, 0, 4},
                                {ptService, Delivery, 1, 1, 10},
                                {ptService, Packing, 2, 0, 5}}));
    // The last save gave new ids, so equal lists show that the rows were renumbered in the order
    // in which they were stored.
    QList<int> shownIds;
    for (const DocPos &pos : positionsOf(dialog->model))
        shownIds.append(pos.posid);
    const auto stored = OpenProvider(*admin, QStringLiteral("pWaybillDet_GetIn"),
                                     {{QStringLiteral("wbillid"), dialog->values.ID}});
    QList<int> storedIds;
    for (stored->first(); !stored->eof(); stored->next())
        storedIds.append(stored->fieldByName(u"posid")->asInteger());
    EXPECT_EQ(shownIds, storedIds) << "the rows carry the ids they are stored under";
}

struct PayChange
{
    const char *what;
    bool isTicked;
    int currid;
    double summ;
    // A fourth entry holds the document type, -1 for a payment going out.
    QStringList payment;  // total, currency and rate of the linked payment; empty: none
};

TEST_F(WaybillInSaving, ThePaymentMadeAtOnceIsInsertedUpdatedAndDropped)
{
    // The steps work on one waybill and depend on their order: the first inserts the payment, the
    // second changes it, the third removes it.
    const PayChange changes[] = {
        {"paid at once", true, 1, 20, {"20.0000", "1", "1.00000000", "-1"}},
        {"paid in euro", true, Euro, 0.5, {"0.5000", "2", "40.00000000", "-1"}},
        {"pay box unticked", false, 1, 0, {}},
    };
    auto dialog = newDialog(QStringLiteral("P-1"));
    dialog->add({Nut, 2, 10});
    dialog->values.isPosted = true;
    WaybillPayValues &pay = dialog->values.pay;
    pay.docnum = QStringLiteral("PAY-1");
    pay.cashid = 1;
    pay.reason = QStringLiteral("Incoming waybill #P-1");
    // A set, so the same payment met in two steps counts once.
    QSet<int> paymentIds;
    for (const PayChange &step : changes) {
        SCOPED_TRACE(step.what);
        // The save clears this flag, so it has to be raised at each step or the payment would be
        // left as it is.
        pay.PayModified = true;
        pay.isTicked = step.isTicked;
        pay.currid = step.currid;
        // The base currency takes 1; the euro gets the seeded 40, read back as 40.00000000.
        pay.onvalue = step.currid == 1 ? 1 : GetCurrencyRateEx(*dialog->connection, step.currid, ReceiptDate.date());
        pay.summ = step.summ;
        ASSERT_NO_THROW(dialog->save());
        const QList<QStringList> linked =
            rows(QStringLiteral("select p.paydocid, p.total, p.currid, p.onvalue, p.doctype from waybillpay l "
                                "join paydoc p on p.paydocid = l.paydocid where l.wbillid = %1")
                     .arg(dialog->values.ID));
        ASSERT_EQ(linked.size(), step.payment.isEmpty() ? 0 : 1);
        if (!linked.isEmpty()) {
            paymentIds.insert(linked[0][0].toInt());
            EXPECT_EQ(linked[0].mid(1), step.payment);
        }
        EXPECT_FALSE(pay.PayModified);
    }
    EXPECT_EQ(paymentIds.size(), 1) << "a change updates the payment made";
    // The payment document itself is gone, not only its link to the waybill.
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = 'PAY-1'")), 0);
    EXPECT_EQ(pay.PayDocID, 0);
}

TEST_F(WaybillInSaving, AnOrderReceivedInPartKeepsItsCopiesAndTheArrivalsFollowTheReceipt)
{
    auto dialog = newDialog(QStringLiteral("O-1"));
    // Three of the five ordered widgets arrive, and all four bolts; the last argument is the id of
    // the ordered position.
    dialog->add({Widget, 3, 7, false, false, {}, {}, {}, {}, OrderedWidgets});
    dialog->add({Bolt, 4, 3, false, false, {}, {}, {}, {}, OrderedBolts});
    dialog->values.OrderID = SupplierOrder;
    dialog->values.isPosted = true;
    dialog->save();
    const int wbillid = dialog->values.ID;
    const QString onTheDay = ReceiptDate.toString(Qt::ISODateWithMs);
    // Finds the copies the order is left with: they carry its id, while `cposid` names the
    // position that went to the waybill.
    const auto orderLines = [&] {
        return rows(QStringLiteral("select d.matid, cast(d.amount as integer), r.cposid from waybilldet d "
                                   "join posrel r on r.posid = d.posid where d.wbillid = %1 order by d.matid")
                        .arg(SupplierOrder));
    };
    const QList<QStringList> copies{{"2", "4", QString::number(OrderedBolts)},
                                    {"3", "5", QString::number(OrderedWidgets)}};

    EXPECT_EQ(orderLines(), copies) << "the order keeps what it ordered";
    EXPECT_EQ(rows(QStringLiteral("select posid from waybilldet where wbillid = %1 order by posid").arg(wbillid)),
              (QList<QStringList>{{QString::number(OrderedWidgets)}, {QString::number(OrderedBolts)}}));
    EXPECT_EQ(turnsOfWaybill(wbillid), (QList<QStringList>{{"1", "2", "4", onTheDay}, {"1", "3", "3", onTheDay}}));
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(SupplierOrder)), "1");
    // The link joins the `docid` of the two rows, not their waybill ids, so both are looked up
    // first.
    EXPECT_EQ(count(QStringLiteral("select count(*) from docsrel l join waybilllist w on w.docid = l.docid "
                                   "join waybilllist o on o.docid = l.rdocid where w.wbillid = %1 and o.wbillid = %2")
                        .arg(wbillid)
                        .arg(SupplierOrder)),
              1);

    // The waybill is no longer new, so this save must update position 201 and leave the order's
    // copies at 5 and 4.
    dialog->change(Widget, 2);
    dialog->save();
    EXPECT_EQ(turnsOfWaybill(wbillid), (QList<QStringList>{{"1", "2", "4", onTheDay}, {"1", "3", "2", onTheDay}}))
        << "the edited position's arrival follows it";
    EXPECT_EQ(orderLines(), copies);
    EXPECT_DOUBLE_EQ(stockOf(Widget, ReceiptDate), 2);

    // The turn type goes from 1 to 3 while the amounts stay, and the order's status becomes 2.
    dialog->values.isPosted = false;
    dialog->save();
    EXPECT_EQ(turnsOfWaybill(wbillid), (QList<QStringList>{{"3", "2", "4", onTheDay}, {"3", "3", "2", onTheDay}}))
        << "unposted, the goods are expected again";
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(SupplierOrder)), "2");
}

TEST_F(WaybillInSaving, AWaybillFromAnOrderTakesNoPositionTheOrderDoesNotHave)
{
    auto dialog = newDialog(QStringLiteral("O-2"));
    // A real position of the order comes first, so the save has already copied it and moved it
    // when the nut fails. Only a rollback can give the result checked below.
    dialog->add({Gear, 2, 9, false, false, {}, {}, {}, {}, OrderedGears});
    dialog->add({Nut, 1, 3});
    dialog->values.OrderID = GearOrder;
    dialog->values.isPosted = true;
    const WaybillInValues before = dialog->values;
    try {
        dialog->save();
        // Reached only if save() returns; the failure is recorded and the remaining checks still
        // run.
        ADD_FAILURE() << "saved a position the order does not have";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("ErrorAddPos")));
    }
    EXPECT_EQ(dialog->values, before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = 'O-2'")), 0);
    EXPECT_EQ(rows(QStringLiteral("select posid from waybilldet where wbillid = %1").arg(GearOrder)),
              QList<QStringList>{{QString::number(OrderedGears)}})
        << "the order's line stays the order's, uncopied";
}

TEST_F(WaybillInSaving, ASaveTheDatabaseRefusesLeavesEverythingAsBeforeAndTheRetryStoresItOnce)
{
    auto dialog = newDialog(QStringLiteral("F-1"));
    dialog->add({Nut, 2, 3, false, false, QStringLiteral("SN-F")});
    // The header and the nut are sent before this row, so there is something to undo when the
    // database refuses the -1.
    dialog->add({Bolt, -1, 3});
    dialog->add({Delivery, 1, 10, true});
    dialog->values.isPosted = true;
    dialog->values.pay = {true, true, 0, 0, {}, QStringLiteral("PAY-F"), 1, {}, 1, {}, 1, 1, 9, QStringLiteral("F-1")};
    // Taken after the payment is filled in, so the comparison covers the id, the payment and the
    // flags together.
    const WaybillInValues valuesBefore = dialog->values;
    const QList<DocPos> positionsBefore = positionsOf(dialog->model);

    EXPECT_ANY_THROW(dialog->save()) << "a negative amount";
    EXPECT_EQ(dialog->values, valuesBefore);
    EXPECT_EQ(positionsOf(dialog->model), positionsBefore);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = 'F-1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where docnum = 'PAY-F'")), 0);

    // The retry uses the same dialog with one amount put right. It has to insert, as ID went back
    // to 0.
    dialog->change(Bolt, 1);
    ASSERT_NO_THROW(dialog->save());
    const QString ofIt = QStringLiteral(" where wbillid = %1").arg(dialog->values.ID);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = 'F-1'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldet") + ofIt), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillsvc") + ofIt), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillpay") + ofIt), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from serials s join waybilldet d on d.posid = s.posid") +
                    QStringLiteral(" where d.wbillid = %1").arg(dialog->values.ID)),
              1);
    // One turn each for the nut and the bolt; the delivery is a service and moves no stock.
    EXPECT_EQ(turnsOfWaybill(dialog->values.ID).size(), 2);
}

struct RefusalCase
{
    const char *what;
    // Spoils one thing in a waybill that could otherwise be saved.
    std::function<void(Dialog &)> change;
    const char *key;
};

TEST_F(WaybillInSaving, ASaveWithoutPriceNumberOrRateIsRefusedAndWritesNothing)
{
    const RefusalCase cases[] = {
        {"a position without a price",
         [](Dialog &d) {
             d.model.mdDet.first();
             d.model.mdDet.edit();
             // Cleared to null, not set to 0: the missing price is what makes the total report an
             // error.
             d.model.mdDet.fieldByName(u"price")->clear();
             d.model.mdDet.post();
         },
         "NullPricePresent"},
        {"no number", [](Dialog &d) { d.values.num = QStringLiteral("  "); }, "EmptyNum"},
        {"no document rate", [](Dialog &d) { d.values.rate.reset(); }, "NoDocRate"},
        {"a zero document rate", [](Dialog &d) { d.values.rate = 0; }, "NoDocRate"},
        {"a payment currency without a rate",
         [](Dialog &d) {
             // The pound has no rate seeded, so what the lookup returns for it has to be refused
             // as not positive.
             d.values.pay = {true, true, 0, 0, {}, QStringLiteral("PAY-X"), 1, {}, 1, {}, Pound,
                             GetCurrencyRateEx(*d.connection, Pound, ReceiptDate.date()), 9, QString()};
         },
         "PayNoRate"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = newDialog(QStringLiteral("X-1"));
        dialog->add({Nut, 1, 3});
        c.change(*dialog);
        const QString refusal = dialog->unit().refusal();
        // Only the first 20 characters are compared, because refusal() puts the date into the rate
        // messages and the bare text lacks it.
        EXPECT_TRUE(refusal.startsWith(GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(c.key)).left(20)))
            << refusal.toStdString();
        const WaybillInValues before = dialog->values;
        EXPECT_ANY_THROW(dialog->save());
        EXPECT_EQ(dialog->values, before);
    }
    // All the cases above use the number X-1, so one count covers them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = 'X-1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc where onvalue < 0")), 0);
}

struct ClerkCase
{
    const char *what;
    int wbillid;  // 0: a new waybill
    bool mayInsert;
    bool isStored;
};

TEST_F(WaybillInSaving, TheServerRefusesAClerkANewReceiptWithoutTheRightAndAnotherPersonsReceipt)
{
    // The last two rows differ in whose receipt it is and not in the rights granted, so the
    // refusal of the second must come from the person.
    const ClerkCase cases[] = {
        {"a new receipt without the insert right", 0, false, false},
        {"another person's receipt", OthersReceipt, true, false},
        {"his own receipt", ClerksReceipt, true, true},
    };
    for (const ClerkCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Run as administrator before the clerk logs in. The first case takes the insert right
        // away, the next two give it back.
        auto grant = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        grant->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
            .setValue(QStringLiteral("update useraccess set caninsert = %1 where userid = %2 and funid = "
                                     "(select funid from functions where classname = 'TfmWaybill')")
                          .arg(c.mayInsert ? 1 : 0)
                          .arg(TestServer::ViewerId));
        grant->execute();
        auto dialog = newDialog(QStringLiteral("V-%1").arg(c.wbillid),
                                logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword));
        dialog->values.ID = c.wbillid;
        dialog->values.reason = QStringLiteral("checked by the clerk");
        // The stored receipts are saved without their positions: the dialog has loaded none, and a
        // raised flag would rewrite them from an empty model.
        dialog->values.PosModified = c.wbillid == 0;
        if (c.wbillid == 0)
            dialog->add({Nut, 1, 3});
        const WaybillInValues before = dialog->values;
        if (c.isStored) {
            EXPECT_NO_THROW(dialog->save());
        } else {
            EXPECT_ANY_THROW(dialog->save());
            EXPECT_EQ(dialog->values, before);
        }
    }
    // The reason marks whatever these saves wrote, so the refused ones must have left it nowhere.
    EXPECT_EQ(rows(QStringLiteral("select wbillid from waybilllist where reason = 'checked by the clerk'")),
              QList<QStringList>{{QString::number(ClerksReceipt)}});
}

TEST_F(WaybillInSaving, ACancelledNewWaybillGivesItsReservedNumbersBack)
{
    auto dialog = newDialog(QStringLiteral("C-1"));
    TdnSocketConnection &connection = *dialog->connection;
    // Past every number the other cases' waybills carry.
    SetDocNum(connection, dnkWaybillIn, 1000);
    SetDocNum(connection, dnkPayDocOut, 1000);
    dialog->values.ReservedNum = GetDocNum(connection, dnkWaybillIn, 1);
    dialog->values.ReservedPayNum = GetDocNum(connection, dnkPayDocOut, 1);
    // The waybill is new and has no stored payment, so both numbers qualify.
    dialog->unit().giveNumbersBack();
    // Getting the same number again proves the return; otherwise the counter would have gone on to
    // the next.
    EXPECT_EQ(GetDocNum(connection, dnkWaybillIn, 1), dialog->values.ReservedNum);
    EXPECT_EQ(GetDocNum(connection, dnkPayDocOut, 1), dialog->values.ReservedPayNum);
}

// The user's answer to the money check question, with what the settings
// already hold, and what the running program then checks.
struct AnswerCase
{
    const char *what;
    bool isKeptAlready;     // "CheckMoneyModeEx" is there
    bool isNotAskedAgain;   // "CheckMoneyMode" is there
    bool answer;
    bool isCheckedAfter;    // the running program's check, which was on
    bool isMarkedKept;      // "CheckMoneyModeEx" afterwards
};

class MoneyCheckAnswers : public ::testing::TestWithParam<AnswerCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Each case has settings of its own in a temporary folder, so no answer is carried over to
        // the next. TearDown() takes the variable out of the process again.
        qputenv("VT_USER_SETTINGS", m_home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
        // On to begin with, so a check found off was turned off by the answer.
        Profile().CheckMoney = true;
    }
    void TearDown() override { qunsetenv("VT_USER_SETTINGS"); }

    bool has(const QString &name) const
    {
        int value = 0;
        return ReadFromRegInt(Key, name, value, RegRoot::HKCU);
    }

    const QString Key = QStringLiteral("Software\\Fenwald\\Dorna");
    ClientSession m_session;
    QTemporaryDir m_home;
};

TEST_P(MoneyCheckAnswers, TheAnswerIsTheUsersOwnAndLeavesTheCompanyParameterAlone)
{
    const AnswerCase &c = GetParam();
    if (c.isKeptAlready)
        WriteToRegInt(Key, QStringLiteral("CheckMoneyModeEx"), 1, RegRoot::HKCU);
    if (c.isNotAskedAgain)
        WriteToRegInt(Key, QStringLiteral("CheckMoneyMode"), 1, RegRoot::HKCU);
    MoneyCheckPreference::keepAnswer(c.answer);
    EXPECT_EQ(Profile().CheckMoney, c.isCheckedAfter);
    EXPECT_EQ(has(QStringLiteral("CheckMoneyModeEx")), c.isMarkedKept);

    // Switched on again as at a new start, so apply() has to bring the answer back itself.
    Profile().CheckMoney = true;
    MoneyCheckPreference::apply();
    EXPECT_EQ(Profile().CheckMoney, c.isCheckedAfter) << "the next start checks as the user answered";
}

// In the last row an answer is kept already, so the new "no" changes nothing and the check stays
// on. The case names come from the index because GoogleTest allows no blanks in them.
INSTANTIATE_TEST_SUITE_P(
    Answers, MoneyCheckAnswers,
    ::testing::Values(AnswerCase{"answered no", false, false, false, false, false},
                      AnswerCase{"answered yes", false, false, true, true, false},
                      AnswerCase{"answered no, not to be asked again", false, true, false, false, true},
                      AnswerCase{"an answer kept already", true, true, false, true, true}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::to_string(info.index); });

} // namespace
