/*
 * Does exact decimal arithmetic on a 64-bit mantissa and a count of digits after the point. Text
 * is parsed straight into that pair, and doubles go through their shortest text first, so that
 * rounding happens on decimal digits. rescaled does the rounding for both, and comparison brings
 * two numbers to a common scale.
 */
#include "platform/data/Decimal.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Fits 64 bits for n up to 18, which is why MaxScale is 18.
constexpr qint64 pow10(int n)
{
    qint64 result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

bool multiplyOverflows(qint64 value, qint64 factor, qint64 *result)
{
    return __builtin_mul_overflow(value, factor, result);
}

// Mantissas of two scales brought to the larger one, as 128-bit to avoid overflow.
__int128 widened(const Decimal &d, int scale)
{
    // With scales from 0 to 18 the result stays below 10^37, well within 128 bits.
    __int128 m = d.mantissa();
    for (int i = d.scale(); i < scale; ++i)
        m *= 10;
    return m;
}

const bool registered = [] {
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    return true;
}();

} // namespace

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype pos = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++pos;
    }
    qint64 mantissa = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        // isDigit also accepts digits of other scripts; the second test keeps to ASCII, which the
        // subtraction of '0' below relies on.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        seenDigit = true;
        if (multiplyOverflows(mantissa, 10, &mantissa) || __builtin_add_overflow(mantissa, c.unicode() - '0', &mantissa))
            return std::nullopt;
        // Trailing zeros count: "-12.50" gives mantissa -1250 and scale 2.
        if (seenPoint && ++scale > MaxScale)
            return std::nullopt;
    }
    if (!seenDigit)
        return std::nullopt;
    return Decimal(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value))
        throw std::overflow_error("Decimal::fromDouble: value is not a finite number");
    // The 'f' format never writes an exponent, which fromString would refuse. 1.005 reads as
    // mantissa 1005, scale 3; at scale 2 that is 100 remainder 5, rounded to 101, or 1.01.
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const std::optional<Decimal> exact = fromString(shortest);
    if (exact)
        return exact->rescaled(scale);
    // Too many digits for 64 bits: round in binary, which is all such a value can give.
    const double scaled = std::round(value * std::pow(10.0, scale));
    // The limit lies just below 2^63, so the cast that follows is defined.
    if (std::fabs(scaled) >= 9.2e18)
        throw std::overflow_error("Decimal::fromDouble: value out of range");
    return Decimal(static_cast<qint64>(scaled), scale);
}

double Decimal::toDouble() const
{
    // Through text, so that 0.1 as a decimal becomes the double nearest to 0.1.
    return toString().toDouble();
}

QString Decimal::toString() const
{
    const bool negative = m_mantissa < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_mantissa) : quint64(m_mantissa);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // Zeros are added until one digit is left before the point: mantissa -5 at scale 2 becomes
        // "005", then "0.05", then "-0.05".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale < 0 || scale > MaxScale)
        throw std::overflow_error("Decimal::rescaled: scale out of range");
    if (scale == m_scale)
        return *this;
    if (scale > m_scale) {
        qint64 m = 0;
        if (multiplyOverflows(m_mantissa, pow10(scale - m_scale), &m))
            throw std::overflow_error("Decimal::rescaled: value out of range");
        return Decimal(m, scale);
    }
    // The remainder carries the sign of the mantissa, so its size is compared with half the
    // divisor and the quotient moves away from zero. -125 from scale 2 to 1 gives -12 remainder
    // -5, hence -13.
    const qint64 divisor = pow10(m_scale - scale);
    qint64 quotient = m_mantissa / divisor;
    const qint64 remainder = m_mantissa % divisor;
    // Half away from zero on the decimal value.
    if (remainder != 0 && (remainder < 0 ? -remainder : remainder) * 2 >= divisor)
        quotient += m_mantissa < 0 ? -1 : 1;
    return Decimal(quotient, scale);
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    // At a common scale 1.5 and 1.50 have the same mantissa, so they compare equal.
    const int scale = std::max(m_scale, other.m_scale);
    const __int128 a = widened(*this, scale);
    const __int128 b = widened(other, scale);
    if (a < b)
        return std::strong_ordering::less;
    if (a > b)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}
