// Measures the goods catalogue in the client on a large database: 100,000
// goods in 500 groups (50 top groups of 9 subgroups each), three price types
// with group and own price rules, 10 warehouses and 1,000,000 stock turns.
// Offscreen, against a real server:
//  - the goods list on the root (all goods) and the stock view of one
//    warehouse, from the click on their navigation node to the first rows
//    shown (target: median under 200 ms each) and to all rows shown, the rest
//    read while the event loop runs (target: under 500 ms), each then
//    scrolled to its end and back;
//  - a find by a prefix of the name in all goods and from a group, where the
//    list finds on the server (target: under 200 ms);
//  - a goods card created, given its item and shown (target: under 300 ms).
// The stock view's procedure is also timed alone in the engine, before the
// server opens the database.
//
// Every goods item arrives once at every warehouse, at a price of its own
// there: 1,000,000 incoming positions and turns behind the stock figures and
// the average purchase prices; each warehouse shown holds all 100,000.
//
// Run by hand: bench_catalog [runs]. VT_BENCH_DB names a file that keeps the
// generated database (about 3 minutes) for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "catalog/Register.h"
#include "catalog/card/EditMaterials.h"
#include "catalog/goods/fMaterials.h"
#include "catalog/stock/WMat.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "shell/LastView.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavigationTree.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr int GoodsCount = 100000;
constexpr int TopGroups = 50;
constexpr int SubgroupsPerTop = 9;
constexpr int GroupCount = TopGroups * (SubgroupsPerTop + 1);
constexpr int WarehouseCount = 10;
constexpr int ShownWarehouse = 3;
// A group of the second top group, where the find runs on the server.
constexpr int FindGroup = 201;

// From the click on a list's node to its first screenful, and to all its rows.
constexpr double FirstRowsTarget = 200;
constexpr double AllRowsTarget = 500;

constexpr int TreeID = 8;
// The functions of the goods list and the stock view in every database.
constexpr int GoodsFunction = 6;
constexpr int StockFunction = 36;
const QString GoodsNode = QStringLiteral("Goods");
const QString StockNode = QStringLiteral("Stock");
const QString ShownWarehouseName = QStringLiteral("W%1").arg(ShownWarehouse);

// A navigation tree of one group node, which the window opens on and which
// loads no frame, holding the goods list's and the stock view's nodes with
// their generated levels (goods groups, warehouses).
void addNavigationTree(SeedBuilder &seed)
{
    struct Node
    {
        int id;
        QVariant funid;
        int gtype;
        int isgroup;
        QString name;
    };
    const Node nodes[]{{3000, {}, 1, 1, QStringLiteral("Catalogue")},
                       {3001, GoodsFunction, 21, 0, GoodsNode},
                       {3002, StockFunction, 4, 0, StockNode}};
    int num = 0;
    for (const Node &node : nodes) {
        seed.row(QStringLiteral("usertree"))
            .with({{"treeid", TreeID}, {"id", node.id}, {"pid", 3000}, {"funid", node.funid}, {"gtype", node.gtype},
                   {"isgroup", node.isgroup}, {"showintree", 1 - node.isgroup}, {"showexpanded", 1},
                   {"visible", 1}, {"num", ++num}});
        seed.row(QStringLiteral("usertreenames"))
            .with({{"treeid", TreeID}, {"id", node.id}, {"langid", 1}, {"name", node.name}});
    }
}

void fillReferenceData(fb::Attachment &db)
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.currency(2, "Dollar", "USD");
    seed.measure(1, "piece", "pc").with("def", 1);
    seed.supplier(1, "Supplier");
    for (int wid = 2; wid <= WarehouseCount; ++wid)
        seed.warehouse(wid, QStringLiteral("W%1").arg(wid));
    seed.priceType(1, "Retail", 25).with("num", 1);
    seed.priceType(2, "Wholesale", 10).with("num", 2);
    seed.priceTypeBelow(3, "Dealer", 5, 1).with("num", 3);
    addNavigationTree(seed);
    fb::runScript(db, seed.script());
    execute(db, QStringLiteral("update profiles set treeid = %1").arg(TreeID));
}

