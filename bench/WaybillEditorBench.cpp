// Measures the outgoing waybill's editor opening a stored waybill of 1,000
// goods lines, offscreen, against a real server: from its creation through
// the loading of the header, positions, batches, extra taxes and payment to
// the totals shown (target: median under 1 s). Each line takes one batch of
// its own goods and carries an extra tax.
// Exits with 1 when the figure misses its target.
//
// Run by hand: bench_waybill_editor [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int LineCount = 1000;
constexpr int Waybill = 2;
constexpr double TargetMs = 1000;

// The goods with one batch each, and the stored waybill whose lines reserve
// them, written in the engine; the variables are written :"name", which the
// statement layer does not take for parameters.
const char *const fillWaybill = R"(
execute block ("lines" integer = :lines, "arrival" timestamp = :arrival)
as
declare "m" integer = 1;
declare "pos" integer;
begin
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, currid, onvalue)
  values (1, 1, '1', :"arrival", 1, 1, 1, 1);
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, currid, onvalue)
  values (2, -1, 'OUT-1', dateadd(1 day to :"arrival"), 2, 0, 1, 1);
  while ("m" <= "lines") do
  begin
    insert into materials (matid, name, artikul, mid, num)
    values (:"m", 'Goods ' || :"m", 'A-' || :"m", 1, :"m");
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue)
    values (:"m", 1, :"m", 1, 10, 1 + mod(:"m", 50), 1, 1);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"m", :"m", :"m", 1, 1, :"arrival", 10);
    "pos" = "lines" + "m";
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, nds, currid, onvalue, num)
    values (:"pos", 2, :"m", 1, 2, 5 + mod(:"m", 50), 20, 1, 1, :"m");
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"m", :"pos", :"m", 1, 2, dateadd(1 day to :"arrival"), 2);
    insert into waybilldettaxes (posid, taxid, onvalue) values (:"pos", 1, 5);
    "m" = "m" + 1;
  end
end
)";

void fillDatabase(const QString &path)
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc").with("def", 1);
    seed.supplier(1, "Supplier");
    seed.customer(2, "Customer");
    seed.tax(1, "Eco", 5);
    seed.priceType(1, "Retail", 25).with("def", 1);
    loadStockInBulk(path, seed.script(), QString::fromLatin1(fillWaybill), [](TParams &values) {
        values.paramByName(u"lines").setValue(LineCount);
        values.paramByName(u"arrival").setValue(QDateTime::currentDateTime().addDays(-30));
    });
}

// The editor opened on the stored waybill with its totals shown: its lines.
int openWaybill()
{
    TfrmEditWaybillOut dialog;
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(QDateTime::currentDateTime());
    dialog.setid(Waybill);
    dialog.show();
    QApplication::processEvents();
    dialog.GetSummAll();
    return dialog.Doc.mdDet.recordCount();
}

int runBench(int runs)
{
    const BenchClient client(fillDatabase);
    if (openWaybill() != LineCount)
        throw std::runtime_error("the waybill did not load all its lines");
    const double median = medianMs(runs, [] { openWaybill(); });
    std::printf("outgoing waybill editor opening a stored waybill of %d lines: median %.1f ms of %d runs "
                "(target < %.0f ms)\n",
                LineCount, median, runs, TargetMs);
    std::fflush(stdout);
    return median < TargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 11, runBench);
}
