/*
 * Walks data sets to list, sum, count and find the largest values of a field, and turns loose
 * variants into numbers. The walks move the data set's own cursor from first() to eof() and read
 * through a field that follows it, so each notes the row beforehand and goes back to it
 * afterwards. Filters and counts share FieldValueMatch, which prepares the wanted value once and
 * then tests row after row. Two families of conversions stand side by side: exact decimals for
 * comparing, doubles and whole numbers for the VarTo functions.
 */
#include "core/data/DataSetHelpers.h"

#include "common/Trace.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/RecordOrder.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TMemoryDataSet.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

bool dnFunTraceOn = false;
const int dnFunTraceUnit = RegisterUnit(QStringLiteral("dnFun"), dnFunTraceOn,
                                        QStringLiteral("dataset, tree and picker helpers"));

namespace {

// With four decimals, 12.5 is held as the whole number 125000.
constexpr int CurrencyScale = 4;

// A variant without a type and a typed one without a value both count as null.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool holdsText(TFieldType type) { return type == TFieldType::String || type == TFieldType::Memo; }

bool isNumeric(TFieldType type)
{
    return type == TFieldType::Integer || type == TFieldType::LargeInt || type == TFieldType::Float
           || type == TFieldType::Decimal;
}

void returnTo(TDataSet &dataSet, const TBookmark &row)
{
    // The bookmark is tested first, as the row may no longer be there; the cursor then stays where
    // the walk left it.
    if (dataSet.bookmarkValid(row))
        dataSet.gotoBookmark(row);
}

// Brings the cursor back to the row it stood on, however the walk ends.
class RowKeeper
{
public:
    // Takes the bookmark at once, so a keeper has to be made before the walk moves the cursor.
    explicit RowKeeper(TDataSet &dataSet) : m_dataSet(dataSet), m_row(dataSet.bookmark()) {}
    ~RowKeeper()
    {
        // A destructor must not let an exception out: that would end the program, so the failure
        // only goes to the log.
        try {
            returnTo(m_dataSet, m_row);
        } catch (const std::exception &e) {
            WriteToLog(QStringLiteral("dnFun: cannot return to the row after a walk: ") + QString::fromUtf8(e.what()));
        }
    }
    RowKeeper(const RowKeeper &) = delete;
    RowKeeper &operator=(const RowKeeper &) = delete;

private:
    TDataSet &m_dataSet;
    const TBookmark m_row;
};

std::optional<Decimal> decimalOfText(QString text)
{
    text = text.trimmed();
    // The point is tried first and the system's own separator after it: where that is a comma,
    // "12,5" is read as 12.5 on the second try.
    if (const std::optional<Decimal> plain = Decimal::fromString(text))
        return plain;
    return Decimal::fromString(text.replace(QLocale::system().decimalPoint(), QStringLiteral(".")));
}

// The exact decimal a number stands for (a double by its shortest text), or
// nothing when the value is no number.
std::optional<Decimal> exactNumber(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Decimal(v.toLongLong(), 0);
    case QMetaType::ULongLong:
        // A value above the signed 64-bit range would turn negative in toLongLong, so it counts as
        // no number.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return Decimal(v.toLongLong(), 0);
    case QMetaType::Double:
    case QMetaType::Float:
        // Infinity and NaN have no decimal form.
        if (!std::isfinite(v.toDouble()))
            return std::nullopt;
        // The shortest text that gives the same double back: 0.1 becomes "0.1" and not the long
        // binary expansion, so it can equal a stored decimal.
        return Decimal::fromString(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    case QMetaType::QString:
        return decimalOfText(v.toString());
    default:
        return std::nullopt;
    }
}

// Whether the current row's value of a field equals a given value.
class FieldValueMatch
{
public:
    // Keeps a reference to the field, which must outlive the match. The wanted value is converted
    // here once, so that the walk only has to compare.
    FieldValueMatch(const TField &field, const QVariant &wanted) : m_field(field), m_wantsNull(isNullValue(wanted))
    {
        if (m_wantsNull)
            return;
        // A number is not fitted to the field's type first: 1.4 wanted in an Integer field stays
        // 1.4 and is not turned into a whole number that some row might hold.
        if (isNumeric(field.dataType())) {
            m_number = exactNumber(wanted);
            m_possible = m_number.has_value();
            return;
        }
        try {
            m_value = coerceValue(wanted, field.dataType(), field.scale());
        } catch (const EDatabaseError &) {
            // A value that the field's type cannot take matches no row, instead of breaking off
            // the walk.
            m_possible = false;
        }
    }

