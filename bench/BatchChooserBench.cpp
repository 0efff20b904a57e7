// Measures the batch chooser on a goods item with 1,000 batches in stock (100
// incoming waybills of 10 positions each), offscreen, against a real server:
// from the position editor's read of the batches (GetMatRestsByKAorWID) to the
// chooser shown with every batch in its tree (target: median under 200 ms).
// Exits with 1 when the figure misses its target.
//
// Run by hand: bench_batch_chooser [runs].

#include "bench/ClientBench.h"
#include "core/rules/StockRests.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/SessionProfile.h"
#include "documents/dialogs/PartySelect.h"
#include "kit/grid/dnDBTreeList.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Waybills = 100;
constexpr int BatchesPerWaybill = 10;
constexpr int Goods = 1;
constexpr int Warehouse = 1;
constexpr double TargetMs = 200;

SeedBuilder thousandBatches()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Goods, "Hex nut M8");
    seed.supplier(20, "Supplier");
    for (int w = 1; w <= Waybills; ++w) {
        seed.waybill(w, SeedBuilder::Incoming, QDateTime(QDate(2024, 1, 1), QTime(10, 0)).addDays(w), 20)
            .with("num", QStringLiteral("IN-%1").arg(w));
        for (int p = 1; p <= BatchesPerWaybill; ++p)
            seed.position(w * 100 + p, w, Goods, 10 + p, 2 + p / 10.0);
        seed.arrive(w);
    }
    return seed;
}

// The position editor's table of batches.
std::unique_ptr<TMemoryDataSet> batchTable()
{
    auto table = std::make_unique<TMemoryDataSet>();
    for (const char *name : {"docnum", "whname", "gtd", "certnum", "producer", "currname", "sn"})
        table->addField(QString::fromLatin1(name), TFieldType::String, 255);
    for (const char *name : {"matid", "wid", "posid", "currid", "postype", "wtype", "wbillid"})
        table->addField(QString::fromLatin1(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "onvalue", "NDS", "Discount"})
        table->addField(QString::fromLatin1(name), TFieldType::Float);
    for (const char *name : {"docdate", "ondate", "certdate"})
        table->addField(QString::fromLatin1(name), TFieldType::DateTime);
    return table;
}

QList<PartyBatch> offered(TMemoryDataSet &rows)
{
    QList<PartyBatch> batches;
    for (rows.first(); !rows.eof(); rows.next()) {
        PartyBatch batch;
        batch.posid = rows.fieldByName(u"posid")->asInteger();
        batch.postype = rows.fieldByName(u"postype")->asInteger();
        batch.wbillid = rows.fieldByName(u"wbillid")->asInteger();
        batch.wtype = rows.fieldByName(u"wtype")->asInteger();
        batch.docnumtxt = rows.fieldByName(u"docnum")->asString();
        batch.ondate = rows.fieldByName(u"ondate")->asDateTime();
        batch.amount = rows.fieldByName(u"amount")->asFloat();
        batch.price = rows.fieldByName(u"price")->asFloat();
        batch.currname = rows.fieldByName(u"currname")->asString();
        batches.append(batch);
    }
    return batches;
}

// One chooser opened on the goods: milliseconds until it is shown, and its batch rows.
std::pair<double, int> openChooser(TdnSocketConnection &connection)
{
    QElapsedTimer timer;
    timer.start();
    const auto rows = batchTable();
    GetMatRestsByKAorWID(connection, Goods, 0, Warehouse, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), *rows,
                         bsmArrival);
    TfrmPartySelect chooser;
    chooser.SetMatName(QStringLiteral("Hex nut M8"));
    chooser.SetBatches(offered(*rows), {});
    chooser.show();
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return {ms, chooser.mdSN->recordCount() - 1};
}

int runBench(int runs)
{
    TestServer server;
    server.runScript(thousandBatches().script());
    server.start(0);
    ClientSession session;
    TdmData data(session, QDir(TestServer::stageDir()).filePath(QStringLiteral("client")));
    if (!logInWithProfile(data, server)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    openChooser(data.SConnection());
    std::vector<double> times;
    int batches = 0;
    for (int run = 0; run < runs; ++run) {
        const auto [ms, rows] = openChooser(data.SConnection());
        times.push_back(ms);
        batches = rows;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("batch chooser with %d batches read and shown: median %.1f ms of %d runs (target < %.0f ms)\n",
                batches, median, runs, TargetMs);
    std::fflush(stdout);
    return median < TargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 21, runBench);
}
