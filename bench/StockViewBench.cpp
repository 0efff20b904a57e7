// How long the stock view takes to show the stock of one warehouse on a
// generated database of 100,000 goods in 500 groups, 10 warehouses and
// 1,000,000 turns (every goods item arrived once at every warehouse, so the
// warehouse shown holds all 100,000): from the frame's making to its rows
// shown, offscreen (target: median under 1 s); a refresh of the shown list;
// scrolling to the end and back; and the list provider alone, through the
// server. Run by hand: bench_stock_view [runs]; VT_BENCH_DB names a file
// that keeps the generated database between runs.

#include "catalog/stock/WMat.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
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
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int GoodsCount = 100000;
constexpr int GroupCount = 500;
constexpr int WarehouseCount = 10;
constexpr int ShownWarehouse = 3;

void execute(fb::Attachment &db, const QString &sql)
{
    fb::Transaction transaction(db);
    fb::Statement(transaction, sql).execute({});
    transaction.commit();
}

// Warehouse 1 is in every database. Three price types, one derived from
// another; the goods of every tenth group have a fixed retail price of their
// group, every hundredth item one of its own.
void fillReferenceData(fb::Attachment &db)
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc");
    seed.supplier(1, "Supplier");
    for (int wid = 2; wid <= WarehouseCount; ++wid)
        seed.warehouse(wid, QStringLiteral("W%1").arg(wid));
    seed.priceType(1, "Retail", 25);
    seed.priceType(2, "Wholesale", 10);
    seed.priceTypeBelow(3, "Dealer", 5, 1);
    fb::runScript(db, seed.script());
    execute(db, QStringLiteral(R"(
execute block as
declare "g" integer = 1;
declare "m" integer = 1;
begin
  while ("g" <= %1) do
  begin
    insert into matgroup (grpid, pid, name) values (:"g", :"g", 'Group ' || :"g");
    if (mod("g", 10) = 0) then
      insert into matgroupprices (grpid, ptypeid, onvalue, extratype, currid) values (:"g", 1, 99.5, 1, 1);
    "g" = "g" + 1;
  end
  while ("m" <= %2) do
  begin
    insert into materials (matid, name, artikul, mid, grpid, minreserv)
    values (:"m", 'Goods ' || lpad(:"m", 6, '0'), 'A' || :"m", 1, mod(:"m", %1) + 1, mod(:"m", 7));
    if (mod("m", 100) = 0) then
      insert into matprices (matid, ptypeid, onvalue, extratype, currid) values (:"m", 2, 12.25, 1, 1);
    "m" = "m" + 1;
  end
end)")
                    .arg(GroupCount)
                    .arg(GoodsCount));
}

// One incoming waybill per warehouse bringing every goods item; the turns
// are written as the procedures would, with the booking triggers off, and the
// batches' figures booked after.
void fillStock(fb::Attachment &db)
{
    const QStringList triggers = {QStringLiteral("trg_wmatturn_derive"), QStringLiteral("trg_wmatturn_note"),
                                  QStringLiteral("trg_waybilllist_stock"), QStringLiteral("trg_waybilllist_ka_saldo"),
                                  QStringLiteral("trg_waybilllist_operlog")};
    for (const QString &name : triggers)
        execute(db, QStringLiteral("alter trigger %1 inactive").arg(name));
    for (int wid = 1; wid <= WarehouseCount; ++wid) {
        execute(db, QStringLiteral(R"(
execute block as
declare "m" integer = 1;
declare "pos" integer;
begin
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, currid)
  values (%1, 1, '%1', dateadd(-%1 day to current_timestamp), 1, 1, 1);
  while ("m" <= %2) do
  begin
    "pos" = %1 * 1000000 + :"m";
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue)
    values (:"pos", %1, :"m", %1, 10 + mod(:"m", 13), 1 + mod(:"m", 50), 1, 1);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"pos", :"pos", :"m", %1, 1, dateadd(-%1 day to current_timestamp), 10 + mod(:"m", 13));
    "m" = "m" + 1;
  end
end)")
                        .arg(wid)
                        .arg(GoodsCount));
        std::fprintf(stderr, "warehouse %d of %d filled\n", wid, WarehouseCount);
    }
    execute(db, QStringLiteral("insert into wmatbatch (posid, matid, wid, arrived, expected, issued, reserved) "
                               "select posid, max(matid), max(wid), sum(amount), 0, 0, 0 from wmatturn group by posid"));
    for (const QString &name : triggers)
        execute(db, QStringLiteral("alter trigger %1 active").arg(name));
    execute(db, QStringLiteral("execute procedure sp_update_stat"));
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianOf(int runs, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(ms(timer.nsecsElapsed()));
    }
    return median(times);
}

