// The stock view's list (sp_wmat_view, and its provider's statement, which
// reads the kept stock where that answers) on a small stock of every kind: every
// figure of every row compared with the stock worked out here from the turns
// themselves, for all goods and for groups, one warehouse and all, today and
// a past date, with and without used-up batches, every item, a supplier, and
// users with and without the right to see prices and with fewer warehouses;
// and all of it again inside a transaction that changed the stock.

#include "StockFixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

namespace {

using namespace stock;

constexpr int Depot = 13;
constexpr int SecondSupplier = 4;
constexpr int Tools = 100;
constexpr int HandTools = 101;
constexpr int Paint = 200;
constexpr int Unpriced = 300;
constexpr int Usd = 2;
// Sees prices and works at the store and the shop.
constexpr int Buyer = 7;
// Works at the store only and may not see prices.
constexpr int Clerk = 8;

enum Item { Hammer = 3, Pliers = 4, Enamel = 5, Brush = 6, Glue = 7, Tape = 8, Putty = 9 };

inline const QDateTime PastDay = Day2.addSecs(3600 * 12);

std::optional<double> optionalNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    return value.value<Decimal>().toDouble();
}

struct Turn
{
    int turntype = 0;
    QDateTime ondate;
    double amount = 0;
};

// A batch with every turn it ever had and what it came at.
struct Batch
{
    int matid = 0;
    int wid = 0;
    QVariant kaid;
    double price = 0;
    QVariant rate;
    QList<Turn> turns;

    double sum(std::initializer_list<int> kinds) const
    {
        double total = 0;
        for (const Turn &turn : turns)
            total += std::find(kinds.begin(), kinds.end(), turn.turntype) != kinds.end() ? turn.amount : 0;
        return total;
    }
};

struct CatalogItem
{
    QVariant grpid;
    QVariantList columns;  // matname, msrname, artikul, num, barcode, country, producer, minreserv, isserial
    QVariant prices;
};

struct ViewRow
{
    double remain = 0;
    double rsv = 0;
    std::optional<double> ordered;
    std::optional<double> orsv;
    std::optional<double> avgprice;
    QVariantList columns;
    QVariant prices;
};

struct ViewCase
{
    const char *name = "";
    int grpid = 0;
    int wid = 0;
    int kaid = 0;
    QDateTime ondate = Later;
    int getempty = 0;
    int showall = 0;
    QString grp = {};
    int userid = 0;
    bool seesPrices = true;
};

class StockView : public StockModel
{
protected:
    // The transaction the list and the turns are read in; none: each read in its own.
    fb::Transaction *m_within = nullptr;

    DataPacket query(const QString &sql, const TParams &params = {})
    {
        return m_within ? run(*m_within, sql, params) : run(sql, params);
    }

    void SetUp() override
    {
        StockModel::SetUp();
        if (HasFatalFailure())
            return;
        seedCatalogue();
        seedStock();
    }

