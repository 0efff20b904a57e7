#include "core/rules/Rounding.h"

#include "core/session/ProfileValues.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// A value is read at fifteen significant digits: every decimal of up to fifteen
// digits reads back exactly, and the noise that arithmetic leaves in the 16th
// and 17th digits (1.1 × 1.1 = 1.2100000000000002) is not taken for a digit of
// the value. Its digits and any power of ten up to 10^17 fit in 64 bits.
constexpr int SignificantDigits = 15;
constexpr int MaxExactPower = 17;

// A finite, non-zero double as the decimal it stands for: digits × 10^exponent.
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
    // "-1.00500000000000e+00"
    const QString text = QString::number(value, 'e', SignificantDigits - 1);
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

// The double nearest to units × 10^digits.
double fromUnits(qint64 units, int digits)
{
    if (units == 0)
        return 0;
    return (QByteArray::number(units) + 'e' + QByteArray::number(digits)).toDouble();
}

} // namespace

double RoundToEx(int digits, int threshold, double value)
{
    if (!std::isfinite(value) || value == 0 || digits < MinRoundDigits || digits > MaxRoundDigits)
        return value;
    const DecimalValue d = decimalOf(value);
    const int droppedDigits = digits - d.exponent;
    // Finer than the fifteen digits: nothing to round.
    if (droppedDigits < 0)
        return value;
    const qint64 sign = d.digits < 0 ? -1 : 1;
    const qint64 magnitude = d.digits * sign;
    const qint64 limit = std::clamp(threshold, 0, 10);
    qint64 units = 0;
    bool awayFromZero = limit == 0;
    if (droppedDigits <= MaxExactPower) {
        const qint64 unit = pow10(droppedDigits);
        const qint64 dropped = magnitude % unit;
        if (dropped == 0)
            return fromUnits(d.digits, d.exponent);
        units = magnitude / unit;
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
