// What the database refuses whatever a client sends, and the figures it keeps
// right: positions cause only the turns their documents allow, batches never
// give more than they hold on any date, returns stay within what was sold,
// documents keep their own identity and sums, the running figures of every
// batch agree with its turns, and the stock kept per goods item and warehouse
// with its open batches.

#include "StockFixture.h"

#include <QMap>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <optional>
#include <ostream>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace stock;

// Ten days lie between the order and the receipt, so a stock read at ReceiptDay minus 5 days, the
// 15th, falls after the goods were ordered and before they came. Both days are later than Day1 to
// Day3.
const QDateTime OrderDay(QDate(2024, 3, 10), QTime(9, 0));
const QDateTime ReceiptDay(QDate(2024, 3, 20), QTime(9, 0));

// A fault and the smallest fixture that shows it: `setup` is committed first,
// then `step` runs in a transaction of its own. The database refuses the step
// with a message that contains `refusal`, or, when none is given, takes it and
// leaves the figures that `check` looks at.
struct IntegrityCase
{
    const char *what;
    // The table holds plain function pointers, so each lambda in it must capture nothing. Whatever
    // a setup leaves for the step has to pass through the database, under the fixed ids the
    // helpers use.
    void (*setup)(StockModel &);
    void (*step)(StockModel &, fb::Transaction &);
    // Any part of the database's message is enough, since the test looks for it with contains. A
    // null pointer means the opposite expectation: the step must commit without an error.
    const char *refusal;
    // Runs after the step whether it was refused or taken, so for a refused step it shows that the
    // earlier figures still stand. Rows with nothing more to look at give `nothing`.
    void (*check)(StockModel &);
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter of a
// failed case. Without it the struct would be shown as raw bytes.
void PrintTo(const IntegrityCase &c, std::ostream *os)
{
    *os << c.what;
}

// Has the signature of both `setup` and `check`, so the same function stands for an empty database
// before a step and for no further look after it.
void nothing(StockModel &) {}

// A member function does not convert to the pointer type the tables hold, so this free function of
// the same name passes the call on to the model.
void receiveTen(StockModel &m)
{
    m.receiveTen();
}

void receiveTenAndSellFive(StockModel &m)
{
    m.receiveTen();
    // Position 21 of document 2 issues 5 of the 10 in batch 11, which leaves 5 there. The return
    // cases rely on these ids: returnGoods names sale position 21 and batch 11 by default.
    m.sell(2, 21, 5);
}

void receiveTenAndMoveFour(StockModel &m)
{
    m.receiveTen();
    // Position 41 plays two parts after this: it is the source of the issue of 4 from batch 11,
    // and it is itself the batch that holds those 4 at the shop. The store keeps 6.
    m.committed([&m](fb::Transaction &t) { m.moveFour(t); });
}

// An unposted sale of 3 whose position holds no turn, for 30 owed by the customer once posted.
void receiveTenAndSaveUnreservedSale(StockModel &m)
{
    m.receiveTen();
    m.committed([&m](fb::Transaction &t) {
        // Saved with checked 0 and a sum of 30. If a refused posting still left the document
        // marked posted, the 30 would show in the customer's balance, which is why those cases
        // expect a balance of 0.
        m.document(t, 2, -1, Day2, Customer, 0, 30);
        m.position(t, 21, 2, 3);
    });
}

// 5 ordered on the 10th: line 61 of supplier order 6, expected.
void orderFive(StockModel &m)
{
    m.committed([&m](fb::Transaction &t) {
        m.document(t, 6, 16, OrderDay, Supplier);
        m.position(t, 61, 6, 5);
        // Turn kind 3 records the 5 as expected, so batch 61 counts as ordered and not as on hand.
        // The same procedure called with kind 1 later turns a line into arrived goods.
        m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 6}, {"turntype", 3}});
    });
}

// An unposted sale of 3 reserving from batch 11.
void receiveTenAndReserveThree(StockModel &m)
{
    m.receiveTen();
    m.committed([&m](fb::Transaction &t) {
        m.document(t, 2, -1, Day2, Customer);
        m.position(t, 21, 2, 3);
        // A turn of kind 2 holds goods without taking them: batch 11 still has 10 on hand, with 3
        // of them reserved.
        m.turn(t, 11, 21, 2, 3);
    });
}

// Position 11 (batch 11) gets `change` (goods or warehouse) and a new date together.
void reshapeReceipt(StockModel &m, fb::Transaction &t, const char *change)
{
    // `change` is a piece of SQL such as "wid = 12" and goes into the statement text, while the
    // date is bound as a parameter. Both columns must change in one statement, because the cases
    // are about a position whose place or goods change together with its date.
    m.run(t, QStringLiteral("update waybilldet set %1, ondate = :d where posid = 11").arg(QString::fromLatin1(change)),
          m.values({{"d", Day3}}));
}

// A posted sale of `amount` from batch 11 is refused.
void saleRefused(StockModel &m, double amount)
{
    // Serves as a check after someone tried to raise the kept figures: batch 11 really holds 10,
    // so a sale of 50 passes only if the false figure was believed. Document 9 and position 91 are
    // ids no setup takes, and the refused transaction is rolled back, so the sale leaves nothing
    // behind.
    const QString refusal = m.refusalOf([&m, amount](fb::Transaction &t) {
        m.document(t, 9, -1, Day3, Customer, 1);
        m.position(t, 91, 9, amount);
        m.turn(t, 11, 91, -1, amount);
    });
    EXPECT_TRUE(refusal.contains(QStringLiteral("Not enough stock in batch 11"))) << "answered: " << refusal.toStdString();
}