    void seedCatalogue()
    {
        SeedBuilder seed;
        seed.currency(Usd, "Dollar", "USD");
        seed.warehouse(Depot, "Depot");
        seed.supplier(SecondSupplier, "Second supplier");
        seed.row("countries").with({{"cid", 1}, {"name", "Nowhere"}});
        seed.goodsGroup(Tools, "Tools");
        seed.goodsGroup(HandTools, "Hand tools", Tools);
        seed.goodsGroup(Paint, "Paint");
        seed.goods(Hammer, "Hammer", HandTools).with({{"artikul", "H-1"}, {"num", 7}, {"barcode", "400"}, {"cid", 1}});
        seed.goods(Pliers, "Pliers", Tools).with({{"producer", "Smith"}, {"minreserv", 5}, {"serials", 1}});
        seed.goods(Enamel, "Enamel", Paint);
        seed.goods(Brush, "Brush", Paint);
        seed.goods(Glue, "Glue");
        seed.goods(Tape, "Tape", Paint);
        seed.goodsGroup(Unpriced, "Unpriced");
        seed.goods(Putty, "Putty", Unpriced);
        seed.priceType(1, "Retail", 25).with("num", 1);
        seed.priceType(2, "Wholesale", 10).with("num", 2);
        seed.priceTypeBelow(3, "Dealer", 5, 1).with("num", 3);
        seed.row("matgroupprices").with({{"grpid", Paint}, {"ptypeid", 1}, {"onvalue", 40}, {"extratype", 0}});
        seed.row("matgroupprices").with({{"grpid", Tools}, {"ptypeid", 2}, {"onvalue", 3}, {"extratype", 1}, {"currid", Usd}});
        seed.fixedPrice(Hammer, 2, 12.5, Usd);
        seed.row("matprices").with({{"matid", Enamel}, {"ptypeid", 3}, {"onvalue", 0}, {"extratype", 0}, {"dis", 1}});
        // an item's own rule in place of its group's, and one of a price type no longer used
        seed.row("matprices").with({{"matid", Enamel}, {"ptypeid", 1}, {"onvalue", 15}, {"extratype", 0}});
        seed.priceType(4, "Former", 7).with("deleted", 1);
        seed.row("matprices").with({{"matid", Brush}, {"ptypeid", 4}, {"onvalue", 9}, {"extratype", 0}});
        for (int ptypeid : {1, 2, 3})
            seed.row("matgroupprices").with({{"grpid", Unpriced}, {"ptypeid", ptypeid}, {"extratype", 0}, {"dis", 1}});
        seed.user(Buyer, "buyer");
        seed.grant(Buyer, "f_ShowPrices", SeedBuilder::View);
        seed.allowWarehouses(Buyer, {Store, Shop});
        seed.user(Clerk, "clerk");
        seed.allowWarehouses(Clerk, {Store});
        run(seed);
    }

    // Arrivals at two warehouses from two suppliers (one in dollars at a rate),
    // a sale that uses a batch up, a reservation, goods expected from an order
    // and reserved there, a movement, and after PastDay an arrival, a sale and a
    // sale that uses a batch up.
    void seedStock()
    {
        SeedBuilder seed;
        seed.waybill(1, 1, Day1, Supplier);
        seed.position(11, 1, Goods, 10, 2.5).with("wid", Store);
        seed.position(12, 1, Hammer, 20, 1.2).with("wid", Store);
        seed.position(13, 1, Pliers, 3, 10).with("wid", Shop);
        seed.position(14, 1, Glue, 5, 3).with("wid", Store);
        seed.position(15, 1, Tape, 2, 1.5).with("wid", Store);
        seed.arrive(1);
        seed.waybill(2, 1, Day2, SecondSupplier).with({{"currid", Usd}, {"onvalue", 1.5}});
        seed.position(21, 2, Goods, 6, 3).with("wid", Shop);
        seed.position(22, 2, Enamel, 4, 7).with("wid", Store);
        seed.position(23, 2, Hammer, 5, 2).with("wid", Store);
        seed.arrive(2);
        seed.waybill(3, -1, Day2, Customer);
        seed.position(31, 3, Goods, 4, 5).with("wid", Store);
        seed.position(32, 3, Glue, 5, 6).with("wid", Store);
        seed.issue(11, 31, 4);
        seed.issue(14, 32, 5);
        seed.waybill(5, 16, Day1, Supplier).with("checked", 0);
        seed.position(51, 5, Hammer, 8, 1.1).with("wid", Store);
        seed.position(52, 5, Enamel, 3, 6).with("wid", Shop);
        seed.expectFromOrder(5);
        seed.waybill(4, -1, Day2, Customer).with("checked", 0);
        seed.position(41, 4, Hammer, 2, 2).with("wid", Store);
        seed.position(42, 4, Hammer, 1, 2).with("wid", Store);
        seed.reserve(12, 41, 2);
        seed.reserve(51, 42, 1);
        seed.waybill(8, 4, Day2);
        seed.movementWarehouses(8, Store, Shop);
        seed.position(81, 8, Hammer, 2, 1.2).with("wid", Store);
        seed.move(12, 81, 2, 8);
        seed.waybill(6, 1, Day3, Supplier);
        seed.position(61, 6, Pliers, 2, 11).with("wid", Store);
        seed.arrive(6);
        seed.waybill(7, -1, Day3, Customer);
        seed.position(71, 7, Enamel, 1, 9).with("wid", Store);
        seed.issue(22, 71, 1);
        seed.position(72, 7, Tape, 2, 4).with("wid", Store);
        seed.issue(15, 72, 2);
        run(seed);
    }