// The stock view of the shown warehouse as the navigation window makes it,
// until its rows are on the screen.
std::unique_ptr<TfmWMat> openStockView(TdnSocketConnection &connection)
{
    auto frame = std::make_unique<TfmWMat>();
    frame->setConnection(&connection);
    frame->SetOnDate(QDateTime::currentDateTime());
    frame->SetByWarehouse(true);
    frame->SetWarehouseID(ShownWarehouse);
    frame->DoRefresh(-ShownWarehouse, 1);
    frame->DoOpen(QVariant());
    frame->resize(1200, 800);
    frame->show();
    frame->DoShow();
    QApplication::processEvents();
    return frame;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", QDir(home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());

    TestServer server;
    // VT_BENCH_DB keeps the generated database for later runs, which take it
    // from there instead of generating it again.
    const QString kept = qEnvironmentVariable("VT_BENCH_DB");
    if (!kept.isEmpty() && QFile::exists(kept)) {
        QFile::remove(server.databasePath());
        QFile::copy(kept, server.databasePath());
    } else {
        fb::ConnectParams params;
        params.database = server.databasePath();
        fb::Attachment db = fb::Attachment::attach(params);
        fillReferenceData(db);
        fillStock(db);
        db.detach();
        if (!kept.isEmpty())
            QFile::copy(server.databasePath(), kept);
    }
    server.start(0);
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
    TdnSocketConnection &connection = data.SConnection();

    int rows = 0;
    const double provider = medianOf(runs, [&] {
        TdnClientDataSet list;
        list.setConnection(&connection);
        list.setProviderName(QStringLiteral("pWMat_ListNew"));
        TParams &params = list.params();
        params.createParam(TFieldType::Integer, QStringLiteral("grpid")).setValue(0);
        params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(ShownWarehouse);
        params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(0);
        params.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(QDateTime::currentDateTime());
        params.createParam(TFieldType::Integer, QStringLiteral("getempty")).setValue(0);
        params.createParam(TFieldType::Integer, QStringLiteral("showallmats")).setValue(0);
        params.createParam(TFieldType::String, QStringLiteral("grp")).setValue(QString());
        list.open();
        rows = list.recordCount();
    });

    std::vector<double> opening;
    std::unique_ptr<TfmWMat> frame;
    for (int i = 0; i < runs; ++i) {
        frame.reset();
        QElapsedTimer timer;
        timer.start();
        frame = openStockView(connection);
        opening.push_back(ms(timer.nsecsElapsed()));
    }
    const double refresh = medianOf(runs, [&] {
        frame->DoRefresh(0, 0);
        QApplication::processEvents();
    });
    QScrollBar *scroll = frame->grdMain->verticalScrollBar();
    const double scrolling = medianOf(runs, [&] {
        scroll->setValue(scroll->maximum());
        QApplication::processEvents();
        scroll->setValue(0);
        QApplication::processEvents();
    });

    std::printf("\n%d goods in %d groups, %d warehouses, %d turns (median of %d runs):\n", GoodsCount, GroupCount,
                WarehouseCount, GoodsCount * WarehouseCount, runs);
    std::printf("  list provider of one warehouse (%d rows)   %9.2f ms\n", rows, provider);
    std::printf("  stock view of one warehouse shown          %9.2f ms   (target < 1000 ms)\n", median(opening));
    std::printf("  the shown list refreshed                   %9.2f ms\n", refresh);
    std::printf("  scrolled to the end and back               %9.2f ms\n", scrolling);
    std::fflush(stdout);
    return 0;
}
