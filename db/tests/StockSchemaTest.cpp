// The stock model and the partner balances in the database: documents saved,
// posted, unposted and deleted through the stock procedures, with remains,
// reservations and free amounts checked after every step.

#include "StockFixture.h"

#include <QThread>
#include <atomic>
#include <thread>

namespace {

using namespace stock;

// This is the state most tests start from: after receiveTen() batch 11 holds 10 in Store, dated
// Day1, with nothing reserved, and later tests take their amounts from it.
TEST_F(StockModel, AnArrivalMakesABatch)
{
    receiveTen();
    const Rest r = rest(Store);
    EXPECT_EQ(r.remain, 10);
    EXPECT_EQ(r.rsv, 0);
    EXPECT_EQ(freeInBatch(11), 10);
    EXPECT_EQ(rest(Store, Day1.addSecs(-60)).remain, 0) << "nothing before the arrival's date";
    EXPECT_EQ(rest(Shop).remain, 0);
}

// One turn is followed through three states, reserved, issued and reserved again. The free amount
// is 7 in each of them, because a reservation lowers it through rsv and an issue through remain.
TEST_F(StockModel, AnOutgoingDocumentReservesUntilPostedAndIssuesWhenPosted)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 2, -1, Day2, Customer);
        position(t, 21, 2, 3);
        // The numbers are batch 11, taking position 21, turn type 2 and amount 3. Type 2 holds
        // goods without moving them, so remain stays 10 while rsv becomes 3.
        turn(t, 11, 21, 2, 3);
        t.commit();
    }
    Rest r = rest(Store);
    EXPECT_EQ(r.remain, 10);
    EXPECT_EQ(r.rsv, 3);
    EXPECT_EQ(r.free(), 7);

    committed([this](fb::Transaction &t) { postOutgoing(t, 2); });
    r = rest(Store);
    EXPECT_EQ(r.remain, 7);
    EXPECT_EQ(r.rsv, 0);
    EXPECT_EQ(rest(Store, Day1).remain, 10) << "the issue counts from its own date";

    // Unposting leads back to the reservation rather than to free stock: the 3 return to remain
    // and are held in rsv again.
    committed([this](fb::Transaction &t) { postOutgoing(t, 2, false); });
    r = rest(Store);
    EXPECT_EQ(r.remain, 10);
    EXPECT_EQ(r.rsv, 3);
}

// An order of type -16 holds goods through a turn of the same type -16, which lowers the free
// amount just as type 2 does for a waybill: 10 - 4 = 6.
TEST_F(StockModel, AReservationIsReleasedWithItsTurns)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 3, -16, Day2, Customer);
        position(t, 31, 3, 4);
        turn(t, 11, 31, -16, 4);
        t.commit();
    }
    EXPECT_EQ(freeInBatch(11), 6);
    {
        fb::Transaction t(m_db);
        // The procedure gives up what the document holds in stock but leaves its rows in
        // waybilldet, so it is not a replacement for deleting the document.
        call(t, QStringLiteral("sp_wmat_doc_delete"), {{"wbillid", 3}});
        t.commit();
    }
    EXPECT_EQ(freeInBatch(11), 10);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldet where wbillid = 3")), 1) << "the order itself stays";
}

TEST_F(StockModel, AMovementTakesFromTheSourceAndMakesABatchAtTheDestination)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 4, 4, Day2);
        movementWarehouses(t, 4);
        position(t, 41, 4, 4);
        turn(t, 11, 41, 2, 4);
        t.commit();
    }
    // Until posting, the movement is a mere reservation at the source, 10 - 4 = 6 free, and the
    // destination sees nothing of it.
    EXPECT_EQ(rest(Store).free(), 6);
    EXPECT_EQ(rest(Shop).remain, 0);
    committed([this](fb::Transaction &t) {
        // Issue and arrival share one transaction, so nobody can see the 4 gone from Store and not
        // yet in Shop. Afterwards Store has 10 - 4 = 6 and Shop has 4.
        postOutgoing(t, 4);
        call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 4}});
    });
    EXPECT_EQ(rest(Store).remain, 6);
    EXPECT_EQ(rest(Shop).remain, 4);
    EXPECT_EQ(freeInBatch(41), 4) << "the movement position is the batch at the destination";

    // No separate call for the arrivals is made here, yet Shop must be empty afterwards. At the
    // source the 4 are reserved again, hence remain 10 with rsv 4.
    committed([this](fb::Transaction &t) { postOutgoing(t, 4, false); });
    EXPECT_EQ(rest(Shop).remain, 0) << "unposting takes the arrivals back";
    EXPECT_EQ(rest(Store).remain, 10);
    EXPECT_EQ(rest(Store).rsv, 4);
}

