#include "core/rules/Rounding.h"

#include "core/session/ProfileValues.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A value is read at fifteen significant digits: every decimal of up to fifteen
// digits reads back exactly, and the noise that arithmetic leaves in the 16th
// and 17th digits (1.1 × 1.1 = 1.2100000000000002) is not taken for a digit of
// the value. Its digits and any power of ten up to 10^17 fit in 64 bits.
constexpr int SignificantDigits = 15;
constexpr int MaxExactPower = 17;
constexpr qint64 SmallestReading = 100'000'000'000'000;
constexpr qint64 ReadingLimit = 1'000'000'000'000'000;

// Values read without text: a mantissa of 53 bits times 5^32 still fits in
// 128 bits, which covers every magnitude from 10^-18 up to fifteen digits.
constexpr int MaxScale = 32;
constexpr double SmallestScaled = 1e-18;
constexpr double LargestScaled = 1e15;

using Wide = unsigned __int128;

// A positive finite double as the decimal it stands for: digits × 10^exponent.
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

constexpr std::array<Wide, MaxScale + 1> PowersOfFive = [] {
    std::array<Wide, MaxScale + 1> powers{};
    powers[0] = 1;
    for (int n = 1; n <= MaxScale; ++n)
        powers[n] = powers[n - 1] * 5;
    return powers;
}();

constexpr std::array<double, MaxRoundDigits + 1> ExactPowersOfTen = [] {
    std::array<double, MaxRoundDigits + 1> powers{};
    powers[0] = 1;
    for (int n = 1; n <= MaxRoundDigits; ++n)
        powers[n] = powers[n - 1] * 10;
    return powers;
}();

// A magnitude as mantissa × 2^exponent, both exact.
struct BinaryValue
{
    quint64 mantissa = 0;
    int exponent = 0;
};

BinaryValue binaryOf(double magnitude)
{
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    return {quint64(std::ldexp(fraction, 53)), exponent - 53};
}

// The whole part of magnitude × 10^scale, capped at ReadingLimit, and whether
// the rest is at least one half.
struct ScaledValue
{
    qint64 whole = 0;
    bool restIsHalfOrMore = false;
};

ScaledValue scaled(BinaryValue binary, int scale)
{
    const Wide product = Wide(binary.mantissa) * PowersOfFive[scale];
    const int shift = binary.exponent + scale;
    if (shift >= 0) {
        if (shift >= 64 || product > (Wide(ReadingLimit) >> shift))
            return {ReadingLimit, false};
        return {qint64(product << shift), false};
    }
    const int dropped = -shift;
    if (dropped >= 128)
        return {0, false};
    const Wide whole = std::min(product >> dropped, Wide(ReadingLimit));
    const Wide rest = product & ((Wide(1) << dropped) - 1);
    return {qint64(whole), rest >= Wide(1) << (dropped - 1)};
}

// The fifteen significant digits of a magnitude within the scaled range, read
// exactly from its binary value: the scale is the one that puts the whole part
// at fifteen digits, and a half in the sixteenth digit rounds up.
DecimalValue scaledDecimalOf(double magnitude)
{
    const BinaryValue binary = binaryOf(magnitude);
    int scale = std::clamp(SignificantDigits - 1 - int(std::floor(std::log10(magnitude))), 0, MaxScale);
    ScaledValue value = scaled(binary, scale);
    while (value.whole < SmallestReading && scale < MaxScale)
        value = scaled(binary, ++scale);
    while (value.whole >= ReadingLimit && scale > 0)
        value = scaled(binary, --scale);
    const qint64 digits = value.whole + (value.restIsHalfOrMore ? 1 : 0);
    if (digits == ReadingLimit)
        return {SmallestReading, 1 - scale};
    return {digits, -scale};
}