// Groups, goods with their price rules, written in the engine. Inside the
// blocks the variables are written :"name", which the statement layer does
// not take for parameters. The names begin with a scrambled five-digit number,
// so that a prefix of three digits finds about a hundred goods in all groups.
const char *const fillCatalogue = R"(
execute block ("tops" integer = :tops, "subs" integer = :subs, "goods" integer = :goods)
as
declare "t" integer = 1;
declare "s" integer;
declare "g" integer;
declare "m" integer = 1;
declare "groups" integer;
begin
  while ("t" <= "tops") do
  begin
    "g" = "t" * 100;
    insert into matgroup (grpid, pid, name) values (:"g", :"g", 'Group ' || :"t");
    insert into matgroupprices (grpid, ptypeid, onvalue, extratype) values (:"g", 1, 30, 0);
    "s" = 1;
    while ("s" <= "subs") do
    begin
      insert into matgroup (grpid, pid, name) values (:"g" + :"s", :"g", 'Group ' || :"t" || '.' || :"s");
      "s" = "s" + 1;
    end
    "t" = "t" + 1;
  end
  "groups" = "tops" * ("subs" + 1);
  while ("m" <= "goods") do
  begin
    "t" = mod("m", "tops") + 1;
    "s" = mod("m" / "tops", "subs" + 1);
    insert into materials (matid, name, artikul, mid, grpid, num, producer, barcode, weight, minreserv)
    values (:"m", 'Goods ' || lpad(mod(:"m" * 7919, 100000), 5, '0') || ' ' || :"m", 'A-' || :"m", 1,
            :"t" * 100 + :"s", :"m" / :"groups" + 1, 'Producer ' || mod(:"m", 37), lpad(:"m", 13, '0'), 1.5,
            mod(:"m", 7));
    if (mod("m", 10) = 0) then
      insert into matprices (matid, ptypeid, onvalue, extratype, currid) values (:"m", 2, 12.5, 1, 2);
    "m" = "m" + 1;
  end
end
)";

// One posted incoming waybill per warehouse bringing every goods item, with
// its position's turn.
const char *const fillWarehouse = R"(
execute block ("w" integer = :w, "goods" integer = :goods, "arrival" timestamp = :arrival)
as
declare "m" integer = 1;
declare "pos" integer;
begin
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, currid)
  values (:"w", 1, :"w", :"arrival", 1, 1, 1);
  while ("m" <= "goods") do
  begin
    "pos" = "w" * 1000000 + "m";
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue)
    values (:"pos", :"w", :"m", :"w", 10 + mod(:"m", 13), 1 + mod(:"m" + :"w", 50), 1, 1);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"pos", :"pos", :"m", :"w", 1, :"arrival", 10 + mod(:"m", 13));
    "m" = "m" + 1;
  end
end
)";

void fillDatabase(const QString &path)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    fillReferenceData(db);
    runBlock(db, fillCatalogue, {{u"tops", TopGroups}, {u"subs", SubgroupsPerTop}, {u"goods", GoodsCount}});
    switchStockBooking(db, false);
    const QDateTime arrival = QDateTime::currentDateTime().addDays(-30);
    for (int wid = 1; wid <= WarehouseCount; ++wid) {
        runBlock(db, fillWarehouse, {{u"w", wid}, {u"goods", GoodsCount}, {u"arrival", arrival}});
        std::fprintf(stderr, "warehouse %d of %d filled\n", wid, WarehouseCount);
    }
    bookBatchesFromTurns(db);
    db.detach();
}

// ---- the client