TEST_F(StockModel, AReturnFromACustomerArrivesAsABatchOnTheReturnsDate)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 2, -1, Day1, Customer, 1);
        position(t, 21, 2, 3);
        // The sale is entered as already posted, so its turn is an issue (-1) from the start. It
        // is dated Day1 so that the check on Day2 finds 10 - 3 = 7.
        turn(t, 11, 21, -1, 3, Store, Day1);
        document(t, 5, 6, Day3, Customer, 1);
        position(t, 51, 5, 2);
        // The row ties return position 51 to batch 11, from which the goods came, and to position
        // 21, which sold them.
        run(t, QStringLiteral("insert into retrel (posid, pposid, outposid) values (51, 11, 21)"));
        position(t, 52, 5, 2);
        // Position 52 is saved first and then named in dposid. The returned 2 are found under
        // batch 52, so this is the id later issues would have to take from.
        run(t, QStringLiteral("update retrel set dposid = 52 where posid = 51"));
        call(t, QStringLiteral("sp_wmat_return_arrivals"), {{"wbillid", 5}});
        t.commit();
    }
    // 10 received, 3 sold and 2 returned make 9.
    EXPECT_EQ(rest(Store).remain, 9);
    EXPECT_EQ(rest(Store, Day2).remain, 7) << "the returned goods are back only from the return's date";
    EXPECT_EQ(freeInBatch(52), 2);
}

TEST_F(StockModel, AnInventoryDifferenceIsCarriedByAWriteOffAndAnOpeningBalance)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 7, 7, Day2, {}, 1);
        position(t, 71, 7, 10);
        t.commit();
    }
    EXPECT_EQ(rest(Store).remain, 10) << "an inventory moves no stock";
    {
        fb::Transaction t(m_db);
        document(t, 8, -5, Day2, {}, 1);
        position(t, 81, 8, 3);
        // The shortage is an issue of 3 from batch 11, while the opening balance below brings 1 in
        // through its own position 91: 10 - 3 + 1 = 8.
        turn(t, 11, 81, -1, 3);
        document(t, 9, 5, Day2, {}, 1);
        position(t, 91, 9, 1);
        call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 9}});
        t.commit();
    }
    EXPECT_EQ(rest(Store).remain, 8);
}

TEST_F(StockModel, TakingMoreThanABatchHoldsIsRefusedAtCommit)
{
    receiveTen();
    fb::Transaction t(m_db);
    document(t, 2, -1, Day2, Customer);
    position(t, 21, 2, 12);
    // Taking 12 of 10 has to pass here, as the call stands outside the try block. The check
    // belongs to the commit, which lets a transaction go through states that would not be valid at
    // its end.
    turn(t, 11, 21, 2, 12);
    try {
        t.commit();
        FAIL() << "the commit went through";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Not enough stock in batch 11"))) << e.message().toStdString();
    }
    // The refused commit does not end the transaction, so it is rolled back by hand before the
    // stock is read again.
    t.rollback();
    EXPECT_EQ(rest(Store).free(), 10);
}

