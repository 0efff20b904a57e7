#pragma once

#include "TemplateDatabase.h"

#include "platform/data/Decimal.h"
#include "platform/fb/FbError.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

namespace stock {

constexpr int Goods = 1;
constexpr int OtherGoods = 2;
constexpr int Store = 11;
constexpr int Shop = 12;
constexpr int Supplier = 1;
constexpr int Customer = 2;
constexpr int OtherCustomer = 3;

inline const QDateTime Day1(QDate(2024, 3, 1), QTime(9, 0));
inline const QDateTime Day2(QDate(2024, 3, 2), QTime(9, 0));
inline const QDateTime Day3(QDate(2024, 3, 3), QTime(9, 0));
inline const QDateTime Later(QDate(2030, 1, 1), QTime(0, 0));

struct Rest
{
    double remain = 0;
    double rsv = 0;
    double free() const { return remain - rsv; }
};

using Args = std::initializer_list<std::pair<const char *, QVariant>>;

inline double number(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.value<Decimal>().toDouble() : 0;
}

} // namespace stock

// A database with two goods, two warehouses, a supplier and two customers, and
// the calls that write documents, positions and turns the way the providers do.
// Its calls are open to the tables of cases that drive it. After every test the
// kept figures of the batches are checked against their turns.
class StockModel : public TemplateDatabase
{
public:
    using TemplateDatabase::run;
    using TemplateDatabase::value;

    void SetUp() override
    {
        using namespace stock;
        TemplateDatabase::SetUp();
        SeedBuilder seed;
        seed.baseCurrency(1, "Base", "BAS");
        seed.measure(1, "piece", "pc");
        seed.warehouse(Store, "Store");
        seed.warehouse(Shop, "Shop");
        seed.goods(Goods, "Nails").with("artikul", "N-1");
        seed.goods(OtherGoods, "Screws").with("artikul", "S-1");
        seed.supplier(Supplier, "Supplier");
        seed.customer(Customer, "Customer");
        seed.customer(OtherCustomer, "Other customer");
        run(seed);
    }

    // Whatever a test did, every batch's kept figures are the sums of its turns,
    // and each place's kept stock the sums of its open batches.
    void TearDown() override
    {
        const QVariant wrong = batchKeptWrong();
        EXPECT_FALSE(wrong.isValid()) << "the kept figures of batch " << wrong.toInt() << " are not its turns' sums";
        const QVariant misplaced = batchMisplaced();
        EXPECT_FALSE(misplaced.isValid()) << "the turns of batch " << misplaced.toInt() << " are not where it is";
        const QString unkept = placeKeptWrong();
        EXPECT_TRUE(unkept.isEmpty()) << unkept.toStdString();
    }

    static TParams values(stock::Args items)
    {
        TParams params;
        for (const auto &[name, value] : items)
            params.createParam(TFieldType::Unknown, QString::fromLatin1(name)).setValue(value);
        return params;
    }

    // Without a partner when `kaid` is null.
    void document(fb::Transaction &t, int wbillid, int wtype, const QDateTime &ondate, QVariant kaid = {},
                  int checked = 0, double summall = 0)
    {
        SeedBuilder seed;
        seed.waybill(wbillid, wtype, ondate, kaid.toInt())
            .with({{"num", QString::number(wbillid)}, {"checked", checked}, {"summall", summall}});
        run(t, seed);
    }

    void movementWarehouses(fb::Transaction &t, int wbillid, int from = stock::Store, int to = stock::Shop)
    {
        SeedBuilder seed;
        seed.movementWarehouses(wbillid, from, to);
        run(t, seed);
    }

    void position(fb::Transaction &t, int posid, int wbillid, double amount, int wid = stock::Store,
                  int matid = stock::Goods)
    {
        SeedBuilder seed;
        seed.position(posid, wbillid, matid, amount, 2.5).with("wid", wid);
        run(t, seed);
    }

    // A turn of kind `turntype` that position `sourceid` makes on batch `batch`.
    void turn(fb::Transaction &t, int batch, int sourceid, int turntype, double amount, int wid = stock::Store,
              const QDateTime &ondate = stock::Day2, int matid = stock::Goods)
    {
        run(t, QStringLiteral("insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
                              "values (:posid, :sourceid, :matid, :wid, :turntype, :ondate, :amount)"),
            values({{"posid", batch}, {"sourceid", sourceid}, {"matid", matid}, {"wid", wid},
                    {"turntype", turntype}, {"ondate", ondate}, {"amount", amount}}));
    }

