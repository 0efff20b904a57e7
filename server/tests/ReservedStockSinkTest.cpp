// The temporary reservations that count for a session, taken into the rows of
// stock lists on their way to the client.

#include "platform/data/DataPacketBuilder.h"
#include "platform/data/Decimal.h"
#include "server/session/ReservedStockSink.h"
#include "server/tables/HeldStock.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks the held amounts twice: heldOn() is asked directly, and whole rows are pushed through a
// ReservedStockSink into a DataPacketBuilder. heldStock() supplies the same reservations to both
// tests, so a change to one of its amounts shifts expectations in each. passed() drives the sink
// in its calling order, begin, rows, end, and figuresOf() reduces the packet to the figures being
// compared.
constexpr int Nut = 7;
constexpr int Bolt = 8;

// Nuts: 2 held of batch 1 and 0.5 of batch 2 at warehouse 3, 0.5 of batch 4
// at warehouse 5; bolts: 4 of batch 3 at warehouse 3.
HeldStock heldStock()
{
    HeldStock held;
    // The arguments are batch, goods, warehouse and amount. The nuts add up to 2 + 0.5 = 2.5 at
    // warehouse 3 and to 3 with the 0.5 at warehouse 5.
    held.add(1, Nut, 3, 2);
    held.add(2, Nut, 3, 0.5);
    held.add(4, Nut, 5, 0.5);
    held.add(3, Bolt, 3, 4);
    return held;
}

struct HeldCase
{
    const char *name;
    std::optional<int> posid;
    std::optional<int> matid;
    std::optional<int> wid;
    double held;
};

TEST(HeldStock, IsFoundByTheBatchOrByTheGoodsAtAWarehouse)
{
    // A given batch decides the answer: other goods turn it to 0, but the warehouse is ignored, so
    // batch 4 still gives 0.5 when asked at warehouse 3. Without a batch the goods are summed,
    // narrowed by the warehouse if there is one.
    const HeldCase cases[] = {
        {"a batch", 1, std::nullopt, std::nullopt, 2},
        {"a batch of its goods", 1, Nut, std::nullopt, 2},
        {"a batch of other goods", 1, Bolt, std::nullopt, 0},
        {"a batch lies where it lies, whatever warehouse is asked", 4, Nut, 3, 0.5},
        {"goods at every warehouse", std::nullopt, Nut, std::nullopt, 3},
        {"goods at one warehouse", std::nullopt, Nut, 3, 2.5},
        {"goods at another warehouse", std::nullopt, Nut, 5, 0.5},
        {"other goods", std::nullopt, Bolt, std::nullopt, 4},
        {"goods nobody reserved", std::nullopt, 9, std::nullopt, 0},
        {"neither batch nor goods", std::nullopt, std::nullopt, 3, 0},
    };
    const HeldStock held = heldStock();
    for (const HeldCase &c : cases)
        EXPECT_DOUBLE_EQ(held.heldOn(c.posid, c.matid, c.wid), c.held) << c.name;
}

// Rows of (posid, matid, wid, name, free, rsv) sent through the sink.
struct StockRow
{
    // Null in rows that stand for goods as a whole and not for one batch; figuresOf() then shows
    // it as 0.
    std::optional<int> posid;
    std::optional<int> matid;
    std::optional<int> wid;
    double free;
    std::optional<double> rsv;
};

// An empty freeColumn means that the list has no free column to reduce.
DataPacket passed(const QList<StockRow> &rows, const QString &freeColumn, const QString &reservedColumn)
{
    DataPacketBuilder built;
    ReservedStockSink sink(built, heldStock(), freeColumn, reservedColumn);
    // The values of each row must follow in this order. figuresOf() also relies on it, reading
    // posid at 0, amount at 4 and rsv at 5.
    sink.begin({{QStringLiteral("posid"), TFieldType::Integer},
                {QStringLiteral("matid"), TFieldType::Integer},
                {QStringLiteral("wid"), TFieldType::Integer},
                {QStringLiteral("name"), TFieldType::String, 40},
                {QStringLiteral("amount"), TFieldType::Decimal, 8, 18, 4},
                {QStringLiteral("rsv"), TFieldType::Float}});
    const auto addKey = [&sink](std::optional<int> key) {
        if (key)
            sink.addInteger(*key);
        else
            sink.addNull();
    };
    for (const StockRow &row : rows) {
        sink.beginRow();
        addKey(row.posid);
        addKey(row.matid);
        addKey(row.wid);
        // The bytes belong to a temporary that is gone after this statement, so a row held back
        // needs its text kept for it.
        sink.addText(QByteArrayLiteral("named ") + QByteArray::number(row.posid.value_or(0)));
        // The decimal is passed as a whole number with 4 places: 0.5 becomes 5000.
        sink.addDecimal(qint64(row.free * 10000), 4);
        if (row.rsv)
            sink.addDouble(*row.rsv);
        else
            sink.addNull();
        sink.endRow();
    }
    sink.end(rows.size());
    return built.take();
}

double numberOf(const QVariant &value)
{
    // The amount arrives as a Decimal and rsv as a double, so both are brought to double before
    // comparing.
    return value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().toDouble() : value.toDouble();
}

// (posid, free, rsv) of each row passed on.
QList<std::tuple<int, double, double>> figuresOf(const DataPacket &packet)
{
    QList<std::tuple<int, double, double>> figures;
    for (const DataRow &row : packet.rows)
        figures.append({row[0].toInt(), numberOf(row[4]), numberOf(row[5])});
    return figures;
}

TEST(ReservedStockSink, TakesWhatIsHeldOffTheFreeColumnAndLeavesOutABatchUsedUp)
{
    // Batch 1 goes from 5 free and 1 reserved to 5 - 2 = 3 and 1 + 2 = 3. Batch 2 has 0.5 - 0.5 =
    // 0 left and is dropped, batch 3 gets 6 - 4 = 2 and 0 + 4 = 4, and batch 5 has no reservation
    // and stays as it was.
    const DataPacket packet = passed({{1, Nut, 3, 5, 1}, {2, Nut, 3, 0.5, 0}, {3, Bolt, 3, 6, std::nullopt},
                                      {5, Nut, 3, 1, 0}},
                                     QStringLiteral("amount"), QStringLiteral("rsv"));
    using Figures = std::tuple<int, double, double>;
    EXPECT_EQ(figuresOf(packet), (QList<Figures>{{1, 3, 3}, {3, 2, 4}, {5, 1, 0}}))
        << "batch 2 is used up; a null reserved figure counts from 0";
    EXPECT_EQ(packet.rows.at(1).at(3).toString(), u"named 3") << "texts survive the rows held back";
}

TEST(ReservedStockSink, WithoutAFreeColumnOnlyTheReservedColumnChanges)
{
    // The reserved figures become 1 + 3 = 4, 0 + 0.5 and 0 + 0.5, while goods 9 stay at 0. The
    // amounts 9 and 0.5 pass unchanged, and so does the last row although its amount is 0.
    const DataPacket packet =
        passed({{std::nullopt, Nut, std::nullopt, 9, 1}, {std::nullopt, Nut, 5, 9, 0}, {2, Nut, 3, 0.5, 0},
                {std::nullopt, 9, std::nullopt, 0, 0}},
               QString(), QStringLiteral("rsv"));
    using Figures = std::tuple<int, double, double>;
    EXPECT_EQ(figuresOf(packet), (QList<Figures>{{0, 9, 4}, {0, 9, 0.5}, {2, 0.5, 0.5}, {0, 0, 0}}))
        << "goods at every warehouse, at one, a batch, goods nobody reserved; no row is left out";
}

} // namespace