    QList<int> warehousesOf(int userid)
    {
        const QString sql = userid == 0 ? QStringLiteral("select wid from warehouse")
                                        : QStringLiteral("select wid from useraccesswh where userid = %1").arg(userid);
        QList<int> wids;
        for (const DataRow &row : query(sql).rows)
            wids.append(row.value(0).toInt());
        return wids;
    }

    QHash<int, Batch> batches()
    {
        QHash<int, Batch> result;
        const DataPacket rows = query(QStringLiteral(
            "select t.posid, t.wid, t.turntype, t.ondate, t.amount, d.matid, d.price, d.onvalue, l.kaid "
            "from wmatturn t join waybilldet d on d.posid = t.posid left join waybilllist l on l.wbillid = d.wbillid"));
        for (const DataRow &row : rows.rows) {
            Batch &batch = result[row.value(0).toInt()];
            batch.wid = row.value(1).toInt();
            batch.matid = row.value(5).toInt();
            batch.price = number(row.value(6));
            batch.rate = row.value(7);
            batch.kaid = row.value(8);
            batch.turns.append({row.value(2).toInt(), row.value(3).toDateTime(), number(row.value(4))});
        }
        return result;
    }

    QHash<int, CatalogItem> catalogue()
    {
        QHash<int, CatalogItem> result;
        const DataPacket rows = query(QStringLiteral(
            "select m.matid, m.grpid, m.name, ms.shortname, m.artikul, m.num, m.barcode, c.name, m.producer, "
            "       m.minreserv, m.serials, fn_mat_price_rules(m.matid, m.grpid) "
            "from materials m left join measures ms on ms.mid = m.mid left join countries c on c.cid = m.cid"));
        for (const DataRow &row : rows.rows) {
            CatalogItem &item = result[row.value(0).toInt()];
            item.grpid = row.value(1);
            item.columns = row.mid(2, 9);
            item.prices = row.value(11);
        }
        return result;
    }