// The docid is a separate number from wbillid, so a case that needs it reads it back instead of
// assuming that the two agree.
int docidOf(StockModel &m, int wbillid)
{
    return m.value(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt();
}

// Each row starts from a freshly set up database, so rows may reuse ids such as document 2 and
// position 21. The figures in a refusal text follow from the amounts in its setup and step, so
// changing one means changing the other.
const IntegrityCase integrityCases[] = {
    {"a receipt against an order stocks what arrived, on the day it arrived", orderFive,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 7, 1, ReceiptDay, Supplier, 1);
         // The order's own line moves to the waybill, so batch 61 stays the same batch while its
         // amount drops from the 5 ordered to the 3 that came. The call after it must follow this
         // update, since it finds the line through waybill 7.
         m.run(t, QStringLiteral("update waybilldet set amount = 3, wbillid = 7 where posid = 61"));
         m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 7}, {"turntype", 1}});
     },
     nullptr,
     [](StockModel &m) {
         EXPECT_EQ(m.rest(Store).remain, 3);
         // Five days before the receipt the goods were already on order, yet nothing may be on
         // hand. Stock dated by the order of the 10th would give 3 here.
         EXPECT_EQ(m.rest(Store, ReceiptDay.addDays(-5)).remain, 0);
         EXPECT_EQ(m.rest(Store, ReceiptDay).remain, 3);
     }},
    {"a second return cannot bring back what the first already did",
     [](StockModel &m) {
         receiveTenAndSellFive(m);
         // The first return uses up the sale: all 5 sold come back, and the store holds 10 - 5 + 5
         // = 10. The step then returns 8 more, so the refusal counts 5 + 8 = 13 against 5 sold,
         // and the stock stays at 10.
         m.committed([&m](fb::Transaction &t) { m.returnGoods(t, 5, 51, 52, 5); });
     },
     [](StockModel &m, fb::Transaction &t) { m.returnGoods(t, 6, 61, 62, 8); },
     "Returns of sale position 21 from batch 11 come to 13.0000, more than the 5.0000 sold",
     [](StockModel &m) { EXPECT_EQ(m.rest(Store).remain, 10); }},
    {"an unposted return holds what it names", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) {
         // An unposted return stops before its arrival position, so the 0 given for `dposid` is
         // never written. Its 4 still count towards what was sold: the posted return of 2 brings
         // the sum to 6, over the 5.
         m.returnGoods(t, 5, 51, 0, 4, Customer, 21, 11, false);
         m.returnGoods(t, 6, 61, 62, 2);
     },
     "come to 6.0000, more than the 5.0000 sold", nothing},
    {"a return is the sale's own partner's", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) { m.returnGoods(t, 5, 51, 52, 2, OtherCustomer); },
     "Return position 51 does not return sale position 21 of its own partner", nothing},
    {"a return's goods come back under an arrival of the same amount", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) {
         m.returnGoods(t, 5, 51, 52, 2);
         // The return was first settled with 2 on both positions. Raising only the arrival to 4
         // and settling again would bring in goods that return position 51 never named.
         m.run(t, QStringLiteral("update waybilldet set amount = 4 where posid = 52"));
         m.call(t, QStringLiteral("sp_wmat_return_arrivals"), {{"wbillid", 5}});
     },
     "Arrival position 52 does not bring back return position 51", nothing},
    {"a movement brings in what it took, not more", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.moveFour(t);
         // The arrival is the turn where position 41 is both batch and source. The issue it caused
         // has posid 11, so this condition leaves that turn alone and raises only what comes in,
         // from 4 to 40.
         m.run(t, QStringLiteral("update wmatturn set amount = 40 where posid = 41 and sourceid = 41"));
     },
     "Position 41 of document 4: its turns of kind 1 come to 40.0000, its amount is 4.0000",
     [](StockModel &m) { EXPECT_EQ(m.rest(Shop).remain, 0); }},
    {"a sale's position is no batch", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) { m.turn(t, 21, 21, 1, 5); },
     "Position 21 of document 2 (kind -1) cannot cause turns of kind 1", nothing},
    {"unposting a movement takes its arrivals back", receiveTenAndMoveFour,
     [](StockModel &m, fb::Transaction &t) { m.postOutgoing(t, 4, false); }, nullptr,
     [](StockModel &m) {
         EXPECT_EQ(m.rest(Shop).remain, 0);
         EXPECT_EQ(m.rest(Store).remain, 10);
         // The goods return to the store's stock but stay reserved: the issue of 4 became a
         // reservation of 4, so 10 are on hand and 6 are free.
         EXPECT_EQ(m.rest(Store).rsv, 4);
     }},
    {"a movement marked unposted keeps no arrivals", receiveTenAndMoveFour,
     [](StockModel &m, fb::Transaction &t) { m.setPosted(t, 4, false); },
     "Position 41 of document 4 (kind 4) cannot cause turns of kind 1", nothing},
    {"an issue takes the warehouse and goods of its batch, whatever it says", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 2, -1, Day2, Customer, 1);
         m.position(t, 21, 2, 6);
         // The turn names the shop, the other goods and day 1, while batch 11 lies at the store
         // with the first goods and document 2 is dated day 2. All three given values disagree
         // with the facts, so the check can tell which side was believed.
         m.turn(t, 11, 21, -1, 6, Shop, Day1, OtherGoods);
     },
     nullptr,
     [](StockModel &m) {
         EXPECT_EQ(m.rest(Store).remain, 4);
         EXPECT_EQ(m.rest(Shop).remain, 0);
         EXPECT_EQ(m.rest(Shop, Later, OtherGoods).remain, 0);
         // An hour after day 1 begins the 6 must still be there. A turn kept on the day 1 it
         // claimed would leave 4 at this moment.
         EXPECT_EQ(m.rest(Store, Day1.addSecs(3600)).remain, 10) << "dated with its document";
     }},
    {"a position takes only its own goods", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 2, -1, Day2, Customer, 1);
         m.position(t, 21, 2, 6, Store, OtherGoods);
         // The turn leaves its own goods at the default, which agrees with batch 11. The
         // disagreement is between position 21, which is for goods 2, and the batch, which is
         // goods 1.
         m.turn(t, 11, 21, -1, 6);
     },
     "Position 21 of goods 2 cannot take from batch 11 of goods 1", nothing},
    {"nothing is issued before its batch arrived", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         // An hour before batch 11 arrived. The batch holds 10 by now, so only a check by date can
         // refuse the 2.
         m.document(t, 2, -1, Day1.addSecs(-3600), Customer, 1);
         m.position(t, 21, 2, 2);
         m.turn(t, 11, 21, -1, 2);
     },
     "Not enough stock in batch 11 (goods 1, warehouse 11) on", nothing},
    {"a receipt cannot be dated after what was sold from it", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) {
         // Moving the receipt to day 3 would leave the sale of day 2 taking 5 from a batch with
         // nothing in it yet. The refusal keeps the old date, so day 2 still shows 10 - 5 = 5.
         m.run(t, QStringLiteral("update waybilllist set ondate = :d where wbillid = 1"), m.values({{"d", Day3}}));
     },
     "Not enough stock in batch 11 (goods 1, warehouse 11) on",
     [](StockModel &m) { EXPECT_EQ(m.rest(Store, Day2).remain, 5); }},
    {"a receipt re-dated moves its stock with it", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.run(t, QStringLiteral("update waybilllist set ondate = :d where wbillid = 1"), m.values({{"d", Day3}}));
     },
     nullptr,
     [](StockModel &m) {
         EXPECT_EQ(m.rest(Store, Day2).remain, 0);
         EXPECT_EQ(m.rest(Store, Day3).remain, 10);
     }},
    {"posting a document whose positions hold no turns", receiveTenAndSaveUnreservedSale,
     [](StockModel &m, fb::Transaction &t) { m.postOutgoing(t, 2); },
     "Position 21 of document 2 is not taken from stock in full: 0.0000 of 3.0000",
     [](StockModel &m) { EXPECT_EQ(m.saldo(Customer, Later), 0); }},
    {"marking a document posted without its turns", receiveTenAndSaveUnreservedSale,
     [](StockModel &m, fb::Transaction &t) { m.setPosted(t, 2, true); },
     "Position 21 of document 2: its turns of kind -1 come to 0.0000, its amount is 3.0000",
     [](StockModel &m) { EXPECT_EQ(m.saldo(Customer, Later), 0); }},
    {"a position reserves no more than its amount", receiveTenAndSaveUnreservedSale,
     [](StockModel &m, fb::Transaction &t) { m.turn(t, 11, 21, 2, 5); },
     "Position 21 of document 2 reserves 5.0000, more than its amount 3.0000", nothing},
    {"a movement detached before its turns are deleted leaves none", receiveTenAndMoveFour,
     [](StockModel &m, fb::Transaction &t) {
         // The order matters: once wbillid is null the position can no longer be found through
         // document 4, so the turns of position 41 have to go although the delete procedure is
         // called afterwards.
         m.run(t, QStringLiteral("update waybilldet set wbillid = null where wbillid = 4"));
         m.call(t, QStringLiteral("sp_wmat_doc_delete"), {{"wbillid", 4}});
         m.run(t, QStringLiteral("delete from waybilllist where wbillid = 4"));
     },
     nullptr,
     [](StockModel &m) {
         EXPECT_EQ(m.count(QStringLiteral("select count(*) from wmatturn where sourceid = 41")), 0);
         EXPECT_EQ(m.count(QStringLiteral("select count(*) from waybilldet where posid = 41")), 1)
             << "the position stays for the recycle bin";
         EXPECT_EQ(m.rest(Store).remain, 10);
         EXPECT_EQ(m.rest(Shop).remain, 0);
     }},
    {"a movement whose arrivals were taken from cannot go",
     [](StockModel &m) {
         receiveTenAndMoveFour(m);
         m.committed([&m](fb::Transaction &t) {
             m.document(t, 2, -1, Day3, Customer, 1);
             m.position(t, 21, 2, 1, Shop);
             // Takes 1 of the 4 that movement 4 brought into batch 41. Removing the movement would
             // take back all 4 and leave the batch at -1, so the refusal keeps it, and the shop
             // still has 3.
             m.turn(t, 41, 21, -1, 1);
         });
     },
     [](StockModel &m, fb::Transaction &t) {
         m.run(t, QStringLiteral("update waybilldet set wbillid = null where wbillid = 4"));
         m.run(t, QStringLiteral("delete from waybilllist where wbillid = 4"));
     },
     "Not enough stock in batch 41", [](StockModel &m) { EXPECT_EQ(m.rest(Shop).remain, 3); }},
    {"a contract cannot take a waybill's id", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         // The waybill already has this docid, so the insert would give two documents the same
         // one. The id is read from the database because its value is not fixed by the setup.
         m.run(t, QStringLiteral("insert into contracts (docid, doctype, num) values (%1, 8, 'C-1')")
                      .arg(docidOf(m, 1)));
     },
     "Document id", [](StockModel &m) { EXPECT_EQ(m.rest(Store).remain, 10); }},
    {"a contract saved with an id no document has keeps it", nothing,
     [](StockModel &m, fb::Transaction &t) {
         m.run(t, QStringLiteral("insert into contracts (docid, doctype, num) values (1000, -8, 'C-2')"));
         // The contract brought 1000 itself and did not draw it from the sequence. Saving a
         // waybill next shows that the sequence was moved on, since its docid must come out above
         // 1000.
         m.document(t, 1, 1, Day1, Supplier);
     },
     nullptr,
     [](StockModel &m) {
         EXPECT_EQ(m.value(QStringLiteral("select doctype from docs where docid = 1000")).toInt(), -8);
         EXPECT_GT(docidOf(m, 1), 1000) << "the next document's id comes after it";
         // Deleting the contract must touch only its own document. The count that follows would
         // fall below 2 if the waybill saved after it went too.
         m.run(QStringLiteral("delete from contracts where docid = 1000"));
         EXPECT_EQ(m.count(QStringLiteral("select count(*) from waybilllist")), 2) << "the waybill and the supply request";
     }},
    {"a document without a sum counts 0 in its partner's balance", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         // Written out as SQL because the document helper binds a number for summall in every call
         // and cannot save a null.
         m.run(t, QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, summall) "
                                 "values (3, 1, '3', :d, %1, 1, null)")
                      .arg(Supplier),
               m.values({{"d", Day2}}));
     },
     nullptr,
     [](StockModel &m) {
         // The 25 comes from receiveTen's waybill alone. In SQL a null added to a sum makes the
         // whole result null, so the document without a sum has to count as 0 for the balance to
         // stay 25.
         EXPECT_EQ(m.saldo(Supplier, Later), 25);
         EXPECT_EQ(number(m.value(QStringLiteral("select summall from waybilllist where wbillid = 3"))), 0);
     }},
    {"a receipt moved to another warehouse with its date takes its whole batch there", receiveTen,
     [](StockModel &m, fb::Transaction &t) { reshapeReceipt(m, t, "wid = 12"); }, nullptr,
     [](StockModel &m) {
         // One minute after day 1 begins, and far in the future. The position was given day 3 as
         // its date, yet the 10 must stand at the shop already on day 1, the date of the document:
         // the position's own date does not move the batch in time.
         for (const QDateTime &at : {Day1.addSecs(60), Later}) {
             EXPECT_EQ(m.rest(Store, at).remain, 0);
             EXPECT_EQ(m.rest(Shop, at).remain, 10);
         }
     }},
    {"a receipt given other goods with its date makes its whole batch those goods", receiveTen,
     [](StockModel &m, fb::Transaction &t) { reshapeReceipt(m, t, "matid = 2"); }, nullptr,
     [](StockModel &m) {
         for (const QDateTime &at : {Day1.addSecs(60), Later}) {
             EXPECT_EQ(m.rest(Store, at).remain, 0);
             // The batch keeps its id, amount and warehouse and only changes goods, so the 10
             // vanish from the first goods and appear under the second on both dates.
             EXPECT_EQ(m.rest(Store, at, OtherGoods).remain, 10);
         }
     }},
    {"a batch sold from stays at its warehouse", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) { reshapeReceipt(m, t, "wid = 12"); },
     "Position 11 holds stock turns: its goods and warehouse cannot change",
     [](StockModel &m) {
         EXPECT_EQ(m.rest(Store).remain, 5);
         EXPECT_EQ(m.rest(Shop).remain, 0);
     }},
    {"a batch sold from stays its goods", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) { reshapeReceipt(m, t, "matid = 2"); },
     "Position 11 holds stock turns: its goods and warehouse cannot change",
     [](StockModel &m) { EXPECT_EQ(m.rest(Store, Later, OtherGoods).remain, 0); }},
    {"a batch reserved from stays at its warehouse", receiveTenAndReserveThree,
     [](StockModel &m, fb::Transaction &t) { reshapeReceipt(m, t, "wid = 12"); },
     "Position 11 holds stock turns: its goods and warehouse cannot change",
     [](StockModel &m) { EXPECT_EQ(m.rest(Store).rsv, 3); }},
    {"a movement's new destination takes the arrivals nothing was taken from", receiveTenAndMoveFour,
     [](StockModel &m, fb::Transaction &t) {
         // The movement now ends where it began: the 4 leave batch 11 and arrive in batch 41 at
         // the same warehouse, so the store shows 6 + 4 = 10 and the shop nothing.
         m.run(t, QStringLiteral("update waybillmove set destwid = %1 where wbillid = 4").arg(Store));
     },
     nullptr,
     [](StockModel &m) {
         EXPECT_EQ(m.rest(Store).remain, 10);
         EXPECT_EQ(m.rest(Shop).remain, 0);
     }},
    {"kept figures written from outside are refused", receiveTen,
     [](StockModel &m, fb::Transaction &t) { m.run(t, QStringLiteral("update wmatbatch set arrived = 100 where posid = 11")); },
     "Only the stock commit writes", [](StockModel &m) { saleRefused(m, 50); }},
    {"a kept batch made from outside is refused", nothing,
     [](StockModel &m, fb::Transaction &t) {
         // The row looks just like the batch receiveTen would leave, but no turn stands behind it.
         // It must be refused for who writes it, not for figures that look wrong.
         m.run(t, QStringLiteral("insert into wmatbatch (posid, matid, wid, arrived) values (11, 1, 11, 10)"));
     },
     "Only the stock commit writes", [](StockModel &m) { EXPECT_EQ(m.rest(Store).remain, 0); }},
    {"a kept batch removed from outside is refused", receiveTen,
     [](StockModel &m, fb::Transaction &t) { m.run(t, QStringLiteral("delete from wmatbatch")); },
     "Only the stock commit writes", [](StockModel &m) { EXPECT_EQ(m.rest(Store).remain, 10); }},
    {"a change put in the commit's list from outside is refused", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         // This aims at the commit's list of pending changes instead of the kept figures. Had the
         // 50 been added to the 10 there, the sale of 50 in the check would pass.
         m.run(t, QStringLiteral("insert into wmat_touched (posid, matid, wid, d_arrived) values (11, 1, 11, 50)"));
     },
     "Only the stock commit writes", [](StockModel &m) { saleRefused(m, 50); }},
    {"a change in the commit's list altered from outside is refused", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 2, -1, Day2, Customer, 1);
         m.position(t, 21, 2, 8);
         m.turn(t, 11, 21, -1, 8);
         // The sale of 8 has already put its change in the list. Setting it to 0 would let the
         // turn stand while the kept figures still showed 10 to give. The refusal undoes the whole
         // transaction, the sale included.
         m.run(t, QStringLiteral("update wmat_touched set d_issued = 0 where posid = 11"));
     },
     "Only the stock commit writes", [](StockModel &m) { EXPECT_EQ(m.rest(Store).remain, 10); }},
};

