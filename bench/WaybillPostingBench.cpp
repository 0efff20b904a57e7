// Measures posting and unposting a saved waybill of 1,000 goods lines from its
// journal through the posting unit against a real server, on a catalogue of
// 100,000 goods that each arrived once at the main warehouse: an incoming
// waybill whose goods arrive and leave again, and an outgoing one whose
// reservations become issues and back (target: each median under 1 s). The
// questions are answered at once; the checks before the transaction, the
// transaction and the partner's balance after it are measured.
// Exits with 1 when a figure misses its target.
//
// Run by hand: bench_waybill_posting [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "documents/posting/WaybillPosting.h"
#include "platform/fb/FbStatement.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int GoodsCount = 100000;
constexpr int LineCount = 1000;
constexpr int Supplier = 1;
constexpr int Customer = 2;
constexpr int Receipt = 2;
constexpr int Sale = 3;
constexpr double TargetMs = 1000;

// The receipt brings 5 of each of the first 1,000 goods; the sale reserves one
// unit of each of the next 1,000 from the batches that arrived in waybill 1.
// Both are saved, not posted; the variables are written :"name", which the
// statement layer does not take for parameters.
const char *const fillWaybills = R"(
execute block ("lines" integer = :lines, "ondate" timestamp = :ondate)
as
declare "n" integer = 1;
begin
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, currid, onvalue, summall)
  values (2, 1, 'IN-2', :"ondate", 1, 0, 1, 1, 0);
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, currid, onvalue, summall)
  values (3, -1, 'WB-3', :"ondate", 2, 0, 1, 1, 0);
  while ("n" <= "lines") do
  begin
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue, num)
    values (200000 + :"n", 2, :"n", 1, 5, 2, 1, 1, :"n");
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue, num)
    values (300000 + :"n", 3, :"lines" + :"n", 1, 1, 3, 1, 1, :"n");
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"lines" + :"n", 300000 + :"n", :"lines" + :"n", 1, 2, :"ondate", 1);
    "n" = "n" + 1;
  end
end
)";

void fillDatabase(const QString &path)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc").with("def", 1);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Customer, "Customer");
    fb::runScript(db, seed.script());
    switchStockBooking(db, false);
    const QDateTime arrival = QDateTime::currentDateTime().addDays(-30);
    fillArrivedGoods(db, GoodsCount, arrival);
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("lines")).setValue(LineCount);
    values.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(arrival.addDays(1));
    execute(db, QString::fromLatin1(fillWaybills), values);
    bookBatchesFromTurns(db);
    db.detach();
}

// Every question answered Yes; anything told ends the bench.
class YesPrompts : public PostingPrompts
{
public:
    bool confirm(const QString &) override { return true; }
    bool offer(const QString &, bool) override { return true; }
    void tell(const QString &message) override { throw std::runtime_error(message.toStdString()); }
    void showDependents(const QString &, const QList<DocsListRow> &) override {}
};

struct Figures
{
    std::vector<double> post;
    std::vector<double> unpost;
};

// Posts and unposts the waybill `runs` times (after one run that is not counted).
Figures measure(TdnSocketConnection &connection, int wbillid, DocKind kind, int kaid, int runs)
{
    YesPrompts prompts;
    Figures figures;
    PostedWaybill waybill{.wbillid = wbillid, .kind = kind, .checked = 0, .kaid = kaid};
    waybill.ondate = QDateTime::currentDateTime().addDays(-29);
    for (int run = 0; run <= runs; ++run) {
        for (const auto &[posted, expected, times] :
             {std::tuple(0, WaybillPosting::Outcome::Posted, &figures.post),
              std::tuple(1, WaybillPosting::Outcome::Unposted, &figures.unpost)}) {
            waybill.checked = posted;
            QElapsedTimer timer;
            timer.start();
            if (WaybillPosting(connection, prompts).DoCheck(waybill) != expected)
                throw std::runtime_error("the waybill did not switch");
            if (run > 0)
                times->push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    return figures;
}

int runBench(int runs)
{
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    const Figures receipt = measure(data.SConnection(), Receipt, DocKind::WaybillIn, Supplier, runs);
    const Figures sale = measure(data.SConnection(), Sale, DocKind::WaybillOut, Customer, runs);

    const double medians[] = {medianOf(receipt.post), medianOf(receipt.unpost), medianOf(sale.post),
                              medianOf(sale.unpost)};
    std::printf("\nwaybills of %d lines among %d goods; medians of %d runs:\n", LineCount, GoodsCount, runs);
    printFigure(QStringLiteral("incoming waybill posted"), medians[0], TargetMs);
    printFigure(QStringLiteral("incoming waybill unposted"), medians[1], TargetMs);
    printFigure(QStringLiteral("outgoing waybill posted"), medians[2], TargetMs);
    printFigure(QStringLiteral("outgoing waybill unposted"), medians[3], TargetMs);
    std::fflush(stdout);
    return std::all_of(std::begin(medians), std::end(medians), [](double ms) { return ms < TargetMs; }) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
