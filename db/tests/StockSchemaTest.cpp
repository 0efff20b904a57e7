// The stock model and the partner balances in the database: documents saved,
// posted, unposted and deleted through the stock procedures, with remains,
// reservations and free amounts checked after every step.

#include "TemplateDatabase.h"

#include "platform/data/Decimal.h"
#include "platform/fb/FbError.h"

#include <QThread>
#include <thread>

namespace {

constexpr int Goods = 1;
constexpr int Store = 11;
constexpr int Shop = 12;
constexpr int Supplier = 1;
constexpr int Customer = 2;

const QDateTime Day1(QDate(2024, 3, 1), QTime(9, 0));
const QDateTime Day2(QDate(2024, 3, 2), QTime(9, 0));
const QDateTime Day3(QDate(2024, 3, 3), QTime(9, 0));

struct Rest
{
    double remain = 0;
    double rsv = 0;
    double free() const { return remain - rsv; }
};

class StockModel : public TemplateDatabase
{
protected:
    void SetUp() override
    {
        TemplateDatabase::SetUp();
        run(QStringLiteral("insert into currency (currid, name, shortname, def) values (1, 'Base', 'BAS', 1)"));
        run(QStringLiteral("insert into measures (mid, name, shortname) values (1, 'piece', 'pc')"));
        run(QStringLiteral("insert into warehouse (wid, name) values (%1, 'Store')").arg(Store));
        run(QStringLiteral("insert into warehouse (wid, name) values (%1, 'Shop')").arg(Shop));
        run(QStringLiteral("insert into materials (matid, name, artikul, mid) values (%1, 'Nails', 'N-1', 1)").arg(Goods));
        run(QStringLiteral("insert into kagent (kaid, ktype, name) values (%1, 0, 'Supplier')").arg(Supplier));
        run(QStringLiteral("insert into kagent (kaid, ktype, name) values (%1, 0, 'Customer')").arg(Customer));
    }

    TParams values(std::initializer_list<std::pair<const char *, QVariant>> items)
    {
        TParams params;
        for (const auto &[name, value] : items)
            params.createParam(TFieldType::Unknown, QString::fromLatin1(name)).setValue(value);
        return params;
    }

    void document(fb::Transaction &t, int wbillid, int wtype, const QDateTime &ondate, QVariant kaid = {},
                  int checked = 0, double summall = 0)
    {
        run(t, QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue, checked, summall) "
                              "values (:wbillid, :wtype, :num, :ondate, :kaid, 1, 1, :checked, :summall)"),
            values({{"wbillid", wbillid}, {"wtype", wtype}, {"num", QString::number(wbillid)}, {"ondate", ondate},
                    {"kaid", kaid}, {"checked", checked}, {"summall", summall}}));
    }

    void position(fb::Transaction &t, int posid, int wbillid, double amount, int wid = Store)
    {
        run(t, QStringLiteral("insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue) "
                              "values (:posid, :wbillid, :matid, :wid, :amount, 2.5, 1, 1)"),
            values({{"posid", posid}, {"wbillid", wbillid}, {"matid", Goods}, {"wid", wid}, {"amount", amount}}));
    }

    // A turn of kind `turntype` that position `sourceid` makes on batch `batch`.
    void turn(fb::Transaction &t, int batch, int sourceid, int turntype, double amount, int wid = Store,
              const QDateTime &ondate = Day2)
    {
        run(t, QStringLiteral("insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
                              "values (:posid, :sourceid, :matid, :wid, :turntype, :ondate, :amount)"),
            values({{"posid", batch}, {"sourceid", sourceid}, {"matid", Goods}, {"wid", wid},
                    {"turntype", turntype}, {"ondate", ondate}, {"amount", amount}}));
    }

    void call(fb::Transaction &t, const QString &procedure, std::initializer_list<std::pair<const char *, QVariant>> args)
    {
        QStringList names;
        for (const auto &arg : args)
            names.append(u':' + QString::fromLatin1(arg.first));
        run(t, QStringLiteral("execute procedure %1(%2)").arg(procedure, names.join(u',')), values(args));
    }

    Rest rest(int wid, const QDateTime &ondate = QDateTime(QDate(2030, 1, 1), QTime(0, 0)))
    {
        const DataPacket rows = run(QStringLiteral("select remain, rsv from sp_wmat_rest(:ondate, :matid, :wid)"),
                                    values({{"ondate", ondate}, {"matid", Goods}, {"wid", wid}}));
        return {rows.rows[0][0].value<Decimal>().toDouble(), rows.rows[0][1].value<Decimal>().toDouble()};
    }

    double freeInBatch(int batch)
    {
        const DataPacket rows = run(QStringLiteral("select amount from sp_wmat_batches(:ondate, :matid, -1) where posid = :posid"),
                                    values({{"ondate", QDateTime(QDate(2030, 1, 1), QTime(0, 0))}, {"matid", Goods},
                                            {"posid", batch}}));
        return rows.rows.isEmpty() ? 0 : rows.rows[0][0].value<Decimal>().toDouble();
    }

    int count(const QString &sql)
    {
        return value(sql).toInt();
    }

    // An incoming waybill of 10 at the store, posted: batch 11.
    void receiveTen()
    {
        fb::Transaction t(m_db);
        document(t, 1, 1, Day1, Supplier, 1, 25);
        position(t, 11, 1, 10);
        call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 1}});
        t.commit();
    }
};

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