class IntegrityCases : public StockModel, public ::testing::WithParamInterface<IntegrityCase>
{};

// Setup, step and check run in that order on one database. The step has its own transaction, and
// refusalOf rolls it back when it is refused, so a check never sees half of a refused step.
TEST_P(IntegrityCases, RefuseTheFaultOrKeepTheFiguresRight)
{
    const IntegrityCase &c = GetParam();
    c.setup(*this);
    // The refusal may come from a statement inside the step or from the commit at its end.
    // refusalOf reports both alike, so a row does not have to say when the database objects.
    const QString refusal = refusalOf([&](fb::Transaction &t) { c.step(*this, t); });
    // When a refusal is expected and the step went through, the answer is an empty text that
    // contains none of it, so the case fails. The comparison needs no separate test for that.
    if (c.refusal)
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << "answered: " << refusal.toStdString();
    else
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    // The expectations above do not end the test when they fail, so the figures are still looked
    // at, which shows whether a wrong answer also left wrong stock.
    c.check(*this);
}

// Makes one test of each row, so a new case needs only a new row in the table.
INSTANTIATE_TEST_SUITE_P(Table, IntegrityCases, ::testing::ValuesIn(integrityCases));

// Tables whose rows take their id from a sequence unless they bring one.
struct IdTable
{
    // Table and key are put into the text of the counting query, so they must be plain
    // identifiers.
    const char *table;
    const char *key;
    const char *withId;     // inserts a row with id 500
    const char *withoutId;  // inserts a row the sequence gives its id
};

void PrintTo(const IdTable &c, std::ostream *os)
{
    *os << c.table;
}

// Each first statement uses the id 500, which the test's query repeats. The docs row differs from
// the others: its second statement saves a contract, and the id counted is that of the docs row
// which comes with it.
const IdTable idTables[] = {
    {"webshops", "id", "insert into webshops (id, name) values (500, 'copied.example')",
     "insert into webshops (name) values ('new.example')"},
    {"blobs", "id", "insert into blobs (id, ownerid, ownertype) values (500, 1, 1000)",
     "insert into blobs (ownerid, ownertype) values (1, 1000)"},
    {"matkits", "kitid", "insert into matkits (kitid, bundleid, pos, matid, quantity) values (500, 2, 1, 1, 3)",
     "insert into matkits (bundleid, pos, matid, quantity) values (2, 2, 1, 4)"},
    {"recyclebin", "id", "insert into recyclebin (id, delid, tabid) values (500, 1, 6)",
     "insert into recyclebin (delid, tabid) values (2, 6)"},
    {"operlog", "opid", "insert into operlog (opid, opcode, tabid) values (500, 'I', 6)",
     "insert into operlog (opcode, tabid) values ('U', 6)"},
    {"docs", "docid", "insert into docs (docid, doctype) values (500, 8)",
     "insert into contracts (doctype, num) values (8, 'C-3')"},
};

class SequencesAndCopiedRows : public StockModel, public ::testing::WithParamInterface<IdTable>
{};

// The row with id 500 does not count itself, as the query asks for ids above 500. The row saved
// after it must be the one found: a sequence still behind 500 would give it a lower id, and the
// count would be 0.
TEST_P(SequencesAndCopiedRows, ARowWithItsOwnIdMovesTheSequencePastIt)
{
    const IdTable &c = GetParam();
    run(QString::fromLatin1(c.withId));
    run(QString::fromLatin1(c.withoutId));
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %2 > 500")
                        .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key))),
              1);
}

INSTANTIATE_TEST_SUITE_P(Table, SequencesAndCopiedRows, ::testing::ValuesIn(idTables));

// A batch sold out keeps no open figures, yet the stock of an earlier date
// still counts it.
TEST_F(StockModel, AUsedUpBatchStillCountsOnEarlierDates)
{
    receiveTen();
    sell(2, 21, 10);
    // The open columns name a batch only while it has something left. After 10 of 10 are sold
    // openwid is null, so a dated stock that looked only at open batches would miss batch 11.
    EXPECT_TRUE(value(QStringLiteral("select openwid from wmatbatch where posid = 11")).isNull());
    // Goods the procedure does not list count as 0, so the answer is the same whether a used-up
    // item is left out or given with zeros.
    const auto goodsAt = [this](const QDateTime &at) {
        const DataPacket rows = run(QStringLiteral("select remain from sp_wmat_rest_all(:d, %1) where matid = %2")
                                        .arg(Store)
                                        .arg(Goods),
                                    values({{"d", at}}));
        return rows.rows.isEmpty() ? 0 : number(rows.rows[0][0]);
    };
    // One minute after the receipt and a day before the sale, all 10 were there. The last check
    // asks sp_wmat_rest the same question, so that both ways of reading agree.
    EXPECT_EQ(goodsAt(Day1.addSecs(60)), 10);
    EXPECT_EQ(goodsAt(Later), 0);
    EXPECT_EQ(rest(Store, Day1.addSecs(60)).remain, 10);
}

// A batch received and sold out by one commit at a warehouse where its goods
// never were still counts on the dates it was there.
TEST_F(StockModel, ABatchUsedUpByTheCommitThatMadeItCountsOnEarlierDates)
{
    // Receipt and sale share one transaction, so no commit ever sees the batch open. The shop and
    // the other goods are used because the fixture puts no stock there, so no earlier kept row can
    // help the dated read.
    committed([this](fb::Transaction &t) {
        document(t, 1, 1, Day1, Supplier, 1, 25);
        position(t, 11, 1, 10, Shop, OtherGoods);
        call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 1}});
        document(t, 2, -1, Day2, Customer, 1);
        position(t, 21, 2, 10, Shop, OtherGoods);
        turn(t, 11, 21, -1, 10, Shop, Day2, OtherGoods);
    });
    const DataPacket rows = run(QStringLiteral("select remain from sp_wmat_rest_all(:d, %1) where matid = %2")
                                    .arg(Shop)
                                    .arg(OtherGoods),
                                values({{"d", Day1.addSecs(60)}}));
    // Asserted before the row is read: if the goods were missing from the answer, rows[0] would
    // not exist.
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(number(rows.rows[0][0]), 10);
}

