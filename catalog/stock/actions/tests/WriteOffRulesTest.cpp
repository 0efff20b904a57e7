// What a write-off of all stock takes from a batch and how it is dated, and
// which rows go on the supply request.

#include "catalog/stock/actions/OrderMinRsv.h"
#include "catalog/stock/actions/WriteOffAll.h"

#include "core/rules/Rounding.h"

#include <gtest/gtest.h>

namespace {

// 3 less 4 would be -1 and is held at 0, so over-reserved stock is never written off in the
// negative. A remainder of 0.00004 rounds away to 0, while 2.2 and 0.7 keep their decimals.
TEST(WriteOffAmount, IsWhatIsFreeAndNeverZeroOrLessThanThat)
{
    const struct
    {
        double remain;
        double reserved;
        double amount;
    } cases[] = {{10, 2, 8}, {5, 5, 0}, {3, 4, 0}, {3.3, 1.1, 2.2}, {0.00004, 0, 0}, {0.7, 0, 0.7}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(WriteOffAmount(c.remain, c.reserved), c.amount) << c.remain << " less " << c.reserved;
}

// The day comes from the frame and the time from now: 5 March at 14:30. A turn on 1 June is later
// than that, so its own moment is taken, keeping the write-off from preceding the stock's last
// movement. An invalid turn sets no limit, and MaxDate as the frame's date gives the present
// moment.
TEST(WriteOffDate, IsTheFramesDayAtTheTimeNowUnlessTheStockMovedLater)
{
    const QDateTime now(QDate(2025, 2, 10), QTime(14, 30));
    const QDateTime march5(QDate(2024, 3, 5), QTime(0, 0));
    const struct
    {
        const char *name;
        QDateTime frameDate;
        QDateTime latestTurn;
        QDateTime date;
    } cases[] = {
        {"stock older than the day", march5, QDateTime(QDate(2024, 3, 1), QTime(10, 0)),
         QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {"stock moved after the day", march5, QDateTime(QDate(2024, 6, 1), QTime(10, 0)),
         QDateTime(QDate(2024, 6, 1), QTime(10, 0))},
        {"no turn known", march5, QDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {"the open end is today", MaxDate(), QDateTime(QDate(2024, 6, 1), QTime(10, 0)), now},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WriteOffDate(c.frameDate, now, c.latestTurn), c.date) << c.name;
}

// Both conditions must hold: 6 missing is ordered, but not for goods counted by serials, and
// neither 0 nor -1 counts as missing.
TEST(NeedsOrdering, OnlyGoodsNotCountedBySerialsThatMissSomething)
{
    const struct
    {
        bool isSerial;
        double needed;
        bool ordered;
    } cases[] = {{false, 6, true}, {false, 0, false}, {true, 6, false}, {false, -1, false}};
    for (const auto &c : cases)
        EXPECT_EQ(NeedsOrdering({1, QStringLiteral("Bolt"), c.isSerial, c.needed}), c.ordered)
            << c.isSerial << " " << c.needed;
}

} // namespace
