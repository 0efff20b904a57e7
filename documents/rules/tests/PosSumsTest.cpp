// The sums of one position: per unit, per position, in the document currency,
// with normed services and extra taxes.

#include "documents/rules/PosSums.h"

#include <gtest/gtest.h>

namespace {

struct PosCase
{
    const char *name;
    PosFigures pos;
    PosSums expected;
};

void PrintTo(const PosCase &c, std::ostream *os)
{
    *os << c.name;
}

class UpdatePosCases : public ::testing::TestWithParam<PosCase>
{
};

TEST_P(UpdatePosCases, GivesTheRoundedPricesAndSums)
{
    const PosCase &c = GetParam();
    const PosSums sums = UpdatePos(c.pos);
    EXPECT_DOUBLE_EQ(sums.pricewithnds, c.expected.pricewithnds);
    EXPECT_DOUBLE_EQ(sums.pricewonds, c.expected.pricewonds);
    EXPECT_DOUBLE_EQ(sums.sumwithnds, c.expected.sumwithnds);
    EXPECT_DOUBLE_EQ(sums.sumnds, c.expected.sumnds);
    EXPECT_DOUBLE_EQ(sums.sumwonds, c.expected.sumwonds);
    EXPECT_DOUBLE_EQ(sums.sumcurr, c.expected.sumcurr);
}

// pricewithnds, pricewonds, sumwithnds, sumnds, sumwonds, sumcurr
INSTANTIATE_TEST_SUITE_P(
    Positions, UpdatePosCases,
    ::testing::Values(
        // Price 120, VAT 20 %, amount 1, base currency.
        PosCase{"goods_120_at_20_percent", {.amount = 1, .price = 120, .nds = 20}, {120, 100, 120, 20, 100, 120}},
        // A service of amount 2 and norm 1.5 at 10: the base sums are on quantity 3.
        PosCase{"service_2_norm_1_5_at_10", {.amount = 2, .norm = 1.5, .price = 10, .nds = 20}, {10, 8.33, 30, 5, 25, 30}},
        // Amount 3, norm 2, price 10, VAT 20 %: effective 6, total 60, VAT 10, net 50.
        PosCase{"service_3_norm_2_at_10", {.amount = 3, .norm = 2, .price = 10, .nds = 20}, {10, 8.33, 60, 10, 50, 60}},
        // A norm of 0 counts the amount alone.
        PosCase{"norm_0_counts_the_amount", {.amount = 3, .norm = 0, .price = 10, .nds = 0}, {10, 10, 30, 0, 30, 30}},
        // Net 100.00 with extra taxes of 1 % and 2 %: +1.00 and +2.00.
        PosCase{"extra_taxes_on_the_net_sum", {.amount = 1, .price = 120, .nds = 20, .taxRates = {1, 2}},
                {120, 100, 123, 20, 100, 123}},
        // The net sum is the gross less the rounded VAT: 10 at 20 % has VAT
        // 1.666..., shown 1.67, so the net is 8.33, not 8.333... rounded.
        PosCase{"net_is_gross_less_rounded_vat", {.amount = 1, .price = 10, .nds = 20}, {10, 8.33, 10, 1.67, 8.33, 10}},
        // A price in a currency at rate 2: base sums doubled, sumcurr in the currency.
        PosCase{"foreign_currency_at_rate_2", {.amount = 2, .price = 60, .nds = 20, .onvalue = 2},
                {120, 100, 240, 40, 200, 120}},
        // Half a cent rounds up, on the decimal value.
        PosCase{"half_cent_rounds_up", {.amount = 1, .price = 10.005, .nds = 0}, {10.01, 10.01, 10.01, 0, 10.01, 10.01}},
        PosCase{"negative_amount_of_a_return", {.amount = -1, .price = 120, .nds = 20}, {120, 100, -120, -20, -100, -120}}));

struct TotalCase
{
    PosFigures pos;
    double total;
};

class PosTotalCases : public ::testing::TestWithParam<TotalCase>
{
};

TEST_P(PosTotalCases, CountsTaxesButNotTheNorm)
{
    EXPECT_DOUBLE_EQ(PosTotal(GetParam().pos), GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(Totals, PosTotalCases,
                         ::testing::Values(TotalCase{{.amount = 1, .price = 120, .nds = 20, .taxRates = {1, 2}}, 123},
                                           TotalCase{{.amount = 2, .norm = 1.5, .price = 10, .nds = 20}, 20},
                                           TotalCase{{.amount = 1, .price = 50, .nds = 0, .onvalue = 3}, 150}));

} // namespace