// Inside a transaction the stock already counts its own changes.
TEST_F(StockModel, AStockReadInsideATransactionSeesItsOwnTurns)
{
    receiveTen();
    fb::Transaction t(m_db);
    document(t, 2, -1, Day2, Customer);
    position(t, 21, 2, 3);
    turn(t, 11, 21, 2, 3);
    // Read through `t`, which holds the uncommitted reservation. The fixture's rest takes no
    // transaction and is used only after the rollback, to show that the 3 left no trace.
    const DataPacket batch = run(t, QStringLiteral("select remain, rsv from sp_wmat_batches(:d, %1, %2)")
                                        .arg(Goods)
                                        .arg(Store),
                                 values({{"d", Later}}));
    ASSERT_EQ(batch.rows.size(), 1);
    EXPECT_EQ(number(batch.rows[0][0]), 10);
    EXPECT_EQ(number(batch.rows[0][1]), 3);
    const DataPacket all = run(t, QStringLiteral("select remain, rsv from sp_wmat_rest_all(:d, %1)").arg(Store),
                               values({{"d", Later}}));
    // The first row is enough, because the setup and this transaction touch only one goods item at
    // the store.
    EXPECT_EQ(number(all.rows[0][1]), 3);
    t.rollback();
    EXPECT_EQ(rest(Store).rsv, 0);
}

// Goods received in the transaction at a warehouse where they never were yet
// have no kept stock there before its commit; on an earlier date that stock
// still takes their receipt back, and it counts once the commit has settled it.
TEST_F(StockModel, AFirstReceiptAtAWarehouseIsTakenBackOnEarlierDatesBeforeAndAfterItsCommit)
{
    // The transaction is a parameter so that the same reading can be made inside the receiving
    // transaction and in a new one after its commit.
    const auto shopOn = [](fb::Transaction &t, const QDateTime &at) {
        const DataPacket rows = run(t, QStringLiteral("select remain from sp_wmat_rest_all(:d, %1) where matid = %2")
                                           .arg(Shop)
                                           .arg(OtherGoods),
                                    values({{"d", at}}));
        return rows.rows.isEmpty() ? 0 : number(rows.rows[0][0]);
    };
    fb::Transaction t(m_db);
    document(t, 1, 1, Day2, Supplier, 1, 25);
    position(t, 11, 1, 10, Shop, OtherGoods);
    call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 1}});
    // The receipt is dated day 2, so day 1 must give 0 and day 3 must give 10. A read that added
    // the pending 10 without taking them back for the earlier date would answer 10 for both.
    EXPECT_EQ(shopOn(t, Day1), 0);
    EXPECT_EQ(shopOn(t, Day3), 10);
    t.commit();
    // A new transaction reads what the commit left, with no pending changes of its own. The
    // answers must be those from before the commit.
    fb::Transaction after(m_db);
    EXPECT_EQ(shopOn(after, Day1), 0);
    EXPECT_EQ(shopOn(after, Day3), 10);
    after.commit();
}

// The stock of every goods item by one warehouse, as sp_wmat_rest_all and
// sp_wmat_rest give it and as the turns make it: a batch that ever expects
// goods counts as ordered, any other as on hand.
struct Stock
{
    double remain = 0;
    double rsv = 0;
    double ordered = 0;
    double orsv = 0;

    // Also gives `!=`, which stockByGoods uses. The doubles are compared exactly, which holds here
    // because the cases use whole amounts.
    bool operator==(const Stock &) const = default;
};

void PrintTo(const Stock &s, std::ostream *os)
{
    *os << "remain " << s.remain << ", rsv " << s.rsv << ", ordered " << s.ordered << ", orsv " << s.orsv;
}

// Columns are read by place: goods, remain, rsv, ordered, orsv, so each query passed in must
// select them in that order. Rows with only zeros are dropped, so a source that lists empty goods
// equals one that leaves them out.
QMap<int, Stock> stockByGoods(const DataPacket &rows)
{
    QMap<int, Stock> result;
    for (const DataRow &row : rows.rows) {
        const Stock figures{number(row[1]), number(row[2]), number(row[3]), number(row[4])};
        if (figures != Stock{})
            result.insert(row[0].toInt(), figures);
    }
    return result;
}

QMap<int, Stock> stockOfAll(fb::Transaction &t, const QDateTime &at, int wid)
{
    return stockByGoods(StockModel::run(
        t, QStringLiteral("select matid, remain, rsv, ordered, orsv from sp_wmat_rest_all(:d, %1)").arg(wid),
        StockModel::values({{"d", at}})));
}

// The measure for the other two, worked out from the turns alone. The inner query sums each batch
// and marks it as expecting if it has turns of kind 3 on any date; the outer one puts its amounts
// under ordered or on hand. Arrivals, expected goods and issues count up to the date, reservations
// whatever their date. Eight expected on day 1 give ordered 8 on day 2 and nothing a minute before
// day 1.
QMap<int, Stock> stockOfTurns(fb::Transaction &t, const QDateTime &at, int wid)
{
    return stockByGoods(StockModel::run(
        t,
        QStringLiteral("select matid, sum(iif(expecting = 1, 0, held)), sum(iif(expecting = 1, 0, reserved)), "
                       "       sum(iif(expecting = 1, held, 0)), sum(iif(expecting = 1, reserved, 0)) "
                       "from (select matid, iif(sum(iif(turntype = 3, amount, 0)) > 0, 1, 0) as expecting, "
                       "             sum(iif(ondate > :d, 0, decode(turntype, 1, amount, 3, amount, -1, -amount, 0))) "
                       "               as held, "
                       "             sum(iif(turntype in (2, -16), amount, 0)) as reserved "
                       "      from wmatturn where wid = %1 or %1 = -1 group by posid, matid) "
                       "group by matid")
            .arg(wid),
        StockModel::values({{"d", at}})));
}

// sp_wmat_rest answers for one goods item, so it is called for each, with the goods number
// selected as the first column to give the rows the shape stockByGoods reads. An item with nothing
// adds no entry.
QMap<int, Stock> stockOfEach(fb::Transaction &t, const QDateTime &at, int wid)
{
    QMap<int, Stock> result;
    for (const int matid : {Goods, OtherGoods}) {
        const DataPacket rows = StockModel::run(
            t, QStringLiteral("select %1, remain, rsv, ordered, orsv from sp_wmat_rest(:d, %1, %2)").arg(matid).arg(wid),
            StockModel::values({{"d", at}}));
        result.insert(stockByGoods(rows));
    }
    return result;
}

// Goods expected under batch 71 of the store: an unposted incoming waybill of
// 8 made from an order, dated day 1.
void expectEight(StockModel &m)
{
    m.committed([&m](fb::Transaction &t) {
        m.document(t, 7, 1, Day1, Supplier);
        m.position(t, 71, 7, 8);
        // Kind 3 makes batch 71 an expected one while the waybill stays unposted. arriveEight
        // later posts the same waybill and calls the same procedure with kind 1.
        m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 7}, {"turntype", 3}});
    });
}

// Works in the caller's transaction and does not commit, so a case can put other changes before it
// and the test can read the stock in between. It needs waybill 7 from expectEight.
void arriveEight(StockModel &m, fb::Transaction &t)
{
    m.setPosted(t, 7, true);
    m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 7}, {"turntype", 1}});
}

// A transaction that changes what a batch is, and the stock it was committed with.
struct OwnStockCase
{
    const char *what;
    void (*setup)(StockModel &);
    void (*step)(StockModel &, fb::Transaction &);
};

void PrintTo(const OwnStockCase &c, std::ostream *os)
{
    *os << c.what;
}

const OwnStockCase ownStockCases[] = {
    {"expected goods arrive", expectEight, arriveEight},
    {"expected goods arrive two days later", expectEight,
     [](StockModel &m, fb::Transaction &t) {
         // The date changes before the goods arrive, both in one transaction. On day 2, one of the
         // dates compared, the batch has then not come yet, while at the last date it is on hand
         // with 8.
         m.run(t, QStringLiteral("update waybilllist set ondate = :d where wbillid = 7"), m.values({{"d", Day3}}));
         arriveEight(m, t);
     }},
    {"arrived goods are expected again",
     [](StockModel &m) {
         expectEight(m);
         m.committed([&m](fb::Transaction &t) { arriveEight(m, t); });
     },
     [](StockModel &m, fb::Transaction &t) {
         // The way back from arriveEight: the arrivals become expected again, then the mark is
         // taken off. The 8 move from on hand to ordered without a new batch.
         m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 7}, {"turntype", 3}});
         m.setPosted(t, 7, false);
     }},
    {"expected goods and a reservation from arrived ones", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 7, 1, Day2, Supplier);
         // This batch and the reservation below lie at different warehouses and under different
         // goods, so the stock of one warehouse must show only its own change and the stock of all
         // warehouses both.
         m.position(t, 71, 7, 8, Shop, OtherGoods);
         m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 7}, {"turntype", 3}});
         m.document(t, 2, -1, Day2, Customer);
         m.position(t, 21, 2, 3);
         m.turn(t, 11, 21, 2, 3);
     }},
};

