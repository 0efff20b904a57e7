// Measures the goods list on a generated catalogue of 100,000 goods in 500
// groups (50 top groups of 9 subgroups each), three price types with group
// and own price rules, and incoming and outgoing waybill positions (1,000,000
// by default, or the count given as the first argument) behind the average
// purchase prices: opening the list on all goods until its rows are shown
// (target: median under 1 s), scrolling to the end and back, and finding by a
// prefix of the name in all goods and from a group (target: under 200 ms).
//
// Run by hand: bench_goods_list [positions] [rounds].

#include "catalog/Register.h"
#include "catalog/goods/fMaterials.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/data/TParams.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Fills a database with SQL blocks that run inside the engine, starts a server on it and drives a
// TfmMaterials list as a logged-in client. The filling goes from reference rows to the catalogue
// and then to the waybill positions, since each step uses keys written by the one before. Each
// round then times a refresh to all goods, a scroll and two searches, with untimed moves to a
// small group in between. A second loop repeats the refresh with the price columns shown. Each
// series is reduced to its median for printing.
constexpr int GoodsCount = 100000;
constexpr int TopGroups = 50;
// A top group counts as a group too, so there are 50 * (9 + 1) = 500. Keys are top * 100 +
// subgroup, such as 100 and 101 to 109 for the first top, so this must stay below 100 or the keys
// run into the next top's.
constexpr int SubgroupsPerTop = 9;
// With the default 1,000,000 positions this makes 1,000 documents, 100 of them incoming.
constexpr int PositionsPerDocument = 1000;

// Commits each statement in a transaction of its own, so its effect is in force before the next
// step of the filling begins.
void execute(fb::Attachment &db, const QString &sql, const TParams &values = {})
{
    fb::Transaction transaction(db);
    fb::Statement(transaction, sql).execute(values);
    transaction.commit();
}

void fillReferenceData(fb::Attachment &db)
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.currency(2, "Dollar", "USD");
    seed.measure(1, "piece", "pc");
    // Starts at 2; fillPositions puts all its positions in warehouse 1.
    for (int wid = 2; wid <= 10; ++wid)
        seed.warehouse(wid, QStringLiteral("W%1").arg(wid));
    seed.priceType(1, "Retail", 25).with("num", 1);
    seed.priceType(2, "Wholesale", 10).with("num", 2);
    seed.priceTypeBelow(3, "Dealer", 5, 1).with("num", 3);
    fb::runScript(db, seed.script());
}

// Groups, goods with their price rules, written in the engine. Inside the
// blocks the variables are written :"name", which the statement layer does
// not take for parameters.
const char *const fillCatalogue = R"(
execute block ("tops" integer = :tops, "subs" integer = :subs, "goods" integer = :goods)
as
declare "t" integer = 1;
declare "s" integer;
declare "g" integer;
declare "m" integer = 1;
declare "groups" integer;
begin
  while ("t" <= "tops") do
  begin
    "g" = "t" * 100;
    insert into matgroup (grpid, pid, name) values (:"g", :"g", 'Group ' || :"t");
    insert into matgroupprices (grpid, ptypeid, onvalue, extratype) values (:"g", 1, 30, 0);
    "s" = 1;
    while ("s" <= "subs") do
    begin
      insert into matgroup (grpid, pid, name) values (:"g" + :"s", :"g", 'Group ' || :"t" || '.' || :"s");
      "s" = "s" + 1;
    end
    "t" = "t" + 1;
  end
  "groups" = "tops" * ("subs" + 1);
  while ("m" <= "goods") do
  begin
    "t" = mod("m", "tops") + 1;
    "s" = mod("m" / "tops", "subs" + 1);
    insert into materials (matid, name, artikul, mid, grpid, num, producer, barcode, weight)
    values (:"m", 'Goods ' || lpad(mod(:"m" * 7919, 100000), 5, '0') || ' ' || :"m", 'A-' || :"m", 1,
            :"t" * 100 + :"s", :"m" / :"groups" + 1, 'Producer ' || mod(:"m", 37), lpad(:"m", 13, '0'), 1.5);
    if (mod("m", 10) = 0) then
      insert into matprices (matid, ptypeid, onvalue, extratype, currid) values (:"m", 2, 12.5, 1, 2);
    "m" = "m" + 1;
  end