void settle()
{
    QApplication::processEvents();
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

QTreeWidgetItem *nodeOf(NavigationTree &tree, const QString &caption)
{
    for (QTreeWidgetItem *node : tree.NodesInIndexOrder()) {
        if (node->text(0) == caption)
            return node;
    }
    throw std::runtime_error("no navigation node " + caption.toStdString());
}

// A navigation window opened on the tree's group node, as the user finds it
// before the click.
std::unique_ptr<TfrmCCMain> openNavigationWindow()
{
    LastCurrNode() = 0;
    auto window = std::make_unique<TfrmCCMain>();
    window->resize(1400, 900);
    window->SetOnDate(QDateTime::currentDateTime());
    window->SetViewType(quint8(1));
    window->show();
    settle();
    return window;
}

NavigationTree &treeOf(TfrmCCMain &window)
{
    return *window.findChild<NavigationTree *>(QStringLiteral("tlMain"));
}

int rowsOf(const TdnDBGrid &grid)
{
    return grid.model() ? grid.model()->rowCount() : 0;
}

// From the click on `node` to the rows of the frame it makes on the screen.
double clickMs(NavigationTree &tree, QTreeWidgetItem *node)
{
    return elapsedMs([&] {
        tree.setCurrentItem(node);
        settle();
    });
}

template<typename Frame>
Frame &shownFrame(TfrmCCMain &window)
{
    auto *frame = dynamic_cast<Frame *>(window.CurrentFrame());
    if (!frame)
        throw std::runtime_error("the node showed no frame of the class asked for");
    return *frame;
}

double scrollMs(TdnDBGrid &grid)
{
    return elapsedMs([&grid] {
        grid.scrollToBottom();
        settle();
        grid.scrollToTop();
        settle();
    });
}

struct ListFigures
{
    double firstRows = 0;
    double allRows = 0;
    double reloading = 0;
    double scrolling = 0;
    int rows = 0;
};

// The grid painted now, as the screen shows it.
void paint(TdnDBGrid &grid)
{
    QCoreApplication::sendPostedEvents();
    grid.viewport()->repaint();
}

// The shown list read again, to its first rows painted; the rest then read
// outside the time.
template<typename Frame>
double reloadMs(Frame &frame, TdnDBGrid &grid, bool (Frame::*loading)() const)
{
    const double ms = elapsedMs([&] {
        frame.DoRefresh(0, 0);
        paint(grid);
    });
    while ((frame.*loading)())
        QCoreApplication::processEvents();
    return ms;
}

// Each run in a new window, so that the frame is made anew as on the first
// click of a session: from the click on the node to its first rows painted,
// and on to every row of the list in it and painted, the event loop running
// meanwhile as it does for the user.
template<typename Frame, typename GridOwner>
ListFigures measureList(int runs, const QString &parent, const QString &caption, TdnDBGrid *GridOwner::*grid,
                        bool (Frame::*loading)() const)
{
    std::vector<double> first, all, reloading, scrolling;
    ListFigures figures;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<TfrmCCMain> window = openNavigationWindow();
        NavigationTree &tree = treeOf(*window);
        QTreeWidgetItem *parentNode = nodeOf(tree, parent);
        tree.BuildPendingLevel(parentNode);
        QTreeWidgetItem *node = caption == parent ? parentNode : nodeOf(tree, caption);
        QElapsedTimer clicked;
        clicked.start();
        tree.setCurrentItem(node);
        Frame &frame = shownFrame<Frame>(*window);
        TdnDBGrid &shown = *(frame.*grid);
        paint(shown);
        first.push_back(double(clicked.nsecsElapsed()) / 1e6);
        while ((frame.*loading)())
            QCoreApplication::processEvents();
        paint(shown);
        all.push_back(double(clicked.nsecsElapsed()) / 1e6);
        settle();
        figures.rows = rowsOf(shown);
        reloading.push_back(reloadMs(frame, shown, loading));
        scrolling.push_back(scrollMs(shown));
    }
    figures.firstRows = medianOf(first);
    figures.allRows = medianOf(all);
    figures.reloading = medianOf(reloading);
    figures.scrolling = medianOf(scrolling);
    return figures;
}

struct FindFigures
{
    double inAllGoods = 0;
    double fromGroup = 0;
    int foundInAll = 0;
};

QString prefixOfRun(int run)
{
    return QStringLiteral("Goods %1").arg(1000 + run * 137, 5, 10, QLatin1Char('0')).left(9);
}

