// Conversions between currencies: factors from two rates, prices, payment
// sums; a missing rate refuses every conversion.

#include "core/rules/Currencies.h"
#include "documents/rules/CurrencyConversion.h"

#include <gtest/gtest.h>

namespace {

// A sum, the rates of the currencies it goes from and to, and the sum expected.
struct PaySumCase
{
    double sum;
    double fromRate;
    double toRate;
    double expected;
};

class ConvertPaySumCases : public ::testing::TestWithParam<PaySumCase>
{
};

TEST_P(ConvertPaySumCases, ConvertsAtTheRatesAndRoundsToCents)
{
    const PaySumCase &c = GetParam();
    EXPECT_EQ(ConvertPaySum(c.sum, CurrToCurr(c.fromRate, c.toRate)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sums, ConvertPaySumCases,
                         ::testing::Values(
                             // 100.00 at rate 2 into the base currency (rate 1) shows 200.00, and back 100.00.
                             PaySumCase{100, 2, 1, 200}, PaySumCase{200, 1, 2, 100},
                             // A foreign payment of 10.005 at rate 1.5 is 15.01 in the base currency.
                             PaySumCase{10.005, 1.5, 1, 15.01}, PaySumCase{10, 3, 3, 10}, PaySumCase{100, 1, 3, 33.33}));

struct MissingRateCase
{
    double fromRate;
    double toRate;
};

class MissingRateCases : public ::testing::TestWithParam<MissingRateCase>
{
};

// The empty factor is passed on, and each conversion answers it with an empty result instead of a
// number. RecalcDoc refuses the whole list, not single prices.
TEST_P(MissingRateCases, RefuseEveryConversion)
{
    const MissingRateCase &c = GetParam();
    const std::optional<double> factor = CurrToCurr(c.fromRate, c.toRate);
    EXPECT_FALSE(factor.has_value());
    EXPECT_FALSE(ConvertPaySum(100, factor).has_value());
    EXPECT_FALSE(ConvertPrice(100, factor).has_value());
    EXPECT_FALSE(RecalcDoc({10, 20}, factor).has_value());
}

// Either side may lack its rate, or both; a rate of 0 counts as missing too.
INSTANTIATE_TEST_SUITE_P(Rates, MissingRateCases,
                         ::testing::Values(MissingRateCase{NoRate, 2}, MissingRateCase{2, NoRate},
                                           MissingRateCase{NoRate, NoRate}, MissingRateCase{0, 1}, MissingRateCase{1, 0}));

// Here NoRate arrives as a factor that has a value, so testing the optional for emptiness would
// not be enough.
TEST(ConvertPrice, RefusesAFactorThatIsNoRate)
{
    EXPECT_FALSE(ConvertPrice(100, NoRate).has_value());
    EXPECT_FALSE(ConvertPaySum(100, NoRate).has_value());
}

TEST(RecalcDoc, ConvertsEveryPriceByTheRatioOfTheRates)
{
    // The factor is 1 / 4, so 25.5 becomes 6.375; a price of 0 stays 0.
    EXPECT_EQ(RecalcDoc({10, 25.5, 0}, CurrToCurr(1, 4)), QList<double>({2.5, 6.375, 0}));
    // Prices keep 6 decimals.
    EXPECT_EQ(RecalcDoc({100}, CurrToCurr(1, 3)), QList<double>({33.333333}));
    // A document without prices converts to an empty list, which differs from a refusal.
    EXPECT_EQ(RecalcDoc({}, CurrToCurr(2, 1)), QList<double>());
}

} // namespace
