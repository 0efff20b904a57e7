// The sums of a service line and the norm it shows when loaded.

#include "documents/rules/ServiceSums.h"

#include <gtest/gtest.h>

namespace {

struct ServiceCase
{
    const char *name;
    ServiceLineInput input;
    ServiceLineSums expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServiceCase; a failed case is then reported by its name.
void PrintTo(const ServiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class ServiceSums : public ::testing::TestWithParam<ServiceCase>
{
};

TEST_P(ServiceSums, ChargeTheNormedAmountAtTheDiscountedPrice)
{
    const ServiceLineSums sums = CalcServiceSums(GetParam().input);
    const ServiceLineSums &expected = GetParam().expected;
    EXPECT_DOUBLE_EQ(sums.effectiveAmount, expected.effectiveAmount);
    EXPECT_DOUBLE_EQ(sums.finalPrice, expected.finalPrice);
    // Checked against true for every case, which is why the expected values below leave sumsValid
    // out.
    EXPECT_TRUE(sums.sumsValid);
    EXPECT_DOUBLE_EQ(sums.total, expected.total);
    EXPECT_DOUBLE_EQ(sums.vat, expected.vat);
    EXPECT_DOUBLE_EQ(sums.netSum, expected.netSum);
}

// The first total contains its VAT: 3 x 2 = 6 units at 10 make 60, of which 60 x 20 / 120 = 10 is
// VAT and 50 the net sum. The 15 % discount leaves the price unrounded at 12.34 x 0.85 = 10.489,
// while the sums are rounded to 10.49. The foreign currency line expects only a net sum, 4.5 x
// 3.333 = 14.9985 rounded to 15, with VAT and total at 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServiceSums,
    ::testing::Values(
        ServiceCase{"normed 3 x 2 at 10 with 20 % VAT",
                    {.amount = 3, .normed = true, .norm = 2, .price = 10, .vatRate = 20},
                    {.effectiveAmount = 6, .finalPrice = 10, .netSum = 50, .vat = 10, .total = 60}},
        ServiceCase{"a norm of a service that is not normed",
                    {.amount = 3, .normed = false, .norm = 2, .price = 10, .vatRate = 20},
                    {.effectiveAmount = 3, .finalPrice = 10, .netSum = 25, .vat = 5, .total = 30}},
        ServiceCase{"discount 15 %",
                    {.amount = 1, .price = 12.34, .discountTicked = true, .discount = 15, .vatRate = 0},
                    {.effectiveAmount = 1, .finalPrice = 10.489, .netSum = 10.49, .vat = 0, .total = 10.49}},
        ServiceCase{"discount 100 %",
                    {.amount = 2, .price = 40, .discountTicked = true, .discount = 100, .vatRate = 20},
                    {.effectiveAmount = 2, .finalPrice = 0, .netSum = 0, .vat = 0, .total = 0}},
        ServiceCase{"an unreadable discount",
                    {.amount = 2, .price = 40, .discountTicked = true, .vatRate = 0},
                    {.effectiveAmount = 2, .finalPrice = 40, .netSum = 80, .vat = 0, .total = 80}},
        ServiceCase{"a foreign currency",
                    {.amount = 3, .normed = true, .norm = 1.5, .price = 3.333, .vatRate = 20, .baseCurrency = false},
                    {.effectiveAmount = 4.5, .finalPrice = 3.333, .netSum = 15.0, .vat = 0, .total = 0}}));

TEST(ServiceNorm, AStoredLineKeepsItsOwnNorm)
{
    EXPECT_EQ(ServiceNormOfStoredLine(true, 2.5, 1.5), 2.5);
    // Without a norm of its own the normed line takes the last argument, and a line that is not
    // normed counts as 1 even with 0 stored.
    EXPECT_EQ(ServiceNormOfStoredLine(true, std::nullopt, 1.5), 1.5);
    EXPECT_EQ(ServiceNormOfStoredLine(false, 0.0, 1.5), 1);
}

} // namespace
