// Measures the save of a new posted incoming waybill of 1,000 goods lines
// through the waybill's save unit against a real server, on a catalogue of
// 100,000 goods that each arrived once at the main warehouse (target: median
// under 2 s). Each run receives other goods.
// Exits with 1 when the figure misses its target.
//
// Run by hand: bench_waybill_in_save [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "documents/model/DocModel.h"
#include "documents/waybillin/save/WaybillInSave.h"
#include "testsupport/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int GoodsCount = 100000;
constexpr int LineCount = 1000;
constexpr int Supplier = 1;
constexpr int AmountDigits = -4;
constexpr double TargetMs = 2000;

// A new posted waybill receiving two units of each of 1,000 goods from `firstGoods` on.
void fillWaybill(WaybillInValues &values, DocModel &doc, int firstGoods)
{
    values = {};
    values.num = QStringLiteral("I-%1").arg(firstGoods);
    values.ondate = QDateTime::currentDateTime();
    values.kaid = Supplier;
    values.currid = 1;
    values.rate = 1;
    values.wid = 1;
    values.isPosted = true;
    values.PosModified = true;
    doc.mdDet.emptyDataSet();
    for (int goods = firstGoods; goods < firstGoods + LineCount; ++goods) {
        DocPos pos;
        pos.posid = doc.NextPosID();
        pos.matid = goods;
        pos.wid = 1;
        pos.amount = 2;
        pos.price = 3;
        pos.fullprice = 3;
        pos.onvalue = 1;
        pos.currid = 1;
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
        values.SummAll += pos.amount * pos.price;
    }
    values.SummInCurr = values.SummAll;
}

int runBench(int runs)
{
    TestServer server;
    prepareDatabase(server.databasePath(), [](const QString &path) { fillTradingDatabase(path, GoodsCount); });
    server.start(0);
    ClientSession session;
    TdmData data(session, QDir(TestServer::stageDir()).filePath(QStringLiteral("client")));
    if (!logInWithProfile(data, server)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    TdnSocketConnection &connection = data.SConnection();
    DocModel doc;
    WaybillInValues values;
    int nextGoods = 1;
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        fillWaybill(values, doc, nextGoods);
        nextGoods = nextGoods + LineCount > GoodsCount ? 1 : nextGoods + LineCount;
        WaybillInSave save(connection, values, doc, AmountDigits);
        QElapsedTimer timer;
        timer.start();
        save.save();
        if (run > 0)
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double median = medianOf(times);
    std::printf("new posted incoming waybill of %d lines saved among %d goods: median %.1f ms of %d runs "
                "(target < %.0f ms)\n",
                LineCount, GoodsCount, median, runs, TargetMs);
    std::fflush(stdout);
    return median < TargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