TEST_F(StockModel, AnOutgoingDocumentReservesUntilPostedAndIssuesWhenPosted)
{
    receiveTen();
    {
        fb::Transaction t(m_db);
        document(t, 2, -1, Day2, Customer);
        position(t, 21, 2, 3);
        turn(t, 11, 21, 2, 3);
        t.commit();
    }
    Rest r = rest(Store);
    EXPECT_EQ(r.remain, 10);
    EXPECT_EQ(r.rsv, 3);
    EXPECT_EQ(r.free(), 7);

    {
        fb::Transaction t(m_db);
        call(t, QStringLiteral("sp_wmat_doc_issue_type"), {{"wbillid", 2}, {"turntype", -1}});
        t.commit();
    }
    r = rest(Store);
    EXPECT_EQ(r.remain, 7);
    EXPECT_EQ(r.rsv, 0);
    EXPECT_EQ(rest(Store, Day1).remain, 10) << "the issue counts from its own date";

    {
        fb::Transaction t(m_db);
        call(t, QStringLiteral("sp_wmat_doc_issue_type"), {{"wbillid", 2}, {"turntype", 2}});
        t.commit();
    }
    r = rest(Store);
    EXPECT_EQ(r.remain, 10);
    EXPECT_EQ(r.rsv, 3);
}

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
        run(t, QStringLiteral("insert into waybillmove (wbillid, sourcewid, destwid) values (4, %1, %2)").arg(Store).arg(Shop));
        position(t, 41, 4, 4);
        turn(t, 11, 41, 2, 4);
        t.commit();
    }
    EXPECT_EQ(rest(Store).free(), 6);
    EXPECT_EQ(rest(Shop).remain, 0);
    {
        fb::Transaction t(m_db);
        call(t, QStringLiteral("sp_wmat_doc_issue_type"), {{"wbillid", 4}, {"turntype", -1}});
        call(t, QStringLiteral("sp_wmat_move_arrivals"), {{"wbillid", 4}});
        t.commit();
    }
    EXPECT_EQ(rest(Store).remain, 6);
    EXPECT_EQ(rest(Shop).remain, 4);
    EXPECT_EQ(freeInBatch(41), 4) << "the movement position is the batch at the destination";

    {
        fb::Transaction t(m_db);
        call(t, QStringLiteral("sp_wmat_del_arrivals"), {{"wbillid", 4}});
        call(t, QStringLiteral("sp_wmat_doc_issue_type"), {{"wbillid", 4}, {"turntype", 2}});
        t.commit();
    }
    EXPECT_EQ(rest(Shop).remain, 0);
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
        turn(t, 11, 21, -1, 3, Store, Day1);
        document(t, 5, 6, Day3, Customer, 1);
        position(t, 51, 5, 2);
        run(t, QStringLiteral("insert into retrel (posid, pposid, outposid) values (51, 11, 21)"));
        position(t, 52, 5, 2);
        run(t, QStringLiteral("update retrel set dposid = 52 where posid = 51"));
        call(t, QStringLiteral("sp_wmat_return_arrivals"), {{"wbillid", 5}});
        t.commit();
    }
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
    turn(t, 11, 21, 2, 12);
    try {
        t.commit();
        FAIL() << "the commit went through";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Not enough stock in batch 11"))) << e.message().toStdString();
    }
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
    turn(t, 11, 21, 2, 10);
    run(t, QStringLiteral("update wmatturn set amount = 0 where sourceid = 31"));
    t.commit();
    EXPECT_EQ(rest(Store).rsv, 10);
}

TEST_F(StockModel, IssuingExpectedGoodsIsRefused)
{
    fb::Transaction t(m_db);
    document(t, 6, 16, Day1, Supplier);
    position(t, 61, 6, 5);
    call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 6}, {"turntype", 3}});
    document(t, 2, -1, Day2, Customer);
    position(t, 21, 2, 2);
    turn(t, 61, 21, -1, 2);
    EXPECT_THROW(t.commit(), fb::Error);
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
    const DataPacket expected = run(QStringLiteral("select ordered, orsv, remain from sp_wmat_rest(:d, %1, -1)").arg(Goods),
                                    values({{"d", Day3}}));
    EXPECT_EQ(expected.rows[0][0].value<Decimal>().toDouble(), 5);
    EXPECT_EQ(expected.rows[0][1].value<Decimal>().toDouble(), 2);
    EXPECT_EQ(expected.rows[0][2].value<Decimal>().toDouble(), 0);
    {
        fb::Transaction t(m_db);
        call(t, QStringLiteral("sp_wmat_order_arrivals"), {{"wbillid", 6}, {"turntype", 1}});
        t.commit();
    }
    EXPECT_EQ(rest(Store).remain, 5);
    EXPECT_EQ(rest(Store).rsv, 2);
}