    bool matchesCurrentRow() const
    {
        const QVariant stored = m_field.value();
        // Null equals null and nothing else, so a stored zero or empty text is no match for a
        // wanted null.
        if (m_wantsNull || isNullValue(stored))
            return m_wantsNull && isNullValue(stored);
        if (!m_possible)
            return false;
        if (m_number)
            return exactNumber(stored) == m_number;
        // Texts must agree character by character, including their case.
        if (holdsText(m_field.dataType()))
            return stored.toString() == m_value.toString();
        return RecordOrder::compareValues(stored, m_value, m_field.dataType()) == 0;
    }

private:
    const TField &m_field;
    const bool m_wantsNull;
    bool m_possible = true;
    std::optional<Decimal> m_number;
    QVariant m_value;
};

// The value as currency: a mantissa at four decimals.
qint64 currencyMantissa(const TField &field)
{
    const QVariant value = coerceValue(field.value(), TFieldType::Decimal, CurrencyScale);
    // A null adds nothing to a sum.
    return isNullValue(value) ? 0 : value.value<Decimal>().mantissa();
}

std::optional<double> doubleOfText(const QString &text)
{
    // The C locale goes first, then the system's. Group separators are refused in both, so "1,234"
    // is not taken for 1234; where the comma is the decimal sign, the second try reads it as
    // 1.234.
    for (QLocale locale : {QLocale::c(), QLocale::system()}) {
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(text.trimmed(), &ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

std::optional<double> numberOf(const QVariant &v)
{
    if (isNullValue(v))
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    std::optional<double> number;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        number = v.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        number = doubleOfText(v.toString());
        break;
    default:
        return std::nullopt;
    }
    // Catches infinity and NaN, which may come from a double as well as from a text.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// Integers and decimals are taken as they are, so that large ones lose nothing
// on the way through a double.
std::optional<qlonglong> wholeNumberOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().rescaled(0).mantissa();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // The upper half of the unsigned range has no signed counterpart and gives nothing.
        return v.toULongLong() <= quint64(std::numeric_limits<qlonglong>::max())
                   ? std::optional<qlonglong>(v.toLongLong())
                   : std::nullopt;
    default:
        break;
    }
    const std::optional<double> number = numberOf(v);
    // llround needs a result that fits 64 bits, whose limit is about 9.22e18, so the check stops a
    // little short of it.
    if (!number || std::fabs(*number) >= 9.2e18)
        return std::nullopt;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(*number);
}

} // namespace

QString GetDSStr(TDataSet &dataSet, const QString &fieldName)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetDSStr");
    const ControlsDisabled quiet(dataSet);
    // Declared after `quiet` and so destroyed before it: the cursor is back on its row before the
    // controls are enabled again.
    const RowKeeper keeper(dataSet);
    const TField *field = dataSet.fieldByName(fieldName);
    QStringList items;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        items.append(field->asString());
    // Values are joined as they are, without quotes, so a comma inside one looks like a separator.
    // No rows give an empty text.
    return items.join(u',');
}