TEST_F(StockModel, AReservationMayBeMovedToAnotherDocumentInAnyOrderWithinATransaction)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 3, -16, Day2, Customer);
        position(t, 31, 3, 10);
        turn(t, 11, 31, -16, 10);
        t.commit();
    }
    // The waybill made from the order reserves first and the order gives its
    // reservation up afterwards: only the outcome counts.
    fb::Transaction t(m_db);
    document(t, 2, -1, Day2, Customer);
    position(t, 21, 2, 10);
    // At this point 20 are reserved against a batch of 10. A check made at each statement would
    // refuse this line, and waybills could no longer take over an order's reservation in this
    // order.
    turn(t, 11, 21, 2, 10);
    // The order's turn is kept with amount 0 instead of being deleted, which leaves 10 + 0
    // reserved, exactly what the batch holds.
    run(t, QStringLiteral("update wmatturn set amount = 0 where sourceid = 31"));
    t.commit();
    EXPECT_EQ(rest(Store).rsv, 10);
}

TEST_F(StockModel, IssuingExpectedGoodsIsRefused)
{
    const QString refusal = refusalOf([this](fb::Transaction &t) {
        document(t, 6, 16, Day1, Supplier);
        position(t, 61, 6, 5);
        // Turn type 3 makes batch 61 an expected arrival of 5. An issue of 2 is refused although 2
        // is less than 5, because expected goods are not in stock; the next test reserves the same
        // 2 successfully.
        call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 6}, {"turntype", 3}});
        document(t, 2, -1, Day2, Customer, 1);
        position(t, 21, 2, 2);
        turn(t, 61, 21, -1, 2);
    });
    EXPECT_TRUE(refusal.contains(QStringLiteral("Not enough stock in batch 61"))) << refusal.toStdString();
}

TEST_F(StockModel, ExpectedArrivalsCanBeReservedAndArriveWithTheOrder)
{
    {
        fb::Transaction t(m_db);
        document(t, 6, 16, Day1, Supplier);
        position(t, 61, 6, 5);
        call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 6}, {"turntype", 3}});
        document(t, 3, -16, Day2, Customer);
        position(t, 31, 3, 2);
        turn(t, 61, 31, 2, 2);
        t.commit();
    }
    // Expected goods are reported apart from real stock: 5 in ordered, 2 of them reserved in orsv,
    // and 0 in remain.
    const DataPacket expected = run(QStringLiteral("select ordered, orsv, remain from sp_wmat_rest(:d, %1, -1)").arg(Goods),
                                    values({{"d", Day3}}));
    EXPECT_EQ(expected.rows[0][0].value<Decimal>().toDouble(), 5);
    EXPECT_EQ(expected.rows[0][1].value<Decimal>().toDouble(), 2);
    EXPECT_EQ(expected.rows[0][2].value<Decimal>().toDouble(), 0);
    // The order's line moves into the incoming waybill made from it and arrives there.
    committed([this](fb::Transaction &t) {
        document(t, 7, 1, Day3, Supplier, 1);
        // The position keeps its id 61 when it changes documents. The customer's reservation
        // points at that id, so it survives the move and shows up as rsv 2 once turn type 1 makes
        // the 5 real stock.
        run(t, QStringLiteral("update waybilldet set wbillid = 7 where posid = 61"));
        call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 7}, {"turntype", 1}});
    });
    EXPECT_EQ(rest(Store).remain, 5);
    EXPECT_EQ(rest(Store).rsv, 2);
    EXPECT_EQ(rest(Store, Day2).remain, 0) << "the goods are in stock from the waybill's date";
}