    // The list as the stock model defines it: an open batch counts with what it
    // holds, expects and reserves now, less its arrivals and issues after the
    // date; a batch with turns after the date counts with those alone; a
    // used-up batch counts with nothing when asked for. The value on hand is
    // what each batch held on the date (its arrivals less its issues until
    // then) at its purchase price.
    QMap<int, ViewRow> expectedRows(const ViewCase &c)
    {
        QMap<int, ViewRow> rows;
        if (c.userid != 0 && c.wid > 0 && !warehousesOf(c.userid).contains(c.wid))
            return rows;
        const QList<int> wids = c.wid > 0 ? QList<int>{c.wid} : warehousesOf(c.userid);
        struct Sums
        {
            bool counted = false;
            double remain = 0, rsv = 0, ordered = 0, orsv = 0, value = 0;
        };
        QHash<int, Sums> sums;
        for (const Batch &batch : batches()) {
            if (!wids.contains(batch.wid) || (c.kaid > 0 && batch.kaid.toInt() != c.kaid))
                continue;
            const double arrived = batch.sum({1}), expected = batch.sum({3}), issued = batch.sum({-1});
            const double reserved = batch.sum({2, -16});
            const bool open = arrived + expected - issued != 0 || reserved != 0;
            Sums &item = sums[batch.matid];
            if (open && expected > 0) {
                item.ordered += arrived + expected - issued;
                item.orsv += reserved;
            } else if (open) {
                item.remain += arrived - issued;
                item.rsv += reserved;
            }
            const double rate = batch.rate.isNull() ? 1 : number(batch.rate);
            for (const Turn &turn : batch.turns) {
                if (turn.ondate <= c.ondate && (turn.turntype == 1 || turn.turntype == -1))
                    item.value += turn.turntype * turn.amount * batch.price * rate;
            }
            bool later = false;
            for (const Turn &turn : batch.turns) {
                if (turn.ondate <= c.ondate || turn.turntype == 2 || turn.turntype == -16)
                    continue;
                later = true;
                item.remain += turn.turntype == 1 ? -turn.amount : turn.turntype == -1 ? turn.amount : 0;
                item.ordered -= turn.turntype == 3 ? turn.amount : 0;
            }
            item.counted = item.counted || open || later || c.getempty == 1 || c.showall == 1;
        }
        const QStringList listed = QString(c.grp).remove(u' ').split(u',', Qt::SkipEmptyParts);
        const QHash<int, CatalogItem> items = catalogue();
        for (auto it = items.begin(); it != items.end(); ++it) {
            const QString group = it->grpid.toString();
            if ((!listed.isEmpty() && !listed.contains(group)) || (listed.isEmpty() && c.grpid > 0 && group.toInt() != c.grpid))
                continue;
            const Sums item = sums.value(it.key());
            const bool held = item.counted && (item.remain != 0 || item.rsv != 0 || item.ordered != 0 || c.getempty == 1);
            if (!held && c.showall != 1)
                continue;
            ViewRow &row = rows[it.key()];
            row.columns = it->columns;
            row.prices = c.seesPrices ? it->prices : QVariant();
            if (!held)
                continue;
            row.remain = item.remain;
            row.rsv = item.rsv;
            row.ordered = item.ordered != 0 ? std::optional(item.ordered) : std::nullopt;
            row.orsv = item.orsv;
            if (c.seesPrices && item.remain > 0)
                row.avgprice = item.value / item.remain;
        }
        return rows;
    }

    // How a list is read: whole, in ranges of goods ids as a long list is,
    // item by item in name order as its first rows are, or by the provider's
    // statement, which reads the kept stock where that answers.
    enum class Reading { Whole, InParts, ByName, Provider };

