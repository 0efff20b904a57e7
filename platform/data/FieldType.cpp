/*
 * Converts variants to the one variant type that each field type keeps, and maps field types to
 * and from their names. coerceValue turns nulls away first, then picks a helper by target type;
 * the helpers accept several source types and end in cannotConvert when a value cannot be read.
 * valueFits is the cheap test for values that need no conversion, and fieldTypeOfValue goes the
 * other way, from a variant to its field type.
 */
#include "platform/data/FieldType.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"

#include <QDateTime>
#include <array>
#include <cmath>

namespace {

struct TypeName
{
    TFieldType type;
    const char16_t *name;
};

// Serves both directions of the name lookup. A type without an entry would be called "unknown" and
// could not be found by name.
constexpr std::array<TypeName, 12> typeNames{{
    {TFieldType::Unknown, u"unknown"},
    {TFieldType::Boolean, u"boolean"},
    {TFieldType::Integer, u"integer"},
    {TFieldType::LargeInt, u"largeint"},
    {TFieldType::Float, u"float"},
    {TFieldType::Decimal, u"decimal"},
    {TFieldType::String, u"string"},
    {TFieldType::Memo, u"memo"},
    {TFieldType::Blob, u"blob"},
    {TFieldType::Date, u"date"},
    {TFieldType::Time, u"time"},
    {TFieldType::DateTime, u"datetime"},
}};

// Being noreturn, it can end a branch in the helpers without a return or break after it.
[[noreturn]] void cannotConvert(const QVariant &value, TFieldType type)
{
    throw EDatabaseError(QStringLiteral("Cannot convert '%1' to %2")
                             .arg(value.toString(), fieldTypeName(type)));
}

// The id of a type declared with Q_DECLARE_METATYPE is not a compile-time constant, so Decimal
// cannot be a case label and is tested apart from the switches.
bool isDecimal(const QVariant &v) { return v.metaType() == QMetaType::fromType<Decimal>(); }

QString textOf(const QVariant &value)
{
    if (isDecimal(value))
        return value.value<Decimal>().toString();
    return value.toString();
}

// Fractions of doubles and decimals are rounded half away from zero: 2.5 gives 3 and -2.5 gives
// -3. Text has to be a whole number, so "2.5" is refused. `type` only names the target in the
// error message.
qlonglong toLongLong(const QVariant &value, TFieldType type)
{
    bool ok = false;
    qlonglong result = 0;
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // std::llround has no defined result for NaN, infinity or a value beyond 64 bits, so these
        // are refused first.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            cannotConvert(value, type);
        return std::llround(d);
    }
    case QMetaType::QString:
        result = value.toString().trimmed().toLongLong(&ok);
        break;
    default:
        if (isDecimal(value))
            return value.value<Decimal>().rescaled(0).mantissa();
        result = value.toLongLong(&ok);
    }
    if (!ok)
        cannotConvert(value, type);
    return result;
}

// A Decimal takes the second branch and is converted by the converter registered in Decimal.cpp.
double toDouble(const QVariant &value, TFieldType type)
{
    bool ok = false;
    const double result = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                : value.toDouble(&ok);
    if (!ok)
        cannotConvert(value, type);
    return result;
}

Decimal toDecimal(const QVariant &value, int scale)
{
    if (isDecimal(value))
        return value.value<Decimal>().rescaled(scale);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return Decimal(value.toLongLong(), 0).rescaled(scale);
    case QMetaType::QString:
        if (auto d = Decimal::fromString(value.toString()))
            return d->rescaled(scale);
        cannotConvert(value, TFieldType::Decimal);
    default:
        return Decimal::fromDouble(toDouble(value, TFieldType::Decimal), scale);
    }
}

QDate toDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Ten characters hold an ISO date, so a time that follows it in the text is dropped.
    const QDate date = QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
    if (!date.isValid())
        cannotConvert(value, TFieldType::Date);
    return date;
}

// A date-time gives up its date part; text may carry milliseconds.
QTime toTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    const QTime time = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        cannotConvert(value, TFieldType::Time);
    return time;
}

QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QDateTime dt = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        cannotConvert(value, TFieldType::DateTime);
    return dt;
}

// Text must be one of four words in any case; "yes" or "2" is refused. Other values are true when
// their rounded whole number is not zero, so a double of 0.4 is false.
bool toBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"1" || text == u"true")
            return true;
        if (text == u"0" || text == u"false")
            return false;
        cannotConvert(value, TFieldType::Boolean);
    }
    return toLongLong(value, TFieldType::Boolean) != 0;
}

} // namespace

