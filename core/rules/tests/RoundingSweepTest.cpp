// RoundToEx against a reference that rounds through the decimal text of each
// value, the way the client always rounded: the same double for every
// digits, threshold and value of a deterministic sweep.

#include "core/rules/Rounding.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

// The reference: the value read from its text at fifteen significant digits,
// rounded on those digits and read back from text.
namespace reference {

struct DecimalValue
{
    qint64 digits = 0;
    int exponent = 0;
};

qint64 pow10(int n)
{
    qint64 result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

DecimalValue decimalOf(double value)
{
    const QString text = QString::number(value, 'e', 14);
    const qsizetype e = text.indexOf(u'e');
    DecimalValue d;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (const QChar c : QStringView(text).first(e)) {
        if (c == u'.') {
            afterPoint = true;
        } else if (c.isDigit()) {
            d.digits = d.digits * 10 + c.digitValue();
            if (afterPoint)
                ++fractionDigits;
        }
    }
    if (value < 0)
        d.digits = -d.digits;
    d.exponent = text.mid(e + 1).toInt() - fractionDigits;
    return d;
}

double fromUnits(qint64 units, int digits)
{
    if (units == 0)
        return 0;
    return (QByteArray::number(units) + 'e' + QByteArray::number(digits)).toDouble();
}

double roundToEx(int digits, int threshold, double value)
{
    if (!std::isfinite(value) || value == 0 || digits < -15 || digits > 15)
        return value;
    const DecimalValue d = decimalOf(value);
    const int droppedDigits = digits - d.exponent;
    if (droppedDigits < 0)
        return value;
    const qint64 sign = d.digits < 0 ? -1 : 1;
    const qint64 magnitude = d.digits * sign;
    const qint64 limit = std::clamp(threshold, 0, 10);
    qint64 units = 0;
    bool awayFromZero = limit == 0;
    if (droppedDigits <= 17) {
        const qint64 unit = pow10(droppedDigits);
        const qint64 dropped = magnitude % unit;
        if (dropped == 0)
            return fromUnits(d.digits, d.exponent);
        units = magnitude / unit;
        awayFromZero = dropped * 10 >= limit * unit;
    }
    if (units == 0 && digits >= 1 && limit != 0)
        return value;
    if (awayFromZero)
        ++units;
    return fromUnits(units * sign, digits);
}

} // namespace reference

// Doubles are compared by their bits, so that 0 and -0 differ and NaN equals NaN.
bool sameDouble(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

constexpr int Thresholds[] = {-1, 0, 3, 5, 10, 11};

// Decimals of up to fifteen digits with up to eight decimals, many of them
// ending in 5, as prices, amounts and sums are typed.
void addTypedDecimals(std::mt19937_64 &random, std::vector<double> &values)
{
    for (int i = 0; i < 1500; ++i) {
        const int decimals = int(random() % 9);
        const int length = 1 + int(random() % 15);
        qint64 whole = qint64(random() % std::uint64_t(reference::pow10(length)));
        if (i % 2 == 0)
            whole = whole / 10 * 10 + 5;
        const double value = double(whole) / double(reference::pow10(decimals));
        values.push_back(i % 3 == 0 ? -value : value);
    }
}

// Products and quotients of typed decimals carry noise in their last bits.
void addComputedValues(std::mt19937_64 &random, std::vector<double> &values)
{
    for (int i = 0; i < 800; ++i) {
        const double price = double(random() % 10000000) / 100;
        const double amount = double(random() % 100000) / 1000;
        const double rate = double(random() % 3000) / 100;
        values.push_back(price * amount);
        values.push_back(price / (rate / 100 + 1));
        values.push_back(-(price * amount / 100 * rate));
    }
}

// Any bit pattern from far below a cent to far above fifteen digits.
void addRandomBits(std::mt19937_64 &random, std::vector<double> &values)
{
    for (int i = 0; i < 2000; ++i) {
        const double mantissa = 1 + double(random() >> 11) / double(std::uint64_t(1) << 53);
        const int exponent = int(random() % 241) - 140;
        values.push_back(std::ldexp(i % 2 == 0 ? mantissa : -mantissa, exponent));
    }
}

// Values whose sixteenth significant digit is an exact 5 or that sit next to a
// power of ten, where reading fifteen digits carries into the next one.
void addReadingEdges(std::mt19937_64 &random, std::vector<double> &values)
{
    for (int i = 0; i < 500; ++i) {
        const double whole = double(std::uint64_t(1e13) + random() % std::uint64_t(9e14));
        values.push_back(whole + 0.5);
        values.push_back(whole / 10 + 0.25);
        values.push_back(whole / 100 + 0.125);
    }
    for (int power = -20; power <= 30; ++power) {
        const double p = std::pow(10.0, power);
        for (int steps = -3; steps <= 3; ++steps) {
            double v = p;
            for (int s = 0; s < std::abs(steps); ++s)
                v = std::nextafter(v, steps < 0 ? 0.0 : 1e308);
            values.push_back(v);
            values.push_back(-v);
        }
    }
}

void addSpecialValues(std::vector<double> &values)
{
    const double specials[] = {10.005,
                               15.0075,
                               1.005,
                               2.675,
                               0.1 + 0.2,
                               1e15 - 0.5,
                               1e15 + 0.5,
                               999999999999999.9,
                               9007199254740993.0,
                               1e300,
                               -1e300,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               0.0,
                               -0.0,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    values.insert(values.end(), std::begin(specials), std::end(specials));
}

std::vector<double> sweepValues()
{
    std::mt19937_64 random(20261215);
    std::vector<double> values;
    addTypedDecimals(random, values);
    addComputedValues(random, values);
    addRandomBits(random, values);
    addReadingEdges(random, values);
    addSpecialValues(values);
    return values;
}

TEST(RoundToExSweep, GivesTheSameDoubleAsRoundingThroughTheText)
{
    for (const double value : sweepValues()) {
        for (int digits = -17; digits <= 17; ++digits) {
            for (const int threshold : Thresholds) {
                const double expected = reference::roundToEx(digits, threshold, value);
                const double actual = RoundToEx(digits, threshold, value);
                EXPECT_TRUE(sameDouble(actual, expected))
                    << "RoundToEx(" << digits << ", " << threshold << ", "
                    << QByteArray::number(value, 'g', 17).constData() << ") gave "
                    << QByteArray::number(actual, 'g', 17).constData() << ", expected "
                    << QByteArray::number(expected, 'g', 17).constData();
            }
        }
    }
}

} // namespace
