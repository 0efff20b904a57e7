// Measures the partner's shipped goods picker for a buyer who was shipped
// 100,000 sale lines (1,000 posted outgoing waybills of 100 lines over 1,000
// goods), offscreen, against a real server: from the picker's creation
// through the shipments read and listed to the window shown (target: median
// under 1 s); the window is closed outside the time. Exits with 1 when the
// figure misses its target.
//
// Run by hand: bench_shipped_goods_picker [runs]. VT_BENCH_DB names a file
// that keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "documents/returnin/KAOutParty.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int GoodsCount = 1000;
constexpr int Sales = 1000;
constexpr int LinesPerSale = 100;
constexpr int Supplier = 1;
constexpr int Buyer = 2;
constexpr double TargetMs = 1000;

// Every goods item arrives as one batch of incoming waybill 1; each sale line
// takes one unit of its goods' batch. Inside the block the variables are
// written :"name", which the statement layer does not take for parameters.
const char *const fillSales = R"(
execute block ("goods" integer = :goods, "sales" integer = :sales, "lines" integer = :lines,
               "firstday" timestamp = :firstday, "buyer" integer = :buyer)
as
declare "m" integer = 1;
declare "s" integer = 1;
declare "l" integer;
declare "pos" integer = 100000;
declare "mat" integer;
declare "day" timestamp;
begin
  while ("m" <= "goods") do
  begin
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue)
    values (:"m", 1, :"m", 1, 1000, 2, 1, 1);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"m", :"m", :"m", 1, 1, :"firstday", 1000);
    "m" = "m" + 1;
  end
  while ("s" <= "sales") do
  begin
    "day" = dateadd("s" * 10 minute to "firstday");
    insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue, checked)
    values (:"s" + 1, -1, 'OUT-' || :"s", :"day", :"buyer", 1, 1, 1);
    "l" = 0;
    while ("l" < "lines") do
    begin
      "pos" = "pos" + 1;
      "mat" = mod("pos", "goods") + 1;
      insert into waybilldet (posid, wbillid, matid, wid, amount, price, nds, currid, onvalue)
      values (:"pos", :"s" + 1, :"mat", 1, 1, 5, 20, 1, 1);
      insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
      values (:"mat", :"pos", :"mat", 1, -1, :"day", 1);
      "l" = "l" + 1;
    end
    "s" = "s" + 1;
  end
end
)";

QString referenceScript()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc").with("def", 1);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    for (int matid = 1; matid <= GoodsCount; ++matid)
        seed.goods(matid, QStringLiteral("Goods %1").arg(matid, 4, 10, QChar(u'0')));
    seed.waybill(1, SeedBuilder::Incoming, "2024-01-01 08:00", Supplier).with("num", "IN-1");
    return seed.script();
}

void fillDatabase(const QString &path)
{
    loadStockInBulk(path, referenceScript(), QString::fromLatin1(fillSales), [](TParams &values) {
        values.paramByName(u"goods").setValue(GoodsCount);
        values.paramByName(u"sales").setValue(Sales);
        values.paramByName(u"lines").setValue(LinesPerSale);
        values.paramByName(u"firstday").setValue(QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
        values.paramByName(u"buyer").setValue(Buyer);
    });
}

// One picker opened on the buyer, from its creation until it is shown; it is
// closed outside the time, as the user closes it later.
double openPickerMs(int &rows)
{
    QElapsedTimer timer;
    timer.start();
    TfrmKAOutParty picker;
    picker.SetParentName(QStringLiteral("frmEditPosReturnIn"));
    picker.SetOnDate(QDateTime::currentDateTime());
    picker.setid(Buyer);
    picker.show();
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    rows = picker.mdPartys->recordCount();
    return ms;
}

int runBench(int runs)
{
    const BenchClient client(fillDatabase);
    int rows = 0;
    openPickerMs(rows);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(openPickerMs(rows));
    const double median = medianOf(times);
    std::printf("shipped goods picker for a buyer of %d sale lines, %d rows listed: median %.1f ms of %d runs "
                "(target < %.0f ms)\n",
                Sales * LinesPerSale, rows, median, runs, TargetMs);
    std::fflush(stdout);
    return median < TargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 5, runBench);
}
