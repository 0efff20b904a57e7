// Measures the incoming waybills journal on a database of 100,000 incoming
// waybills of 1,000 suppliers over a year, offscreen, against a real server:
// the journal of every waybill read and shown, each with its number's sort key
// (target: under 1 s). Exits with 1 when the figure misses its target.
//
// Run by hand: bench_incoming_journal [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientSession.h"
#include "documents/waybillin/Register.h"
#include "documents/waybillin/Waybill.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDir>

namespace {

constexpr int SupplierCount = 1000;
constexpr int WaybillCount = 100000;
constexpr double AllTargetMs = 1000;
const QDate Since(2024, 1, 1);

// Suppliers and their waybills spread over 9,000 hours from the first day,
// numbered as the numbering makes them; the variables are written :"name",
// which the statement layer does not take for parameters.
const char *const fillWaybills = R"(
execute block ("suppliers" integer = :suppliers, "waybills" integer = :waybills, "since" timestamp = :since)
as
declare "k" integer = 1;
declare "d" integer = 1;
begin
  while ("k" <= "suppliers") do
  begin
    insert into kagent (kaid, ktype, kakind, name) values (:"k", 0, 0, 'Supplier ' || lpad(:"k", 4, '0'));
    "k" = "k" + 1;
  end
  while ("d" <= "waybills") do
  begin
    insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue, checked, summall, summincurr)
    values (:"d", 1, 'IN-' || :"d", dateadd(mod(:"d" * 7919, 9000) hour to :"since"), mod(:"d", :"suppliers") + 1,
            1, 1, mod(:"d", 2), 10 + mod(:"d", 997), 10 + mod(:"d", 997));
    "d" = "d" + 1;
  end
end
)";

void fillDatabase(const QString &path)
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    loadStockInBulk(path, seed.script(), QString::fromLatin1(fillWaybills), [](TParams &values) {
        values.paramByName(u"suppliers").setValue(SupplierCount);
        values.paramByName(u"waybills").setValue(WaybillCount);
        values.paramByName(u"since").setValue(QDateTime(Since, QTime(0, 0)));
    });
}

int runBench(int runs)
{
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    Profile().docSettings(1).Prefix = QStringLiteral("IN-");
    RegisterWaybillInJournal(Forms());
    TfmWaybill journal;
    journal.setConnection(&data.SConnection());
    journal.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    journal.DoOpen(QVariant());
    journal.resize(1100, 700);
    journal.show();
    journal.DoShow();
    journal.panFilter->prdMain->setPeriodType(ptCustom);
    journal.panFilter->prdMain->SetFromDate(QDateTime(Since, QTime(0, 0)));
    journal.panFilter->prdMain->SetToDate(QDateTime(QDate(2025, 12, 31), QTime(0, 0)));

    const double all = medianMs(runs, [&] {
        journal.DoRefresh(0, 0);
        QApplication::processEvents();
    });
    if (journal.cdsMain->recordCount() != WaybillCount)
        throw std::runtime_error("the journal did not list every waybill");

    std::printf("\n%d incoming waybills of %d suppliers; median of %d runs:\n", WaybillCount, SupplierCount, runs);
    printFigure(QStringLiteral("journal of every waybill (%1 rows) shown").arg(WaybillCount), all, AllTargetMs);
    std::fflush(stdout);
    return all < AllTargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
