// How long a goods card takes to open, from its creation to the card shown
// with the item, its lookups and its price rules (target: under 300 ms), on a
// database of 100,000 goods in 500 groups with 5 price types.
//
// A real server on a temporary database. Run by hand: bench_goods_card [rounds].

#include "catalog/card/EditMaterials.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// Builds the goods database, serves it from a TestServer, logs a client in and times how long a
// TfrmEditMaterials takes to be created, loaded and shown. The seed script runs before the server
// starts, and both Login and InitProfile come before openCard makes its first form. The first
// opening is reported by itself; the later ones are sorted to give the median and the worst.
constexpr int GroupCount = 500;
// goodsScript repeats this count and GroupCount as plain numbers, so they have to be changed
// together.
constexpr int GoodsCount = 100000;

// Groups 1..500, every tenth under the one before; goods 1..100000 spread over
// them, every tenth with a rule of its own; every group with a rule of its own.
const char *const goodsScript = R"(
set term ^;
execute block as
declare g integer = 1;
declare m integer = 1;
begin
  while (g <= 500) do
  begin
    insert into matgroup (grpid, pid, name) values (:g, iif(mod(:g, 10) = 0, :g - 1, :g), 'Group ' || :g);
    insert into matgroupprices (grpid, ptypeid, onvalue, extratype) values (:g, 2, 20, 0);
    g = g + 1;
  end
  while (m <= 100000) do
  begin
    insert into materials (matid, name, artikul, mid, grpid, num, producer, weight, barcode)
    values (:m, 'Goods item ' || :m, 'A-' || :m, 1, mod(:m, 500) + 1, :m / 500 + 1, 'Producer ' || mod(:m, 97), 0.5,
            lpad(:m, 13, '0'));
    if (mod(:m, 10) = 0) then
      insert into matprices (matid, ptypeid, onvalue, extratype) values (:m, 1, 35, 0);
    m = m + 1;
  end
end^
set term ;^
)";

// Gives the rows that goodsScript refers to by key: measure 1 and price types 1 and 2 among them.
SeedBuilder referenceRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Crown"), QStringLiteral("CRN"));
    seed.currency(2, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.row(QStringLiteral("countries")).with({{"cid", 1}, {"name", QStringLiteral("Wales")}});
    for (int ptypeid = 1; ptypeid <= 5; ++ptypeid)
        seed.priceType(ptypeid, QStringLiteral("Price type %1").arg(ptypeid), 10 * ptypeid).with("num", ptypeid);
    return seed;
}

// Every call builds a new form, and the clock starts before its constructor; hiding and destroying
// the form stay outside the measured time.
double openCard(int matid)
{
    QElapsedTimer timer;
    timer.start();
    TfrmEditMaterials card;
    // Same formula as grpid in goodsScript: goods 3332 gives 3332 % 500 + 1 = group 333.
    card.SetGrpID(matid % GroupCount + 1);
    card.SetParentName(QStringLiteral("fmMaterials"));
    card.SetOnDate(QDateTime::currentDateTime());
    card.setid(matid);
    card.show();
    // show() leaves painting to the event loop, so the pending events must run before the clock is
    // read.
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    card.hide();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    // Text that is not a number converts to 0 and is raised to 1, so times is never empty below.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", QDir(home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());

    TestServer server;
    // The reference rows go first because the goods rows use their keys.
    server.runScript(referenceRows().script() + QString::fromLatin1(goodsScript));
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

    const double first = openCard(1);
    std::vector<double> times;
    // 3331 shares no factor with 100,000, so goods do not repeat within 100,000 rounds: 1, 3332,
    // 6663 and so on. Round 9 opens goods 29980, one of those with a price rule of its own.
    for (int round = 0; round < rounds; ++round)
        times.push_back(openCard(1 + (round * 3331) % GoodsCount));
    // After sorting, the last time is the worst; with 30 rounds, index 15 is the upper of the two
    // middle values.
    std::sort(times.begin(), times.end());
    QTextStream out(stdout);
    out << QStringLiteral("%1 goods in %2 groups\n").arg(GoodsCount).arg(GroupCount);
    out << QStringLiteral("first card opened:         %1 ms\n").arg(first, 0, 'f', 1);
    out << QStringLiteral("card opened (median):      %1 ms over %2 rounds (target: under 300 ms)\n")
               .arg(times.at(times.size() / 2), 0, 'f', 1)
               .arg(rounds);
    out << QStringLiteral("card opened (worst):       %1 ms\n").arg(times.back(), 0, 'f', 1);
    return 0;
}