// Each session takes 6 of the 10 for a customer of its own; the second commits
// while the first's turns are written but not committed, and the first, which
// commits last, is refused.
TEST_F(StockModel, TwoSessionsTakingFromOneBatchCannotBothSucceed)
{
    receiveTen();
    // The second session needs an attachment of its own, since it works on another thread while
    // the first transaction is still open.
    fb::Attachment second = attach();
    fb::Transaction first(m_db);
    document(first, 2, -1, Day2, Customer, 1);
    position(first, 21, 2, 6);
    turn(first, 11, 21, -1, 6);

    std::atomic<bool> secondCommitted{false};
    QString secondError;
    std::thread other([&] {
        try {
            fb::Transaction t(second);
            document(t, 3, -1, Day2, OtherCustomer, 1);
            position(t, 31, 3, 6);
            turn(t, 11, 31, -1, 6);
            t.commit();
            secondCommitted = true;
        } catch (const fb::Error &e) {
            secondError = e.message();
        }
    });
    // Joining before the first commit fixes the order of the two commits. It relies on the second
    // session not waiting for the first one's uncommitted turns; if it did, join() would never
    // return.
    other.join();
    QString firstError;
    try {
        // With the second session's 6 committed, this commit would bring the total taken to 12 of
        // 10. Just one issue counts in the end: 10 - 6 = 4.
        first.commit();
    } catch (const fb::Error &e) {
        firstError = e.message();
        first.rollback();
    }

    EXPECT_TRUE(secondCommitted) << secondError.toStdString();
    EXPECT_TRUE(firstError.contains(QStringLiteral("Not enough stock in batch 11"))) << firstError.toStdString();
    EXPECT_EQ(rest(Store).remain, 4);
}

TEST_F(StockModel, DeletingADocumentLeavesNothingOfItBehind)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 2, -1, Day2, Customer);
        position(t, 21, 2, 3);
        turn(t, 11, 21, 2, 3);
        document(t, 3, -16, Day1, Customer);
        SeedBuilder seed;
        seed.row("waybilldetap").with({{"posid", 21}, {"producer", "Maker"}});
        seed.row("serials").with({{"sid", 1}, {"posid", 21}, {"serialno", "S-1"}});
        // The link leads to document 3, which is not deleted, so the test shows that a docsrel row
        // goes when just one of its two ends does.
        seed.link(SeedDocument::waybill(2), SeedDocument::waybill(3));
        seed.payment(1, SeedBuilder::PaymentIn, Day2, Customer, 5).with("checked", 0);
        seed.row("waybillpay").with({{"wbillid", 2}, {"paydocid", 1}});
        run(t, seed);
        t.commit();
    }
    // The docid has to be read before the delete, as the row that holds it is gone afterwards.
    const int docid = value(QStringLiteral("select docid from waybilllist where wbillid = 2")).toInt();
    // A plain delete of the header is enough: no procedure is called first, and the database
    // itself has to clear the positions, turns, serials and links.
    run(QStringLiteral("delete from waybilllist where wbillid = 2"));

    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldet where wbillid = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from wmatturn where sourceid = 21")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldetap where posid = 21")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from serials where posid = 21")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from docsrel")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybillpay")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from docs where docid = %1").arg(docid)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from paydoc")), 1) << "the payment stays, unbound";
    EXPECT_EQ(rest(Store).rsv, 0);
}

TEST_F(StockModel, ABatchOthersTookFromCannotBeDeleted)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 2, -1, Day2, Customer, 1);
        position(t, 21, 2, 3);
        turn(t, 11, 21, -1, 3);
        t.commit();
    }
    try {
        // Deleting waybill 1 would take position 11 with it, and the issue of 3 still refers to
        // that position as its batch. The foreign key stops the delete, so remain stays at 10 - 3
        // = 7.
        run(QStringLiteral("delete from waybilllist where wbillid = 1"));
        FAIL() << "the incoming waybill was deleted under its issues";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.message().toStdString();
    }
    EXPECT_EQ(rest(Store).remain, 7);
}

TEST_F(StockModel, GoodsAndServicePositionsShareOneIdSpace)
{
    // The service must exist, so that the insert below is refused for its position id 11, already
    // used by a goods position, and not for an unknown svcid.
    run(QStringLiteral("insert into services (svcid, isgrp, name) values (1, 0, 'Delivery')"));
    fb::Transaction t(m_db);
    document(t, 1, 1, Day1, Supplier);
    position(t, 11, 1, 10);
    EXPECT_THROW(run(t, QStringLiteral("insert into waybillsvc (posid, wbillid, svcid, amount) values (11, 1, 1, 1)")),
                 fb::Error);
}

