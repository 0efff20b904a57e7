/*
 * Pins down a decimal held as an integer mantissa and a count of decimal places. Parsing and
 * rescaling run from tables of cases through parameterized tests, while printing, conversion from
 * double and ordering are checked by plain tests. The edges of qint64 recur, since a mantissa must
 * fit it.
 */
#include "platform/data/Decimal.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct ParseCase
{
    const char *text;
    std::optional<Decimal> expected;
};

class DecimalParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, ReadsTextOrRefusesIt)
{
    const ParseCase &c = GetParam();
    const std::optional<Decimal> parsed = Decimal::fromString(QString::fromLatin1(c.text));
    // Stops a failed case here, so that an expected nullopt is not dereferenced below.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
        // Mantissa and scale are compared apart because == goes by value: 3.1 would equal 3.10 and
        // hide a lost trailing zero.
        EXPECT_EQ(parsed->mantissa(), c.expected->mantissa()) << c.text;
        EXPECT_EQ(parsed->scale(), c.expected->scale()) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalParse, ::testing::Values(
    ParseCase{"12.345", Decimal(12345, 3)},
    ParseCase{"-0.50", Decimal(-50, 2)},
    ParseCase{"+7", Decimal(7, 0)},
    ParseCase{" 3.10 ", Decimal(310, 2)},
    ParseCase{".5", Decimal(5, 1)},
    ParseCase{"", std::nullopt},
    ParseCase{"-", std::nullopt},
    ParseCase{".", std::nullopt},
    ParseCase{"1.2.3", std::nullopt},
    ParseCase{"1e5", std::nullopt},
    ParseCase{"12a", std::nullopt},
    ParseCase{"99999999999999999999", std::nullopt}));

TEST(Decimal, PrintsEveryDigitOfItsScale)
{
    EXPECT_EQ(Decimal(12345, 3).toString(), u"12.345");
    EXPECT_EQ(Decimal(-5, 2).toString(), u"-0.05");
    EXPECT_EQ(Decimal(0, 2).toString(), u"0.00");
    EXPECT_EQ(Decimal(7, 0).toString(), u"7");
    // The lowest qint64 has no positive counterpart, so printing it by negating the mantissa would
    // overflow.
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::min(), 0).toString(), u"-9223372036854775808");
}

struct RescaleCase
{
    Decimal from;
    int scale;
    qint64 mantissa;
};

class DecimalRescale : public ::testing::TestWithParam<RescaleCase> {};

TEST_P(DecimalRescale, RoundsHalfAwayFromZero)
{
    const RescaleCase &c = GetParam();
    const Decimal result = c.from.rescaled(c.scale);
    EXPECT_EQ(result.mantissa(), c.mantissa) << c.from.toString().toStdString() << " to " << c.scale;
    EXPECT_EQ(result.scale(), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalRescale, ::testing::Values(
    RescaleCase{Decimal(125, 2), 1, 13},
    RescaleCase{Decimal(-125, 2), 1, -13},
    RescaleCase{Decimal(124, 2), 1, 12},
    RescaleCase{Decimal(-124, 2), 1, -12},
    RescaleCase{Decimal(5, 1), 0, 1},
    RescaleCase{Decimal(-5, 1), 0, -1},
    RescaleCase{Decimal(4999, 4), 0, 0},
    RescaleCase{Decimal(15, 1), 3, 1500}));

TEST(Decimal, RescaleThatDoesNotFitThrows)
{
    // Two more places multiply the mantissa by 100, about ten times what qint64 holds.
    EXPECT_THROW(Decimal(std::numeric_limits<qint64>::max() / 10, 0).rescaled(2), std::overflow_error);
    EXPECT_THROW(Decimal(1, 0).rescaled(Decimal::MaxScale + 1), std::overflow_error);
}

TEST(Decimal, FromDoubleRoundsTheDecimalValueNotTheBinaryOne)
{
    EXPECT_EQ(Decimal::fromDouble(1.005, 2), Decimal(101, 2));
    EXPECT_EQ(Decimal::fromDouble(-1.005, 2), Decimal(-101, 2));
    EXPECT_EQ(Decimal::fromDouble(2.675, 2), Decimal(268, 2));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).toString(), u"0.30");
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity(), 2), std::overflow_error);
}

TEST(Decimal, OrdersByValueAcrossScales)
{
    EXPECT_EQ(Decimal(10, 1), Decimal(1, 0));
    EXPECT_LT(Decimal(105, 2), Decimal(11, 1));
    EXPECT_LT(Decimal(-1, 0), Decimal(5, 2));
    EXPECT_GT(Decimal(-1, 3), Decimal(-1, 0));
    // Bringing both to scale 18 would overflow the left mantissa, so the compare has to manage
    // without that.
    EXPECT_GT(Decimal(std::numeric_limits<qint64>::max(), 0), Decimal(std::numeric_limits<qint64>::max(), 18));
}

} // namespace