    void call(fb::Transaction &t, const QString &procedure, stock::Args args)
    {
        QStringList names;
        for (const auto &arg : args)
            names.append(u':' + QString::fromLatin1(arg.first));
        run(t, QStringLiteral("execute procedure %1(%2)").arg(procedure, names.join(u',')), values(args));
    }

    void setPosted(fb::Transaction &t, int wbillid, bool posted)
    {
        run(t, QStringLiteral("update waybilllist set checked = %1 where wbillid = %2").arg(posted ? 1 : 0).arg(wbillid));
    }

    // Posts (or unposts) an outgoing-type document the way a journal does.
    void postOutgoing(fb::Transaction &t, int wbillid, bool posted = true)
    {
        call(t, QStringLiteral("sp_wmat_doc_issue_type"), {{"wbillid", wbillid}, {"turntype", posted ? -1 : 2}});
        setPosted(t, wbillid, posted);
    }

    stock::Rest rest(int wid, const QDateTime &ondate = stock::Later, int matid = stock::Goods)
    {
        const DataPacket rows = run(QStringLiteral("select remain, rsv from sp_wmat_rest(:ondate, :matid, :wid)"),
                                    values({{"ondate", ondate}, {"matid", matid}, {"wid", wid}}));
        return {stock::number(rows.rows[0][0]), stock::number(rows.rows[0][1])};
    }

    double freeInBatch(int batch)
    {
        const DataPacket rows =
            run(QStringLiteral("select amount from sp_wmat_batches(:ondate, :matid, -1) where posid = :posid"),
                values({{"ondate", stock::Later}, {"matid", stock::Goods}, {"posid", batch}}));
        return rows.rows.isEmpty() ? 0 : stock::number(rows.rows[0][0]);
    }

    int count(const QString &sql) { return value(sql).toInt(); }

    // The batches whose kept figures are not the sums of their turns, or whose
    // turns do not all name the goods and warehouse the batch is kept under:
    // none, or the first of them.
    QVariant batchKeptWrong()
    {
        return value(QStringLiteral(
            "select first 1 coalesce(s.posid, b.posid) from "
            "(select posid, sum(iif(turntype = 1, amount, 0)) arrived, sum(iif(turntype = 3, amount, 0)) expected, "
            "        sum(iif(turntype = -1, amount, 0)) issued, sum(iif(turntype in (2, -16), amount, 0)) reserved, "
            "        min(matid) lowmatid, max(matid) highmatid, min(wid) lowwid, max(wid) highwid "
            " from wmatturn group by posid) s "
            "full join wmatbatch b on b.posid = s.posid "
            "where coalesce(s.arrived, 0) <> coalesce(b.arrived, 0) or coalesce(s.expected, 0) <> coalesce(b.expected, 0) "
            "   or coalesce(s.issued, 0) <> coalesce(b.issued, 0) "
            "   or coalesce(s.reserved, 0) <> coalesce(b.reserved, 0) "
            "   or s.lowmatid <> b.matid or s.highmatid <> b.matid or s.lowwid <> b.wid or s.highwid <> b.wid"));
    }

    // The first batch whose turns name other goods or another warehouse than its position places it at.
    QVariant batchMisplaced()
    {
        return value(QStringLiteral("select first 1 t.posid from wmatturn t join waybilldet d on d.posid = t.posid "
                                    "where t.matid <> d.matid or t.wid <> fn_wmat_batch_wid(t.posid)"));
    }

