#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The value types that fields, parameters and the wire know. Dates, times of day
// and date-times are kept apart; exact decimals are never doubles.
enum class TFieldType {
    Unknown,
    Boolean,
    Integer,   // 32 bits
    LargeInt,  // 64 bits
    Float,     // double
    Decimal,   // exact, with precision and scale
    String,
    Memo,      // text blob
    Blob,      // binary blob
    Date,
    Time,
    DateTime,
};

QString fieldTypeName(TFieldType type);
std::optional<TFieldType> fieldTypeFromName(QStringView name);

// The value as the variant type that belongs to `type` (bool, int, qlonglong,
// double, Decimal, QString, QByteArray, QDate, QTime, QDateTime); null stays null.
// `scale` applies to decimals. Throws EDatabaseError when the value cannot be read
// as that type.
QVariant coerceValue(const QVariant &value, TFieldType type, int scale = 0);

// True when `value` is null or already of the variant type that `type` keeps
// (decimals at `scale`), so that coerceValue would change nothing.
bool valueFits(const QVariant &value, TFieldType type, int scale = 0);

// The field type that a plain variant value naturally has.
TFieldType fieldTypeOfValue(const QVariant &value);

// True for a Decimal value.
bool isDecimalValue(const QVariant &value);
// True for integers, floating-point numbers and decimals.
bool isNumericValue(const QVariant &value);
