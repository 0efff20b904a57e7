// The stock view's commands that write: the write-off of all stock, the
// ordering up to the minimum reserve and the recalculation of remains, run
// through a real server by users with and without the rights they need.

#include "catalog/stock/actions/OrderMinRsv.h"
#include "catalog/stock/actions/RecalcRemains.h"
#include "catalog/stock/actions/WriteOffAll.h"
#include "catalog/stock/actions/tests/StockFrameFixture.h"

#include "core/data/ProviderCalls.h"
#include "platform/data/TField.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/seed/SeedBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Bolt = 1;
constexpr int Nut = 2;
constexpr int Gear = 3;
constexpr int MainWarehouse = 1;
constexpr int ColdStore = 2;
constexpr int Annex = 3;
// The users differ in one respect each. Clerk has the rights and all three warehouses, NoPoster
// may insert write-offs but not post them, ColdStoreClerk is limited to one warehouse, and
// Stranger has warehouses but no granted rights.
constexpr int Clerk = 40;
constexpr int NoPoster = 41;
constexpr int ColdStoreClerk = 42;
constexpr int Stranger = 43;
const QString Password = QStringLiteral("stock-secret");
// Earlier than the sale of June 1st, so a write-off on this day has to take its date from the
// latest turn instead.
const QDateTime FrameDate(QDate(2024, 3, 5), QTime(0, 0));

// Bolts: 10 arrived at the main warehouse on March 1st (batch 101), 2 of them
// sold on June 1st; 7 at the cold store (103). Nuts: 5 at the main warehouse
// (102), all reserved by an unposted sale. Gears are counted by serial
// numbers. The annex holds nothing.
SeedBuilder knownRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Bolt, "Bolt");
    seed.goods(Nut, "Nut");
    seed.goods(Gear, "Gear").with("serials", 1);
    seed.warehouse(ColdStore, "Cold store");
    seed.warehouse(Annex, "Annex");
    seed.supplier(20, "Supplier");
    seed.customer(21, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    // Positions without a `wid` of their own lie at the main warehouse, which is why only batch
    // 103 names one.
    seed.position(101, 1, Bolt, 10, 2);
    seed.position(102, 1, Nut, 5, 3);
    seed.position(103, 1, Bolt, 7, 2.5).with("wid", ColdStore);
    seed.arrive(1);
    // Unposted, so its position 104 reserves the nuts of batch 102 instead of issuing them: 5 - 5
    // leaves nothing free.
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-02 10:00", 21).with("checked", 0);
    seed.position(104, 2, Nut, 5, 4);
    seed.reserve(102, 104, 5);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-06-01 10:00", 21);
    seed.position(105, 3, Bolt, 2, 4);
    // Takes 2 of the 10 bolts of batch 101, so 8 are free in the tests below.
    seed.issue(101, 105, 2);
    // Logins are "user40" to "user43", built the same way in StockActions::user, and all share one
    // password.
    for (int user : {Clerk, NoPoster, ColdStoreClerk, Stranger})
        seed.user(user, QStringLiteral("user%1").arg(user))
            .with(QStringLiteral("pass"), TestServer::passwordHash(Password));
    seed.grant(Clerk, QStringLiteral("TfmWriteOff"), SeedBuilder::Insert | SeedBuilder::Post);
    seed.grant(Clerk, QStringLiteral("TfmOrders"), SeedBuilder::View | SeedBuilder::Insert);
    seed.grant(Clerk, QStringLiteral("TfmWMat"), SeedBuilder::View | SeedBuilder::Modify);
    seed.allowWarehouses(Clerk, {MainWarehouse, ColdStore, Annex});
    seed.grant(NoPoster, QStringLiteral("TfmWriteOff"), SeedBuilder::Insert);
    seed.grant(NoPoster, QStringLiteral("TfmWMat"), SeedBuilder::View);
    seed.allowWarehouses(NoPoster, {MainWarehouse, ColdStore});
    seed.grant(ColdStoreClerk, QStringLiteral("TfmWriteOff"), SeedBuilder::Insert | SeedBuilder::Post);
    seed.grant(ColdStoreClerk, QStringLiteral("TfmOrders"), SeedBuilder::View | SeedBuilder::Insert);
    seed.allowWarehouses(ColdStoreClerk, {ColdStore});
    seed.allowWarehouses(Stranger, {MainWarehouse, ColdStore});
    return seed;
}