DecimalValue textDecimalOf(double magnitude)
{
    // "1.00500000000000e+00"
    const QString text = QString::number(magnitude, 'e', SignificantDigits - 1);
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
    d.exponent = text.mid(e + 1).toInt() - fractionDigits;
    return d;
}

// The decimal a positive finite double stands for; text reads only the
// magnitudes too small or too large for the exact scaling.
DecimalValue decimalOf(double magnitude)
{
    if (magnitude >= SmallestScaled && magnitude < LargestScaled)
        return scaledDecimalOf(magnitude);
    return textDecimalOf(magnitude);
}

// The double nearest to units × 10^digits. Both factors are exact doubles, so
// the one multiplication or division rounds just as reading the decimal would.
double fromUnits(qint64 units, int digits)
{
    const double power = ExactPowersOfTen[std::abs(digits)];
    return digits >= 0 ? double(units) * power : double(units) / power;
}

} // namespace

double RoundToEx(int digits, int threshold, double value)
{
    if (!std::isfinite(value) || value == 0 || digits < MinRoundDigits || digits > MaxRoundDigits)
        return value;
    const DecimalValue d = decimalOf(std::abs(value));
    const int droppedDigits = digits - d.exponent;
    // Finer than the fifteen digits: nothing to round.
    if (droppedDigits < 0)
        return value;
    const qint64 sign = value < 0 ? -1 : 1;
    const qint64 limit = std::clamp(threshold, 0, 10);
    qint64 units = 0;
    bool awayFromZero = limit == 0;
    if (droppedDigits <= MaxExactPower) {
        const qint64 unit = pow10(droppedDigits);
        const qint64 dropped = d.digits % unit;
        units = d.digits / unit;
        if (dropped == 0)
            return fromUnits(units * sign, digits);
        awayFromZero = dropped * 10 >= limit * unit;
    }
    // Otherwise the whole value lies below a tenth of the unit: only rounding up moves it.
    if (units == 0 && digits >= 1 && limit != 0)
        return value;
    if (awayFromZero)
        ++units;
    return fromUnits(units * sign, digits);
}

double RoundToDigits(int digits, double value)
{
    return RoundToEx(digits, 5, value);
}

double RoundToCents(double value)
{
    return RoundToDigits(-2, value);
}

double AddPercent(double value, double percent)
{
    return value / 100 * (percent + 100);
}

double RemovePercent(double value, double percent)
{
    return value / (percent / 100 + 1);
}

void NDSCalc(int mode, double &sum, double &tax, double amount, double price, double nds)
{
    const double net = RoundToDigits(-10, RemovePercent(price, nds));
    if (mode == 0) {
        sum = RoundToDigits(-10, amount * net);
        tax = RoundToDigits(-10, sum / 100 * nds);
    } else if (mode == 1) {
        const double gross = RoundToDigits(-10, (nds / 100 + 1) * net * amount);
        tax = RoundToDigits(-10, gross / (nds + 100) * nds);
        sum = gross - tax;
    }
}

double RoundPrice(double price, const PriceRounding &rounding)
{
    if (rounding.type != PriceRounding::Up && rounding.type != PriceRounding::Down)
        return price;
    const bool up = rounding.type == PriceRounding::Up;
    if (rounding.roundInt <= 0)
        return RoundToEx(-rounding.roundFrac, up ? 0 : 10, price);
    // Rounding down to tens or more drops the fraction first, so that a price
    // below one unit still loses its cents.
    return up ? RoundToEx(rounding.roundInt, 0, price) : RoundToEx(rounding.roundInt, 10, std::trunc(price));
}

double RoundPrice(double price)
{
    const ProfileValues &profile = Profile();
    return RoundPrice(price, {profile.RPType, profile.PriceRoundInt, profile.PriceRoundFrac});
}

QDateTime MaxDate()
{
    return DayEnd(QDate(9999, 12, 31));
}

QDateTime DayEnd(const QDate &date)
{
    return QDateTime(date, QTime(23, 59, 59, 999));
}
