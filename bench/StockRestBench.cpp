// Measures the stock figures on generated databases of 1,000 goods at 10
// warehouses with ten years of turns (1,000,000 and then 10,000,000 by default,
// or the counts given as arguments): the stock of all goods at one warehouse
// today and a year back, and of one goods item at all warehouses; then, through
// a running server, posting a saved 1,000-line waybill and saving one posted.
// Exits with 1 when a figure misses its target, or when saving on a larger
// database takes more than twice as long as on the first.
//
// Each goods item gets a batch at each warehouse every so often (20 turns per
// batch: its arrival and 19 sales of one unit, one sales document per warehouse
// and day for all goods); batches are sold out in the order they came, so only
// the last two of each goods item and warehouse still hold stock, and the last
// three sales of the newest batch are saved but not posted (reservations).

#include "bench/BenchDatabase.h"
#include "platform/data/DataPacket.h"
#include "platform/data/LocalTimeZone.h"
#include "platform/data/TParams.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace {

constexpr int GoodsCount = 1000;
constexpr int WarehouseCount = 10;
constexpr int TurnsPerBatch = 20;
constexpr int Years = 10;
constexpr int Runs = 21;
constexpr int PostingRuns = 5;
constexpr int MeasuredWarehouse = 3;
constexpr int MeasuredGoods = 500;
constexpr int WaybillId = 90000;
constexpr int FillCachePages = 131072;

// Warehouse 1 is in every database.
void fillReferenceData(fb::Attachment &db)
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc");
    seed.customer(1, "Customer");
    for (int wid = 2; wid <= WarehouseCount; ++wid)
        seed.warehouse(wid, QStringLiteral("W%1").arg(wid));
    for (int matid = 1; matid <= GoodsCount; ++matid)
        seed.goods(matid, QStringLiteral("Goods %1").arg(matid)).with("artikul", QString::number(matid));
    fb::runScript(db, seed.script());
}

// Written in the engine, one warehouse per transaction: every batch's incoming
// waybill and the sales that empty it, with their turns as the procedures
// would write them; goods by goods, so that the indexes grow at their ends.
// Inside the block the variables are written :"name", which the statement
// layer does not take for parameters.
const char *const fillWarehouseBlock = R"(
execute block ("w" integer = :w, "batches" integer = :batches, "firstday" timestamp = :firstday,
               "minutes" integer = :minutes, "goods" integer = :goods)
as
declare "j" integer = 0;
declare "k" integer;
declare "m" integer = 1;
declare "doc" integer;
declare "firstdoc" integer;
declare "pos" integer;
declare "batch" integer;
declare "arrival" timestamp;
declare "day" timestamp;
declare "amount" integer;
declare "posted" smallint;
begin
  "firstdoc" = "w" * 100000;
  "doc" = "firstdoc";
  while ("j" < "batches") do
  begin
    "arrival" = dateadd("j" * "minutes" / "batches" minute to "firstday");
    insert into waybilllist (wbillid, wtype, num, ondate, checked) values (:"doc", 1, :"doc", :"arrival", 1);
    "k" = 0;
    while ("k" < 19) do
    begin
      "doc" = "doc" + 1;
      "day" = dateadd(("k" + 1) * "minutes" / "batches" / 20 minute to "arrival");
      "posted" = iif("j" = "batches" - 1 and "k" >= 16, 0, 1);
      insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked) values (:"doc", -1, :"doc", :"day", 1, :"posted");
      "k" = "k" + 1;
    end
    "doc" = "doc" + 1;
    "j" = "j" + 1;
  end

  "pos" = "w" * 20000000;
  while ("m" <= "goods") do
  begin
    "j" = 0;
    while ("j" < "batches") do
    begin
      "doc" = "firstdoc" + "j" * 20;
      select ondate from waybilllist where wbillid = :"doc" into :"arrival";
      "amount" = iif("j" < "batches" - 2, 19, iif("j" = "batches" - 2, 25, 40));
      "pos" = "pos" + 1;
      "batch" = "pos";
      insert into waybilldet (posid, wbillid, matid, wid, amount) values (:"pos", :"doc", :"m", :"w", :"amount");
      insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
      values (:"pos", :"pos", :"m", :"w", 1, :"arrival", :"amount");
      "k" = 1;
      while ("k" <= 19) do
      begin
        select ondate, checked from waybilllist where wbillid = :"doc" + :"k" into :"day", :"posted";
        "pos" = "pos" + 1;
        insert into waybilldet (posid, wbillid, matid, wid, amount) values (:"pos", :"doc" + :"k", :"m", :"w", 1);
        insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
        values (:"batch", :"pos", :"m", :"w", iif(:"posted" = 1, -1, 2), :"day", 1);
        "k" = "k" + 1;
      end
      "j" = "j" + 1;
    end
    "m" = "m" + 1;
  end