    // The first place (warehouse and goods) whose kept stock is not what its open
    // batches sum to, with both, or whose open batches have no kept row; empty
    // when every place is right. A place with nothing open must hold zeros.
    QString placeKeptWrong()
    {
        const DataPacket rows = run(QStringLiteral(
            "select first 1 coalesce(s.wid, o.wid), coalesce(s.matid, o.matid), "
            "       s.remain, s.rsv, s.ordered, s.orsv, s.onhandvalue, "
            "       o.remain, o.rsv, o.ordered, o.orsv, o.onhandvalue "
            "from wmatstock s "
            "full join (select b.wid, b.matid, "
            "                  sum(iif(b.expected > 0, 0, b.arrived - b.issued)) as remain, "
            "                  sum(iif(b.expected > 0, 0, b.reserved)) as rsv, "
            "                  sum(iif(b.expected > 0, b.arrived + b.expected - b.issued, 0)) as ordered, "
            "                  sum(iif(b.expected > 0, b.reserved, 0)) as orsv, "
            "                  sum(iif(b.openwid is null, null, iif(b.expected > 0, 0e0, "
            "                          cast(b.arrived - b.issued as double precision) * b.price "
            "                          * coalesce(b.onvalue, 1)))) as onhandvalue "
            "           from wmatbatch b "
            "           group by b.wid, b.matid) o on o.wid = s.wid and o.matid = s.matid "
            "where s.wid is null "
            "   or s.remain <> coalesce(o.remain, 0) or s.rsv <> coalesce(o.rsv, 0) "
            "   or s.ordered <> coalesce(o.ordered, 0) or s.orsv <> coalesce(o.orsv, 0) "
            "   or iif(s.onhandvalue is null, 0, 1) <> iif(o.onhandvalue is null, 0, 1) "
            "   or abs(s.onhandvalue - o.onhandvalue) > 1e-6 * (1 + abs(o.onhandvalue))"));
        if (rows.rows.isEmpty())
            return {};
        const DataRow &row = rows.rows[0];
        const auto figures = [&row](int from) {
            QStringList shown;
            for (int i = from; i < from + 4; ++i)
                shown.append(QString::number(stock::number(row[i])));
            shown.append(row[from + 4].isNull() ? QStringLiteral("no value") : QString::number(row[from + 4].toDouble()));
            return shown.join(u' ');
        };
        return QStringLiteral("warehouse %1, goods %2: kept %3, its open batches %4")
            .arg(row[0].toInt())
            .arg(row[1].toInt())
            .arg(row[2].isNull() ? QStringLiteral("nothing") : figures(2), figures(7));
    }

    // Runs `work` in a transaction of its own and commits it; answers the
    // database's refusal, empty when everything went through.
    QString refusalOf(const std::function<void(fb::Transaction &)> &work)
    {
        fb::Transaction t(m_db);
        try {
            work(t);
            t.commit();
            return {};
        } catch (const fb::Error &e) {
            t.rollback();
            return e.message();
        }
    }

    void committed(const std::function<void(fb::Transaction &)> &work)
    {
        const QString refusal = refusalOf(work);
        ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }

    // An incoming waybill of 10 at the store, posted on day 1: batch 11.
    void receiveTen()
    {
        committed([this](fb::Transaction &t) {
            document(t, 1, 1, stock::Day1, stock::Supplier, 1, 25);
            position(t, 11, 1, 10);
            call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 1}});
        });
    }

    // A return from `kaid` of `amount` that sale position `outposid` took from
    // batch `batch`: document `wbillid`, return position `posid` and, posted,
    // the arrival position `dposid` that brings the goods back.
    void returnGoods(fb::Transaction &t, int wbillid, int posid, int dposid, double amount, int kaid = stock::Customer,
                     int outposid = 21, int batch = 11, bool posted = true, const QDateTime &ondate = stock::Day3)
    {
        document(t, wbillid, 6, ondate, kaid, posted ? 1 : 0);
        position(t, posid, wbillid, amount);
        run(t, QStringLiteral("insert into retrel (posid, pposid, outposid) values (%1, %2, %3)")
                   .arg(posid)
                   .arg(batch)
                   .arg(outposid));
        if (!posted)
            return;
        position(t, dposid, wbillid, amount);
        run(t, QStringLiteral("update retrel set dposid = %1 where posid = %2").arg(dposid).arg(posid));
        call(t, QStringLiteral("sp_wmat_return_arrivals"), {{"wbillid", wbillid}});
    }

    // A posted movement of 4 from batch 11 to the shop on day 2: document 4, position (and batch) 41.
    void moveFour(fb::Transaction &t)
    {
        document(t, 4, 4, stock::Day2, {}, 1);
        movementWarehouses(t, 4);
        position(t, 41, 4, 4);
        turn(t, 11, 41, -1, 4);
        call(t, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 4}});
    }

    double saldo(int kaid, const QDateTime &at)
    {
        return stock::number(value(QStringLiteral("select saldo from sp_ka_saldo(:kaid, :at)"),
                                   values({{"kaid", kaid}, {"at", at}})));
    }

    // A posted sale of `amount` from batch 11 to `kaid`: document `wbillid`, position `posid`.
    void sell(int wbillid, int posid, double amount, int kaid = stock::Customer, const QDateTime &ondate = stock::Day2)
    {
        committed([&](fb::Transaction &t) {
            document(t, wbillid, -1, ondate, kaid, 1);
            position(t, posid, wbillid, amount);
            turn(t, 11, posid, -1, amount);
        });
    }
};