    static QString providerStatement()
    {
        QFile file(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("db/providers/stock/pWMat_ListNew.sql")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "VT_SOURCE_DIR is not set: run the tests through ctest";
        return QString::fromUtf8(file.readAll());
    }

    // The arguments of a list's procedures, and their values for a case.
    static constexpr QLatin1StringView ListArguments{":ondate, :grpid, :wid, :kaid, :getempty, :showall, :grp, :userid"};

    static TParams listArguments(const ViewCase &c)
    {
        return values({{"ondate", c.ondate}, {"grpid", c.grpid}, {"wid", c.wid}, {"kaid", c.kaid},
                       {"getempty", c.getempty}, {"showall", c.showall}, {"grp", c.grp}, {"userid", c.userid}});
    }

    QList<DataRow> readRows(const ViewCase &c, Reading reading)
    {
        const QString columns = QStringLiteral(
            "select matid, remain, rsv, ordered, orsv, avgprice, prices, matname, msrname, artikul, num, "
            "       barcode, country, producer, minreserv, isserial ");
        TParams params = listArguments(c);
        switch (reading) {
        case Reading::Whole:
            return query(columns + QStringLiteral("from sp_wmat_view(%1)").arg(ListArguments), params).rows;
        case Reading::InParts: {
            QList<DataRow> rows;
            const std::pair<QVariant, QVariant> parts[] = {
                {QVariant(), int(Hammer)}, {int(Pliers), int(Brush)}, {int(Glue), QVariant()}};
            for (const auto &[from, to] : parts) {
                TParams range = params;
                range.createParam(TFieldType::Integer, QStringLiteral("frommatid")).setValue(from);
                range.createParam(TFieldType::Integer, QStringLiteral("tomatid")).setValue(to);
                rows << query(columns + QStringLiteral("from sp_wmat_view(%1, :frommatid, :tomatid)").arg(ListArguments),
                              range)
                            .rows;
            }
            return rows;
        }
        case Reading::ByName:
            params.createParam(TFieldType::Integer, QStringLiteral("look")).setValue(100);
            return query(columns + QStringLiteral("from sp_wmat_view_first(%1, :look)").arg(ListArguments), params).rows;
        case Reading::Provider:
            return query(columns + QStringLiteral("from (%1)").arg(providerStatement()),
                         values({{"ondate", c.ondate}, {"grpid", c.grpid}, {"wid", c.wid}, {"kaid", c.kaid},
                                 {"getempty", c.getempty}, {"showallmats", c.showall}, {"grp", c.grp},
                                 {"session_userid", c.userid}, {"frommatid", QVariant()}, {"tomatid", QVariant()}}))
                .rows;
        }
        return {};
    }

    // 1 when the kept stock is the list's answer, 0 when the procedure works
    // it out, null when the user may not see the warehouse.
    QVariant keptAnswers(const ViewCase &c)
    {
        const DataPacket rows =
            query(QStringLiteral("select kept from sp_wmat_view_kept(%1)").arg(ListArguments), listArguments(c));
        return rows.rows.isEmpty() ? QVariant() : rows.rows.first().value(0);
    }

    QMap<int, ViewRow> listedRows(const ViewCase &c, Reading reading = Reading::Whole)
    {
        QMap<int, ViewRow> result;
        QStringList names;
        for (const DataRow &row : readRows(c, reading)) {
            EXPECT_FALSE(row.value(0).isNull()) << "no more goods than were looked at";
            const int matid = row.value(0).toInt();
            EXPECT_FALSE(result.contains(matid)) << "goods item " << matid << " is listed twice";
            ViewRow &listed = result[matid];
            listed.remain = number(row.value(1));
            listed.rsv = number(row.value(2));
            listed.ordered = optionalNumber(row.value(3));
            listed.orsv = optionalNumber(row.value(4));
            listed.avgprice = optionalNumber(row.value(5));
            listed.prices = row.value(6);
            listed.columns = row.mid(7);
            names.append(row.value(7).toString().toUpper());
        }
        if (reading == Reading::ByName) {
            EXPECT_TRUE(std::is_sorted(names.cbegin(), names.cend())) << "in the order of the names";
        }
        return result;
    }

    void expectSameRows(const ViewCase &c)
    {
        for (const Reading reading : {Reading::Whole, Reading::InParts, Reading::ByName, Reading::Provider}) {
            SCOPED_TRACE(testing::Message() << "reading " << int(reading));
            expectSameRows(c, reading);
        }
    }

    void expectSameRows(const ViewCase &c, Reading reading)
    {
        SCOPED_TRACE(c.name);
        const QMap<int, ViewRow> expected = expectedRows(c);
        const QMap<int, ViewRow> listed = listedRows(c, reading);
        EXPECT_EQ(listed.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (!listed.contains(it.key()))
                continue;
            SCOPED_TRACE(testing::Message() << "goods item " << it.key());
            const ViewRow &row = listed[it.key()];
            EXPECT_DOUBLE_EQ(row.remain, it->remain);
            EXPECT_DOUBLE_EQ(row.rsv, it->rsv);
            EXPECT_EQ(row.ordered, it->ordered);
            EXPECT_EQ(row.orsv, it->orsv);
            ASSERT_EQ(row.avgprice.has_value(), it->avgprice.has_value());
            if (it->avgprice) {
                EXPECT_NEAR(*row.avgprice, *it->avgprice, 1e-9);
            }
            EXPECT_EQ(row.prices, it->prices);
            EXPECT_EQ(row.columns, it->columns);
        }
    }
};

const ViewCase viewCases[] = {
    {.name = "all goods at the store", .wid = Store},
    {.name = "all goods at every warehouse"},
    {.name = "all goods at the shop on a past day", .wid = Shop, .ondate = PastDay},
    {.name = "all goods at the store on a past day", .wid = Store, .ondate = PastDay},
    {.name = "all goods before anything arrived", .ondate = Day1.addDays(-1), .getempty = 1},
    {.name = "all goods at the store with used-up batches", .wid = Store, .getempty = 1},
    {.name = "every item at the empty depot", .wid = Depot, .showall = 1},
    {.name = "every item at every warehouse", .showall = 1},
    {.name = "a group at the store", .grpid = HandTools, .wid = Store},
    {.name = "a group and its subgroup everywhere", .grp = QStringLiteral("100, 101")},
    {.name = "every item of a group at the shop", .grpid = Paint, .wid = Shop, .showall = 1},
    {.name = "a group on a past day with used-up batches", .grpid = Tools, .ondate = PastDay, .getempty = 1},
    {.name = "goods from one supplier", .kaid = SecondSupplier},
    {.name = "goods from one supplier at the store", .wid = Store, .kaid = Supplier, .getempty = 1},
    {.name = "a buyer's warehouses", .userid = Buyer},
    {.name = "a buyer's warehouses on a past day", .ondate = PastDay, .userid = Buyer},
    {.name = "goods from one supplier on a past day", .kaid = SecondSupplier, .ondate = PastDay},
    {.name = "a buyer's group", .grpid = Paint, .userid = Buyer},
    {.name = "a clerk without prices", .userid = Clerk, .seesPrices = false},
    {.name = "a clerk's group without prices", .grp = QStringLiteral("100,101"), .userid = Clerk, .seesPrices = false},
    {.name = "a clerk at a warehouse not theirs", .wid = Shop, .userid = Clerk, .seesPrices = false},
    {.name = "a clerk's every item", .wid = Store, .showall = 1, .userid = Clerk, .seesPrices = false},
};

TEST_F(StockView, ListsTheStockTheTurnsMake)
{
    for (const ViewCase &c : viewCases)
        expectSameRows(c);
}

// Inside a transaction the list counts the turns the transaction made, on
// whatever date, and the prices it gave: an arrival before the past day, a
// sale and an arrival after it, a batch repriced, a reservation let go and
// an order's goods arriving; after the commit, everyone sees the same.
TEST_F(StockView, ATransactionListsItsOwnStock)
{
    fb::Transaction changing(m_db);
    document(changing, 9, 1, Day1, SecondSupplier, 1);
    position(changing, 91, 9, 6, Store, Brush);
    position(changing, 92, 9, 4, Shop, Enamel);
    call(changing, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 9}});
    document(changing, 10, -1, Day3, Customer, 1);
    position(changing, 101, 10, 2, Store, Hammer);
    turn(changing, 23, 101, -1, 2, Store, Day3, Hammer);
    position(changing, 102, 10, 1, Store, Brush);
    turn(changing, 91, 102, -1, 1, Store, Day3, Brush);
    document(changing, 12, 1, Day3, Supplier, 1);
    position(changing, 121, 12, 3, Store, Hammer);
    call(changing, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 12}});
    run(changing, QStringLiteral("update waybilldet set price = 4, onvalue = 2 where posid = 21"));
    run(changing, QStringLiteral("delete from wmatturn where sourceid = 42"));
    run(changing, QStringLiteral("update waybilllist set wtype = 1, checked = 1 where wbillid = 5"));
    call(changing, QStringLiteral("sp_wmat_doc_arrivals"), {{"wbillid", 5}});
    m_within = &changing;
    for (const ViewCase &c : viewCases)
        expectSameRows(c);
    m_within = nullptr;
    changing.commit();
    for (const ViewCase &c : viewCases)
        expectSameRows(c);
}

