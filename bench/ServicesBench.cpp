// Measures the services list in the client on a database of 10,000 services
// in 200 service groups (20 top groups of 9 subgroups each). Offscreen,
// against a real server:
//  - the list of all services (the services node) made, opened and shown,
//    from the frame's creation to its rows on the screen (target: median
//    under 300 ms);
//  - the shown list of all services read again;
//  - one group with its two levels of subgroups (drill-down);
//  - the list's provider alone (server and wire).
//
// Run by hand: bench_services [runs]. VT_BENCH_DB names a file that keeps the
// generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "catalog/Register.h"
#include "catalog/services/fServices.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

namespace {

constexpr int ServiceCount = 10000;
constexpr int TopGroups = 20;
constexpr int SubgroupsPerTop = 9;
constexpr int GroupCount = TopGroups * (SubgroupsPerTop + 1);
// Group ids are above every service id; a top group is 100000 + 100 × t.
constexpr int FirstGroup = 100000;
constexpr int DrilledGroup = FirstGroup + 100;

// Services spread over every group; the groups' names and the services'
// names lead with a scrambled number so that the list's order is not the ids'.
const char *const fillServices = R"(
execute block ("tops" integer = :tops, "subs" integer = :subs, "services" integer = :services,
               "first" integer = :first)
as
declare "t" integer = 1;
declare "s" integer;
declare "g" integer;
declare "n" integer = 1;
begin
  while ("t" <= "tops") do
  begin
    "g" = "first" + "t" * 100;
    insert into services (svcid, pid, isgrp, name) values (:"g", :"g", 1, 'Group ' || :"t");
    "s" = 1;
    while ("s" <= "subs") do
    begin
      insert into services (svcid, pid, isgrp, name)
      values (:"g" + :"s", iif(:"s" > 5, :"g" + :"s" - 5, :"g"), 1, 'Group ' || :"t" || '.' || :"s");
      "s" = "s" + 1;
    end
    "t" = "t" + 1;
  end
  while ("n" <= "services") do
  begin
    "t" = mod("n", "tops") + 1;
    "s" = mod("n" / "tops", "subs" + 1);
    insert into services (svcid, pid, isgrp, name, artikul, mid, price, currid, isnormed, norm, istransport, notes)
    values (:"n", :"first" + :"t" * 100 + :"s", 0, 'Service ' || lpad(mod(:"n" * 7919, 100000), 5, '0'),
            'S-' || :"n", 1, 1 + mod(:"n", 97), 1 + mod(:"n", 2), mod(:"n", 2), 1.5, iif(mod(:"n", 5) = 0, 1, 0),
            'Notes ' || :"n");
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
    seed.currency(2, "Dollar", "USD");
    seed.measure(1, "hour", "h").with("def", 1);
    fb::runScript(db, seed.script());
    fb::Transaction transaction(db);
    fb::Statement statement(transaction, QString::fromLatin1(fillServices));
    TParams values = statement.params();
    values.paramByName(u"tops").setValue(TopGroups);
    values.paramByName(u"subs").setValue(SubgroupsPerTop);
    values.paramByName(u"services").setValue(ServiceCount);
    values.paramByName(u"first").setValue(FirstGroup);
    statement.execute(values);
    transaction.commit();
    db.detach();
}

void settle()
{
    QApplication::processEvents();
}

int rowsOf(const TdnDBGrid &grid)
{
    return grid.model() ? grid.model()->rowCount() : 0;
}

// The list as the navigation window makes it for the services node.
std::unique_ptr<TfmServices> shownList(int group, bool drillDown)
{
    auto list = std::make_unique<TfmServices>();
    list->resize(1200, 800);
    list->SetOnDate(QDateTime::currentDateTime());
    list->DrillDown = drillDown;
    list->SetGrpID(group);
    list->DoOpen(QVariant());
    list->show();
    list->DoShow();
    settle();
    return list;
}

double providerMs(int runs, TdnSocketConnection &connection)
{
    return medianMs(runs, [&] {
        TdnClientDataSet rows;
        rows.setConnection(&connection);
        rows.setProviderName(QStringLiteral("pSvc_List"));
        rows.Macros().createParam(TFieldType::String, QStringLiteral("m")).setAsString(QString());
        rows.open();
    });
}

int runBench(int runs)
{
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    RegisterCatalogForms(Forms());
    shownList(0, false);

    int allRows = 0;
    const double opening = medianMs(runs, [&allRows] { allRows = rowsOf(*shownList(0, false)->grdMain); });
    std::unique_ptr<TfmServices> all = shownList(0, false);
    const double reloading = medianMs(runs, [&all] {
        all->DoRefresh(0, TfmServices::rcRoot);
        settle();
    });
    int drilledRows = 0;
    const double drilled = medianMs(runs, [&drilledRows] {
        drilledRows = rowsOf(*shownList(DrilledGroup, true)->grdMain);
    });
    const double provider = providerMs(runs, data.SConnection());

    std::printf("\n%d services in %d groups; medians of %d runs:\n", ServiceCount, GroupCount, runs);
    printFigure(QStringLiteral("services list, all services (%1 rows) made and shown").arg(allRows), opening, 300);
    printFigure(QStringLiteral("  the shown list read again"), reloading, 300);
    printFigure(QStringLiteral("  its provider's rows read (server, wire)"), provider, 300);
    printFigure(QStringLiteral("a group with its subgroups (%1 rows) made and shown").arg(drilledRows), drilled, 300);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
