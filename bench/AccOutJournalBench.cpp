// Measures the journal of invoices to customers on a database of 100,000
// invoices of 1,000 customers over a year, offscreen, against a real server:
// the journal of one month (about 8,000 rows) read and its first rows shown
// (target: median under 200 ms). Exits with 1 when it misses the target.
//
// Run by hand: bench_accout_journal [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientSession.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtPeriod.h"
#include "platform/fb/FbStatement.h"
#include "sales/Register.h"
#include "sales/frames/fAccOut.h"
#include "testsupport/seed/SeedBuilder.h"


namespace {

constexpr int CustomerCount = 1000;
constexpr int InvoiceCount = 100000;
constexpr double MonthTargetMs = 200;
const QDate Since(2024, 1, 1);

// Customers and their invoices spread over 9,000 hours from the first day,
// a third of them valid until a day after their date, every fifth shipped in
// part; the variables are written :"name", which the statement layer does not
// take for parameters.
const char *const fillInvoices = R"(
execute block ("customers" integer = :customers, "invoices" integer = :invoices, "since" timestamp = :since)
as
declare "k" integer = 1;
declare "d" integer = 1;
begin
  while ("k" <= "customers") do
  begin
    insert into kagent (kaid, ktype, kakind, name) values (:"k", 0, 1, 'Customer ' || lpad(:"k", 4, '0'));
    "k" = "k" + 1;
  end
  while ("d" <= "invoices") do
  begin
    insert into waybilllist (wbillid, wtype, num, ondate, todate, kaid, currid, onvalue, checked, summall, summincurr)
    values (:"d", 2, 'INV-' || :"d", dateadd(mod(:"d" * 7919, 9000) hour to :"since"),
            iif(mod(:"d", 3) = 0, dateadd(mod(:"d" * 7919, 9000) + 24 hour to :"since"), null),
            mod(:"d", :"customers") + 1, 1, 1, iif(mod(:"d", 5) = 0, 1, 0), 10 + mod(:"d", 997), 10 + mod(:"d", 997));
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
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("customers")).setValue(CustomerCount);
    values.createParam(TFieldType::Integer, QStringLiteral("invoices")).setValue(InvoiceCount);
    values.createParam(TFieldType::DateTime, QStringLiteral("since")).setValue(QDateTime(Since, QTime(0, 0)));
    execute(db, QString::fromLatin1(fillInvoices), values);
    db.detach();
}

// The journal read again on March and shown; answers the rows it lists.
int showMarch(TfmAccOut &journal)
{
    journal.panFilter->prdMain->setPeriodType(ptCustom);
    journal.panFilter->prdMain->SetFromDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    journal.panFilter->prdMain->SetToDate(QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    journal.DoRefresh(0, 0);
    journal.repaint();
    return journal.cdsMain->recordCount();
}

int runBench(int runs)
{
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    RegisterSalesForms(Forms());
    TfmAccOut journal;
    journal.setConnection(&data.SConnection());
    journal.SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    journal.DoOpen(QVariant());
    journal.resize(1100, 700);
    journal.show();
    journal.DoShow();

    int monthRows = 0;
    const double month = medianMs(runs, [&] { monthRows = showMarch(journal); });
    if (monthRows == 0)
        throw std::runtime_error("the journal listed no invoice");

    std::printf("\n%d invoices of %d customers; medians of %d runs:\n", InvoiceCount, CustomerCount, runs);
    printFigure(QStringLiteral("journal of one month (%1 rows) shown").arg(monthRows), month, MonthTargetMs);
    std::fflush(stdout);
    return month < MonthTargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
