// Measures the outgoing waybills journal on a database of 100,000 outgoing
// waybills of 1,000 customers over a year, offscreen, against a real server:
//  - the journal of one month (about 8,000 rows) read and shown (target:
//    median under 300 ms);
//  - the journal of every waybill read and shown (target: under 1 s).
// Exits with 1 when a figure misses its target.
//
// Run by hand: bench_waybill_journal [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientSession.h"
#include "documents/waybillout/Register.h"
#include "documents/waybillout/WaybillOut.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "platform/fb/FbStatement.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDir>
#include <memory>

namespace {

constexpr int PartnerCount = 1000;
constexpr int WaybillCount = 100000;
constexpr double MonthTargetMs = 300;
constexpr double AllTargetMs = 1000;
const QDate Since(2024, 1, 1);

// Customers and their waybills spread over 9,000 hours from the first day;
// the variables are written :"name", which the statement layer does not take
// for parameters.
const char *const fillWaybills = R"(
execute block ("partners" integer = :partners, "waybills" integer = :waybills, "since" timestamp = :since)
as
declare "k" integer = 1;
declare "d" integer = 1;
begin
  while ("k" <= "partners") do
  begin
    insert into kagent (kaid, ktype, kakind, name) values (:"k", 0, 1, 'Customer ' || lpad(:"k", 4, '0'));
    "k" = "k" + 1;
  end
  while ("d" <= "waybills") do
  begin
    insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue, checked, summall, summincurr)
    values (:"d", -1, 'WB-' || :"d", dateadd(mod(:"d" * 7919, 9000) hour to :"since"), mod(:"d", :"partners") + 1,
            1, 1, mod(:"d", 2), 10 + mod(:"d", 997), 10 + mod(:"d", 997));
    "d" = "d" + 1;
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
    fb::runScript(db, seed.script());
    switchStockBooking(db, false);
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("partners")).setValue(PartnerCount);
    values.createParam(TFieldType::Integer, QStringLiteral("waybills")).setValue(WaybillCount);
    values.createParam(TFieldType::DateTime, QStringLiteral("since")).setValue(QDateTime(Since, QTime(0, 0)));
    execute(db, QString::fromLatin1(fillWaybills), values);
    bookBatchesFromTurns(db);
    db.detach();
}

// The journal read again on the period from `from` to `to` and shown; answers
// the rows it lists.
int showPeriod(TfmWaybillOut &journal, const QDate &from, const QDate &to)
{
    journal.panFilter->prdMain->setPeriodType(ptCustom);
    journal.panFilter->prdMain->SetFromDate(QDateTime(from, QTime(0, 0)));
    journal.panFilter->prdMain->SetToDate(QDateTime(to, QTime(0, 0)));
    journal.DoRefresh(0, 0);
    QApplication::processEvents();
    return journal.cdsMain->recordCount();
}

// The journal's provider alone, on the same period: its rows read from the
// server into a dataset.
int readRows(TdnSocketConnection &connection, const QDate &from, const QDate &to)
{
    const auto rows = OpenProvider(connection, QStringLiteral("pWaybill_List"),
                                   {{QStringLiteral("in_wtype"), -1},
                                    {QStringLiteral("in_fromdate"), QDateTime(from, QTime(0, 0))},
                                    {QStringLiteral("in_todate"), QDateTime(to, QTime(23, 59, 59))},
                                    {QStringLiteral("in_kaid"), 0},
                                    {QStringLiteral("in_checked"), -1},
                                    {QStringLiteral("in_entid"), 0},
                                    {QStringLiteral("shownullbalance"), 1}});
    return rows->recordCount();
}

int runBench(int runs)
{
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    RegisterWaybillOutJournal(Forms());
    TfmWaybillOut journal;
    journal.setConnection(&data.SConnection());
    journal.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    journal.DoOpen(QVariant());
    journal.resize(1100, 700);
    journal.show();
    journal.DoShow();

    int monthRows = 0;
    const double month = medianMs(runs, [&] { monthRows = showPeriod(journal, {2024, 3, 1}, {2024, 3, 31}); });
    int allRows = 0;
    const double all = medianMs(runs, [&] { allRows = showPeriod(journal, Since, {2025, 12, 31}); });
    if (allRows != WaybillCount)
        throw std::runtime_error("the journal did not list every waybill");

    const double monthRead = medianMs(runs, [&] { readRows(data.SConnection(), {2024, 3, 1}, {2024, 3, 31}); });
    const double allRead = medianMs(runs, [&] { readRows(data.SConnection(), Since, {2025, 12, 31}); });

    std::printf("\n%d outgoing waybills of %d customers; medians of %d runs:\n", WaybillCount, PartnerCount, runs);
    printFigure(QStringLiteral("journal of one month (%1 rows) shown").arg(monthRows), month, MonthTargetMs);
    printFigure(QStringLiteral("journal of every waybill (%1 rows) shown").arg(allRows), all, AllTargetMs);
    std::printf("  %-58s %9.1f ms\n", "  of which the month's rows read (server, wire)", monthRead);
    std::printf("  %-58s %9.1f ms\n", "  of which every row read (server, wire)", allRead);
    std::fflush(stdout);
    return month < MonthTargetMs && all < AllTargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