end
)";

// Waybills of `count` positions: every tenth document incoming, the rest sales.
const char *const fillPositions = R"(
execute block ("count" integer = :count, "perdoc" integer = :perdoc, "goods" integer = :goods)
as
declare "p" integer = 1;
declare "doc" integer = 0;
begin
  while ("p" <= "count") do
  begin
    if (mod("p" - 1, "perdoc") = 0) then
    begin
      "doc" = "doc" + 1;
      insert into waybilllist (wbillid, wtype, num, ondate, checked)
      values (:"doc", iif(mod(:"doc", 10) = 1, 1, -1), :"doc", dateadd(:"doc" minute to timestamp '2024-01-01'), 1);
    end
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, onvalue)
    values (:"p", :"doc", mod(:"p" * 31, :"goods") + 1, 1, 3, 10 + mod(:"p", 50), 1);
    "p" = "p" + 1;
  end
end
)";

// One list serves both the switching off and the switching on in fillDatabase, so a trigger added
// here is also restored.
const QStringList documentTriggers = {QStringLiteral("trg_waybilllist_stock"), QStringLiteral("trg_waybilllist_ka_saldo"),
                                      QStringLiteral("trg_waybilllist_operlog")};

// Works directly on the database file through an attachment that lives only as long as this call;
// main starts the server after it returns.
void fillDatabase(const QString &path, int positions)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    fillReferenceData(db);
    {
        // The inner block ends the statement and its transaction before the triggers are altered.
        fb::Transaction transaction(db);
        fb::Statement fill(transaction, QString::fromLatin1(fillCatalogue));
        // The parameter set comes from the statement itself and holds the names marked with a
        // colon in the block's header; each needs a value before execute.
        TParams values = fill.params();
        values.paramByName(u"tops").setValue(TopGroups);
        values.paramByName(u"subs").setValue(SubgroupsPerTop);
        values.paramByName(u"goods").setValue(GoodsCount);
        // Goods 12345 lands in top 12345 mod 50 + 1 = 46 and subgroup 246 mod 10 = 6, so in group
        // 4606. Its name is "Goods 60055 12345": multiplying by 7919 scatters the five digits, and
        // over 100,000 goods each five-digit number occurs once.
        fill.execute(values);
        transaction.commit();
    }
    // Switched off before the load, so none of these triggers fires for the generated waybills.
    for (const QString &name : documentTriggers)
        execute(db, QStringLiteral("alter trigger %1 inactive").arg(name));
    {
        fb::Transaction transaction(db);
        fb::Statement fill(transaction, QString::fromLatin1(fillPositions));
        TParams values = fill.params();
        values.paramByName(u"count").setValue(positions);
        values.paramByName(u"perdoc").setValue(PositionsPerDocument);
        values.paramByName(u"goods").setValue(GoodsCount);
        // Position 1001 opens document 2, an outgoing one, with goods 31031 + 1 = 31032 at price
        // 10 + 1 = 11. A count of 0 never enters the loop and leaves no waybills.
        fill.execute(values);
        transaction.commit();
    }
    // Switched on again before the server starts, so the client is measured against a database
    // with its triggers active.
    for (const QString &name : documentTriggers)
        execute(db, QStringLiteral("alter trigger %1 active").arg(name));
    // Comes last, when all generated rows are in the tables.
    execute(db, QStringLiteral("execute procedure sp_update_stat"));
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper middle
// value: 1, 2, 3, 4 gives 3. An empty list makes at() throw, which is why main keeps rounds at 1
// or more.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Handles the pending events before reading the clock, so the repainting that the work has queued
// is part of the figure.
double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return ms(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    // A negative count or text that is not a number becomes 0, which runs the bench without
    // positions.
    const int positions = argc > 1 ? std::max(0, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 7;
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", QDir(home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());

    TestServer server;
    QElapsedTimer filling;
    filling.start();
    fillDatabase(server.databasePath(), positions);
    std::fprintf(stderr, "database filled in %.1f s\n", double(filling.elapsed()) / 1000);
    server.start();
    ClientSession session;
    TdmData data(session, QDir(TestServer::stageDir()).filePath(QStringLiteral("client")));
    data.SConnection().setPort(server.port());
    if (Login(data.SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
              QStringLiteral("127.0.0.1"), -1, false)
        != lrDone) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    InitProfile(data.SConnection());
    RegisterCatalogForms(Forms());

    TfmMaterials list;
    list.resize(1200, 800);
    list.SetOnDate(QDateTime::currentDateTime());
    list.DoOpen(QVariant());
    list.show();
    list.DoShow();
    // This first opening is drawn outside the clock, so the rounds measure a list that has already
    // been loaded once.
    QApplication::processEvents();

    std::vector<double> opening, scrolling, findAll, findGroup;
    for (int round = 0; round < rounds; ++round) {
        // Moves to group 5001, the first subgroup of the last top, so the timed refresh has to go
        // from a small group to all goods.
        list.DoRefresh(TopGroups * 100 + 1, 1);
        opening.push_back(timed([&list] { list.DoRefresh(0, 2); }));
        // Events are handled between the two moves so that the end of the list is really drawn;
        // otherwise both could merge into one repaint at the top.
        scrolling.push_back(timed([&list] {
            list.dbgMaterials->scrollToBottom();
            QApplication::processEvents();
            list.dbgMaterials->scrollToTop();
        }));
        // Keeps "Goods " and three of the five digits: round 0 gives "Goods 010", round 1 (1137)
        // gives "Goods 011". Each such prefix fits 100 of the generated goods.
        const QString prefix = QStringLiteral("Goods %1").arg(1000 + round * 137, 5, 10, QLatin1Char('0')).left(9);
        findAll.push_back(timed([&list, &prefix] { list.DoFind(QStringLiteral("name"), prefix, 2, true); }));
        list.DoFind(QStringLiteral("name"), QString(), 2, true);
        // The second search starts from group 201, the first subgroup of top 2, which holds 200
        // goods; the move itself is not timed.
        list.DoRefresh(201, 1);
        findGroup.push_back(timed([&list, &prefix] { list.DoFind(QStringLiteral("name"), prefix, 2, true); }));
        list.DoFind(QStringLiteral("name"), QString(), 2, true);
    }
    // Returns to all goods first, so the row count is not that of the group used by the last
    // search.
    list.DoRefresh(0, 2);
    const int shownRows = list.cdsMaterials->recordCount();
    // The same with the price columns shown, which read every row's prices.
    for (const QString &column : {QStringLiteral("colPT1"), QStringLiteral("colPT2"), QStringLiteral("colPT3")})
        list.dbgMaterials->setColumnShown(column, true);
    // Done before the rounds, so its cost stays out of the timings.
    list.dbgMaterials->WMNeedAdjust();
    std::vector<double> openingWithPrices;
    for (int round = 0; round < rounds; ++round) {
        // The same untimed move as in the first loop keeps the two opening figures comparable,
        // with the shown columns as the difference.
        list.DoRefresh(TopGroups * 100 + 1, 1);
        openingWithPrices.push_back(timed([&list] { list.DoRefresh(0, 2); }));
    }
    QTextStream out(stdout);
    out << QStringLiteral("goods shown on the root:             %1 rows\n").arg(shownRows);
    out << QStringLiteral("open all goods (median):             %1 ms (target: under 1000 ms)\n")
               .arg(median(opening), 0, 'f', 1);
    out << QStringLiteral("open all goods with prices (median): %1 ms\n").arg(median(openingWithPrices), 0, 'f', 1);
    out << QStringLiteral("scroll to the end and back (median): %1 ms\n").arg(median(scrolling), 0, 'f', 1);
    out << QStringLiteral("find a name prefix in all goods:     %1 ms (target: under 200 ms)\n")
               .arg(median(findAll), 0, 'f', 1);
    out << QStringLiteral("find a name prefix from a group:     %1 ms (target: under 200 ms)\n")
               .arg(median(findGroup), 0, 'f', 1);
    return 0;
}