class StockOfAllGoods : public StockModel, public ::testing::WithParamInterface<OwnStockCase>
{
protected:
    // The stock of all goods as the turns make it, on every date and at every
    // warehouse, and the same as sp_wmat_rest gives it item by item.
    static void expectTheTurnsStock(fb::Transaction &t)
    {
        // A minute before day 1, when no case holds anything yet; on day 2, between the dates the
        // cases use; and long after them all.
        for (const QDateTime &at : {Day1.addSecs(-60), Day2, Later}) {
            // -1 asks for all warehouses together, both in the procedures and in the query over
            // the turns.
            for (const int wid : {Store, Shop, -1}) {
                const QMap<int, Stock> turns = stockOfTurns(t, at, wid);
                const std::string where = "at " + std::to_string(wid) + " on " + at.toString(Qt::ISODate).toStdString();
                // Both procedures are compared with the turns and not with each other, so an error
                // they shared would still show.
                EXPECT_EQ(stockOfAll(t, at, wid), turns) << where;
                EXPECT_EQ(stockOfEach(t, at, wid), turns) << where;
            }
        }
    }
};

// Inside the transaction that changed it and after its commit.
TEST_P(StockOfAllGoods, IsTheStockTheTurnsMake)
{
    const OwnStockCase &c = GetParam();
    c.setup(*this);
    fb::Transaction changing(m_db);
    c.step(*this, changing);
    // Before the commit the kept stock does not have the changes yet, so the procedures must add
    // the transaction's own. The second pass, in a new transaction, reads what the commit settled.
    // A fault in either half shows on its own.
    expectTheTurnsStock(changing);
    changing.commit();
    fb::Transaction reading(m_db);
    expectTheTurnsStock(reading);
}

INSTANTIATE_TEST_SUITE_P(Table, StockOfAllGoods, ::testing::ValuesIn(ownStockCases));

// A waybill saved for a customer while, in another session, another waybill of
// the same customer and batch is posted: the save locks the partner first, the
// post waits for it at the partner, and both go through.
TEST_F(StockModel, ASaveAndAPostOnOnePartnerAndBatchBothGoThrough)
{
    receiveTen();
    committed([this](fb::Transaction &t) {
        document(t, 3, -1, Day2, Customer);
        position(t, 31, 3, 4);
        // Reserves 4 of the 10 in batch 11. The post turns these into an issue while the other
        // session reserves 5 more, 9 in all, so the batch has enough and only the locks can make
        // either side fail.
        turn(t, 11, 31, 2, 4);
    });
    fb::Attachment second = attach();
    // Sets the order between the two threads: 1 means the save has written its document and so
    // holds the partner, 2 means the post has changed the turns of batch 11 and is about to ask
    // for the partner.
    std::atomic<int> step{0};
    const auto waitFor = [&step](int wanted) {
        while (step.load() < wanted)
            QThread::msleep(5);
    };
    QString postError;
    std::thread post([&] {
        // An exception that left the thread's function would end the whole program, so the refusal
        // is caught here and kept for the test to report.
        try {
            fb::Transaction t(second);
            waitFor(1);
            // The post changes the batch's turns before it needs the partner, while the save holds
            // the partner and comes to the batch next. If each held what the other waits for,
            // neither could go on; this crossing is what the test brings about.
            call(t, QStringLiteral("sp_wmat_doc_issue_type"), {{"wbillid", 3}, {"turntype", -1}});
            step = 2;
            setPosted(t, 3, true);  // waits at the partner for the save
            t.commit();
        } catch (const fb::Error &e) {
            postError = e.message();
        }
    });
    const QString saveError = refusalOf([&](fb::Transaction &t) {
        document(t, 2, -1, Day2, Customer, 0, 10);
        step = 1;
        waitFor(2);
        position(t, 21, 2, 5);
        turn(t, 11, 21, 2, 5);
    });
    // After the join the other thread can no longer write postError, so it may be read without a
    // lock.
    post.join();

    EXPECT_TRUE(saveError.isEmpty()) << saveError.toStdString();
    EXPECT_TRUE(postError.isEmpty()) << postError.toStdString();
    // The post took 4, which leaves 6 on hand, and the save's 5 are reserved from those. Had one
    // of the two been lost, one of these figures would be off.
    EXPECT_EQ(rest(Store).remain, 6);
    EXPECT_EQ(rest(Store).rsv, 5);
}

// A sale from batch 11 and a move of the batch to the shop, saved side by side
// by two sessions: the second to commit is refused, and the batch's turns name
// one warehouse.
struct SideBySide
{
    const char *what;
    // Says which of the two transactions commits first. Both have written everything by then, so
    // only the order of the commits differs between the rows.
    bool saleFirst;
    const char *refusal;
    // If the sale wins, 5 of 10 are left at the store. If the move wins, all 10 are at the shop
    // and the sale has taken nothing.
    double atStore;
    double atShop;
};

void PrintTo(const SideBySide &c, std::ostream *os)
{
    *os << c.what;
}

const SideBySide sideBySide[] = {
    {"the sale commits first", true, "Position 11 holds stock turns", 5, 0},
    {"the move commits first", false, "Batch 11 became goods 1 at warehouse 12", 0, 10},
};

class BatchSaleAndMove : public StockModel, public ::testing::WithParamInterface<SideBySide>
{};

TEST_P(BatchSaleAndMove, TheSecondToCommitIsRefused)
{
    const SideBySide &c = GetParam();
    receiveTen();
    // Declared before the transactions, so it is destroyed after the move that uses it.
    fb::Attachment second = attach();
    // With a lock wait of 0 a conflict is answered at once. Both transactions are driven from this
    // one thread, so one that waited for the other would never be released.
    fb::Transaction sale(m_db, fb::Isolation::ReadCommitted, 0);
    document(sale, 2, -1, Day2, Customer, 1);
    position(sale, 21, 2, 5);
    turn(sale, 11, 21, -1, 5);
    fb::Transaction move(second, fb::Isolation::ReadCommitted, 0);
    // Neither session can see the other's uncommitted change here: to the move the batch looks
    // unsold, to the sale it still lies at the store. The clash can only come out at the second
    // commit.
    reshapeReceipt(*this, move, "wid = 12");

    fb::Transaction &first = c.saleFirst ? sale : move;
    fb::Transaction &last = c.saleFirst ? move : sale;
    first.commit();
    QString refusal;
    try {
        // If this commit went through, `refusal` would stay empty and the check of its text would
        // fail. When it throws, the transaction is rolled back before the stock is read.
        last.commit();
    } catch (const fb::Error &e) {
        refusal = e.message();
        last.rollback();
    }
    EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.refusal))) << "answered: " << refusal.toStdString();
    EXPECT_EQ(rest(Store).remain, c.atStore);
    EXPECT_EQ(rest(Shop).remain, c.atShop);
}

INSTANTIATE_TEST_SUITE_P(Table, BatchSaleAndMove, ::testing::ValuesIn(sideBySide));

// The stock kept at one place as a plain select reads it; no value where
// nothing on hand has one.
struct PlaceStock
{
    int wid;
    int matid;
    double remain;
    double rsv;
    double ordered;
    double orsv;
    // No value and a value of 0 are different answers: a place with nothing open has none, while
    // one with only ordered goods is valued at 0.
    std::optional<double> onhandvalue;

    bool operator==(const PlaceStock &) const = default;
};

void PrintTo(const PlaceStock &p, std::ostream *os)
{
    *os << "warehouse " << p.wid << ", goods " << p.matid << ": remain " << p.remain << ", rsv " << p.rsv
        << ", ordered " << p.ordered << ", orsv " << p.orsv << ", value ";
    if (p.onhandvalue)
        *os << *p.onhandvalue;
    else
        *os << "none";
}

// Sorted by warehouse and goods, so the expected lists must be written in that order. It reads
// every row of the table, so a place that should not be there fails the comparison as well. Rows
// at zero are kept, not dropped.
std::vector<PlaceStock> keptStock(StockModel &m)
{
    std::vector<PlaceStock> places;
    const DataPacket rows = m.run(
        QStringLiteral("select wid, matid, remain, rsv, ordered, orsv, onhandvalue from wmatstock order by wid, matid"));
    for (const DataRow &row : rows.rows) {
        // Null quantities become 0 through number, but a null value stays apart as an empty
        // optional, so that the two can be told from each other.
        places.push_back({row[0].toInt(), row[1].toInt(), number(row[2]), number(row[3]), number(row[4]),
                          number(row[5]),
                          row[6].isNull() ? std::nullopt : std::optional<double>(row[6].toDouble())});
    }
    return places;
}

enum class Ending { Commits, RollsBack, IsRefused };

// A change and the stock each place keeps after it: `setup` is committed
// first, then `step` runs in a transaction of its own that ends as `ending`
// says (a refused one with the stock's own refusal).
struct KeptStockCase
{
    const char *what;
    void (*setup)(StockModel &);
    void (*step)(StockModel &, fb::Transaction &);
    // Rows that are refused must fail with the text "Only the stock commit writes"; any other
    // error fails the case.
    Ending ending;
    // The whole content of the kept table afterwards, not only the places that changed: a place
    // that was emptied is listed with its zeros.
    std::vector<PlaceStock> kept;
};

void PrintTo(const KeptStockCase &c, std::ostream *os)
{
    *os << c.what;
}

// Ten at the store, worth 25: what receiveTen leaves.
const PlaceStock TenAtStore{Store, Goods, 10, 0, 0, 0, 25};

