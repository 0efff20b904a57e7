// The save of a return from a customer on a real server: what a posted and an
// unposted save store, a return edited again, the refusals of the database,
// and a failed save whose retry stores everything once.

#include "documents/returnin/tests/ReturnInSeed.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "documents/model/DocModel.h"
#include "documents/returnin/ReturnInSave.h"
#include "documents/returnin/ReturnShipments.h"

#include <functional>

namespace {

using namespace ReturnInSeed;

const QDateTime ReturnDate(QDate(2024, 3, 14), QTime(9, 30));
const QDateTime SaleDate(QDate(2024, 3, 9), QTime(10, 0));

// What a position of the return gives back.
struct Returned
{
    int sale;
    double amount;
    double price = 5;
    int currid = Base;
    double rate = 1;
    QDateTime soldOn = SaleDate;
};

class ReturnInSaveTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(returnSeed()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        doc.RowRates = true;
        ReturnPositions::addFields(doc);
    }
    void TearDown() override
    {
        admin.reset();
        AdminSessionTest::TearDown();
    }

public:
    // A new position, as the position editor writes it.
    void add(const Returned &line)
    {
        AddReturnedPosition(doc, line.sale, line.amount, line.price, line.currid, line.rate, line.soldOn);
        doc.UpdatePos();
    }
    ReturnInValues newReturn(const QString &num, bool posted, int kaid = Buyer)
    {
        return {.header = {.kind = DocKind::ReturnIn,
                           .num = num,
                           .ondate = ReturnDate,
                           .kaid = kaid,
                           .checked = posted,
                           .summall = doc.GetSummAll().SummAll},
                .Modified = true,
                .PosModified = true};
    }
    void save(ReturnInValues &values)
    {
        values.header.summall = doc.GetSummAll().SummAll;
        ReturnInSave(own(), values, doc, Profile().MatPrecision).run();
    }

protected:
    QVariant valueOf(const QString &sql) { return FirstValue(*admin, sql); }
    double balanceOf(int kaid) { return BalanceOf(*admin, kaid); }
    // The arrival position and stock turn of each position of return `wbillid`:
    // "amount|rate|arrival date|turn amount|turn date".
    QStringList arrivalsOf(int wbillid)
    {
        QStringList arrivals;
        for (const QStringList &row : adminRows(*admin, QStringLiteral(
                 "select a.amount, a.onvalue, a.ondate, t.amount, t.ondate from waybilldet d "
                 "join retrel r on r.posid = d.posid join waybilldet a on a.posid = r.dposid "
                 "left join wmatturn t on t.sourceid = a.posid and t.posid = a.posid "
                 "where d.wbillid = %1 order by d.num").arg(wbillid)))
            arrivals.append(row.join(u'|'));
        return arrivals;
    }
    int countOf(const QString &sql) { return valueOf(sql).toInt(); }

    std::unique_ptr<TdnSocketConnection> admin;
    DocModel doc;
};

QString stored(double amount, double rate, const QDateTime &date)
{
    const QString day = date.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
    return QStringLiteral("%1|%2|%3|%1|%3").arg(amount, 0, 'f', 4).arg(rate, 0, 'f', 8).arg(day);
}

// Two of the five nuts of a sale come back: the return names the sale and its
// batch, the nuts are in stock again as a new batch from the return's date at
// the sale's rate, and what the buyer owes falls by their price.
TEST_F(ReturnInSaveTest, APostedReturnOfPartOfASaleBringsTheGoodsBackAsANewBatch)
{
    const double owedBefore = balanceOf(Buyer);
    add({301, 2});
    ReturnInValues values = newReturn(QStringLiteral("R-1"), true);
    save(values);

    ASSERT_GT(values.header.wbillid, 0);
    EXPECT_FALSE(values.PosModified);
    EXPECT_EQ(adminRows(*admin, QStringLiteral("select r.pposid, r.outposid from retrel r join waybilldet d on "
                                                "d.posid = r.posid where d.wbillid = %1").arg(values.header.wbillid)),
              (QList<QStringList>{{QStringLiteral("101"), QStringLiteral("301")}}));
    EXPECT_EQ(arrivalsOf(values.header.wbillid), QStringList{stored(2, 1, ReturnDate)});
    EXPECT_EQ(countOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(values.header.wbillid)), 1);
    EXPECT_DOUBLE_EQ(balanceOf(Buyer) - owedBefore, 10);
    // The positions now carry their stored ids.
    EXPECT_GT(doc.mdDet.fieldByName(u"posid")->asInteger(), 0);
}