// Gives each test its own server with the rows of knownRows, and an administrator's connection for
// looking at the database directly. The commands under test mostly run through connections made by
// user(), so that the server checks that user's rights.
class StockActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.runScript(knownRows().script());
        server.start();
        admin = logIn(server, TestServer::AdminLogin, TestServer::AdminPassword);
    }

    // Opens a new connection on every call; the caller owns it and must keep it while the command
    // runs.
    std::unique_ptr<TdnSocketConnection> user(int userid)
    {
        return logIn(server, QStringLiteral("user%1").arg(userid), Password);
    }

    // Rows of a query the administrator runs, as text.
    QList<QStringList> rows(const QString &sql)
    {
        return adminRows(*admin, sql);
    }
    // First column of the first row. QList::value answers a default for an index out of range, so
    // a query without rows gives an empty string, which reads as 0 when converted to a number.
    QString value(const QString &sql) { return rows(sql).value(0).value(0); }
    void execute(const QString &sql)
    {
        // The statement text goes in as a macro of the pSQL provider, whose execute() expects no
        // rows back.
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->execute();
    }

    // Spoils kept figures on the database while its server is stopped.
    void spoilKeptFigures(const QString &update)
    {
        // The administrator's connection is dropped before its server stops and made anew
        // afterwards. Connections from user() do not get this treatment, so tests have to open
        // them after this call.
        admin.reset();
        server.stop();
        server.runScript(keptFiguresSpoiledBy(update));
        server.start();
        admin = logIn(server, TestServer::AdminLogin, TestServer::AdminPassword);
    }

    // Free stock of goods at a warehouse as it stands now.
    double freeStock(int matid, int wid)
    {
        // The far end date takes in every turn, the June sale included. Without matching batches
        // the sum would be null; coalesce turns that into 0.
        return value(QStringLiteral("select coalesce(sum(amount), 0) from sp_wmat_batches(timestamp '9999-12-31 23:59:59', "
                                    "%1, %2) where postype = 0")
                         .arg(matid)
                         .arg(wid))
            .toDouble();
    }
    int writeOffCount() { return value(QStringLiteral("select count(*) from waybilllist where wtype = -5")).toInt(); }

    TestServer server;
    // Declared after `server` so that it is destroyed first and the connection closes while the
    // server still exists.
    std::unique_ptr<TdnSocketConnection> admin;
};

// Leaves `rePosting` at false; the re-posting test sets it itself.
WriteOffAllSettings numberedBy(bool autoNum, const QString &prefix = {}, const QString &suffix = {})
{
    WriteOffAllSettings settings;
    settings.frameDate = FrameDate;
    settings.autoNum = autoNum;
    settings.prefix = prefix;
    settings.suffix = suffix;
    return settings;
}

