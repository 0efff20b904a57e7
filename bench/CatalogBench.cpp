// Measures the goods catalogue in the client on a large database: 100,000
// goods in 500 groups, 10 warehouses and 1,000,000 stock turns. From the click
// on a navigation node to the rows shown (offscreen): the goods list on the
// root (all goods) and the stock view of one warehouse, each then scrolled to
// its end and back; a find by a prefix of the name; a goods card opened.
//
// Each goods item has a batch at every other warehouse (10 arrived, 1 sold):
// 500,000 batches, 1,000,000 turns. Run by hand: bench_catalog [runs].

#include "bench/BenchDatabase.h"
#include "platform/data/LocalTimeZone.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int GoodsCount = 100000;
constexpr int GroupCount = 500;
constexpr int WarehouseCount = 10;

void fillReferenceData(fb::Attachment &db)
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc");
    seed.supplier(1, "Supplier");
    seed.customer(2, "Customer");
    for (int wid = 2; wid <= WarehouseCount; ++wid)
        seed.warehouse(wid, QStringLiteral("W%1").arg(wid));
    fb::runScript(db, seed.script());
}

// Groups at the top level; goods spread over them round the clock, named so
// that a prefix of a few digits finds a handful.
const char *const fillCatalogue = R"(
execute block ("groups" integer = :groups, "goods" integer = :goods)
as
declare "g" integer = 1;
declare "m" integer = 1;
begin
  while ("g" <= "groups") do
  begin
    insert into matgroup (grpid, pid, name) values (:"g", :"g", 'Group ' || lpad(:"g", 3, '0'));
    "g" = "g" + 1;
  end
  while ("m" <= "goods") do
  begin
    insert into materials (matid, name, artikul, mid, grpid, num, typeid, deleted, archived)
    values (:"m", 'Item ' || lpad(:"m", 6, '0'), 'A' || :"m", 1, mod(:"m" - 1, :"groups") + 1, :"m", 0, 0, 0);
    "m" = "m" + 1;
  end
end
)";

// One incoming and one outgoing posted waybill per warehouse; every goods item
// whose number has the parity of the warehouse arrives (10) and is sold (1).
const char *const fillWarehouse = R"(
execute block ("w" integer = :w, "goods" integer = :goods, "arrival" timestamp = :arrival, "sale" timestamp = :sale)
as
declare "m" integer;
declare "doc" integer;
declare "pos" integer;
begin
  "doc" = "w" * 10;
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked) values (:"doc", 1, :"doc", :"arrival", 1, 1);
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked) values (:"doc" + 1, -1, :"doc" + 1, :"sale", 2, 1);
  "m" = 1 + mod("w", 2);
  "pos" = "w" * 1000000;
  while ("m" <= "goods") do
  begin
    "pos" = "pos" + 2;
    insert into waybilldet (posid, wbillid, matid, wid, amount, price) values (:"pos", :"doc", :"m", :"w", 10, 5);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"pos", :"pos", :"m", :"w", 1, :"arrival", 10);
    insert into waybilldet (posid, wbillid, matid, wid, amount, price) values (:"pos" + 1, :"doc" + 1, :"m", :"w", 1, 8);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"pos", :"pos" + 1, :"m", :"w", -1, :"sale", 1);
    "m" = "m" + 2;
  end
end
)";

void fillDatabase(const QString &path)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    fillReferenceData(db);
    {
        fb::Transaction transaction(db);
        fb::Statement fill(transaction, QString::fromLatin1(fillCatalogue));
        TParams values = fill.params();
        values.paramByName(u"groups").setValue(GroupCount);
        values.paramByName(u"goods").setValue(GoodsCount);
        fill.execute(values);
        transaction.commit();
    }
    switchStockBooking(db, false);
    const QDateTime now = QDateTime::currentDateTime();
    for (int wid = 1; wid <= WarehouseCount; ++wid) {
        fb::Transaction transaction(db);
        fb::Statement fill(transaction, QString::fromLatin1(fillWarehouse));
        TParams values = fill.params();
        values.paramByName(u"w").setValue(wid);
        values.paramByName(u"goods").setValue(GoodsCount);
        values.paramByName(u"arrival").setValue(now.addDays(-30));
        values.paramByName(u"sale").setValue(now.addDays(-10));
        fill.execute(values);
        transaction.commit();
        std::fprintf(stderr, "warehouse %d of %d filled\n", wid, WarehouseCount);
    }
    bookBatchesFromTurns(db);
    db.detach();
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    TestServer server;
    QElapsedTimer timer;
    timer.start();
    fillDatabase(server.databasePath());
    std::printf("database filled in %.1f s\n", double(timer.elapsed()) / 1000);
    return 0;
}
