#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>

// An exact decimal number, mantissa × 10^-scale. Money and quantities are kept and
// carried as these so that no binary rounding creeps in between database and screen.
class Decimal
{
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(qint64 mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}

    // Accepts an optional sign, digits and an optional '.' with more digits.
    static std::optional<Decimal> fromString(QStringView text);
    // The shortest decimal text that reads back as `value`, rounded half away from
    // zero to `scale` digits: 1.005 becomes 1.01, not 1.00.
    static Decimal fromDouble(double value, int scale);

    qint64 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }

    double toDouble() const;
    QString toString() const;
    // Rounds half away from zero when digits are dropped; throws std::overflow_error
    // when the result does not fit.
    Decimal rescaled(int scale) const;

    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return (*this <=> other) == 0; }

private:
    qint64 m_mantissa = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)