// The seed must reach every kind of row, or the table above proves little.
TEST_F(StockView, TheSeedHasEveryKindOfRow)
{
    const QMap<int, ViewRow> all = listedRows({.name = "all", .showall = 1});
    EXPECT_TRUE(all[Hammer].ordered.has_value()) << "goods expected from an order";
    EXPECT_GT(all[Hammer].rsv, 0);
    EXPECT_GT(all[Hammer].orsv.value_or(0), 0);
    EXPECT_FALSE(all[Brush].orsv.has_value()) << "an item without stock";
    EXPECT_NE(all[Hammer].prices, all[Pliers].prices) << "own rules and group rules";
    EXPECT_NE(all[Enamel].prices, all[Brush].prices) << "a price type switched off for an item";
    EXPECT_TRUE(all.contains(Putty) && all[Putty].prices.toString().isEmpty())
        << "a group with every price type switched off";
    EXPECT_FALSE(listedRows({.name = "store", .wid = Store}).contains(Glue)) << "a used-up batch";
    const QMap<int, ViewRow> past = listedRows({.name = "past", .wid = Store, .ondate = PastDay});
    EXPECT_NE(past[Pliers].remain, all[Pliers].remain);
    EXPECT_TRUE(past.contains(Tape) && !listedRows({.name = "store", .wid = Store}).contains(Tape))
        << "a batch used up after the past day";
}