// Of the bolts 10 - 2 = 8 are free, at a price of 2, which gives the total of 16. The nuts have no
// free part and must not appear as a position with amount 0.
TEST_F(StockActions, WritingOffAWarehouseTakesWhatIsFreeDatedAfterItsLatestTurn)
{
    const auto clerk = user(Clerk);
    const QList<WrittenOff> written = WriteOffAll(*clerk, {MainWarehouse}, numberedBy(false));

    ASSERT_EQ(written.size(), 1);
    const WrittenOff &document = written.first();
    EXPECT_EQ(document.positions, 1) << "the nuts are all reserved: no position of nothing";
    EXPECT_DOUBLE_EQ(document.total, 16);
    // A lower bound is enough: the date is either the time of the June sale or, if that were
    // earlier, the time of the run.
    EXPECT_GE(document.ondate, QDateTime(QDate(2024, 6, 1), QTime(10, 0)))
        << "the frame's day is before the sale of June 1st that the stock read includes";
    EXPECT_EQ(rows(QStringLiteral("select w.wtype, w.checked, w.num, w.defnum, cast(w.summall as integer), m.sourcewid "
                                  "from waybilllist w join waybillmove m on m.wbillid = w.wbillid "
                                  "where w.wbillid = %1")
                       .arg(document.wbillid)),
              (QList<QStringList>{{"-5", "1", QString::number(document.wbillid), "1", "16", "1"}}));
    // A single row also shows that the reserved nuts got no position.
    EXPECT_EQ(rows(QStringLiteral("select matid, cast(amount as integer), wid from waybilldet where wbillid = %1").arg(document.wbillid)),
              (QList<QStringList>{{"1", "8", "1"}}));
    EXPECT_DOUBLE_EQ(freeStock(Bolt, MainWarehouse), 0);
    EXPECT_DOUBLE_EQ(freeStock(Bolt, ColdStore), 7) << "another warehouse keeps its stock";
    EXPECT_DOUBLE_EQ(freeStock(Nut, MainWarehouse), 0);
    // Position 104 belongs to the unposted sale; its turn must still hold all 5 nuts after the
    // write-off.
    EXPECT_EQ(value(QStringLiteral("select cast(sum(amount) as integer) from wmatturn where sourceid = 104")), QStringLiteral("5"))
        << "the reservation stays";
}

// The annex comes first in the list, so an empty warehouse must neither end the run nor leave a
// gap in the result. The cold store's total is 7 bolts at 2.5, that is 17.5.
TEST_F(StockActions, WritingOffSeveralWarehousesWritesOneNumberedDocumentForEachThatHoldsStock)
{
    const auto clerk = user(Clerk);
    const QList<WrittenOff> written =
        WriteOffAll(*clerk, {Annex, ColdStore, MainWarehouse}, numberedBy(true, QStringLiteral("WO-"), QStringLiteral("/A")));

    ASSERT_EQ(written.size(), 2) << "the annex holds nothing";
    EXPECT_EQ(written[0].wid, ColdStore);
    EXPECT_EQ(written[1].wid, MainWarehouse);
    EXPECT_TRUE(written[0].num.startsWith(QStringLiteral("WO-")) && written[0].num.endsWith(QStringLiteral("/A")))
        << written[0].num.toStdString();
    // Both documents are numbered inside the same transaction, so the counter has to move on
    // between them.
    EXPECT_NE(written[0].num, written[1].num);
    EXPECT_DOUBLE_EQ(written[0].total, 17.5);
    EXPECT_EQ(writeOffCount(), 2);
    EXPECT_DOUBLE_EQ(freeStock(Bolt, ColdStore), 0);
}

// `defnum` is 0 here, against the 1 that the first test finds for an ordinary write-off.
TEST_F(StockActions, TheRePostingCommandWritesItsDocumentsWithoutADefaultNumber)
{
    WriteOffAllSettings settings = numberedBy(false);
    settings.rePosting = true;
    const QList<WrittenOff> written = WriteOffAll(*admin, {ColdStore}, settings);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(value(QStringLiteral("select defnum from waybilllist where wbillid = %1").arg(written[0].wbillid)),
              QStringLiteral("0"));
}

