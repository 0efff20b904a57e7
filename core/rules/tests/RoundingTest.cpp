// Rounding, percent and tax arithmetic on the decimal values that prices and sums stand for.

#include "core/rules/Rounding.h"
#include "core/session/ProfileValues.h"
#include "testsupport/client/WithClientSession.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One call of RoundToEx with the result it must give. The digits field is the power of ten of the
// place kept, so -2 keeps hundredths, 0 whole units and 2 hundreds. The threshold is the next
// digit from which the value moves away from zero: 5 is the usual half, 0 moves on any remainder,
// 10 on none.
struct RoundingCase
{
    int digits;
    int threshold;
    double value;
    double expected;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. It makes a failure show the call instead of the raw bytes of the case.
void PrintTo(const RoundingCase &c, std::ostream *os)
{
    *os << "RoundToEx(" << c.digits << ", " << c.threshold << ", " << c.value << ")";
}

// Empty on purpose: it only binds the parameter type, and each suite instantiated on it below runs
// the same test body with its own table.
class RoundToExCases : public ::testing::TestWithParam<RoundingCase>
{
};

TEST_P(RoundToExCases, RoundsTheDecimalValueOfTheDouble)
{
    const RoundingCase &c = GetParam();
    // The comparison is exact, not within a tolerance. The result must be the very double that the
    // decimal literal in the table yields, so a rounding that leaves its own noise in the last bit
    // fails.
    EXPECT_EQ(RoundToEx(c.digits, c.threshold, c.value), c.expected);
}

// Many of these inputs have no exact binary form. The double written 1.005 lies slightly below
// 1.005, and scaling it by 100 and rounding the plain result could give 1.00, where the table asks
// for 1.01. Negative values mirror the positive ones: -2.5 goes to -3, not to -2. Positive digits
// work left of the decimal point, so 149 becomes 100 and 150 becomes 200 at digits 2.
INSTANTIATE_TEST_SUITE_P(CommercialHalfAwayFromZero, RoundToExCases,
                         ::testing::Values(RoundingCase{-2, 5, 0.125, 0.13}, RoundingCase{-2, 5, -0.125, -0.13},
                                           RoundingCase{-1, 5, 0.375, 0.4}, RoundingCase{-2, 5, 1.005, 1.01},
                                           RoundingCase{-2, 5, -1.005, -1.01}, RoundingCase{-2, 5, 2.675, 2.68},
                                           RoundingCase{-2, 5, 1.015, 1.02}, RoundingCase{-2, 5, 1.0049, 1.0},
                                           RoundingCase{-2, 5, 12345678.905, 12345678.91}, RoundingCase{0, 5, 2.5, 3},
                                           RoundingCase{0, 5, -2.5, -3}, RoundingCase{0, 5, 0.5, 1},
                                           RoundingCase{0, 5, 0.49, 0}, RoundingCase{2, 5, 149, 100},
                                           RoundingCase{2, 5, 150, 200}, RoundingCase{1, 5, 15, 20},
                                           RoundingCase{1, 5, -15, -20}, RoundingCase{-4, 5, 3.14159, 3.1416},
                                           RoundingCase{-6, 5, 0.1234565, 0.123457}, RoundingCase{-2, 5, 10.005, 10.01},
                                           RoundingCase{-2, 5, -10.005, -10.01}, RoundingCase{-2, 5, 15.0075, 15.01},
                                           RoundingCase{-3, 5, 15.0075, 15.008}, RoundingCase{-2, 5, 0.285, 0.29},
                                           RoundingCase{-10, 5, 0.00000000005, 0.0000000001},
                                           RoundingCase{10, 5, 15e9, 2e10}, RoundingCase{10, 5, 14999999999, 1e10}));

// The exact decimal inputs in every mode: up (threshold 0) and down (10) move
// away from and towards zero.
INSTANTIATE_TEST_SUITE_P(ExactInputsEveryMode, RoundToExCases,
                         ::testing::Values(RoundingCase{-2, 0, 0.125, 0.13}, RoundingCase{-2, 10, 0.125, 0.12},
                                           RoundingCase{-2, 0, -0.125, -0.13}, RoundingCase{-2, 10, -0.125, -0.12},
                                           RoundingCase{-2, 0, 1.005, 1.01}, RoundingCase{-2, 10, 1.005, 1},
                                           RoundingCase{-2, 0, -1.005, -1.01}, RoundingCase{-2, 10, -1.005, -1},
                                           RoundingCase{-2, 5, 1.23, 1.23}, RoundingCase{-2, 0, 1.23, 1.23},
                                           RoundingCase{-2, 5, 12.5, 12.5}, RoundingCase{0, 5, 12.5, 13},
                                           RoundingCase{0, 0, 12.5, 13}, RoundingCase{0, 10, 12.5, 12},
                                           RoundingCase{0, 5, -12.5, -13}, RoundingCase{0, 0, -12.5, -13},
                                           RoundingCase{0, 10, -12.5, -12}));

// Arithmetic leaves noise in the last binary digits of a result; the value it
// stands for is what is rounded.
INSTANTIATE_TEST_SUITE_P(ComputedValues, RoundToExCases,
                         ::testing::Values(RoundingCase{-2, 0, AddPercent(1.1, 10), 1.21},
                                           RoundingCase{-2, 10, AddPercent(12, 15), 13.8},
                                           RoundingCase{-2, 10, 4.35 * 100, 435},
                                           RoundingCase{-2, 5, AddPercent(10.25, 10), 11.28},
                                           RoundingCase{-2, 0, 0.1 + 0.2, 0.3}, RoundingCase{-2, 10, 0.1 + 0.2, 0.3},
                                           RoundingCase{-2, 10, -(0.1 + 0.2), -0.3},
                                           RoundingCase{-2, 5, 1.1 * 1.1 * 100, 121}));

// Values smaller than one unit of the place kept. With digits of zero or less they round as usual,
// 0.006 to 0.01 and 0.004 to 0. Left of the decimal point they stay as they are unless the mode is
// up: 6 at digits 1 stays 6 rather than becoming 10, while threshold 0 lifts 4 to 10 and -4 to
// -10. The expected 0 for -0.004 also matches a negative zero, since the two compare equal.
INSTANTIATE_TEST_SUITE_P(BelowOneUnit, RoundToExCases,
                         ::testing::Values(RoundingCase{-2, 5, 0.006, 0.01}, RoundingCase{-2, 5, -0.006, -0.01},
                                           RoundingCase{-1, 5, 0.0625, 0.1}, RoundingCase{-2, 5, 0.004, 0},
                                           RoundingCase{-2, 5, -0.004, 0}, RoundingCase{1, 5, 4, 4},
                                           RoundingCase{1, 5, 6, 6}, RoundingCase{1, 10, 4, 4},
                                           RoundingCase{1, 0, 4, 10}, RoundingCase{1, 0, -4, -10},
                                           RoundingCase{1, 0, 1.2345, 10}, RoundingCase{-2, 0, 0.001, 0.01}));

// Up must not move a value that already fits the place: 12.5 stays 12.5 and 10 stays 10, but 11
// goes to 20. The last two cases show a threshold between the extremes: with 3, the digit after
// 1.12 decides, so 1.1229 falls to 1.12 and 1.123 rises to 1.13.
INSTANTIATE_TEST_SUITE_P(UpAndDown, RoundToExCases,
                         ::testing::Values(RoundingCase{-2, 10, 1.23, 1.23}, RoundingCase{-2, 10, 1.239, 1.23},
                                           RoundingCase{-2, 10, -1.239, -1.23}, RoundingCase{-2, 10, 0.29, 0.29},
                                           RoundingCase{-2, 0, 1.231, 1.24}, RoundingCase{-2, 0, -1.231, -1.24},
                                           RoundingCase{-2, 0, 12.5, 12.5}, RoundingCase{-6, 0, 1.1, 1.1},
                                           RoundingCase{1, 0, 10, 10}, RoundingCase{1, 0, 11, 20},
                                           RoundingCase{1, 0, 12.3, 20}, RoundingCase{-2, 3, 1.1229, 1.12},
                                           RoundingCase{-2, 3, 1.123, 1.13}));

// Digits -15 and 15 still round. At -16 the sum 0.1 + 0.2 comes back with its noise, where -15
// turns it into 0.3. Very large values must survive the scaling: 1e300 returns unchanged instead
// of overflowing. Very small ones vanish at threshold 5, but in up mode still count as a
// remainder, so 1e-300 becomes 0.01 at digits -2 and 10 at digits 1.
INSTANTIATE_TEST_SUITE_P(DigitBoundsAndPrecision, RoundToExCases,
                         ::testing::Values(RoundingCase{-15, 5, 5e-16, 1e-15}, RoundingCase{-15, 5, 4e-16, 0},
                                           RoundingCase{-15, 5, 0.1 + 0.2, 0.3},
                                           RoundingCase{-16, 5, 0.1 + 0.2, 0.1 + 0.2},
                                           RoundingCase{-2, 5, 0.1 + 0.2, 0.3}, RoundingCase{15, 5, 1.5e15, 2e15},
                                           RoundingCase{15, 5, 9e14, 9e14}, RoundingCase{16, 5, 123, 123},
                                           RoundingCase{-2, 5, 123456789012.345, 123456789012.35},
                                           RoundingCase{-2, 5, 1e300, 1e300}, RoundingCase{-2, 5, 1e-300, 0},
                                           RoundingCase{-2, 0, 1e-300, 0.01}, RoundingCase{1, 0, 1e-300, 10},
                                           RoundingCase{-2, 5, 9007199254740993.0, 9007199254740993.0},
                                           RoundingCase{-10, 5, 83.33333333333334, 83.3333333333}));

TEST(RoundToEx, LeavesValuesThatAreNotNumbersAlone)
{
    // NaN compares unequal to itself, so an equality check could not succeed here.
    EXPECT_TRUE(std::isnan(RoundToEx(-2, 5, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundToEx(-2, 5, std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

// RoundToDigits takes no threshold and rounds halves away from zero, as RoundToEx does with 5. The
// last line also pins PriceDecimals to six decimals: 2.0000005 becomes 2.000001 only when the
// sixth decimal is the last one kept.
TEST(RoundToDigits, IsCommercialRounding)
{
    EXPECT_EQ(RoundToDigits(-2, 0.125), 0.13);
    EXPECT_EQ(RoundToDigits(-4, 1.00005), 1.0001);
    EXPECT_EQ(RoundToDigits(PriceDecimals, 2.0000005), 2.000001);
}

// A price, the rounding settings applied to it and the result. The settings are passed in
// directly, so these cases don't depend on a session profile.
struct PriceRoundingCase
{
    PriceRounding rounding;
    double price;
    double expected;
};

void PrintTo(const PriceRoundingCase &c, std::ostream *os)
{
    *os << "type " << c.rounding.type << ", int " << c.rounding.roundInt << ", frac " << c.rounding.roundFrac << ": "
        << c.price;
}

class RoundPriceCases : public ::testing::TestWithParam<PriceRoundingCase>
{
};

TEST_P(RoundPriceCases, RoundsAsTheProfileAsks)
{
    // This overload takes the settings as an argument; the one that takes a price alone reads them
    // from the profile and is tested further down.
    EXPECT_EQ(RoundPrice(GetParam().price, GetParam().rounding), GetParam().expected);
}

// The members are the type, roundInt and roundFrac. A roundInt above zero picks the place left of
// the decimal point and roundFrac then has no effect: with 1 and 6, 12345.6789 goes up to 12350.
// With roundInt 0, roundFrac gives the number of decimals kept.
constexpr PriceRounding upToTens{PriceRounding::Up, 1, 6};
constexpr PriceRounding upToHundreds{PriceRounding::Up, 2, 6};
constexpr PriceRounding upToCents{PriceRounding::Up, 0, 2};
constexpr PriceRounding upToMillionths{PriceRounding::Up, 0, 6};
constexpr PriceRounding downToTens{PriceRounding::Down, 1, 6};
constexpr PriceRounding downToCents{PriceRounding::Down, 0, 2};
// This and the next one carry settings that would change 1.2345 if they were applied. Getting
// 1.2345 back shows that the type decides first, and that an unknown type behaves like None.
constexpr PriceRounding none{PriceRounding::None, 1, 2};
constexpr PriceRounding unknownType{7, 1, 2};

// Down to tens has a special case below ten: 4.7 gives 4, neither 0 nor 4.7, so a small price is
// cut to whole units instead of disappearing.
INSTANTIATE_TEST_SUITE_P(
    Profiles, RoundPriceCases,
    ::testing::Values(PriceRoundingCase{upToTens, 1.2345, 10}, PriceRoundingCase{upToTens, 12.3, 20},
                      PriceRoundingCase{upToTens, 10, 10}, PriceRoundingCase{upToTens, 12345.6789, 12350},
                      PriceRoundingCase{upToHundreds, 12345.6789, 12400}, PriceRoundingCase{upToCents, 1.2345, 1.24},
                      PriceRoundingCase{upToCents, 12345.6789, 12345.68}, PriceRoundingCase{upToCents, 12.5, 12.5},
                      PriceRoundingCase{upToCents, 1.23, 1.23}, PriceRoundingCase{upToMillionths, 1.1, 1.1},
                      PriceRoundingCase{downToCents, 1.2399, 1.23}, PriceRoundingCase{downToCents, 1.23, 1.23},
                      PriceRoundingCase{downToCents, 12345.6789, 12345.67},
                      PriceRoundingCase{downToTens, 12345.6789, 12340}, PriceRoundingCase{downToTens, 4.7, 4},
                      PriceRoundingCase{none, 1.2345, 1.2345}, PriceRoundingCase{unknownType, 1.2345, 1.2345}));

using ProfileRounding = WithClientSession<>;

// The profile is changed between calls without any reload, so RoundPrice must read it at each
// call. When PriceRoundInt goes from 0 to 1, PriceRoundFrac is still 2, yet the result turns from
// 1.24 into 10.
TEST_F(ProfileRounding, RoundPriceReadsTheSessionProfile)
{
    Profile().RPType = PriceRounding::Up;
    Profile().PriceRoundInt = 0;
    Profile().PriceRoundFrac = 2;
    EXPECT_EQ(RoundPrice(1.2345), 1.24);
    Profile().PriceRoundInt = 1;
    EXPECT_EQ(RoundPrice(1.2345), 10);
    Profile().RPType = PriceRounding::None;
    EXPECT_EQ(RoundPrice(1.2345), 1.2345);
}

TEST(Percent, AddAndRemoveAreInverse)
{
    EXPECT_EQ(AddPercent(100, 20), 120);
    // Removing a percentage undoes adding it, so 120 is divided by 1.2 and gives 100. Taking 20
    // percent off 120 would give 96.
    EXPECT_EQ(RemovePercent(120, 20), 100);
    EXPECT_EQ(AddPercent(80, -25), 60);
    // Going there and back may cost a few last bits, so this check allows the small difference
    // that EXPECT_DOUBLE_EQ accepts.
    EXPECT_DOUBLE_EQ(AddPercent(RemovePercent(99.99, 7), 7), 99.99);
}

// The price includes the tax, and nds is the rate in percent. Two pieces at 120 with 20 percent
// make 240 gross, which splits into a sum of 200 and a tax of 40.
struct TaxCase
{
    int mode;
    double amount;
    double price;
    double nds;
    double sum;
    double tax;
};

void PrintTo(const TaxCase &c, std::ostream *os)
{
    *os << "mode " << c.mode << ", " << c.amount << " at " << c.price << " with " << c.nds << "%";
}

class NDSCalcCases : public ::testing::TestWithParam<TaxCase>
{
};

TEST_P(NDSCalcCases, SplitsTheGrossSumIntoNetAndTax)
{
    const TaxCase &c = GetParam();
    // No case expects a negative result, so starting both at -1 makes an output that was never
    // written show up as a failure.
    double sum = -1;
    double tax = -1;
    NDSCalc(c.mode, sum, tax, c.amount, c.price, c.nds);
    // The tolerance covers expected values written with ten decimals, and lets 249.9999999999
    // stand for a net sum of 250.
    EXPECT_NEAR(sum, c.sum, 1e-9);
    EXPECT_NEAR(tax, c.tax, 1e-9);
    // Net and tax, each rounded to cents, must add up to the rounded gross. For 7 at 19.99 with 18
    // percent, 118.58 and 21.35 make 139.93.
    EXPECT_EQ(RoundToDigits(-2, sum) + RoundToDigits(-2, tax), RoundToDigits(-2, c.amount * c.price));
}

INSTANTIATE_TEST_SUITE_P(BothModes, NDSCalcCases,
                         ::testing::Values(TaxCase{1, 2, 120, 20, 200, 40}, TaxCase{0, 2, 120, 20, 200, 40},
                                           TaxCase{0, 3, 100, 20, 249.9999999999, 50},
                                           TaxCase{1, 3, 100, 20, 249.9999999999, 50}, TaxCase{0, 1, 10.7, 7, 10, 0.7},
                                           TaxCase{1, 1, 10.7, 7, 10, 0.7}, TaxCase{0, 1.5, 10, 0, 15, 0},
                                           TaxCase{1, 1.5, 10, 0, 15, 0},
                                           TaxCase{0, 7, 19.99, 18, 118.5847457627, 21.3452542373},
                                           TaxCase{1, 7, 19.99, 18, 118.5847457627, 21.3452542373}));

// An unknown mode must not touch the output arguments, so the caller's 5 and 6 survive the call.
TEST(NDSCalc, OtherModesLeaveSumAndTax)
{
    double sum = 5;
    double tax = 6;
    NDSCalc(2, sum, tax, 2, 120, 20);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(tax, 6);
}

TEST(DayEnd, IsTheLastMillisecondOfTheDay)
{
    // The end includes the milliseconds. A bound of 23:59:59 sharp would leave out a document
    // stamped half a second later, which the second check guards against.
    const QDateTime end = DayEnd(QDate(2024, 3, 5));
    EXPECT_EQ(end, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999)));
    EXPECT_LE(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 500)), end) << "the day's last second belongs to it";
    EXPECT_GT(QDateTime(QDate(2024, 3, 6), QTime(0, 0)), end);
}

TEST(MaxDate, IsTheEndOfTheLastRepresentableDay)
{
    EXPECT_EQ(MaxDate(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
}

} // namespace