const KeptStockCase keptStockCases[] = {
    {"a receipt", nothing,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 1, 1, Day1, Supplier, 1, 25);
         // The position helper gives a price of 2.5, so 10 pieces are worth 25, the value in
         // TenAtStore.
         m.position(t, 11, 1, 10);
         m.call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 1}});
     },
     Ending::Commits, {TenAtStore}},
    {"a sale", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 2, -1, Day2, Customer, 1);
         m.position(t, 21, 2, 4);
         // 10 - 4 leaves 6, worth 6 x 2.5 = 15.
         m.turn(t, 11, 21, -1, 4);
     },
     Ending::Commits, {{Store, Goods, 6, 0, 0, 0, 15}}},
    {"a sale of the whole stock leaves zeros", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 2, -1, Day2, Customer, 1);
         m.position(t, 21, 2, 10);
         // Nothing stays open, so the value is none and not 0, but the row remains with zeros.
         m.turn(t, 11, 21, -1, 10);
     },
     Ending::Commits, {{Store, Goods, 0, 0, 0, 0, std::nullopt}}},
    {"a reservation from arrived goods and one from an order", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 6, 16, OrderDay, Supplier);
         m.position(t, 61, 6, 5);
         m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 6}, {"turntype", 3}});
         m.document(t, 2, -1, Day2, Customer);
         m.position(t, 21, 2, 3);
         m.turn(t, 11, 21, 2, 3);
         m.position(t, 22, 2, 2);
         // Two positions of one sale reserve from different kinds of batches: 3 from arrived batch
         // 11 go to rsv, 2 from expected batch 61 go to orsv. The value stays 25, as the 5 ordered
         // add nothing to it.
         m.turn(t, 61, 22, 2, 2);
     },
     Ending::Commits, {{Store, Goods, 10, 3, 5, 2, 25}}},
    {"an order alone is valued at nothing", nothing,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 6, 16, OrderDay, Supplier);
         m.position(t, 61, 6, 5, Shop, OtherGoods);
         // Batch 61 is open, so the place has a value, but nothing of it is on hand. That gives 0
         // where a place with nothing open gives none.
         m.call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 6}, {"turntype", 3}});
     },
     Ending::Commits, {{Shop, OtherGoods, 0, 0, 5, 0, 0}}},
    {"a receipt moved to another warehouse", receiveTen,
     [](StockModel &m, fb::Transaction &t) { reshapeReceipt(m, t, "wid = 12"); }, Ending::Commits,
     {{Store, Goods, 0, 0, 0, 0, std::nullopt}, {Shop, Goods, 10, 0, 0, 0, 25}}},
    {"a receipt's purchase price changed", receiveTen,
     [](StockModel &m, fb::Transaction &t) { m.run(t, QStringLiteral("update waybilldet set price = 4 where posid = 11")); },
     Ending::Commits, {{Store, Goods, 10, 0, 0, 0, 40}}},
    {"a receipt's rate changed", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         // The rate multiplies the price: 10 x 2.5 x 2 = 50. No turn changes here, so the kept
         // value has to follow the position itself.
         m.run(t, QStringLiteral("update waybilldet set onvalue = 2 where posid = 11"));
     },
     Ending::Commits, {{Store, Goods, 10, 0, 0, 0, 50}}},
    {"a sale unposted holds what it took", receiveTenAndSellFive,
     [](StockModel &m, fb::Transaction &t) { m.postOutgoing(t, 2, false); }, Ending::Commits,
     {{Store, Goods, 10, 5, 0, 0, 25}}},
    {"a receipt unposted leaves zeros", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.setPosted(t, 1, false);
         // Taking the mark off does not stand alone: the arrivals are removed in the same
         // transaction, and the place falls to zeros without a value.
         m.call(t, QStringLiteral("sp_wmat_del_arrivals"), {{"wbillid", 1}});
     },
     Ending::Commits, {{Store, Goods, 0, 0, 0, 0, std::nullopt}}},
    {"a sale rolled back", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         m.document(t, 2, -1, Day2, Customer, 1);
         m.position(t, 21, 2, 4);
         m.turn(t, 11, 21, -1, 4);
     },
     Ending::RollsBack, {TenAtStore}},
    {"kept stock written from outside", receiveTen,
     [](StockModel &m, fb::Transaction &t) { m.run(t, QStringLiteral("update wmatstock set remain = 100")); },
     Ending::IsRefused, {TenAtStore}},
    {"kept stock made from outside", receiveTen,
     [](StockModel &m, fb::Transaction &t) {
         // Nothing lies at the shop, so the row would invent 5 pieces there. The list read
         // afterwards must hold the store's row alone.
         m.run(t, QStringLiteral("insert into wmatstock (wid, matid, remain, rsv, ordered, orsv) "
                                 "values (12, 1, 5, 0, 0, 0)"));
     },
     Ending::IsRefused, {TenAtStore}},
    {"kept stock removed from outside", receiveTen,
     [](StockModel &m, fb::Transaction &t) { m.run(t, QStringLiteral("delete from wmatstock")); }, Ending::IsRefused,
     {TenAtStore}},
};

class KeptStockCases : public StockModel, public ::testing::WithParamInterface<KeptStockCase>
{};

TEST_P(KeptStockCases, HoldWhatTheOpenBatchesOfEachPlaceSumTo)
{
    const KeptStockCase &c = GetParam();
    c.setup(*this);
    // This branch needs its own transaction, because refusalOf commits whatever its work did not
    // fail on.
    if (c.ending == Ending::RollsBack) {
        fb::Transaction t(m_db);
        c.step(*this, t);
        t.rollback();
    } else {
        const QString refusal = refusalOf([&](fb::Transaction &t) { c.step(*this, t); });
        if (c.ending == Ending::IsRefused)
            EXPECT_TRUE(refusal.contains(QStringLiteral("Only the stock commit writes"))) << "answered: "
                                                                                         << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
    // Compares the full list after any of the three endings. For a step that was rolled back or
    // refused it must be what the setup left.
    EXPECT_EQ(keptStock(*this), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Table, KeptStockCases, ::testing::ValuesIn(keptStockCases));

// Commits `t` in a thread of its own, so that the test looks on while it waits.
class BackgroundCommit
{
public:
    // The transaction is held by reference and used from the other thread, so it must outlive this
    // object and not be touched until the commit has ended. In the test each transaction is
    // declared before its commit object and is therefore destroyed after it.
    explicit BackgroundCommit(fb::Transaction &t)
        : m_thread([this, &t] {
              try {
                  t.commit();
              } catch (const fb::Error &e) {
                  m_refusal = e.message();
                  t.rollback();
              }
              // Set after a refusal as well as after success, so isDone tells only that the
              // waiting is over and refusal tells how it ended.
              m_done = true;
          })
    {}
    // Destroying a std::thread that was not joined ends the program, so the destructor waits even
    // when nobody asked for the refusal.
    ~BackgroundCommit() { finish(); }

    bool isDone() const { return m_done; }

    // Waits for the commit; the database's refusal, empty when it went through.
    QString refusal()
    {
        // The text is not guarded by anything but the join: once the thread has ended it cannot
        // change, so it may be read.
        finish();
        return m_refusal;
    }

private:
    void finish()
    {
        // A second join would throw. The test asks for the refusal twice and the destructor
        // finishes once more, so later calls must do nothing.
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<bool> m_done{false};
    QString m_refusal;
    // Must stay the last member. Members are built in the order they are declared, and the thread
    // starts at once and writes m_done and m_refusal, which have to exist by then.
    std::thread m_thread;
};

// A posted receipt at the shop of goods `matid`: position (and batch) `posid`.
// Without a partner, whose balance two sessions would wait for.
void receiveAtShop(StockModel &m, fb::Transaction &t, int wbillid, int posid, double amount, int matid = Goods)
{
    m.document(t, wbillid, 1, Day1, {}, 1);
    m.position(t, posid, wbillid, amount, Shop, matid);
    m.call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", wbillid}});
}

// A posted sale to `kaid` at the shop: position `posid` of sale `wbillid`
// takes `amount` from batch `batch`.
void sellAtShop(StockModel &m, fb::Transaction &t, int kaid, int wbillid, int posid, int batch, double amount)
{
    m.document(t, wbillid, -1, Day2, kaid, 1);
    // The goods stay at their default, so `batch` must be one of the first goods. A sale of the
    // other goods writes its own position and turn.
    m.position(t, posid, wbillid, amount, Shop);
    m.turn(t, batch, posid, -1, amount, Shop);
}

// Two sessions whose commits meet at the shop's goods, the first also
// changing the shop's other goods; `setup` is committed before them.
struct OnePlaceCase
{
    const char *what;
    void (*setup)(StockModel &, fb::Transaction &);
    void (*first)(StockModel &, fb::Transaction &);
    void (*second)(StockModel &, fb::Transaction &);
    // What the shop keeps after both commits, the setup included.
    std::vector<PlaceStock> kept;
};

void PrintTo(const OnePlaceCase &c, std::ostream *os)
{
    *os << c.what;
}

const OnePlaceCase onePlaceCases[] = {
    {"sales from two batches",
     [](StockModel &m, fb::Transaction &t) {
         // Two batches of the same goods, so that the two sales share no batch and meet only at
         // the stock kept for the place. The third batch makes the row of the other goods that the
         // test locks.
         receiveAtShop(m, t, 1, 11, 10);
         receiveAtShop(m, t, 2, 12, 6);
         receiveAtShop(m, t, 3, 13, 5, OtherGoods);
     },
     [](StockModel &m, fb::Transaction &t) {
         sellAtShop(m, t, Customer, 4, 41, 11, 3);
         // The second line is what stops this commit: it needs the row of the other goods, which
         // the third session holds. The result is 10 + 6 - 3 - 2 = 11 worth 27.5, and 5 - 1 = 4
         // worth 10.
         m.position(t, 42, 4, 1, Shop, OtherGoods);
         m.turn(t, 13, 42, -1, 1, Shop, Day2, OtherGoods);
     },
     [](StockModel &m, fb::Transaction &t) { sellAtShop(m, t, OtherCustomer, 5, 51, 12, 2); },
     {{Shop, Goods, 11, 0, 0, 0, 27.5}, {Shop, OtherGoods, 4, 0, 0, 0, 10}}},
    {"the first batches of the goods there, making its row twice",
     [](StockModel &m, fb::Transaction &t) { receiveAtShop(m, t, 3, 13, 5, OtherGoods); },
     [](StockModel &m, fb::Transaction &t) {
         receiveAtShop(m, t, 4, 41, 4);
         m.position(t, 42, 4, 1, Shop, OtherGoods);
         // receiveAtShop has already made the arrivals of document 4, before position 42 was
         // added, so they are made again. Position 41 must not count twice: the place ends with 4
         // + 6 = 10 of the first goods, and with 5 + 1 = 6 of the others.
         m.call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 4}});
     },
     [](StockModel &m, fb::Transaction &t) { receiveAtShop(m, t, 5, 51, 6); },
     {{Shop, Goods, 10, 0, 0, 0, 25}, {Shop, OtherGoods, 6, 0, 0, 0, 15}}},
};

