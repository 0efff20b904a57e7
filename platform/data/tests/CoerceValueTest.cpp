/*
 * Pins down coerceValue, which converts a variant to the type of a field, through two tables:
 * conversions with their exact result, and inputs that have to be refused with EDatabaseError.
 * Each table feeds one parameterised test. Two plain tests at the end cover the type found for a
 * value and the reading of type names.
 */
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldType.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

struct Conversion
{
    const char *what;
    QVariant input;
    TFieldType type;
    // Digits after the point, of use for Decimal targets; the other rows pass 0.
    int scale;
    QVariant expected;
};

class CoerceValueConverts : public ::testing::TestWithParam<Conversion> {};

TEST_P(CoerceValueConverts, ToTheVariantTypeOfTheField)
{
    const Conversion &c = GetParam();
    const QVariant result = coerceValue(c.input, c.type, c.scale);
    // Compared on its own because QVariant equality converts between numeric types, so an int 5
    // would equal a double 5.0.
    EXPECT_EQ(result.metaType(), c.expected.metaType()) << c.what;
    EXPECT_EQ(result, c.expected) << c.what;
}

const QDate March5(2024, 3, 5);

// The double nearest to 1.005 lies slightly below it, yet the result at scale 2 has to be 1.01, so
// rounding the raw binary value down to 1.00 would fail. Decimal 1.50 becomes the integer 2, and
// -5 at scale 2 reads -0.05. An invalid variant stays invalid instead of becoming 0.
INSTANTIATE_TEST_SUITE_P(Table, CoerceValueConverts, ::testing::Values(
    Conversion{"text to integer", QString("5"), TFieldType::Integer, 0, 5},
    Conversion{"double to integer rounds", 5.6, TFieldType::Integer, 0, 6},
    Conversion{"padded text to largeint", QString(" 42 "), TFieldType::LargeInt, 0, qlonglong(42)},
    Conversion{"integer to float", 3, TFieldType::Float, 0, 3.0},
    Conversion{"text to decimal", QString("1.25"), TFieldType::Decimal, 2, QVariant::fromValue(Decimal(125, 2))},
    Conversion{"double to decimal", 1.005, TFieldType::Decimal, 2, QVariant::fromValue(Decimal(101, 2))},
    Conversion{"integer to decimal", 7, TFieldType::Decimal, 2, QVariant::fromValue(Decimal(700, 2))},
    Conversion{"decimal to integer", QVariant::fromValue(Decimal(150, 2)), TFieldType::Integer, 0, 2},
    Conversion{"decimal to text", QVariant::fromValue(Decimal(-5, 2)), TFieldType::String, 0, QString("-0.05")},
    Conversion{"integer to text", 12, TFieldType::String, 0, QString("12")},
    Conversion{"text true", QString("true"), TFieldType::Boolean, 0, true},
    Conversion{"text 0", QString("0"), TFieldType::Boolean, 0, false},
    Conversion{"number to boolean", 2, TFieldType::Boolean, 0, true},
    Conversion{"ISO text to date", QString("2024-03-05"), TFieldType::Date, 0, March5},
    Conversion{"date-time to date", QDateTime(March5, QTime(13, 0)), TFieldType::Date, 0, March5},
    Conversion{"text to time", QString("12:30:15"), TFieldType::Time, 0, QTime(12, 30, 15)},
    Conversion{"date to date-time", March5, TFieldType::DateTime, 0, QDateTime(March5, QTime(0, 0))},
    Conversion{"text to blob", QString("ab"), TFieldType::Blob, 0, QByteArray("ab")},
    Conversion{"null stays null", QVariant(), TFieldType::Integer, 0, QVariant()},
    Conversion{"unknown keeps value", QString("x"), TFieldType::Unknown, 0, QString("x")}));

struct Refusal
{
    const char *what;
    QVariant input;
    TFieldType type;
};

class CoerceValueRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(CoerceValueRefuses, WithADatabaseError)
{
    const Refusal &c = GetParam();
    // One scale serves the whole table, as it matters just for the Decimal row.
    EXPECT_THROW(coerceValue(c.input, c.type, 2), EDatabaseError) << c.what;
}

// The inputs fail in different ways: 3000000000 is a number but lies above 2147483647, NaN has no
// integer value, and 2024-13-01 has the right shape but no such month.
INSTANTIATE_TEST_SUITE_P(Table, CoerceValueRefuses, ::testing::Values(
    Refusal{"letters to integer", QString("abc"), TFieldType::Integer},
    Refusal{"integer out of range", QString("3000000000"), TFieldType::Integer},
    Refusal{"not a number to integer", std::numeric_limits<double>::quiet_NaN(), TFieldType::Integer},
    Refusal{"two points to decimal", QString("1.2.3"), TFieldType::Decimal},
    Refusal{"letters to float", QString("x1"), TFieldType::Float},
    Refusal{"word to boolean", QString("maybe"), TFieldType::Boolean},
    Refusal{"month 13", QString("2024-13-01"), TFieldType::Date},
    Refusal{"hour 25", QString("25:00"), TFieldType::Time},
    Refusal{"letters to date-time", QString("later"), TFieldType::DateTime}));

TEST(FieldType, NaturalTypeOfPlainValues)
{
    // The C++ type held by the variant decides, not the size of the number: the same 7 is Integer
    // as int and LargeInt as qlonglong.
    EXPECT_EQ(fieldTypeOfValue(7), TFieldType::Integer);
    EXPECT_EQ(fieldTypeOfValue(qlonglong(7)), TFieldType::LargeInt);
    EXPECT_EQ(fieldTypeOfValue(QVariant::fromValue(Decimal(1, 0))), TFieldType::Decimal);
    EXPECT_EQ(fieldTypeOfValue(QDateTime::currentDateTime()), TFieldType::DateTime);
    EXPECT_EQ(fieldTypeOfValue(QVariant()), TFieldType::Unknown);
}

TEST(FieldType, NamesReadBackWithoutCase)
{
    EXPECT_EQ(fieldTypeFromName(fieldTypeName(TFieldType::DateTime)), TFieldType::DateTime);
    EXPECT_EQ(fieldTypeFromName(u"DECIMAL"), TFieldType::Decimal);
    // An unknown name gives an empty optional rather than TFieldType::Unknown.
    EXPECT_FALSE(fieldTypeFromName(u"money").has_value());
}

} // namespace
