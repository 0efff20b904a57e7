// The payment sum converted when its currency changes, and the discount given
// to the selected positions of a document.

#include "core/rules/Currencies.h"
#include "documents/rules/CurrencyConversion.h"
#include "documents/rules/SelectedDiscount.h"

#include <gtest/gtest.h>

namespace {

// Checks two money rules with tables of numbers: converting a payment sum by a rate factor, and
// taking a percentage off a price. The last test applies the discount rule to a list of rows
// several times in a row, to show that each pass starts from the full price and leaves unselected
// rows alone.
struct PaySumCase
{
    double sum;
    double factor; // rate of the old currency / rate of the new one
    // Empty when the sum cannot be converted, which is not the same as a converted sum of 0.
    std::optional<double> converted;
};

void PrintTo(const PaySumCase &c, std::ostream *os)
{
    *os << c.sum << " x " << c.factor;
}

class PaySums : public ::testing::TestWithParam<PaySumCase>
{};

TEST_P(PaySums, ConvertInCentsOrStayWithoutARate)
{
    EXPECT_EQ(ConvertPaySum(GetParam().sum, GetParam().factor), GetParam().converted);
}

// Results are in cents, so 100 at a third gives 33.33 and 10.005 gives 10.01. Without a usable
// factor 100 has no result, but 0 stays 0, since it needs no rate.
INSTANTIATE_TEST_SUITE_P(Table, PaySums,
                         ::testing::Values(PaySumCase{100.00, 2.0 / 1.0, 200.00}, // 100.00 at rate 2 to base (rate 1)
                                           PaySumCase{200.00, 1.0 / 2.0, 100.00}, // and back
                                           PaySumCase{10.005, 1, 10.01},
                                           PaySumCase{100, 1.0 / 3.0, 33.33},
                                           PaySumCase{0, 2, 0.0},
                                           PaySumCase{0, NoRate, 0.0},
                                           PaySumCase{100, NoRate, std::nullopt},
                                           PaySumCase{100, 0, std::nullopt}));

struct DiscountCase
{
    double fullprice;
    double percent;
    double price;
};

void PrintTo(const DiscountCase &c, std::ostream *os)
{
    *os << c.fullprice << " less " << c.percent << '%';
}

class DiscountedPrices : public ::testing::TestWithParam<DiscountCase>
{};

TEST_P(DiscountedPrices, AreTheFullPriceLessThePercentWithinZeroToHundred)
{
    EXPECT_DOUBLE_EQ(DiscountedPrice(GetParam().fullprice, GetParam().percent), GetParam().price);
}

// Percentages outside the range count as its nearest end: 150 gives 0 and -5 gives the full 100.
// Prices keep six decimals, so 33.333333 less 33 % is 22.333333.
INSTANTIATE_TEST_SUITE_P(Table, DiscountedPrices,
                         ::testing::Values(DiscountCase{100, 10, 90}, DiscountCase{99.99, 10, 89.991},
                                           DiscountCase{100, 0, 100}, DiscountCase{100, 100, 0},
                                           DiscountCase{100, 150, 0}, DiscountCase{100, -5, 100},
                                           DiscountCase{33.333333, 33, 22.333333}, DiscountCase{0, 10, 0}));

// The three calls work on the same rows one after another. If a discount were taken off the
// current price, the 0 left by the second call could never become 11.625 in the third.
TEST(SelectedDiscount, ChangesOnlyTheSelectedRowsAndZeroRestoresTheFullPrice)
{
    QList<DiscountedRow> rows{{.posid = -1, .selected = true, .fullprice = 100, .price = 80, .discount = 20},
                              {.posid = -2, .selected = false, .fullprice = 50, .price = 45, .discount = 10},
                              {.posid = 7, .selected = true, .fullprice = 12.5, .price = 12.5, .discount = 0}};

    ApplyDiscountToSelected(rows, 0);
    EXPECT_DOUBLE_EQ(rows[0].price, 100);
    EXPECT_DOUBLE_EQ(rows[0].discount, 0);

    // The stored discount is capped along with the price, so the row shows 100 and not 120.
    ApplyDiscountToSelected(rows, 120);
    EXPECT_DOUBLE_EQ(rows[0].price, 0);
    EXPECT_DOUBLE_EQ(rows[0].discount, 100);
    EXPECT_DOUBLE_EQ(rows[2].price, 0);

    // 12.5 less 7 % is 11.625, kept with more than two decimals because this is a price and not a
    // sum.
    ApplyDiscountToSelected(rows, 7);
    EXPECT_DOUBLE_EQ(rows[2].price, 11.625);
    EXPECT_DOUBLE_EQ(rows[2].discount, 7);
    // The unselected row still has its first price and discount after all three calls.
    EXPECT_DOUBLE_EQ(rows[1].price, 45);
    EXPECT_DOUBLE_EQ(rows[1].discount, 10);
}

} // namespace