// The message of the error `call` raises; empty when it raises none.
template<typename Call>
QString refusal(Call call)
{
    // An empty answer means that nothing was raised, so a check for a non-empty reason then fails.
    // Exceptions not derived from std::exception pass through and fail the test by themselves.
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// `reason` is a part of the server's message, such as the name of the right that is lacking; `who`
// describes the user and also supplies the test's name.
struct RefusedWriteOff
{
    const char *who;
    int userid;
    QList<int> wids;
    const char *reason;
};

// Built on the fixture, so every case starts from freshly seeded stock.
class RefusedWriteOffs : public StockActions, public ::testing::WithParamInterface<RefusedWriteOff>
{
};

// The message alone does not prove the rollback. The count of documents and the untouched 7 and 8
// bolts do, above all in the case where the first warehouse had been written off before the second
// was refused.
TEST_P(RefusedWriteOffs, AreRefusedByTheServerAndLeaveNothingWritten)
{
    const auto refused = user(GetParam().userid);
    const QString message = refusal([&] { WriteOffAll(*refused, GetParam().wids, numberedBy(false)); });
    EXPECT_TRUE(message.contains(QLatin1String(GetParam().reason))) << message.toStdString();
    EXPECT_EQ(writeOffCount(), 0);
    EXPECT_DOUBLE_EQ(freeStock(Bolt, ColdStore), 7);
    EXPECT_DOUBLE_EQ(freeStock(Bolt, MainWarehouse), 8);
}

INSTANTIATE_TEST_SUITE_P(
    StockActions, RefusedWriteOffs,
    ::testing::Values(RefusedWriteOff{"without the right to post write-offs", NoPoster, {ColdStore}, "TfmWriteOff"},
                      RefusedWriteOff{"without rights on write-offs", Stranger, {ColdStore}, "TfmWriteOff"},
                      // the cold store is written off first, then the whole run is undone
                      RefusedWriteOff{"on a warehouse not open to the user", ColdStoreClerk,
                                      {ColdStore, MainWarehouse}, "Warehouse 1 is not open"}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores: "without the right to post
        // write-offs" becomes "without_the_right_to_post_writeoffs".
        QString name = QString::fromLatin1(info.param.who);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.remove(QLatin1Char('-')).toStdString();
    });

// The two texts are found again in the `notes` and `certnum` columns of the order's positions; 20
// is the supplier made in knownRows.
SupplyRequestLine lineAt(int wid)
{
    return {wid, QStringLiteral("Not enough"), QStringLiteral("Clerk of the store"), 20};
}

// Of the three rows only the bolts are ordered: the nuts lack 0 and the gears are counted by
// serials. The callback still hears all three names, while the returned count is 1.
TEST_F(StockActions, OrderingUpToTheMinimumReserveAddsTheShortfallOfGoodsNotCountedBySerials)
{
    const auto clerk = user(Clerk);
    const QList<ShortfallRow> shortfall = {
        {Bolt, QStringLiteral("Bolt"), false, 5}, {Nut, QStringLiteral("Nut"), false, 0}, {Gear, QStringLiteral("Gear"), true, 3}};
    QStringList heard;
    EXPECT_EQ(OrderMinRsv(*clerk, shortfall, lineAt(ColdStore), [&](const QString &name) { heard << name; }), 1);
    // Ordering the same shortfall again adds a second position instead of raising the first, so
    // the turns below sum to 5 + 5 = 10.
    EXPECT_EQ(OrderMinRsv(*clerk, shortfall, lineAt(ColdStore)), 1);

    EXPECT_EQ(heard, (QStringList{"Bolt", "Nut", "Gear"}));
    EXPECT_EQ(rows(QStringLiteral("select d.matid, d.wid, cast(d.amount as integer), a.notes, a.certnum from waybilldet d "
                                  "join waybilldetap a on a.posid = d.posid where d.wbillid = -16 order by d.posid")),
              (QList<QStringList>{{"1", "2", "5", "Not enough", "Clerk of the store"},
                                  {"1", "2", "5", "Not enough", "Clerk of the store"}}));
    EXPECT_EQ(value(QStringLiteral("select cast(sum(t.amount) as integer) from wmatturn t join waybilldet d on d.posid = t.posid "
                                   "where d.wbillid = -16 and t.turntype = 3")),
              QStringLiteral("10"));
    // Both runs share the one supply request, document -16.
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where wbillid = -16")), QStringLiteral("1"));
}

// Removing document -16 first makes OrderMinRsv create it before it can add its position. The new
// header is marked deleted and unposted.
TEST_F(StockActions, TheFirstOrderingMakesTheSupplyRequestWhenItIsMissing)
{
    execute(QStringLiteral("delete from waybilllist where wbillid = -16"));
    OrderMinRsv(*admin, {{Bolt, QStringLiteral("Bolt"), false, 4}}, lineAt(MainWarehouse));
    EXPECT_EQ(rows(QStringLiteral("select num, deleted, checked, wtype from waybilllist where wbillid = -16")),
              (QList<QStringList>{{"System", "1", "0", "16"}}));
}

// The three orders are separate calls of one row each. The accepted one, 2 bolts for the cold
// store, must survive the refusal after it, and the refused ones must leave no position.
TEST_F(StockActions, OrderingStopsAtTheFirstRefusalAndKeepsWhatWasOrderedBefore)
{
    const auto coldStoreClerk = user(ColdStoreClerk);
    EXPECT_TRUE(refusal([&] {
                    OrderMinRsv(*coldStoreClerk, {{Bolt, QStringLiteral("Bolt"), false, 2}}, lineAt(MainWarehouse));
                }).contains(QLatin1String("Warehouse 1 is not open")));
    EXPECT_EQ(OrderMinRsv(*coldStoreClerk, {{Bolt, QStringLiteral("Bolt"), false, 2}}, lineAt(ColdStore)), 1);

    // NoPoster may use the cold store, so this refusal comes from the right on orders and not from
    // the warehouse.
    const auto noRight = user(NoPoster);
    EXPECT_TRUE(refusal([&] { OrderMinRsv(*noRight, {{Nut, QStringLiteral("Nut"), false, 1}}, lineAt(ColdStore)); })
                    .contains(QLatin1String("TfmOrders")));
    EXPECT_EQ(rows(QStringLiteral("select matid, wid, cast(amount as integer) from waybilldet where wbillid = -16")),
              (QList<QStringList>{{"1", "2", "2"}}));
}

// Setting `issued` to 0 hides the sale of 2 bolts, so the free stock reads 10 instead of 8. The
// turns themselves stay intact, and the recalculation has to find the 8 again from them.
TEST_F(StockActions, RecalculationRebuildsTheKeptFiguresFromTheTurns)
{
    spoilKeptFigures(QStringLiteral("update wmatbatch set issued = 0 where posid = 101"));
    // Makes sure that the spoiling took effect; without it the test would also pass if the
    // recalculation did nothing.
    ASSERT_DOUBLE_EQ(freeStock(Bolt, MainWarehouse), 10);

    const auto clerk = user(Clerk);
    QStringList heard;
    RecalcRemains(*clerk, {{Nut, QStringLiteral("Nut")}, {Bolt, QStringLiteral("Bolt")}}, FrameDate,
                  [&](const QString &name) { heard << name; });

    EXPECT_EQ(heard, (QStringList{"Nut", "Bolt"}));
    // The sale of June 1st counts although the date passed in is March 5th.
    EXPECT_DOUBLE_EQ(freeStock(Bolt, MainWarehouse), 8);
    EXPECT_DOUBLE_EQ(freeStock(Bolt, ColdStore), 7);
    EXPECT_DOUBLE_EQ(freeStock(Nut, MainWarehouse), 0);
    // Rebuilding must keep the reservation apart from issues: 5 arrived, 0 issued, 5 reserved.
    EXPECT_EQ(rows(QStringLiteral("select cast(arrived as integer), cast(issued as integer), cast(reserved as integer) from wmatbatch where posid = 102")),
              (QList<QStringList>{{"5", "0", "5"}}));
}

// NoPoster may view the stock but not modify it. The figure must stay at the spoiled 10, which
// shows that the refusal came before anything was rebuilt.
TEST_F(StockActions, RecalculationNeedsTheRightToModifyTheStockView)
{
    spoilKeptFigures(QStringLiteral("update wmatbatch set issued = 0 where posid = 101"));
    const auto viewer = user(NoPoster);
    EXPECT_TRUE(refusal([&] { RecalcRemains(*viewer, {{Bolt, QStringLiteral("Bolt")}}, FrameDate); })
                    .contains(QLatin1String("TfmWMat")));
    EXPECT_DOUBLE_EQ(freeStock(Bolt, MainWarehouse), 10);
}

} // namespace