QString fieldTypeName(TFieldType type)
{
    for (const TypeName &t : typeNames) {
        if (t.type == type)
            return QString::fromUtf16(t.name);
    }
    return QStringLiteral("unknown");
}

// An unlisted name gives nullopt, whereas the name "unknown" is found and gives
// TFieldType::Unknown.
std::optional<TFieldType> fieldTypeFromName(QStringView name)
{
    for (const TypeName &t : typeNames) {
        if (name.compare(QStringView(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    }
    return std::nullopt;
}

QVariant coerceValue(const QVariant &value, TFieldType type, int scale)
{
    // A null that still carries a type becomes an invalid variant, so callers get one form of
    // null.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case TFieldType::Unknown:
        return value;
    case TFieldType::Boolean:
        return toBool(value);
    // Read as 64 bits first, so that a value beyond int is refused rather than cut off. The cast
    // makes the variant an Int, the type valueFits asks for.
    case TFieldType::Integer: {
        const qlonglong v = toLongLong(value, type);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            cannotConvert(value, type);
        return int(v);
    }
    case TFieldType::LargeInt:
        return toLongLong(value, type);
    case TFieldType::Float:
        return toDouble(value, type);
    case TFieldType::Decimal:
        return QVariant::fromValue(toDecimal(value, scale));
    case TFieldType::String:
    case TFieldType::Memo:
        return textOf(value);
    case TFieldType::Blob:
        // Text is stored as its UTF-8 bytes.
        return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    case TFieldType::Date:
        return toDate(value);
    case TFieldType::Time:
        return toTime(value);
    case TFieldType::DateTime:
        return toDateTime(value);
    }
    // Reached only by a value outside the enum, since every enumerator has a case above.
    return value;
}

// Compares exact types and converts nothing: an int does not fit a LargeInt field, though
// coerceValue would accept it.
bool valueFits(const QVariant &value, TFieldType type, int scale)
{
    if (!value.isValid())
        return true;
    const int id = value.typeId();
    switch (type) {
    case TFieldType::Unknown: return true;
    case TFieldType::Boolean: return id == QMetaType::Bool;
    case TFieldType::Integer: return id == QMetaType::Int;
    case TFieldType::LargeInt: return id == QMetaType::LongLong;
    case TFieldType::Float: return id == QMetaType::Double;
    case TFieldType::String:
    case TFieldType::Memo: return id == QMetaType::QString;
    case TFieldType::Blob: return id == QMetaType::QByteArray;
    case TFieldType::Date: return id == QMetaType::QDate;
    case TFieldType::Time: return id == QMetaType::QTime;
    case TFieldType::DateTime: return id == QMetaType::QDateTime;
    case TFieldType::Decimal:
        // The type test must come first, as the cast reads the variant's storage in place. 1.5 at
        // scale 1 does not fit scale 2, although the two numbers are equal.
        return value.metaType() == QMetaType::fromType<Decimal>()
            && static_cast<const Decimal *>(value.constData())->scale() == scale;
    }
    return false;
}

// Text is reported as String, never Memo. Types without a case, such as UInt, give Unknown, which
// coerceValue passes through unchanged.
TFieldType fieldTypeOfValue(const QVariant &value)
{
    if (isDecimal(value))
        return TFieldType::Decimal;
    switch (value.typeId()) {
    case QMetaType::Bool: return TFieldType::Boolean;
    case QMetaType::Int: return TFieldType::Integer;
    case QMetaType::LongLong: return TFieldType::LargeInt;
    case QMetaType::Double: return TFieldType::Float;
    case QMetaType::QString: return TFieldType::String;
    case QMetaType::QByteArray: return TFieldType::Blob;
    case QMetaType::QDate: return TFieldType::Date;
    case QMetaType::QTime: return TFieldType::Time;
    case QMetaType::QDateTime: return TFieldType::DateTime;
    default: return TFieldType::Unknown;
    }
}

bool isDecimalValue(const QVariant &value)
{
    return isDecimal(value);
}

// Wider than the types fieldTypeOfValue names: UInt, ULongLong and Float count as well. Bool does
// not, nor does text made of digits.
bool isNumericValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isDecimal(value);
    }
}