end
)";

// Document `wbillid`, one statement: a sale of one unit of each goods item from
// its newest batch at the measured warehouse, its turns of kind `turntype`,
// `posted` or not.
QString waybillOfAllGoods(int wbillid, int turntype, int posted)
{
    return QStringLiteral(
               "execute block as declare \"m\" integer = 1; declare \"batch\" integer; begin "
               "insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked) "
               "values (%1, -1, '%1', dateadd(-1 hour to current_timestamp), 1, %3); "
               "while (\"m\" <= %4) do begin "
               "  select max(posid) from wmatbatch where openmatid = :\"m\" and openwid = %5 into :\"batch\"; "
               "  insert into waybilldet (posid, wbillid, matid, wid, amount) values (%1 * 10000 + :\"m\", %1, :\"m\", %5, 1); "
               "  insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
               "  values (:\"batch\", %1 * 10000 + :\"m\", :\"m\", %5, %2, current_timestamp, 1); "
               "  \"m\" = \"m\" + 1; end end")
        .arg(wbillid)
        .arg(turntype)
        .arg(posted)
        .arg(GoodsCount)
        .arg(MeasuredWarehouse);
}

void fillWarehouse(fb::Attachment &db, int wid, int batches, const QDateTime &firstDay, int minutes)
{
    runBlock(db, fillWarehouseBlock,
             {{u"w", wid}, {u"batches", batches}, {u"firstday", firstDay}, {u"minutes", minutes}, {u"goods", GoodsCount}});
}

// The warehouses' documents, positions and turns are apart (their ids too), so
// they are written side by side, each on an attachment of its own: one at a
// time, the fill took about three times as long.
void fillStock(fb::Attachment &db, qint64 turns, const QDateTime &firstDay, int minutes)
{
    switchStockBooking(db, false);
    const int batches = int(std::max<qint64>(2, turns / (qint64(GoodsCount) * WarehouseCount * TurnsPerBatch)));
    std::atomic<int> nextWid{1};
    QElapsedTimer timer;
    timer.start();
    const auto fillSome = [&] {
        fb::ConnectParams params;
        params.database = db.database();
        fb::Attachment own = fb::Attachment::attach(params);
        for (int wid = nextWid++; wid <= WarehouseCount; wid = nextWid++) {
            fillWarehouse(own, wid, batches, firstDay, minutes);
            std::fprintf(stderr, "warehouse %d of %d filled at %lld s\n", wid, WarehouseCount, timer.elapsed() / 1000);
        }
        own.detach();
    };
    std::vector<std::future<void>> fills;
    for (int lane = std::min(WarehouseCount, QThread::idealThreadCount()); lane > 0; --lane)
        fills.push_back(std::async(std::launch::async, fillSome));
    for (std::future<void> &fill : fills)
        fill.get();
    bookBatchesFromTurns(db);
    std::fprintf(stderr, "batches booked at %lld s\n", timer.elapsed() / 1000);
}

int rows(fb::Attachment &db, const QString &sql)
{
    fb::Transaction transaction(db);
    const int count = int(fb::Statement(transaction, sql).execute({}).rows.size());
    transaction.commit();
    return count;
}

// The administrator's session on the server, running statements on its
// console, each in a transaction of its own.
class AdminSession
{
public:
    explicit AdminSession(quint16 port)
    {
        m_client.connectToHost(QStringLiteral("127.0.0.1"), port);
        call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("bench"), QVariant()});
        if (call(QStringLiteral("CheckLogin"), {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0}).toInt() < 0)
            throw std::runtime_error("the benchmark cannot log in");
    }

    QVariant call(const QString &method, const QVariantList &args = {}) { return m_client.call(method, args).result; }

    // Throws rpc::RemoteError when the statement or its commit is refused.
    void statement(const QString &sql)
    {
        TParams macros;
        macros.createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        call(QStringLiteral("AS_SetMacros"), {QStringLiteral("pSQL"), QVariant::fromValue(macros)});
        call(QStringLiteral("AS_Execute"), {QStringLiteral("pSQL"), QString(), QVariant::fromValue(TParams()), QVariant()});
    }

private:
    rpc::Client m_client;
};

struct Figures
{
    double allGoodsToday = 0;
    double allGoodsYearBack = 0;
    double oneGoodsToday = 0;
    double oneGoodsYearBack = 0;
    double posting = 0;
    double saving = 0;
};

