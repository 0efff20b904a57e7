// The percent an accumulative card reaches over its turnover thresholds.

#include "core/rules/CardDiscounts.h"

#include <gtest/gtest.h>

namespace {

// Each pair is the turnover to reach and the percent it gives.
const QList<AccumThreshold> ThreeSteps{{0, 3}, {1000, 5}, {5000, 7}};
// Unsorted on purpose, and without a threshold 0.
const QList<AccumThreshold> FromHundred{{1000, 5}, {100, 2}};

struct PercentCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QList<AccumThreshold> thresholds;
    double turnover;
    // The ThreeSteps cases use 9, a percent none of its thresholds gives, so a wrong fall back to
    // the card's own percent would show.
    double ownPercent;
    double expected;
};

class PercentByTurnover : public ::testing::TestWithParam<PercentCase>
{
};

TEST_P(PercentByTurnover, IsThatOfTheHighestThresholdReached)
{
    const PercentCase &c = GetParam();
    EXPECT_DOUBLE_EQ(GetNewDiscValue(c.thresholds, c.turnover, c.ownPercent), c.expected);
}

// Each threshold counts from its exact value on: 999.99 still gives 3 and 1000 gives 5. With
// FromHundred, 50 reaches nothing and returns the card's own percent, while 100 gives 2 even
// though the card has 4, so a threshold may also lower it.
INSTANTIATE_TEST_SUITE_P(
    Cards, PercentByTurnover,
    ::testing::Values(PercentCase{"JustBelowTheSecond", ThreeSteps, 999.99, 9, 3},
                      PercentCase{"AtTheSecond", ThreeSteps, 1000, 9, 5},
                      PercentCase{"BetweenSecondAndThird", ThreeSteps, 4999, 9, 5},
                      PercentCase{"AtTheThird", ThreeSteps, 5000, 9, 7},
                      PercentCase{"FarAboveTheLast", ThreeSteps, 1000000, 9, 7},
                      PercentCase{"NoTurnoverReachesThresholdZero", ThreeSteps, 0, 9, 3},
                      PercentCase{"BelowTheFirstKeepsTheCardsOwn", FromHundred, 50, 0, 0},
                      PercentCase{"BelowTheFirstKeepsAnOwnPercent", FromHundred, 50, 4, 4},
                      PercentCase{"AtTheFirstOfUnsortedRows", FromHundred, 100, 4, 2},
                      PercentCase{"AboveTheLastOfUnsortedRows", FromHundred, 1500, 4, 5},
                      PercentCase{"WithoutThresholds", {}, 800, 6, 6}),
    [](const ::testing::TestParamInfo<PercentCase> &info) { return std::string(info.param.name); });

} // namespace