class TwoCommitsAtOnePlace : public StockModel, public ::testing::WithParamInterface<OnePlaceCase>
{};

// A third session holds the shop's other goods, which the first commit comes
// to after the shared place: the first stops there holding that place, the
// second waits for it at the shared place, and both go through once the third
// lets go. Lock waits are bounded, so that a fault fails instead of hanging.
TEST_P(TwoCommitsAtOnePlace, BothGoThroughAndThePlaceKeepsBoth)
{
    const OnePlaceCase &c = GetParam();
    // Committed before the lock is taken, since only a row that exists can be locked. Both setups
    // put the other goods at the shop for that reason.
    committed([&](fb::Transaction &t) { c.setup(*this, t); });
    constexpr int LockWaitSeconds = 20;
    fb::Attachment holderDb = attach();
    fb::Attachment firstDb = attach();
    fb::Attachment secondDb = attach();
    fb::Transaction holder(holderDb, fb::Isolation::ReadCommitted, LockWaitSeconds);
    // Holds only the row of the other goods. The first goods' place stays free, so the first
    // commit can reach it and keep it while it waits here.
    run(holder, QStringLiteral("select wid from wmatstock where wid = %1 and matid = %2 with lock").arg(Shop).arg(OtherGoods));
    fb::Transaction first(firstDb, fb::Isolation::ReadCommitted, LockWaitSeconds);
    // Both sessions write all their changes before either commit starts, so what is timed below is
    // the commits alone.
    c.first(*this, first);
    fb::Transaction second(secondDb, fb::Isolation::ReadCommitted, LockWaitSeconds);
    c.second(*this, second);

    BackgroundCommit firstCommit(first);
    // Half a second is given for the commit to reach the held row. A commit that had not stopped
    // there would be done by now and fail the check.
    QThread::msleep(500);
    EXPECT_FALSE(firstCommit.isDone()) << "the first commit waits for the held place";
    BackgroundCommit secondCommit(second);
    QThread::msleep(500);
    // If both commits could change the place without waiting, one might overwrite the other's sum.
    // That the second is still busy shows it queues behind the first.
    EXPECT_FALSE(secondCommit.isDone()) << "the second commit waits for the first at their place";
    // Lets the first commit finish, which in turn frees the second. The calls to refusal below
    // wait for each of them.
    holder.rollback();

    EXPECT_TRUE(firstCommit.refusal().isEmpty()) << firstCommit.refusal().toStdString();
    EXPECT_TRUE(secondCommit.refusal().isEmpty()) << secondCommit.refusal().toStdString();
    EXPECT_EQ(keptStock(*this), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Table, TwoCommitsAtOnePlace, ::testing::ValuesIn(onePlaceCases));

// Thousands of documents received, sold, moved, returned, posted, unposted,
// re-dated and deleted in random order, the database refusing what would break
// the stock: afterwards every batch's kept figures are the sums of its turns,
// and no batch is short on any date; after every round each place's kept
// stock is the sums of its open batches.
class RandomDocuments : public StockModel
{
public:
    void SetUp() override
    {
        StockModel::SetUp();
        // A fixed seed gives the same picks on each run of the same build, so a round that failed
        // can be run again. A pick added or moved changes every operation after it.
        m_random.seed(20240301);
    }

    // Answers 0 to `below` - 1, so `below` must be at least 1. Callers that pick among rows check
    // for an empty answer first.
    int pick(int below) { return int(m_random.bounded(below)); }
    // Up to 59 days and 7 hours after day 1. The dates of receipts and issues are drawn
    // independently, so many issues come before their goods and must be refused.
    QDateTime anyDay() { return Day1.addSecs(qint64(pick(60)) * 86400 + pick(8) * 3600); }
    int anyWarehouse() { return pick(2) == 0 ? Store : Shop; }
    int anyGoods() { return pick(2) == 0 ? Goods : OtherGoods; }

    // A random value of `column` among the rows `from` answers, or 0.
    int anyOf(const QString &column, const QString &from)
    {
        // This query is not given the operation's transaction. It picks among the rows other
        // transactions have committed, and 0 is free to mean none, because the ids drawn here
        // start above 1000.
        const DataPacket rows = run(QStringLiteral("select %1 from %2").arg(column, from));
        return rows.rows.isEmpty() ? 0 : rows.rows[pick(int(rows.rows.size()))][0].toInt();
    }

    QList<QVariant> batchOf(int posid)
    {
        // Goods come first and the warehouse second, the order takeOut reads them in. A batch that
        // is not open, or the 0 that anyOf gives for no batch, yields an empty list.
        const DataPacket rows =
            run(QStringLiteral("select matid, wid from wmatbatch where posid = %1 and openmatid is not null").arg(posid));
        return rows.rows.isEmpty() ? QList<QVariant>() : rows.rows[0];
    }

    void receive(fb::Transaction &t)
    {
        // Documents and positions draw from one counter, which is not set back after a refusal, so
        // an id from a transaction that was rolled back is never used again.
        const int id = ++m_lastId;
        // without a supplier: the partner balances are not what this test is about
        document(t, id, pick(3) == 0 ? 5 : 1, anyDay(), {}, 1);
        for (int i = 0, n = 1 + pick(3); i < n; ++i)
            position(t, ++m_lastId, id, 1 + pick(10), anyWarehouse(), anyGoods());
        call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", id}});
    }

    // A sale (-1) or movement (4) taking from open batches, posted or not.
    void takeOut(fb::Transaction &t, int wtype)
    {
        const int id = ++m_lastId;
        const bool posted = pick(2) == 0;
        document(t, id, wtype, anyDay(), wtype == -1 ? QVariant(pick(2) == 0 ? Customer : OtherCustomer) : QVariant(),
                 posted ? 1 : 0);
        if (wtype == 4)
            movementWarehouses(t, id, Store, Shop);
        for (int i = 0, n = 1 + pick(2); i < n; ++i) {
            const int batch = anyOf(QStringLiteral("posid"), QStringLiteral("wmatbatch where openmatid is not null"));
            const QList<QVariant> goodsAndPlace = batchOf(batch);
            // Without an open batch there is nothing to take, and the document stays with the
            // positions it has so far, perhaps none.
            if (goodsAndPlace.isEmpty())
                return;
            const int posid = ++m_lastId;
            // Takes 1 to 4 without asking what the batch still holds. Asking for too much is
            // intended: the database has to refuse it.
            const double amount = 1 + pick(4);
            position(t, posid, id, amount, goodsAndPlace[1].toInt(), goodsAndPlace[0].toInt());
            turn(t, batch, posid, posted ? -1 : 2, amount);
        }
        // The arrivals are made from the positions, so this comes after the loop. An unposted
        // movement only reserves and brings nothing in.
        if (wtype == 4 && posted)
            call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", id}});
    }

    void giveBack(fb::Transaction &t)
    {
        const DataPacket sold = run(QStringLiteral("select t.posid, t.sourceid, t.amount, w.kaid from wmatturn t "
                                                   "join waybilldet d on d.posid = t.sourceid "
                                                   "join waybilllist w on w.wbillid = d.wbillid "
                                                   "where t.turntype = -1 and w.wtype = -1"));
        if (sold.rows.isEmpty())
            return;
        // Columns by place: 0 the batch, 1 the sale's position, 2 the amount sold, 3 the customer.
        // The return needs all four to name its sale.
        const DataRow &sale = sold.rows[pick(int(sold.rows.size()))];
        const int id = ++m_lastId;
        const int posid = ++m_lastId;
        const int dposid = ++m_lastId;
        const int matid = value(QStringLiteral("select matid from waybilldet where posid = %1").arg(sale[1].toInt())).toInt();
        const int wid = value(QStringLiteral("select wid from waybilldet where posid = %1").arg(sale[1].toInt())).toInt();
        // Goes one beyond what was sold: for 4 sold the pick gives 1 to 5. The 5, or a smaller
        // amount on top of an earlier return, is over the limit and must be refused.
        const double amount = 1 + pick(int(number(sale[2])) + 1);
        document(t, id, 6, anyDay(), sale[3], 1);
        position(t, posid, id, amount, wid, matid);
        position(t, dposid, id, amount, wid, matid);
        run(t, QStringLiteral("insert into retrel (posid, pposid, outposid, dposid) values (%1, %2, %3, %4)")
                   .arg(posid)
                   .arg(sale[0].toInt())
                   .arg(sale[1].toInt())
                   .arg(dposid));
        call(t, QStringLiteral("sp_wmat_return_arrivals"), {{"wbillid", id}});
    }

    void switchPosting(fb::Transaction &t)
    {
        const int id = anyOf(QStringLiteral("wbillid"), QStringLiteral("waybilllist where wtype in (1, 5, -1, 4)"));
        if (id == 0)
            return;
        const DataPacket doc = run(QStringLiteral("select wtype, checked from waybilllist where wbillid = %1").arg(id));
        const int wtype = doc.rows[0][0].toInt();
        const bool posted = doc.rows[0][1].toInt() == 1;
        // Incoming documents only mark themselves and then make or remove their arrivals. Sales
        // and movements go through postOutgoing, which changes their turns between issue and
        // reservation before the mark.
        if (wtype == 1 || wtype == 5) {
            setPosted(t, id, !posted);
            call(t, posted ? QStringLiteral("sp_wmat_del_arrivals") : QStringLiteral("sp_wmat_doc_arrivals"),
                 {{"wbillid", id}});
            return;
        }
        postOutgoing(t, id, !posted);
        // Only posting needs this call. When a movement is unposted its arrivals go with the
        // change of its turns, as the integrity case on unposting a movement shows.
        if (wtype == 4 && !posted)
            call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", id}});
    }

    // A position gets another warehouse or other goods with a new date, or a
    // new date alone; or a movement another destination.
    void reshape(fb::Transaction &t)
    {
        // The condition leaves out positions whose document was taken away, as their wbillid is
        // null.
        const int posid = anyOf(QStringLiteral("posid"), QStringLiteral("waybilldet where wbillid > 0"));
        if (posid == 0)
            return;
        const TParams day = values({{"d", anyDay()}});
        switch (pick(4)) {
        case 0:
            run(t, QStringLiteral("update waybilldet set wid = %1, ondate = :d where posid = %2").arg(anyWarehouse()).arg(posid),
                day);
            break;
        case 1:
            run(t, QStringLiteral("update waybilldet set matid = %1, ondate = :d where posid = %2").arg(anyGoods()).arg(posid),
                day);
            break;
        case 2:
            run(t, QStringLiteral("update waybilldet set ondate = :d where posid = %1").arg(posid), day);
            break;
        default:
            // Without any movement anyOf gives 0, so the update matches no row and changes
            // nothing.
            run(t, QStringLiteral("update waybillmove set destwid = %1 where wbillid = %2")
                       .arg(anyWarehouse())
                       .arg(anyOf(QStringLiteral("wbillid"), QStringLiteral("waybillmove"))));
        }
    }

    void redate(fb::Transaction &t)
    {
        const int id = anyOf(QStringLiteral("wbillid"), QStringLiteral("waybilllist where wbillid > 0"));
        run(t, QStringLiteral("update waybilllist set ondate = :d where wbillid = %1").arg(id), values({{"d", anyDay()}}));
    }

    void remove(fb::Transaction &t)
    {
        const int id = anyOf(QStringLiteral("wbillid"), QStringLiteral("waybilllist where wbillid > 0"));
        // Half of the time the positions are detached first and outlive their document, otherwise
        // it is deleted with them still attached. The stock must come out right both ways.
        if (pick(2) == 0)
            run(t, QStringLiteral("update waybilldet set wbillid = null where wbillid = %1").arg(id));
        run(t, QStringLiteral("delete from waybilllist where wbillid = %1").arg(id));
    }

    void oneOperation(fb::Transaction &t)
    {
        switch (pick(9)) {
        // Receipts get two of the nine picks and the other seven operations one each, so that
        // there are goods for them to work on.
        case 0:
        case 1:
            receive(t);
            break;
        case 2:
            takeOut(t, -1);
            break;
        case 3:
            takeOut(t, 4);
            break;
        case 4:
            giveBack(t);
            break;
        case 5:
            switchPosting(t);
            break;
        case 6:
            redate(t);
            break;
        case 7:
            reshape(t);
            break;
        default:
            remove(t);
        }
    }

    // Runs one operation in `t`; false when the database refused it (and the
    // transaction was rolled back).
    bool tried(fb::Transaction &t)
    {
        // Only the database's own errors count as a refusal; anything else leaves the test. After
        // false the transaction is already rolled back and must not be committed.
        try {
            oneOperation(t);
            return true;
        } catch (const fb::Error &) {
            t.rollback();
            return false;
        }
    }

    // Hides the fixture's `committed` inside this class: here a refusal is an ordinary outcome to
    // be counted, not a failure of the test.
    bool committed(fb::Transaction &t)
    {
        try {
            t.commit();
            return true;
        } catch (const fb::Error &) {
            t.rollback();
            return false;
        }
    }

    QRandomGenerator m_random;
    int m_lastId = 1000;
};

TEST_F(RandomDocuments, KeptFiguresAreTheSumsOfTheTurnsAndNoBatchIsEverShort)
{
    // Two sessions each write an operation before either commits, and commit
    // in either order; neither waits for the other's locks.
    constexpr int Rounds = 1000;
    fb::Attachment second = attach();
    int done = 0;
    int refused = 0;
    std::set<std::pair<int, int>> placesOpened;
    for (int i = 0; i < Rounds; ++i) {
        // With a lock wait of 0 a clash is refused at once. One thread drives both transactions,
        // so a wait of one for the other could not end.
        fb::Transaction one(m_db, fb::Isolation::ReadCommitted, 0);
        fb::Transaction other(second, fb::Isolation::ReadCommitted, 0);
        const bool oneWritten = tried(one);
        const bool otherWritten = tried(other);
        const bool oneFirst = pick(2) == 0;
        fb::Transaction &first = oneFirst ? one : other;
        fb::Transaction &last = oneFirst ? other : one;
        // The written flags have to be swapped together with the transactions, so that each commit
        // is decided by its own operation.
        const bool firstWritten = oneFirst ? oneWritten : otherWritten;
        const bool lastWritten = oneFirst ? otherWritten : oneWritten;
        const auto tally = [&](bool went) { ++(went ? done : refused); };
        // An operation that was refused is not committed, because its transaction is already
        // rolled back; it counts as refused just like a failed commit. Each round therefore adds
        // exactly two to the tallies.
        tally(firstWritten && committed(first));
        tally(lastWritten && committed(last));
        const QString wrong = placeKeptWrong();
        // Checked in each round and fatal, so the message names the first round that went wrong,
        // before later operations cover it up.
        ASSERT_TRUE(wrong.isEmpty()) << "after round " << i << ", " << wrong.toStdString();
        const DataPacket open =
            run(QStringLiteral("select distinct openwid, matid from wmatbatch where openwid is not null"));
        for (const DataRow &place : open.rows)
            placesOpened.emplace(place[0].toInt(), place[1].toInt());
    }
    // Of the 2000 operations more than 666 must go through, as 1000 * 2 / 3 is rounded down.
    // Together with the next line it makes sure that the run had both accepted and refused work.
    EXPECT_GT(done, Rounds * 2 / 3) << "the operations mostly went through";
    EXPECT_GT(refused, 0) << "some broke the stock and were refused";

    const QVariant wrong = batchKeptWrong();
    EXPECT_FALSE(wrong.isValid()) << "the kept figures of batch " << wrong.toInt() << " are not its turns' sums";
    const QVariant misplaced = batchMisplaced();
    EXPECT_FALSE(misplaced.isValid()) << "the turns of batch " << misplaced.toInt() << " are not where it is";
    // If no batch were open at the end, the comparisons of stock would say little.
    EXPECT_GT(count(QStringLiteral("select count(*) from wmatbatch where openmatid is not null")), 0);
    for (const auto &[wid, matid] : placesOpened)
        EXPECT_EQ(count(QStringLiteral("select count(*) from wmatstock where wid = %1 and matid = %2").arg(wid).arg(matid)),
                  1)
            << "warehouse " << wid << ", goods " << matid << " held stock once and keeps its row";

    // The sum of a batch changes only on the date of one of its turns, so it is enough to look at
    // those dates. For each arrival or issue all arrivals less issues up to that date are summed:
    // 10 in on day 1, 5 out on day 2 and 6 out on day 3 give -1 on day 3 and would be reported.
    const DataPacket shortOnADay = run(QStringLiteral(
        "select first 1 a.posid, a.ondate from wmatturn a where a.turntype in (1, -1) and "
        "(select sum(iif(t.turntype = 1, t.amount, -t.amount)) from wmatturn t "
        " where t.posid = a.posid and t.turntype in (1, -1) and t.ondate <= a.ondate) < 0"));
    EXPECT_TRUE(shortOnADay.rows.isEmpty()) << "batch " << shortOnADay.rows.value(0).value(0).toInt();

    // Two dates inside the 60 days that the documents are spread over, where later turns must be
    // left out, and one after them all.
    for (const QDateTime &at : {Day1.addDays(20), Day1.addDays(45), Later}) {
        for (const int wid : {Store, Shop, -1}) {
            const DataPacket kept = run(QStringLiteral("select matid, remain, rsv, ordered from sp_wmat_rest_all(:d, %1) "
                                                       "order by matid").arg(wid),
                                        values({{"d", at}}));
            // Sums straight from the turns, without splitting off ordered goods, since no
            // operation here records an order. Arrivals and issues stop at the date, reservations
            // count whatever their date.
            const DataPacket summed = run(QStringLiteral(
                "select matid, sum(iif(turntype = 1 and ondate <= :d, amount, 0)) "
                "  - sum(iif(turntype = -1 and ondate <= :d, amount, 0)), sum(iif(turntype in (2, -16), amount, 0)) "
                "from wmatturn where wid = %1 or %1 = -1 group by matid order by matid").arg(wid),
                                          values({{"d", at}}));
            for (const DataRow &row : summed.rows) {
                // Goods that the procedure does not list keep these zeros, so the turns must then
                // sum to 0 as well.
                double remain = 0;
                double rsv = 0;
                for (const DataRow &k : kept.rows) {
                    if (k[0].toInt() == row[0].toInt()) {
                        remain = number(k[1]);
                        rsv = number(k[2]);
                    }
                }
                EXPECT_EQ(remain, number(row[1])) << "goods " << row[0].toInt() << " at " << wid << " on "
                                                  << at.toString(Qt::ISODate).toStdString();
                EXPECT_EQ(rsv, number(row[2])) << "goods " << row[0].toInt() << " at " << wid;
            }
        }
    }
}

} // namespace