Figures measureQueries(fb::Attachment &db)
{
    Figures f;
    const auto allGoods = [&db](const QString &date) {
        return medianMs(Runs, [&] {
            rows(db, QStringLiteral("select matid, remain, rsv, remain - rsv from sp_wmat_rest_all(%1, %2)")
                         .arg(date)
                         .arg(MeasuredWarehouse));
        });
    };
    const auto oneGoods = [&db](const QString &date) {
        return medianMs(Runs, [&] {
            rows(db, QStringLiteral("select remain, rsv, remain - rsv from sp_wmat_rest(%1, %2, -1)")
                         .arg(date)
                         .arg(MeasuredGoods));
        });
    };
    const QString today = QStringLiteral("current_timestamp");
    const QString yearBack = QStringLiteral("dateadd(-1 year to current_timestamp)");
    f.allGoodsToday = allGoods(today);
    f.allGoodsYearBack = allGoods(yearBack);
    f.oneGoodsToday = oneGoods(today);
    f.oneGoodsYearBack = oneGoods(yearBack);
    return f;
}

// Posts and unposts the saved waybill, timing the posts; then saves a new
// posted waybill of the same lines in one statement.
void measurePosting(const TestServer &server, Figures &f)
{
    AdminSession session(server.port());
    const auto switchTo = [](int turntype, int checked) {
        return QStringLiteral("execute block as begin execute procedure sp_wmat_doc_issue_type(%1, %2); "
                              "update waybilllist set checked = %3 where wbillid = %1; end")
            .arg(WaybillId)
            .arg(turntype)
            .arg(checked);
    };
    const QString post = switchTo(-1, 1);
    const QString unpost = switchTo(2, 0);
    std::vector<double> posts;
    for (int i = 0; i < PostingRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        session.statement(post);
        posts.push_back(double(timer.nsecsElapsed()) / 1e6);
        session.statement(unpost);
    }
    f.posting = medianOf(posts);

    int next = WaybillId + 1;
    f.saving = medianMs(PostingRuns, [&] { session.statement(waybillOfAllGoods(next++, -1, 1)); });
}

Figures measure(qint64 turns)
{
    TestServer server;
    const QDateTime today = QDateTime::currentDateTime();
    const QDateTime firstDay = today.addDays(-365 * Years);
    Figures f;
    {
        fb::ConnectParams params;
        params.database = server.databasePath();
        // The lanes of the fill write all over their indexes: with the engine's
        // default cache they wait on its pages, not on their work.
        params.cachePages = FillCachePages;
        fb::Attachment db = fb::Attachment::attach(params);
        fillReferenceData(db);
        fillStock(db, turns, firstDay, int(firstDay.secsTo(today.addDays(-1)) / 60));
        // saved, not posted: each line reserves one unit of its goods item's newest batch
        execute(db, waybillOfAllGoods(WaybillId, 2, 0));
        f = measureQueries(db);
        db.detach();
    }
    server.start(0);
    measurePosting(server, f);
    return f;
}

// A figure beside its target; false when it misses it.
bool report(const char *what, double ms, double targetMs, const char *targetText)
{
    const bool met = ms < targetMs;
    std::printf("  %-40s %9.2f ms   (target %s)%s\n", what, ms, targetText, met ? "" : "   MISSED");
    return met;
}

// Answers whether every figure met its target.
bool print(qint64 turns, const Figures &f)
{
    std::printf("\n%lld turns, %d goods, %d warehouses, over %d years (median of %d runs; posting of %d):\n", turns,
                GoodsCount, WarehouseCount, Years, Runs, PostingRuns);
    bool met = report("all goods at one warehouse today", f.allGoodsToday, 20, "< 20 ms");
    met = report("all goods at one warehouse a year back", f.allGoodsYearBack, 200, "< 200 ms") && met;
    met = report("one goods item at all warehouses today", f.oneGoodsToday, 5, "< 5 ms") && met;
    std::printf("  %-40s %9.2f ms\n", "one goods item, a year back", f.oneGoodsYearBack);
    met = report("posting a saved 1,000-line waybill", f.posting, 1000, "< 1 s, through the server") && met;
    met = report("saving a 1,000-line waybill posted", f.saving, 1000, "< 1 s, through the server") && met;
    std::fflush(stdout);
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    QList<qint64> sizes;
    for (const QString &arg : app.arguments().mid(1))
        sizes.append(arg.toLongLong());
    if (sizes.isEmpty())
        sizes = {1000000, 10000000};
    bool met = true;
    std::optional<double> firstSaving;
    for (const qint64 turns : sizes) {
        const Figures f = measure(turns);
        met = print(turns, f) && met;
        if (!firstSaving)
            firstSaving = f.saving;
        else if (f.saving > 2 * *firstSaving) {
            std::printf("  saving grew with the turns: %.2f ms against %.2f ms on the first database   MISSED\n",
                        f.saving, *firstSaving);
            met = false;
        }
    }
    if (!met)
        std::printf("\nA figure missed its target.\n");
    return met ? 0 : 1;
}