// Adds whole ten-thousandths instead of doubles: 0.1 and 0.2 go in as 1000 and 2000, and 3000
// comes out as 0.3, with no error building up from row to row.
double GetDSSummCurr(TDataSet &dataSet, const QString &sumField, const QString &filterField,
                     const QVariant &filterValue)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetDSSummCurr");
    const RowKeeper keeper(dataSet);
    const TField *summed = dataSet.fieldByName(sumField);
    std::optional<FieldValueMatch> filter;
    // Without a filter field there is no match object, and every row is summed.
    if (!filterField.isEmpty())
        filter.emplace(*dataSet.fieldByName(filterField), filterValue);
    qint64 total = 0;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        if (filter && !filter->matchesCurrentRow())
            continue;
        // The builtin reports an overflow instead of letting the total wrap. The exception still
        // passes the keeper, which brings the cursor back.
        if (__builtin_add_overflow(total, currencyMantissa(*summed), &total))
            throw EDatabaseError(QStringLiteral("The sum of field '%1' is out of range").arg(sumField));
    }
    return Decimal(total, CurrencyScale).toDouble();
}

int GetDSCount(TDataSet &dataSet, const QString &fieldName, const QVariant &value)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetDSCount");
    const RowKeeper keeper(dataSet);
    // A null value counts the rows where the field is empty.
    const FieldValueMatch match(*dataSet.fieldByName(fieldName), value);
    int count = 0;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        if (match.matchesCurrentRow())
            ++count;
    }
    return count;
}

double GetDSSumm(TDataSet &dataSet, const QString &fieldName)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetDSSumm");
    const RowKeeper keeper(dataSet);
    const TField *field = dataSet.fieldByName(fieldName);
    double total = 0;
    // Adds in floating point, so small rounding errors can build up here, unlike in GetDSSummCurr.
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        total += field->asFloat();
    return total;
}

int GetMax(TDataSet &dataSet, const QString &fieldName)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetMax");
    const TBookmark row = dataSet.bookmark();
    const TField *field = dataSet.fieldByName(fieldName);
    // Zero is the floor of the answer: an empty data set gives 0, and so do rows of -5 and -3.
    int largest = 0;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        largest = std::max(largest, field->asInteger());
    // Called directly rather than through a RowKeeper, so a failure to return reaches the caller;
    // an exception during the walk leaves the cursor where it was.
    returnTo(dataSet, row);
    return largest;
}

int GetMaxAbs(TDataSet &dataSet, const QString &fieldName)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetMaxAbs");
    const TBookmark row = dataSet.bookmark();
    const TField *field = dataSet.fieldByName(fieldName);
    // Held in 64 bits because the smallest int, -2147483648, has no positive counterpart in an
    // int.
    qint64 largest = 0;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        largest = std::max(largest, std::abs(qint64(field->asInteger())));
    returnTo(dataSet, row);
    // That one case is capped at 2147483647.
    return int(std::min<qint64>(largest, std::numeric_limits<int>::max()));
}

void CopyDataSet(TMemoryDataSet &memData, const TDataSet &source)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "CopyDataSet");
    memData.close();
    memData.copyFrom(source);
    // Makes the fields of the copy writable, whatever they were when the copying ended.
    for (TField *field : memData.fields())
        field->setReadOnly(false);
}

double VarToFloatDef(const QVariant &v)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "VarToFloatDef");
    // Null, unreadable text and types that hold no number all give 0.
    return numberOf(v).value_or(0.0);
}

int VarToIntDef(const QVariant &v)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "VarToIntDef");
    const std::optional<qlonglong> whole = wholeNumberOf(v);
    // A number outside the int range gives 0 instead of being cut down to its low bits: 3000000000
    // becomes 0.
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return 0;
    return int(*whole);
}

QString DoubleChar(const QString &s, QChar ch)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "DoubleChar");
    // Works on a copy, since replace changes the string it is called on. With an apostrophe as
    // `ch`, "it's" becomes "it''s".
    return QString(s).replace(ch, QString(2, ch));
}

int BoolToInt(bool b)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "BoolToInt");
    return b ? 1 : 0;
}