TEST_F(StockModel, TwoSessionsTakingFromOneBatchCannotBothSucceed)
{
    receiveTen();
    fb::Attachment second = attach();
    fb::Transaction first(m_db);
    document(first, 2, -1, Day2, Customer);
    position(first, 21, 2, 6);
    turn(first, 11, 21, -1, 6);

    std::atomic<bool> secondCommitted{false};
    QString secondError;
    std::thread other([&] {
        try {
            fb::Transaction t(second);
            document(t, 3, -1, Day2, Customer);
            position(t, 31, 3, 6);
            turn(t, 11, 31, -1, 6);  // waits for the first session to end
            t.commit();
            secondCommitted = true;
        } catch (const fb::Error &e) {
            secondError = e.message();
        }
    });
    QThread::msleep(500);
    first.commit();
    other.join();

    EXPECT_FALSE(secondCommitted) << "both sessions took 6 from a batch of 10";
    EXPECT_TRUE(secondError.contains(QStringLiteral("Not enough stock"))) << secondError.toStdString();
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
        run(t, QStringLiteral("insert into waybilldetap (posid, producer) values (21, 'Maker')"));
        run(t, QStringLiteral("insert into serials (sid, posid, serialno) values (1, 21, 'S-1')"));
        document(t, 3, -16, Day1, Customer);
        run(t, QStringLiteral("insert into docsrel (docid, rdocid) select a.docid, b.docid from waybilllist a, "
                              "waybilllist b where a.wbillid = 2 and b.wbillid = 3"));
        run(t, QStringLiteral("insert into paydoc (paydocid, doctype, ondate, kaid, ptypeid, currid, onvalue, total) "
                              "values (1, 1, :d, %1, 1, 1, 1, 5)").arg(Customer),
            values({{"d", Day2}}));
        run(t, QStringLiteral("insert into waybillpay (wbillid, paydocid) values (2, 1)"));
        t.commit();
    }
    const int docid = value(QStringLiteral("select docid from waybilllist where wbillid = 2")).toInt();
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
        run(QStringLiteral("delete from waybilllist where wbillid = 1"));
        FAIL() << "the incoming waybill was deleted under its issues";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.message().toStdString();
    }
    EXPECT_EQ(rest(Store).remain, 7);
}

TEST_F(StockModel, GoodsAndServicePositionsShareOneIdSpace)
{
    run(QStringLiteral("insert into services (svcid, isgrp, name) values (1, 0, 'Delivery')"));
    fb::Transaction t(m_db);
    document(t, 1, 1, Day1, Supplier);
    position(t, 11, 1, 10);
    EXPECT_THROW(run(t, QStringLiteral("insert into waybillsvc (posid, wbillid, svcid, amount) values (11, 1, 1, 1)")),
                 fb::Error);
}

class PartnerBalance : public StockModel
{
protected:
    double saldo(int kaid, const QDateTime &at)
    {
        return value(QStringLiteral("select saldo from sp_ka_saldo(:kaid, :at)"), values({{"kaid", kaid}, {"at", at}}))
            .value<Decimal>()
            .toDouble();
    }
};

TEST_F(PartnerBalance, FollowsPostedDocumentsAndPayments)
{
    receiveTen();  // posted, 25 owed to the supplier
    EXPECT_EQ(saldo(Supplier, Day1), 25);
    EXPECT_EQ(saldo(Supplier, Day1.addSecs(-1)), 0);
    run(QStringLiteral("insert into paydoc (paydocid, doctype, ondate, kaid, ptypeid, currid, onvalue, total, checked) "
                       "values (1, -1, :d, %1, 1, 1, 1, 10, 1)").arg(Supplier),
        values({{"d", Day2}}));
    EXPECT_EQ(saldo(Supplier, Day2), 15);
    run(QStringLiteral("update waybilllist set checked = 0 where wbillid = 1"));
    EXPECT_EQ(saldo(Supplier, Day3), -10) << "the unposted waybill no longer counts";
    run(QStringLiteral("delete from paydoc where paydocid = 1"));
    EXPECT_EQ(saldo(Supplier, Day3), 0);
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
        document(t, 3, -1, Day2, Customer, 1, 60);
        t.commit();
    }
    EXPECT_EQ(saldo(Customer, Day2), -160);
    EXPECT_EQ(saldo(Customer, Day3), -200);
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
    QThread::msleep(500);
    first.commit();
    other.join();

    EXPECT_TRUE(secondError.isEmpty()) << secondError.toStdString();
    EXPECT_EQ(saldo(Customer, Day1), -70);
    EXPECT_EQ(saldo(Customer, Day3), -100) << "the later balance includes both documents";
}

} // namespace
