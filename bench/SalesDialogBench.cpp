// Measures the invoice dialog against a real server on a catalogue of 100,000
// goods: a new invoice of 1,000 goods lines, each reserving a batch of its
// own, saved from the dialog by its confirm button (target: median under
// 2 s), and the stored invoice opened again with its totals shown (target:
// median under 1 s). Each run's invoice takes goods of its own.
// Exits with 1 when a figure misses its target.
//
// Run by hand: bench_sales_dialog [runs]. VT_BENCH_DB names a file that keeps
// the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "common/MessageDlg.h"
#include "kit/search/vtKASearchEdit.h"
#include "sales/dialogs/EditAccOut.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int GoodsCount = 100000;
constexpr int LineCount = 1000;
constexpr int Customer = 2;
constexpr double SaveTargetMs = 2000;
constexpr double OpenTargetMs = 1000;
// How long the dialog may take to allow its confirm button.
constexpr int ReadyWaitMs = 30000;

void fillDatabase(const QString &path)
{
    fillTradingDatabase(path, GoodsCount);
}

// The batches of goods `first` to `first` + LineCount - 1, as the stock view names them.
QString batchesFrom(int first)
{
    QStringList ids;
    for (int matid = first; matid < first + LineCount; ++matid)
        ids << QString::number(matid);
    return ids.join(u',');
}

void waitUntil(const char *what, const std::function<bool()> &ready)
{
    if (!QTest::qWaitFor(ready, ReadyWaitMs))
        throw std::runtime_error(std::string("the dialog did not get ready: ") + what);
}

// A new invoice of the goods from `first` on, confirmed: the time of the save
// alone, and the stored invoice's id.
std::pair<double, int> saveInvoice(int first)
{
    TfrmEditAccOut dialog;
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(QDateTime::currentDateTime());
    dialog.setid(0);
    dialog.edNum1->setText(QStringLiteral("B-%1").arg(first));
    dialog.edKAgent->SetID(Customer);
    dialog.AddMats(batchesFrom(first));
    if (dialog.Doc.mdDet.recordCount() != LineCount)
        throw std::runtime_error("the invoice did not take all its lines");
    dialog.show();
    dialog.requestActionUpdate();
    waitUntil("confirm allowed", [&dialog] { return dialog.aOK->isEnabled(); });
    QElapsedTimer saving;
    saving.start();
    dialog.btnOK->click();
    waitUntil("stored and closed", [&dialog] { return dialog.ID > 0 && !dialog.isVisible(); });
    return {double(saving.nsecsElapsed()) / 1e6, dialog.ID};
}

// The stored invoice opened with its totals shown: its lines.
int openInvoice(int id)
{
    TfrmEditAccOut dialog;
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(QDateTime::currentDateTime());
    dialog.setid(id);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        throw std::runtime_error("the stored invoice's dialog was never shown");
    dialog.GetSummAll();
    return dialog.Doc.mdDet.recordCount();
}

int runBench(int runs)
{
    // Each run's goods are its own.
    if ((runs + 1) * LineCount > GoodsCount)
        throw std::runtime_error("more runs than the catalogue has goods for");
    const BenchClient client(fillDatabase);
    // The questions of the save (the document date) are answered yes, and told.
    SetMessageDlgHandler([](const MessageDlgRequest &request) {
        std::fprintf(stderr, "asked: %s\n", qPrintable(request.text));
        return int(mrYes);
    });
    const int warmed = saveInvoice(1).second;
    std::vector<double> saves;
    for (int run = 1; run <= runs; ++run)
        saves.push_back(saveInvoice(1 + run * LineCount).first);
    if (openInvoice(warmed) != LineCount)
        throw std::runtime_error("the stored invoice did not load all its lines");
    const double open = medianMs(runs, [warmed] { openInvoice(warmed); });
    const double save = medianOf(saves);
    std::printf("invoice dialog, %d goods lines on %d goods, median of %d runs:\n", LineCount, GoodsCount, runs);
    printFigure(QStringLiteral("new invoice saved by its confirm button"), save, SaveTargetMs);
    printFigure(QStringLiteral("stored invoice opened with its totals"), open, OpenTargetMs);
    std::fflush(stdout);
    return save < SaveTargetMs && open < OpenTargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 11, runBench);
}