// A return saved unposted has no stock turns; edited and saved posted it is
// stored once, with what was changed; a save of the header alone then leaves
// its positions and its one arrival as they are.
TEST_F(ReturnInSaveTest, AReturnEditedAgainIsStoredOnceWithItsChanges)
{
    add({302, 2});
    ReturnInValues values = newReturn(QStringLiteral("R-2"), false);
    save(values);
    const int wbillid = values.header.wbillid;
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                     "where d.wbillid = %1").arg(wbillid)), 0);

    doc.mdDet.first();
    doc.mdDet.edit();
    doc.mdDet.fieldByName(u"amount")->setAsFloat(3);
    doc.mdDet.post();
    values.PosModified = true;
    values.header.checked = true;
    save(values);
    EXPECT_EQ(values.header.wbillid, wbillid);
    EXPECT_EQ(arrivalsOf(wbillid), QStringList{stored(3, 1, ReturnDate)});

    values.header.reason = QStringLiteral("Damaged in transit");
    values.Modified = true;
    save(values);
    EXPECT_EQ(arrivalsOf(wbillid), QStringList{stored(3, 1, ReturnDate)});
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from waybilldet where wbillid = %1").arg(wbillid)), 2);
    EXPECT_EQ(valueOf(QStringLiteral("select reason from waybilllist where wbillid = %1").arg(wbillid)).toString(),
              *values.header.reason);
}

// Unposted by its editor, a posted return keeps no arrival position, as when
// its journal unposts it; posted again, it brings each position back once.
TEST_F(ReturnInSaveTest, AReturnUnpostedAndPostedAgainByItsEditorBringsItsGoodsBackOnce)
{
    add({305, 1});
    ReturnInValues values = newReturn(QStringLiteral("R-5"), true);
    save(values);
    const int wbillid = values.header.wbillid;
    const QString positions = QStringLiteral("select count(*), sum(amount) from waybilldet where wbillid = %1").arg(wbillid);
    const QString named = QStringLiteral("select count(*) from retrel r join waybilldet d on d.posid = r.posid "
                                         "where d.wbillid = %1 and r.dposid is not null").arg(wbillid);

    values.header.checked = false;
    values.Modified = true;
    save(values);
    EXPECT_EQ(adminRows(*admin, positions), (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("1.0000")}}));
    EXPECT_EQ(countOf(named), 0);

    values.header.checked = true;
    values.Modified = true;
    save(values);
    EXPECT_EQ(adminRows(*admin, positions), (QList<QStringList>{{QStringLiteral("2"), QStringLiteral("2.0000")}}));
    EXPECT_EQ(arrivalsOf(wbillid), QStringList{stored(1, 1, ReturnDate)});
}

// Each position counts at the rate of its sale, and so does its arrival in stock.
TEST_F(ReturnInSaveTest, PositionsOfSalesInOtherCurrenciesKeepTheirRates)
{
    add({501, 1, 3, Dollar, 40, QDateTime(QDate(2024, 3, 10), QTime(10, 0))});
    add({306, 1});
    ReturnInValues values = newReturn(QStringLiteral("R-3"), true);
    save(values);
    EXPECT_DOUBLE_EQ(values.header.summall, 125);
    EXPECT_EQ(arrivalsOf(values.header.wbillid), (QStringList{stored(1, 40, ReturnDate), stored(1, 1, ReturnDate)}));
    EXPECT_DOUBLE_EQ(
        valueOf(QStringLiteral("select summall from waybilllist where wbillid = %1").arg(values.header.wbillid)).toDouble(), 125);
}