// It adds nothing to the fixture and serves to group the balance tests under a name of their own.
class PartnerBalance : public StockModel
{};

TEST_F(PartnerBalance, FollowsPostedDocumentsAndPayments)
{
    receiveTen();  // posted, 25 owed to the supplier
    EXPECT_EQ(saldo(Supplier, Day1), 25);
    EXPECT_EQ(saldo(Supplier, Day1.addSecs(-1)), 0);
    // A positive balance is what is owed to the partner, so a posted payment of 10 to the supplier
    // lowers it from 25 to 15.
    run(QStringLiteral("insert into paydoc (paydocid, doctype, ondate, kaid, ptypeid, currid, onvalue, total, checked) "
                       "values (1, -1, :d, %1, 1, 1, 1, 10, 1)").arg(Supplier),
        values({{"d", Day2}}));
    EXPECT_EQ(saldo(Supplier, Day2), 15);
    committed([this](fb::Transaction &t) {
        setPosted(t, 1, false);
        call(t, QStringLiteral("sp_wmat_del_arrivals"), {{"wbillid", 1}});
    });
    EXPECT_EQ(saldo(Supplier, Day3), -10) << "the unposted waybill no longer counts";
    run(QStringLiteral("delete from paydoc where paydocid = 1"));
    EXPECT_EQ(saldo(Supplier, Day3), 0);
    // A balance that returns to nothing must leave no rows in kagentsaldo, not rows holding zero.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kagentsaldo where kaid = %1").arg(Supplier)), 0);
}

TEST_F(PartnerBalance, StartsAtTheStartBalanceAndMovesWithBackdatedDocuments)
{
    run(QStringLiteral("update kagent set startsaldo = -100, startsaldodate = :d where kaid = %1").arg(Customer),
        values({{"d", Day1}}));
    EXPECT_EQ(saldo(Customer, Day1), -100);
    {
        fb::Transaction t(m_db);
        document(t, 2, -1, Day3, Customer, 1, 40);
        // This document is saved after the one above but dated before it, so the balance already
        // kept for Day3 has to move too: -100 - 60 = -160 on Day2, then -160 - 40 = -200 on Day3.
        document(t, 3, -1, Day2, Customer, 1, 60);
        t.commit();
    }
    EXPECT_EQ(saldo(Customer, Day2), -160);
    EXPECT_EQ(saldo(Customer, Day3), -200);
    // Moving the 40 from Day3 to an hour after Day1 changes the balances in between, here -100 -
    // 40 = -140, while the one on Day3 stays at -200.
    run(QStringLiteral("update waybilllist set ondate = :d where wbillid = 2"), values({{"d", Day1.addSecs(3600)}}));
    EXPECT_EQ(saldo(Customer, Day1.addSecs(3600)), -140);
    EXPECT_EQ(saldo(Customer, Day3), -200);
}

TEST_F(PartnerBalance, TwoSessionsPostingForOnePartnerBothCount)
{
    fb::Attachment second = attach();
    fb::Transaction first(m_db);
    document(first, 2, -1, Day2, Customer, 1, 30);

    QString secondError;
    std::thread other([&] {
        try {
            fb::Transaction t(second);
            document(t, 3, -1, Day1, Customer, 1, 70);  // waits for the first session to end
            t.commit();
        } catch (const fb::Error &e) {
            secondError = e.message();
        }
    });
    // The pause gives the other thread time to reach its wait, so that the two sessions really
    // overlap.
    QThread::msleep(500);
    // The order is the reverse of the stock test: the first session must commit before the join,
    // because the second waits for it and joining first would hang.
    first.commit();
    other.join();

    EXPECT_TRUE(secondError.isEmpty()) << secondError.toStdString();
    EXPECT_EQ(saldo(Customer, Day1), -70);
    EXPECT_EQ(saldo(Customer, Day3), -100) << "the later balance includes both documents";
}

} // namespace
