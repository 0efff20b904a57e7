// Measures the stock queries on a generated database of 1,000 goods at 10
// warehouses with 1,000,000 stock turns: the remains and free amounts of all
// goods at one warehouse on a date, and of one goods item at all warehouses.

#include "platform/data/LocalTimeZone.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int GoodsCount = 1000;
constexpr int WarehouseCount = 10;
constexpr int BatchesPerGoodsAndWarehouse = 5;  // 50,000 batches
constexpr int IssuesPerBatch = 19;              // 950,000 issues: 1,000,000 turns
constexpr int Runs = 21;

const QDateTime Start(QDate(2023, 1, 1), QTime(8, 0));

void execute(fb::Attachment &db, const QString &sql)
{
    fb::Transaction transaction(db);
    fb::Statement(transaction, sql).execute({});
    transaction.commit();
}

void fillReferenceData(fb::Attachment &db)
{
    execute(db, QStringLiteral("insert into currency (currid, name, shortname, def) values (1, 'Base', 'BAS', 1)"));
    execute(db, QStringLiteral("insert into measures (mid, name, shortname) values (1, 'piece', 'pc')"));
    execute(db, QStringLiteral("insert into kagent (kaid, ktype, name) values (1, 0, 'Partner')"));
    for (int wid = 1; wid <= WarehouseCount; ++wid)
        execute(db, QStringLiteral("update or insert into warehouse (wid, name) values (%1, 'W%1') matching (wid)").arg(wid));
    fb::Transaction transaction(db);
    fb::Statement goods(transaction,
                        QStringLiteral("insert into materials (matid, name, artikul, mid) values (:id, :name, :name, 1)"));
    TParams values = goods.params();
    for (int matid = 1; matid <= GoodsCount; ++matid) {
        values.paramByName(u"id").setValue(matid);
        values.paramByName(u"name").setValue(QStringLiteral("Goods %1").arg(matid));
        goods.execute(values);
    }
    transaction.commit();
}

// One incoming waybill per warehouse holds its batches; one outgoing waybill per
// warehouse holds the positions that issue from them, each from several batches.
void fillStock(fb::Attachment &db)
{
    // The per-turn locking and commit check serve concurrent saves, not a bulk load.
    execute(db, QStringLiteral("alter trigger trg_wmatturn_touch inactive"));
    int posid = 0;
    for (int wid = 1; wid <= WarehouseCount; ++wid) {
        fb::Transaction t(db);
        fb::Statement doc(t, QStringLiteral("insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked) "
                                            "values (:id, :wtype, :id, :ondate, 1, 1)"));
        fb::Statement pos(t, QStringLiteral("insert into waybilldet (posid, wbillid, matid, wid, amount) "
                                            "values (:posid, :wbillid, :matid, :wid, :amount)"));
        fb::Statement turn(t, QStringLiteral("insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
                                             "values (:posid, :sourceid, :matid, :wid, :turntype, :ondate, :amount)"));
        const int inId = wid * 2 - 1;
        const int outId = wid * 2;
        TParams d = doc.params();
        d.paramByName(u"id").setValue(inId);
        d.paramByName(u"wtype").setValue(1);
        d.paramByName(u"ondate").setValue(Start);
        doc.execute(d);
        d.paramByName(u"id").setValue(outId);
        d.paramByName(u"wtype").setValue(-1);
        doc.execute(d);
        TParams p = pos.params();
        TParams tv = turn.params();
        tv.paramByName(u"wid").setValue(wid);
        for (int matid = 1; matid <= GoodsCount; ++matid) {
            QList<int> batches;
            for (int b = 0; b < BatchesPerGoodsAndWarehouse; ++b) {
                const int batch = ++posid;
                p.paramByName(u"posid").setValue(batch);
                p.paramByName(u"wbillid").setValue(inId);
                p.paramByName(u"matid").setValue(matid);
                p.paramByName(u"wid").setValue(wid);
                p.paramByName(u"amount").setValue(100);
                pos.execute(p);
                tv.paramByName(u"posid").setValue(batch);
                tv.paramByName(u"sourceid").setValue(batch);
                tv.paramByName(u"matid").setValue(matid);
                tv.paramByName(u"turntype").setValue(1);
                tv.paramByName(u"ondate").setValue(Start.addDays(b));
                tv.paramByName(u"amount").setValue(100);
                turn.execute(tv);
                batches.append(batch);
            }
            for (int issue = 0; issue < IssuesPerBatch; ++issue) {
                const int source = ++posid;
                p.paramByName(u"posid").setValue(source);
                p.paramByName(u"wbillid").setValue(outId);
                p.paramByName(u"amount").setValue(BatchesPerGoodsAndWarehouse);
                pos.execute(p);
                for (int batch : batches) {
                    tv.paramByName(u"posid").setValue(batch);
                    tv.paramByName(u"sourceid").setValue(source);
                    tv.paramByName(u"turntype").setValue(issue % 4 == 0 ? 2 : -1);
                    tv.paramByName(u"ondate").setValue(Start.addDays(10 + issue * 10));
                    tv.paramByName(u"amount").setValue(1);
                    turn.execute(tv);
                }
            }
        }
        t.commit();
        std::fprintf(stderr, "warehouse %d of %d filled\n", wid, WarehouseCount);
    }
    execute(db, QStringLiteral("alter trigger trg_wmatturn_touch active"));
    execute(db, QStringLiteral("execute procedure sp_update_stat"));
}

double medianMs(const std::function<int()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int rows = run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows == 0)
            std::fprintf(stderr, "the query returned no rows\n");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int rows(fb::Attachment &db, const QString &sql)
{
    fb::Transaction transaction(db);
    const int count = int(fb::Statement(transaction, sql).execute({}).rows.size());
    transaction.commit();
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QString stage = qEnvironmentVariableIsEmpty("VT_STAGE_DIR") ? QStringLiteral(VT_STAGE_DIR_DEFAULT)
                                                                      : qEnvironmentVariable("VT_STAGE_DIR");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stock.gdb"));
    if (!QFile::copy(QDir(stage).filePath(QStringLiteral("server/emptydb.gdb")), path)) {
        std::fprintf(stderr, "no template database in %s\n", qPrintable(stage));
        return 1;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    fillReferenceData(db);
    fillStock(db);

    const QString onDate = QStringLiteral("'2023-06-01 00:00:00'");
    const double allGoods = medianMs([&] {
        return rows(db, QStringLiteral("select matid, remain, rsv, remain - rsv from sp_wmat_rest_all(%1, 3)").arg(onDate));
    });
    const double oneGoods = medianMs([&] {
        return rows(db, QStringLiteral("select remain, rsv, remain - rsv from sp_wmat_rest(%1, 500, -1)").arg(onDate));
    });
    std::printf("Stock on a date, %d goods, %d warehouses, %d turns, median of %d runs:\n", GoodsCount, WarehouseCount,
                GoodsCount * WarehouseCount * BatchesPerGoodsAndWarehouse * (1 + IssuesPerBatch), Runs);
    std::printf("all goods at one warehouse    %8.2f ms\n", allGoods);
    std::printf("one goods at all warehouses   %8.2f ms\n", oneGoods);
    return 0;
}