// A save the database refuses leaves the values and the positions as they
// were; the retry, with the cause mended, stores the return once.
TEST_F(ReturnInSaveTest, AFailedSaveLeavesTheDialogAsBeforeAndARetryStoresOnce)
{
    add({303, 6});
    ReturnInValues values = newReturn(QStringLiteral("R-4"), true);
    const ReturnInValues before = values;
    const int positionBefore = doc.mdDet.fieldByName(u"posid")->asInteger();
    EXPECT_ANY_THROW(save(values));
    EXPECT_EQ(values, before);
    EXPECT_EQ(doc.mdDet.fieldByName(u"posid")->asInteger(), positionBefore);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from waybilllist where num = 'R-4'")), 0);

    doc.mdDet.edit();
    doc.mdDet.fieldByName(u"amount")->setAsFloat(4);
    doc.mdDet.post();
    save(values);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from waybilllist where num = 'R-4'")), 1);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from waybilldet where wbillid = %1").arg(values.header.wbillid)), 2);
    EXPECT_EQ(arrivalsOf(values.header.wbillid), QStringList{stored(4, 1, ReturnDate)});
}

// What the database refuses, whatever a client sends.
struct Refusal
{
    const char *name;
    std::function<void(ReturnInSaveTest &, ReturnInValues &)> prepare;
    const char *words;
};

class ReturnInRefusals : public ReturnInSaveTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(ReturnInRefusals, AreRefusedAndStoreNothing)
{
    ReturnInValues values = newReturn(QStringLiteral("R-X"), true);
    GetParam().prepare(*this, values);
    try {
        save(values);
        FAIL() << "the save went through";
    } catch (const std::exception &error) {
        // The database's refusal reaches the user in the words of the language files.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1StringView(GetParam().words))) << error.what();
    }
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from waybilllist where num = 'R-X'")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Returns, ReturnInRefusals,
    ::testing::Values(
        Refusal{"more_than_was_sold", [](ReturnInSaveTest &t, ReturnInValues &) { t.add({302, 6}); },
                "more than the"},
        Refusal{"dated_before_the_sale",
                [](ReturnInSaveTest &t, ReturnInValues &v) {
                    t.add({302, 1});
                    v.header.ondate = QDateTime(QDate(2024, 3, 8), QTime(12, 0));
                },
                "before the sale"},
        Refusal{"to_another_partner",
                [](ReturnInSaveTest &t, ReturnInValues &v) {
                    t.add({302, 1});
                    v.header.kaid = Other;
                },
                "of its own partner"},
        Refusal{"an_arrival_without_a_rate", [](ReturnInSaveTest &t, ReturnInValues &) { t.add({302, 1, 5, Base, 0}); },
                "has no currency rate"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// The post right on returns is the returns journal's, checked by the server
// for a client that sends a posted save anyway; unposted the clerk saves.
TEST_F(ReturnInSaveTest, OnlyAUserWithThePostRightOnReturnsSavesOnePosted)
{
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    add({306, 1});
    ReturnInValues values = newReturn(QStringLiteral("R-C"), true);
    values.header.personid = Keeper;
    values.header.summall = doc.GetSummAll().SummAll;
    EXPECT_ANY_THROW(ReturnInSave(*clerk, values, doc, Profile().MatPrecision).run());
    values.header.checked = false;
    ReturnInSave(*clerk, values, doc, Profile().MatPrecision).run();
    EXPECT_GT(values.header.wbillid, 0);
    EXPECT_EQ(arrivalsOf(values.header.wbillid), QStringList());
}

} // namespace
