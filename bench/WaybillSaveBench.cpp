// Measures the save of a new posted outgoing waybill of 1,000 goods lines
// through the waybill's save unit against a real server, on a catalogue of
// 100,000 goods that each arrived once at the main warehouse (target: median
// under 2 s). The check of ordered batches that comes before a posted save is
// measured with it. Each run ships other goods, so that no run finds the stock
// of an earlier one taken.
// Exits with 1 when the figure misses its target.
//
// Run by hand: bench_waybill_save [runs]. VT_BENCH_DB names a file that keeps
// the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/waybillout/save/WaybillOutSave.h"
#include "testsupport/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int GoodsCount = 100000;
constexpr int LineCount = 1000;
constexpr int Customer = 2;
constexpr int AmountDigits = -4;
constexpr double TargetMs = 2000;

// A new posted waybill shipping one unit of each of 1,000 goods from `firstGoods` on.
void fillWaybill(WaybillOutValues &values, DocModel &doc, int firstGoods)
{
    values = {};
    values.num = QStringLiteral("B-%1").arg(firstGoods);
    values.ondate = QDateTime::currentDateTime();
    values.kaid = Customer;
    values.currid = 1;
    values.isPosted = true;
    values.PosModified = true;
    doc.mdDet.emptyDataSet();
    doc.mdWMatTurn.emptyDataSet();
    for (int goods = firstGoods; goods < firstGoods + LineCount; ++goods) {
        DocPos pos;
        pos.posid = doc.NextPosID();
        pos.matid = goods;
        pos.wid = 1;
        pos.amount = 1;
        pos.price = 3;
        pos.onvalue = 1;
        pos.currid = 1;
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
        doc.mdWMatTurn.append();
        BatchTurnTable::write(doc.mdWMatTurn, {goods, goods, 1, 2, pos.posid, 1});
        doc.mdWMatTurn.post();
        values.SummAll += pos.price;
    }
    values.SummCurr = values.SummAll;
}

// The waybills that earlier bench runs left in a kept database: each run
// ships goods of its own, one unit of the ten each has.
int storedWaybills(TdnSocketConnection &connection)
{
    auto query = ProviderDataSet(connection, QStringLiteral("pSQL"));
    query->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
        .setValue(QStringLiteral("select count(*) from waybilllist where wtype = -1"));
    query->open();
    return query->fields().first()->asInteger();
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
    ServerReservationPort port(connection);
    ReservationLedger ledger(port, AmountDigits);
    DocModel doc;
    WaybillOutValues values;
    int nextGoods = 1 + storedWaybills(connection) * LineCount % GoodsCount;
    std::vector<double> times;
    std::vector<double> checkTimes;
    for (int run = 0; run <= runs; ++run) {
        fillWaybill(values, doc, nextGoods);
        nextGoods += LineCount;
        WaybillOutSave save(connection, values, doc, ledger, AmountDigits);
        QElapsedTimer timer;
        timer.start();
        if (!save.CheckOrdered().isEmpty())
            throw std::runtime_error("the bench's batches are all in stock");
        const double checked = double(timer.nsecsElapsed()) / 1e6;
        save.save();
        if (run > 0) {
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            checkTimes.push_back(checked);
        }
    }
    const double median = medianOf(times);
    std::printf("new posted waybill of %d lines saved among %d goods: median %.1f ms of %d runs, of which the check "
                "of ordered batches %.1f ms (target < %.0f ms)\n",
                LineCount, GoodsCount, median, runs, medianOf(checkTimes), TargetMs);
    std::fflush(stdout);
    return median < TargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