// The kept stock answers a list of one warehouse as it stands, and only that;
// the cases above compare both ways of reading with the turns.
TEST_F(StockView, TheKeptStockAnswersOnlyTheStockAsItStands)
{
    const struct
    {
        ViewCase list;
        QVariant kept;
    } cases[] = {
        {{.name = "all goods at the store", .wid = Store}, 1},
        {{.name = "all goods at the store now", .wid = Store, .ondate = QDateTime::currentDateTime()}, 1},
        {{.name = "a clerk at the store", .wid = Store, .userid = Clerk}, 1},
        {{.name = "a clerk at a warehouse not theirs", .wid = Shop, .userid = Clerk}, QVariant()},
        {{.name = "on a day with turns after it", .wid = Store, .ondate = PastDay}, 0},
        {{.name = "at every warehouse"}, 0},
        {{.name = "a group", .grpid = HandTools, .wid = Store}, 0},
        {{.name = "listed groups", .wid = Store, .grp = QStringLiteral("100,101")}, 0},
        {{.name = "from one supplier", .wid = Store, .kaid = Supplier}, 0},
        {{.name = "with used-up batches", .wid = Store, .getempty = 1}, 0},
        {{.name = "every item", .wid = Store, .showall = 1}, 0},
    };
    for (const auto &[list, kept] : cases) {
        SCOPED_TRACE(list.name);
        EXPECT_EQ(keptAnswers(list), kept);
    }
    fb::Transaction changing(m_db);
    run(changing, QStringLiteral("update waybilldet set price = 4 where posid = 21"));
    m_within = &changing;
    EXPECT_EQ(keptAnswers({.name = "a transaction that changed a price", .wid = Store}), 0);
    m_within = nullptr;
}

// The average purchase price follows a posted position's price and rate.
TEST_F(StockView, ThePurchasePriceOfABatchFollowsItsPosition)
{
    run(QStringLiteral("update waybilldet set price = 4.75, onvalue = 2 where posid = 23"));
    run(QStringLiteral("update waybilldet set onvalue = null where posid = 12"));
    expectSameRows({.name = "changed prices at the store", .wid = Store});
    expectSameRows({.name = "changed prices of a group", .grpid = HandTools});
    const QMap<int, ViewRow> store = listedRows({.name = "store", .wid = Store});
    EXPECT_NEAR(*store[Hammer].avgprice, (18 * 1.2 + 5 * 4.75 * 2) / 23, 1e-9);
}

// A changed purchase price reaches its batch when the transaction commits,
// under the lock the commit takes on the batches it changed: a sale from the
// batch meanwhile finds it unlocked.
TEST_F(StockView, ARepricedBatchIsLockedOnlyWhenItsTransactionCommits)
{
    fb::Transaction repricing(m_db);
    run(repricing, QStringLiteral("update waybilldet set price = 9 where posid = 23"));
    fb::Attachment second = attach();
    QString saleError;
    try {
        fb::Transaction sale(second, fb::Isolation::ReadCommitted, 0);
        document(sale, 9, -1, Day3, Customer, 1);
        position(sale, 91, 9, 1, Store, Hammer);
        turn(sale, 23, 91, -1, 1, Store, Day3, Hammer);
        sale.commit();
    } catch (const fb::Error &e) {
        saleError = e.message();
    }
    EXPECT_TRUE(saleError.isEmpty()) << saleError.toStdString();
    repricing.commit();
    expectSameRows({.name = "repriced after a sale", .wid = Store});
}

} // namespace
