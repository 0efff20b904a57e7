// Measures the inventory of one warehouse holding 100,000 goods: filling the
// editor from stock (target under 2 s) and saving it, all positions written,
// through the real server (target under 5 s). Each run is a new inventory.
// Exits with 1 when a median misses its target.
//
// Run by hand: bench_inventory [runs]. VT_BENCH_DB names a file that keeps
// the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "common/MessageDlg.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/SessionProfile.h"
#include "documents/inventory/EditInventory.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>

namespace {

constexpr int GoodsCount = 100000;
constexpr int MainStore = 1;
constexpr double FillTargetMs = 2000;
constexpr double SaveTargetMs = 5000;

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
    Profile().docSettings(11).AutoNum = true;
    // The fill the warehouse's choice offers is declined: the bench fills by itself, timed.
    SetMessageDlgHandler([](const MessageDlgRequest &request) { return request.buttons == mdbOk ? int(mrOk) : int(mrNo); });
    std::vector<double> fills;
    std::vector<double> saves;
    int rows = 0;
    for (int run = 0; run <= runs; ++run) {
        TfrmEditInventory dialog;
        dialog.setConnection(&data.SConnection());
        dialog.SetParentName(QStringLiteral("fmInventory"));
        dialog.SetOnDate(QDateTime::currentDateTime());
        dialog.setid(0);
        dialog.lcbWHouseOut->SetKeyValue(MainStore);
        QElapsedTimer timer;
        timer.start();
        dialog.GetRestsFromWH();
        const double fill = double(timer.nsecsElapsed()) / 1e6;
        rows = dialog.mdDet->recordCount();
        timer.restart();
        dialog.btnOK->click();
        const double save = double(timer.nsecsElapsed()) / 1e6;
        if (dialog.ID == 0) {
            std::fprintf(stderr, "the inventory was not saved\n");
            return 1;
        }
        if (run > 0) {
            fills.push_back(fill);
            saves.push_back(save);
        }
    }
    const double fill = medianOf(fills);
    const double save = medianOf(saves);
    std::printf("inventory of %d goods filled from stock: median %.1f ms (target < %.0f ms); saved: median %.1f ms "
                "(target < %.0f ms); %d runs\n",
                rows, fill, FillTargetMs, save, SaveTargetMs, runs);
    std::fflush(stdout);
    return fill < FillTargetMs && save < SaveTargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 3, runBench);
}
