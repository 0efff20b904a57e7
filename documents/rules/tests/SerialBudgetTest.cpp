// How many more serial numbers fit into a position's serial text.

#include "documents/rules/SerialBudget.h"

#include <gtest/gtest.h>

namespace {

// Serials of exactly `length` characters, as long as the index has no more digits than that:
// numbers(10, 9) runs from 000000000 to 000000009.
QStringList numbers(int count, int length)
{
    QStringList serials;
    for (int i = 0; i < count; ++i)
        serials.append(QString::number(i).rightJustified(length, u'0'));
    return serials;
}

TEST(FreeSlots, EstimatesFromTheAverageLengthTypedSoFar)
{
    const struct
    {
        const char *name;
        QStringList serials;
        int rows;
        int expected;
    } cases[] = {
        {"ten numbers of 9 characters", numbers(10, 9), 10, 15},
        {"none typed", {QString(), QStringLiteral("   ")}, 2, 2},
        {"blanks around a number", QStringList{QStringLiteral("  AB12  "), QString()}, 2, 50},
        {"exactly at the limit", numbers(15, 16), 15, 0},
        {"over the limit", numbers(30, 9), 30, 0},
        {"one number longer than the limit", {QString(300, u'7')}, 1, 0},
    };
    // All cases share one test, and EXPECT_EQ goes on after a failure, so the streamed name is
    // what tells which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(FreeSlots(c.serials, c.rows), c.expected) << c.name;
}

} // namespace
