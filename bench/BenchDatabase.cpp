/*
 * Builds and fills Firebird databases for benchmark programs and times repeated work on them. A
 * bulk load follows a fixed order: reference rows go in while the triggers still work, booking is
 * switched off, goods and turns are written by a block run inside the engine, and batches are then
 * summed from those turns before booking comes back on. Steps commit separately, so each sees the
 * rows of the one before. A finished database file can be kept and copied for later runs instead
 * of being filled again.
 */
#include "bench/BenchDatabase.h"

#include "platform/data/Decimal.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Used for switching both off and on, so a trigger added here is covered both ways. Each name has
// to exist in the database, since altering an unknown trigger fails.
const QStringList bookingTriggers = {QStringLiteral("trg_wmatturn_derive"), QStringLiteral("trg_wmatturn_note"),
                                     QStringLiteral("trg_wmatbatch_writer"), QStringLiteral("trg_wmatbatch_place"),
                                     QStringLiteral("trg_waybilllist_stock"), QStringLiteral("trg_waybilllist_ka_saldo"),
                                     QStringLiteral("trg_waybilllist_operlog")};

// written out of their order by a fill goods by goods, so built after it
const QStringList dateIndexes = {QStringLiteral("ix_wmatturn_mat_date"), QStringLiteral("ix_wmatturn_wh_date"),
                                 QStringLiteral("ix_wmatturn_date")};

// The variables are written :"name", which the statement layer does not take
// for parameters.
const char *const fillGoods = R"(
execute block ("goods" integer = :goods, "arrival" timestamp = :arrival)
as
declare "m" integer = 1;
begin
  insert into waybilllist (wbillid, wtype, num, ondate, kaid, checked, currid)
  values (1, 1, '1', :"arrival", 1, 1, 1);
  while ("m" <= "goods") do
  begin
    insert into materials (matid, name, artikul, mid, num, barcode)
    values (:"m", 'Goods ' || :"m", 'A-' || :"m", 1, :"m", lpad(:"m", 13, '0'));
    insert into waybilldet (posid, wbillid, matid, wid, amount, price, currid, onvalue)
    values (:"m", 1, :"m", 1, 10, 1 + mod(:"m", 50), 1, 1);
    insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount)
    values (:"m", :"m", :"m", 1, 1, :"arrival", 10);
    "m" = "m" + 1;
  end
end
)";

} // namespace

void execute(fb::Attachment &db, const QString &sql, const TParams &values)
{
    fb::Transaction transaction(db);
    // The statement is a temporary, gone before the commit on the next line; if it throws, the
    // commit is not reached.
    fb::Statement(transaction, sql).execute(values);
    transaction.commit();
}

void switchStockBooking(fb::Attachment &db, bool active)
{
    // Names and states are put into the text because SQL parameters cannot stand for identifiers
    // or keywords.
    const QString state = active ? QStringLiteral("active") : QStringLiteral("inactive");
    for (const QString &name : bookingTriggers)
        execute(db, QStringLiteral("alter trigger %1 %2").arg(name, state));
    // Activating an index rebuilds it from the rows then in the table, one pass in place of an
    // update per inserted turn.
    for (const QString &name : dateIndexes)
        execute(db, QStringLiteral("alter index %1 %2").arg(name, state));
}

void bookBatchesFromTurns(fb::Attachment &db)
{
    // Grouping gives one batch per posid; max() merely picks the matid and wid its turns are
    // expected to share. A position with a single turn of type 1 and amount 10 gets arrived 10 and
    // zero in the other three sums.
    execute(db, QStringLiteral("insert into wmatbatch (posid, matid, wid, arrived, expected, issued, reserved) "
                               "select posid, max(matid), max(wid), sum(iif(turntype = 1, amount, 0)), "
                               "sum(iif(turntype = 3, amount, 0)), sum(iif(turntype = -1, amount, 0)), "
                               "sum(iif(turntype in (2, -16), amount, 0)) from wmatturn group by posid"));
    // Runs after the batches exist and before the triggers return.
    execute(db, QStringLiteral("execute procedure sp_wmat_stock_fill"));
    switchStockBooking(db, true);
    // Comes last so that the statistics cover the rebuilt date indexes too.
    execute(db, QStringLiteral("execute procedure sp_update_stat"));
}

// Everything hangs on waybill 1 and refers to measure, currency and kaid 1, so those rows must be
// seeded first. With a count of 0 only the waybill is written.
void fillArrivedGoods(fb::Attachment &db, int goodsCount, const QDateTime &arrival)
{
    fb::Transaction transaction(db);
    fb::Statement statement(transaction, QString::fromLatin1(fillGoods));
    TParams values = statement.params();
    values.paramByName(u"goods").setValue(goodsCount);
    values.paramByName(u"arrival").setValue(arrival);
    statement.execute(values);
    transaction.commit();
}