FindFigures measureFind(int runs)
{
    std::unique_ptr<TfrmCCMain> window = openNavigationWindow();
    NavigationTree &tree = treeOf(*window);
    clickMs(tree, nodeOf(tree, GoodsNode));
    auto &list = shownFrame<TfmMaterials>(*window);
    const QString name = QStringLiteral("name");
    const auto findMs = [&](const QString &prefix) {
        return elapsedMs([&] {
            list.DoFind(name, prefix, ltBeginsWith, true);
            settle();
        });
    };
    std::vector<double> inAll, fromGroup;
    FindFigures figures;
    for (int run = 0; run < runs; ++run) {
        const QString prefix = prefixOfRun(run);
        list.DoRefresh(0, 2);
        // The user finds in the list once it is all in.
        while (list.IsLoading())
            QCoreApplication::processEvents();
        inAll.push_back(findMs(prefix));
        figures.foundInAll = rowsOf(*list.dbgMaterials);
        list.DoFind(name, QString(), ltBeginsWith, true);
        list.DoRefresh(FindGroup, 1);
        fromGroup.push_back(findMs(prefix));
        list.DoFind(name, QString(), ltBeginsWith, true);
    }
    figures.inAllGoods = medianOf(inAll);
    figures.fromGroup = medianOf(fromGroup);
    return figures;
}

// The goods list with its price columns shown, which read every row's prices
// and average purchase price: all goods again after a group.
double measurePricedList(int runs)
{
    std::unique_ptr<TfrmCCMain> window = openNavigationWindow();
    NavigationTree &tree = treeOf(*window);
    clickMs(tree, nodeOf(tree, GoodsNode));
    auto &list = shownFrame<TfmMaterials>(*window);
    for (const QString &column : {QStringLiteral("colPT1"), QStringLiteral("colPT2"), QStringLiteral("colPT3")})
        list.dbgMaterials->setColumnShown(column, true);
    list.dbgMaterials->WMNeedAdjust();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        list.DoRefresh(FindGroup, 1);
        times.push_back(elapsedMs([&list] {
            list.DoRefresh(0, 2);
            settle();
        }));
    }
    return medianOf(times);
}

// The group the generator puts goods item `matid` in.
int groupOf(int matid)
{
    return (matid % TopGroups + 1) * 100 + (matid / TopGroups) % (SubgroupsPerTop + 1);
}

double cardMs(int matid)
{
    return elapsedMs([matid] {
        TfrmEditMaterials card;
        card.SetGrpID(groupOf(matid));
        card.SetParentName(QStringLiteral("fmMaterials"));
        card.SetOnDate(QDateTime::currentDateTime());
        card.setid(matid);
        card.show();
        settle();
    });
}

double measureCard(int runs)
{
    cardMs(1);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(cardMs(1 + (run * 3331) % GoodsCount));
    return medianOf(times);
}

// A list's provider alone, to tell the server's and the wire's share from the
// frame's: the rows read into a client dataset as they come, or put in the
// order the frame shows them in.
struct ListProviderCall
{
    QString provider;
    QList<std::pair<QString, QVariant>> params;
    QString order;
};

TFieldType paramTypeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: return TFieldType::Integer;
    case QMetaType::QDateTime: return TFieldType::DateTime;
    default: return TFieldType::String;
    }
}

double providerMs(int runs, TdnSocketConnection &connection, const ListProviderCall &call, bool ordered)
{
    return medianMs(runs, [&] {
        TdnClientDataSet rows;
        rows.setConnection(&connection);
        rows.setProviderName(call.provider);
        for (const auto &[name, value] : call.params)
            rows.params().createParam(paramTypeOf(value), name).setValue(value);
        if (ordered)
            rows.setIndexFieldNames(call.order);
        rows.open();
    });
}

const ListProviderCall goodsListCall{QStringLiteral("pMaterials_ListEx"),
                                     {{QStringLiteral("grpid"), 0},
                                      {QStringLiteral("drilldown"), 0},
                                      {QStringLiteral("getprices"), 0},
                                      {QStringLiteral("getarchived"), 0}},
                                     QStringLiteral("NAME;MATID")};

ListProviderCall stockViewCall()
{
    return {QStringLiteral("pWMat_ListNew"),
            {{QStringLiteral("grpid"), 0},
             {QStringLiteral("wid"), ShownWarehouse},
             {QStringLiteral("kaid"), 0},
             {QStringLiteral("ondate"), QDateTime(QDate::currentDate(), QTime(23, 59, 59))},
             {QStringLiteral("getempty"), 0},
             {QStringLiteral("showallmats"), 0},
             {QStringLiteral("grp"), QString()}},
            QStringLiteral("MATNAME")};
}

