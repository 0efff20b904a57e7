// The rules of discount cards without a server: the start percent of a new
// card, card numbers and the turnover's summary.

#include "partners/cards/DiscCardRules.h"

#include <gtest/gtest.h>

namespace {

// Checks three functions that work on plain values: the start percent, the card number and the
// turnover summary. The first two are called directly; the summary runs once per SummaryCase, each
// pairing rows with the expected count and net sum.
const QList<AccumThreshold> ThreeSteps{{0, 3}, {1000, 5}, {5000, 7}};
// Unsorted on purpose, and without a threshold 0.
const QList<AccumThreshold> FromHundred{{1000, 5}, {100, 2}};

TEST(StartPercent, IsThatOfThresholdZeroElseNothing)
{
    EXPECT_DOUBLE_EQ(StartPercent(ThreeSteps), 3);
    EXPECT_DOUBLE_EQ(StartPercent({{1000, 5}, {0, 2.5}}), 2.5);
    EXPECT_DOUBLE_EQ(StartPercent(FromHundred), 0);
    EXPECT_DOUBLE_EQ(StartPercent({}), 0);
}

TEST(CardNumber, IsPrefixValueAndSuffix)
{
    EXPECT_EQ(CardNumber(QStringLiteral("A-"), 42, QStringLiteral("/1")), QStringLiteral("A-42/1"));
    EXPECT_EQ(CardNumber(QString(), 7, QString()), QStringLiteral("7"));
    // A value beyond 32 bits must come out whole and without digit grouping.
    EXPECT_EQ(CardNumber(QStringLiteral("G"), 1000000000000, QString()), QStringLiteral("G1000000000000"));
}

struct SummaryCase
{
    const char *name;
    QList<CardTurnoverRow> rows;
    CardTurnoverSummary expected;
};

class TurnoverSummary : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(TurnoverSummary, CountsTopLevelRowsAndNetsReturns)
{
    const SummaryCase &c = GetParam();
    EXPECT_EQ(SummariseCardTurnover(c.rows), c.expected);
}

// In the rows, -1 marks a sale and 6 a return, and the second value names the row it belongs
// under. A return whose sale 99 is absent counts as top-level. 0.1 + 0.2 is not exactly 0.3 in
// binary, so that case needs cents handled without a stray remainder.
INSTANTIATE_TEST_SUITE_P(
    Cards, TurnoverSummary,
    ::testing::Values(
        SummaryCase{"SaleWithItsReturn", {{1, std::nullopt, -1, 100}, {2, 1, 6, 30}}, {1, 70}},
        SummaryCase{"LoneReturn", {{2, std::nullopt, 6, 30}}, {1, -30}},
        SummaryCase{"ReturnOfASaleNotShown", {{2, 99, 6, 30}}, {1, -30}},
        SummaryCase{"TwoSalesInCents", {{1, std::nullopt, -1, 0.1}, {3, std::nullopt, -1, 0.2}}, {2, 0.3}},
        SummaryCase{"Nothing", {}, {0, 0}}),
    [](const ::testing::TestParamInfo<SummaryCase> &info) { return std::string(info.param.name); });

} // namespace