// `bind` must set the parameters `block` declares; `script` runs earlier, with the triggers still
// active.
void loadStockInBulk(const QString &path, const QString &script, const QString &block,
                     const std::function<void(TParams &values)> &bind)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    fb::runScript(db, script);
    switchStockBooking(db, false);
    {
        // The inner scope ends the statement and its transaction before the booking steps alter
        // triggers and before the detach.
        fb::Transaction transaction(db);
        fb::Statement statement(transaction, block);
        TParams values = statement.params();
        bind(values);
        statement.execute(values);
        transaction.commit();
    }
    bookBatchesFromTurns(db);
    db.detach();
}

void fillBenchRows(const QString &database, int rowCount)
{
    fb::ConnectParams params;
    params.database = database;
    fb::Attachment db = fb::Attachment::attach(params);
    fb::Transaction transaction(db);
    // Prepared once and executed per row, with a single commit after the last one.
    fb::Statement insert(transaction, QStringLiteral(
        "insert into vt_bench_rows (id, code, name, amount, price, rate, ondate, created, flag, note) "
        "values (:id, :code, :name, :amount, :price, :rate, :ondate, :created, :flag, :note)"));
    TParams values = insert.params();
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int id = 1; id <= rowCount; ++id) {
        values.paramByName(u"id").setValue(id);
        // Zero-padded to six digits: id 42 gives C000042.
        values.paramByName(u"code").setValue(QStringLiteral("C%1").arg(id, 6, 10, QChar(u'0')));
        values.paramByName(u"name").setValue(QStringLiteral("Goods item number %1 of the list").arg(id));
        values.paramByName(u"amount").setValue(QVariant::fromValue(Decimal(id * 125, 4)));
        values.paramByName(u"price").setValue(QVariant::fromValue(Decimal(99990 + id, 2)));
        values.paramByName(u"rate").setValue(1.0 + id / 1000.0);
        // Dates repeat every 365 rows: id 1 gives 2 January, id 365 gives 1 January again.
        values.paramByName(u"ondate").setValue(start.date().addDays(id % 365));
        values.paramByName(u"created").setValue(start.addSecs(id * 61));
        values.paramByName(u"flag").setValue(id % 2);
        // Every third row has a null note, so reads meet both nulls and text.
        values.paramByName(u"note").setValue(id % 3 == 0 ? QVariant() : QVariant(QStringLiteral("note %1").arg(id)));
        insert.execute(values);
    }
    transaction.commit();
}

// Takes its own copy to sort, leaving the caller's order alone. Needs at least one time; for an
// even count it returns the upper middle, the third of four.
double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The first run counts like the others, with no warm-up; `runs` must be at least 1.
double medianMs(int runs, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return medianOf(times);
}

void prepareDatabase(const QString &path, const std::function<void(const QString &path)> &fill)
{
    const QString kept = qEnvironmentVariable("VT_BENCH_DB");
    // An existing kept file is used as it is and `fill` is not called, so after changing the fill
    // or its row counts the file has to be deleted.
    if (!kept.isEmpty() && QFile::exists(kept)) {
        // QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        if (!QFile::copy(kept, path))
            throw std::runtime_error("the kept database could not be copied");
        return;
    }
    QElapsedTimer timer;
    timer.start();
    fill(path);
    std::fprintf(stderr, "database filled in %.1f s\n", double(timer.elapsed()) / 1000);
    // Copied only after `fill` has returned, so a fill must have detached from the file by then.
    if (!kept.isEmpty())
        QFile::copy(path, kept);
}

void fillTradingDatabase(const QString &path, int goodsCount)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    SeedBuilder seed;
    seed.baseCurrency(1, "Base", "BAS");
    seed.measure(1, "piece", "pc").with("def", 1);
    seed.supplier(1, "Supplier");
    seed.customer(2, "Customer");
    fb::runScript(db, seed.script());
    switchStockBooking(db, false);
    fillArrivedGoods(db, goodsCount, QDateTime::currentDateTime().addDays(-30));
    bookBatchesFromTurns(db);
    db.detach();
}

void runBlock(fb::Attachment &db, const char *block, const QList<std::pair<const char16_t *, QVariant>> &values)
{
    fb::Transaction transaction(db);
    fb::Statement statement(transaction, QString::fromLatin1(block));
    TParams params = statement.params();
    // Sets values by name, so the order of the pairs is free.
    for (const auto &[name, value] : values)
        params.paramByName(name).setValue(value);
    statement.execute(params);
    transaction.commit();
}
