// Measures the group trees in the client on a large database: 10,000 services
// in 200 service groups and 100,000 goods in 500 goods groups (in both, 50 top
// groups with their subgroups under them). Offscreen, against a real server:
//  - the frame opened on its top level;
//  - a top group expanded: its level read from the server and shown (target:
//    under 50 ms);
//  - a subgroup selected: the records of the group read and shown beside the
//    tree.
//
// Run by hand: bench_group_tree [runs]. VT_BENCH_DB names a file that keeps the
// generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "catalog/Register.h"
#include "catalog/groups/fMatGroup.h"
#include "catalog/groups/fSvcGroup.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "kit/forms/FormRegistry.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int TopGroups = 50;
constexpr int GoodsCount = 100000;
constexpr int GoodsSubgroups = 9;  // 50 x 10 = 500 groups
constexpr int ServiceCount = 10000;
constexpr int ServiceSubgroups = 3;  // 50 x 4 = 200 groups
// Service keys lie above the groups'.
constexpr int FirstService = 100000;

// Goods groups "Group t" (id t * 100) with subgroups t * 100 + s; the goods
// spread over all groups.
const char *const fillGoods = R"(
execute block ("tops" integer = :tops, "subs" integer = :subs, "goods" integer = :goods)
as
declare "t" integer = 1;
declare "s" integer;
declare "m" integer = 1;
begin
  while ("t" <= "tops") do
  begin
    insert into matgroup (grpid, pid, name) values (:"t" * 100, :"t" * 100, 'Group ' || :"t");
    "s" = 1;
    while ("s" <= "subs") do
    begin
      insert into matgroup (grpid, pid, name) values (:"t" * 100 + :"s", :"t" * 100, 'Group ' || :"t" || '.' || :"s");
      "s" = "s" + 1;
    end
    "t" = "t" + 1;
  end
  while ("m" <= "goods") do
  begin
    insert into materials (matid, name, artikul, mid, grpid)
    values (:"m", 'Goods ' || :"m", 'A-' || :"m", 1, mod(:"m", :"tops") * 100 + 100 + mod(:"m" / :"tops", :"subs" + 1));
    "m" = "m" + 1;
  end
end
)";

// Service groups the same way, with the services spread over all groups.
const char *const fillServices = R"(
execute block ("tops" integer = :tops, "subs" integer = :subs, "services" integer = :services, "first" integer = :first)
as
declare "t" integer = 1;
declare "s" integer;
declare "n" integer = 0;
begin
  while ("t" <= "tops") do
  begin
    insert into services (svcid, pid, isgrp, name) values (:"t" * 100, :"t" * 100, 1, 'Services ' || :"t");
    "s" = 1;
    while ("s" <= "subs") do
    begin
      insert into services (svcid, pid, isgrp, name)
      values (:"t" * 100 + :"s", :"t" * 100, 1, 'Services ' || :"t" || '.' || :"s");
      "s" = "s" + 1;
    end
    "t" = "t" + 1;
  end
  while ("n" < "services") do
  begin
    insert into services (svcid, pid, isgrp, name, artikul, mid, price, currid)
    values (:"first" + :"n", mod(:"n", :"tops") * 100 + 100 + mod(:"n" / :"tops", :"subs" + 1), 0,
            'Service ' || :"n", 'S-' || :"n", 1, 10, 1);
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
    fb::runScript(db, seed.script());
    runBlock(db, fillGoods, {{u"tops", TopGroups}, {u"subs", GoodsSubgroups}, {u"goods", GoodsCount}});
    runBlock(db, fillServices, {{u"tops", TopGroups}, {u"subs", ServiceSubgroups}, {u"services", ServiceCount},
                                {u"first", FirstService}});
    execute(db, QStringLiteral("set statistics index ix_matgroup_pid"));
    execute(db, QStringLiteral("set statistics index ix_services_pid"));
    db.detach();
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct TreeFigures
{
    double opening = 0;
    double expanding = 0;
    double selecting = 0;
    int level = 0;
    int records = 0;
};

// Each run on a new frame, expanding and selecting a group of another top.
TreeFigures measureTree(int runs, const std::function<std::unique_ptr<GroupTreeFrame>()> &make)
{
    std::vector<double> opening, expanding, selecting;
    TreeFigures figures;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<GroupTreeFrame> frame = make();
        frame->resize(900, 600);
        opening.push_back(elapsedMs([&frame] {
            frame->DoOpen(QVariant());
            frame->show();
            frame->DoShow();
        }));
        QTreeWidgetItem *top = frame->tvMain->topLevelItem(run % frame->tvMain->topLevelItemCount());
        expanding.push_back(elapsedMs([&] { frame->tvMain->expandItem(top); }));
        figures.level = top->childCount();
        QTreeWidgetItem *sub = top->child(0);
        selecting.push_back(elapsedMs([&] { frame->tvMain->setCurrentItem(sub); }));
        figures.records = frame->cdsItems->recordCount();
        frame->DoClose();
    }
    figures.opening = medianOf(opening);
    figures.expanding = medianOf(expanding);
    figures.selecting = medianOf(selecting);
    return figures;
}

void report(const char *what, const TreeFigures &figures)
{
    std::printf("%s:\n", what);
    printFigure(QStringLiteral("opened on its top level"), figures.opening, 1000);
    printFigure(QStringLiteral("a top group expanded (%1 groups read)").arg(figures.level), figures.expanding, 50);
    printFigure(QStringLiteral("a subgroup selected (%1 records read)").arg(figures.records), figures.selecting, 300);
}

int runBench(int runs)
{
    const BenchClient client(fillDatabase);
    RegisterCatalogForms(Forms());
    const TreeFigures goods = measureTree(runs, [] { return std::make_unique<TfmMatGroup>(); });
    const TreeFigures services = measureTree(runs, [] { return std::make_unique<TfmSvcGroup>(); });
    std::printf("\nmedians of %d runs\n", runs);
    report(qPrintable(QStringLiteral("goods groups tree (%1 goods in %2 groups)").arg(GoodsCount).arg(TopGroups * (GoodsSubgroups + 1))),
           goods);
    report(qPrintable(QStringLiteral("service groups tree (%1 services in %2 groups)")
                          .arg(ServiceCount)
                          .arg(TopGroups * (ServiceSubgroups + 1))),
           services);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 9, runBench);
}