// The stock view's procedure alone in the engine, on the database before the
// server opens it: the engine's share of the provider's time.
double stockProcedureMs(int runs, const QString &path)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    const QString sql = QStringLiteral("select count(*) from sp_wmat_view(:ondate, 0, %1, 0, 0, 0, '', 0)")
                            .arg(ShownWarehouse);
    TParams values;
    values.createParam(TFieldType::DateTime, QStringLiteral("ondate"))
        .setValue(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    const double ms = medianMs(runs, [&] {
        fb::Transaction transaction(db);
        fb::Statement(transaction, sql).execute(values);
        transaction.commit();
    });
    db.detach();
    return ms;
}

// Prints a figure; one with a target (in ms, 0: none) counts a miss.
void printFigure(const char *what, double ms, double target, int &misses)
{
    if (target <= 0) {
        std::printf("  %-46s %9.1f ms\n", what, ms);
        return;
    }
    const bool met = ms < target;
    misses += met ? 0 : 1;
    std::printf("  %-46s %9.1f ms   (target < %.0f ms)%s\n", what, ms, target, met ? "" : "  MISSED");
}

int runBench(int runs)
{
    TestServer server;
    prepareDatabase(server.databasePath(), fillDatabase);
    const double stockProcedure = stockProcedureMs(runs, server.databasePath());
    server.start(0);
    ClientSession session;
    TdmData data(session, QDir(TestServer::stageDir()).filePath(QStringLiteral("client")));
    if (!logInWithProfile(data, server)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    RegisterCatalogForms(Forms());
    InstallNavigationWindow();

    const ListFigures goods =
        measureList(runs, GoodsNode, GoodsNode, &TfmMaterials::dbgMaterials, &TfmMaterials::IsLoading);
    const ListFigures stock = measureList(runs, StockNode, ShownWarehouseName, &TfmWMat::grdMain, &TfmWMat::IsLoading);
    const double pricedGoods = measurePricedList(runs);
    const FindFigures find = measureFind(runs);
    const double card = measureCard(runs);
    TdnSocketConnection &connection = data.SConnection();
    const double goodsRows = providerMs(runs, connection, goodsListCall, false);
    const double goodsOrdered = providerMs(runs, connection, goodsListCall, true);
    const double stockRows = providerMs(runs, connection, stockViewCall(), false);
    const double stockOrdered = providerMs(runs, connection, stockViewCall(), true);

    std::printf("\n%d goods in %d groups, %d warehouses, %d turns; medians of %d runs:\n", GoodsCount, GroupCount,
                WarehouseCount, GoodsCount * WarehouseCount, runs);
    int misses = 0;
    printFigure("goods list, all goods: first rows shown", goods.firstRows, FirstRowsTarget, misses);
    printFigure(qPrintable(QStringLiteral("  all %1 rows shown").arg(goods.rows)), goods.allRows, AllRowsTarget,
                misses);
    printFigure("  the shown list reloaded to its first rows", goods.reloading, 0, misses);
    printFigure("  reloaded with three price columns shown", pricedGoods, 0, misses);
    printFigure("  its provider's rows read (server, wire)", goodsRows, 0, misses);
    printFigure("  the same rows put in the list's order", goodsOrdered, 0, misses);
    printFigure("goods list scrolled to the end and back", goods.scrolling, 0, misses);
    printFigure("stock view of one warehouse: first rows shown", stock.firstRows, FirstRowsTarget, misses);
    printFigure(qPrintable(QStringLiteral("  all %1 rows shown").arg(stock.rows)), stock.allRows, AllRowsTarget,
                misses);
    printFigure("  the shown view reloaded to its first rows", stock.reloading, 0, misses);
    printFigure("  its provider's rows read (server, wire)", stockRows, 0, misses);
    printFigure("  the same rows put in the view's order", stockOrdered, 0, misses);
    printFigure("  its procedure alone in the engine", stockProcedure, 0, misses);
    printFigure("stock view scrolled to the end and back", stock.scrolling, 0, misses);
    printFigure(qPrintable(QStringLiteral("find a name prefix in all goods (%1 rows)").arg(find.foundInAll)),
                find.inAllGoods, 200, misses);
    printFigure("find a name prefix from a group (on the server)", find.fromGroup, 200, misses);
    printFigure("goods card created, set and shown", card, 300, misses);
    if (misses > 0)
        std::printf("%d figures missed their targets\n", misses);
    std::fflush(stdout);
    return misses == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 7, runBench);
}
