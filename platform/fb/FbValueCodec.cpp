/*
 * Moves single values between a Firebird message buffer and the program's own types. Reading goes
 * from sendValue, which picks a helper by the column's kind, to a call on the RowSink; writing
 * goes from writeValue to a helper that checks the value and stores it at the column's offset. The
 * null indicator is kept apart from the value, so callers handle it with isNullIn and setNullIn.
 * Blob columns carry only an id here, which has its own pair of functions.
 */
#include "platform/fb/FbValueCodec.h"

#include "platform/data/Decimal.h"
#include "platform/data/RowSink.h"

#include <QDateTime>
#include <cstring>
#include <limits>

namespace fb {

namespace {

// ISC_DATE counts days from 1858-11-17; ISC_TIME counts 1/10000 s from midnight.
constexpr qint64 julianDayOfDateZero = 2400001;
// One second past midnight is 10000 units, or 1000 ms.
constexpr int timeUnitsPerMillisecond = 10;

template <class T>
T load(const unsigned char *message, unsigned offset)
{
    // Copied byte by byte because the offset need not be aligned for T, and a cast pointer would
    // break the aliasing rules.
    T value;
    std::memcpy(&value, message + offset, sizeof value);
    return value;
}

template <class T>
void store(unsigned char *message, unsigned offset, const T &value)
{
    std::memcpy(message + offset, &value, sizeof value);
}

// The sink's day count, from the date's.
qint64 sinkDays(ISC_DATE date)
{
    // 1970-01-01 is ISC_DATE 40587, which makes Julian day 2440588 before the sink's epoch is
    // taken off.
    return date + julianDayOfDateZero - RowSink::EpochJulianDay;
}

int msecsOf(ISC_TIME time)
{
    // The division drops what is finer than a millisecond: 12345 units become 1234 ms.
    return int(time / timeUnitsPerMillisecond);
}

ISC_DATE encodeDate(QDate date)
{
    // Dates before day zero come out negative: 1858-11-16 is -1.
    return ISC_DATE(date.toJulianDay() - julianDayOfDateZero);
}

ISC_TIME encodeTime(QTime time)
{
    return ISC_TIME(time.msecsSinceStartOfDay()) * timeUnitsPerMillisecond;
}

void sendText(const MessageColumn &column, const char *bytes, qsizetype length, RowSink &sink)
{
    // The field type Blob on a text column means binary content, which must not be treated as
    // characters. The view points into the message, so the sink gets the bytes without a copy made
    // here.
    if (column.type == TFieldType::Blob)
        sink.addBytes(QByteArrayView(bytes, length));
    else
        sink.addText(QByteArrayView(bytes, length));
}

void sendFixedText(const MessageColumn &column, const unsigned char *message, RowSink &sink)
{
    const char *bytes = reinterpret_cast<const char *>(message + column.offset);
    qsizetype length = column.length;
    // Only character data loses its padding: "ab" followed by blanks is sent with length 2, and an
    // all-blank field as empty text. In binary data a trailing 0x20 may be part of the value.
    if (column.type == TFieldType::String) {
        while (length > 0 && bytes[length - 1] == ' ')
            --length;
    }
    sendText(column, bytes, length, sink);
}

void sendVaryingText(const MessageColumn &column, const unsigned char *message, RowSink &sink)
{
    // A varying field starts with a two-byte length, and the text follows directly after it; bytes
    // beyond that length are not part of the value.
    const auto length = load<quint16>(message, column.offset);
    sendText(column, reinterpret_cast<const char *>(message + column.offset + sizeof(quint16)), length, sink);
}

template <class T>
void sendExact(const MessageColumn &column, const unsigned char *message, RowSink &sink)
{
    // The column stores a whole number. For a decimal it is the unscaled value, so the scale has
    // to travel with it.
    const T value = load<T>(message, column.offset);
    if (column.type == TFieldType::Decimal)
        sink.addDecimal(value, column.scale);
    else
        sink.addInteger(value);
}

void sendTimestamp(const MessageColumn &column, const unsigned char *message, RowSink &sink)
{
    const auto timestamp = load<ISC_TIMESTAMP>(message, column.offset);
    sink.addDateTime(sinkDays(timestamp.timestamp_date), msecsOf(timestamp.timestamp_time));
}

[[noreturn]] void refuse(const MessageColumn &column, const QString &reason)
{
    throw Error(QStringLiteral("Parameter '%1': %2").arg(column.name, reason));
}

qsizetype countCharacters(const QString &text)
{
    qsizetype count = 0;
    // A character outside the basic plane takes two QChars; skipping the low surrogate counts the
    // pair once, so a letter and an emoji are 2 characters, not 3.
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

QByteArray textBytes(const MessageColumn &column, const QVariant &value)
{
    if (column.type == TFieldType::Blob) {
        // Binary values are limited by bytes alone; no character count or encoding applies.
        QByteArray bytes = value.toByteArray();
        if (bytes.size() > qsizetype(column.length))
            refuse(column,
                   QStringLiteral("the value has %1 bytes, at most %2 fit").arg(bytes.size()).arg(column.length));
        return bytes;
    }
    const QString text = value.toString();
    const qsizetype characters = countCharacters(text);
    QByteArray bytes = text.toUtf8();
    // Both limits are needed, since a UTF-8 character takes one to four bytes. With room for 5
    // characters in 20 bytes, six ASCII letters would pass the byte check alone.
    if (characters > column.characters || bytes.size() > qsizetype(column.length))
        refuse(column,
               QStringLiteral("the text has %1 characters, at most %2 fit").arg(characters).arg(column.characters));
    return bytes;
}

void writeFixedText(const MessageColumn &column, const QVariant &value, unsigned char *message)
{
    const QByteArray bytes = textBytes(column, value);
    // A fixed field is sent at its full length, so the rest must be filled: zeros for binary data,
    // blanks for text. textBytes has refused longer values, which keeps the memset length from
    // going negative.
    const char padding = column.type == TFieldType::Blob ? '\0' : ' ';
    std::memcpy(message + column.offset, bytes.constData(), bytes.size());
    std::memset(message + column.offset + bytes.size(), padding, column.length - bytes.size());
}

void writeVaryingText(const MessageColumn &column, const QVariant &value, unsigned char *message)
{
    const QByteArray bytes = textBytes(column, value);
    // Only the length and the used bytes are written; what lies behind them in the field keeps its
    // old content.
    store(message, column.offset, quint16(bytes.size()));
    std::memcpy(message + column.offset + sizeof(quint16), bytes.constData(), bytes.size());
}

template <class T>
void writeExact(const MessageColumn &column, const QVariant &value, unsigned char *message)
{
    // The mantissa is stored as it is, so the decimal must already have the column's scale: 12.34
    // with two decimals is stored as 1234.
    const qint64 number = column.type == TFieldType::Decimal ? value.value<Decimal>().mantissa() : value.toLongLong();
    // Checked before the cast, which would otherwise wrap: 40000 in a 16-bit column would turn
    // into -25536.
    if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
        refuse(column, QStringLiteral("the value %1 is out of range").arg(value.toString()));
    store(message, column.offset, T(number));
}

QDate validDate(const MessageColumn &column, const QDate &date)
{
    // A variant that cannot be converted yields an invalid date, which would encode as a
    // meaningless day number.
    if (!date.isValid())
        refuse(column, QStringLiteral("the date is not valid"));
    return date;
}

QTime validTime(const MessageColumn &column, const QTime &time)
{
    // An invalid QTime counts as 0 ms since the start of the day, so without this check it would
    // be stored as midnight.
    if (!time.isValid())
        refuse(column, QStringLiteral("the time is not valid"));
    return time;
}

void writeTimestamp(const MessageColumn &column, const QDateTime &dateTime, unsigned char *message)
{
    ISC_TIMESTAMP timestamp;
    // Date and time are taken as the QDateTime shows them, with no time zone conversion.
    timestamp.timestamp_date = encodeDate(validDate(column, dateTime.date()));
    timestamp.timestamp_time = encodeTime(validTime(column, dateTime.time()));
    store(message, column.offset, timestamp);
}

} // namespace

bool isNullIn(const MessageColumn &column, const unsigned char *message)
{
    return load<qint16>(message, column.nullOffset) != 0;
}

void setNullIn(const MessageColumn &column, unsigned char *message, bool null)
{
    // Only the indicator changes; the value bytes stay, so a column that is not null needs its
    // value written as well.
    store(message, column.nullOffset, qint16(null ? -1 : 0));
}

// Does not look at the null indicator: the caller asks isNullIn first, or the bytes of a null
// column would be sent as a value.
void sendValue(const MessageColumn &column, const unsigned char *message, RowSink &sink)
{
    switch (column.kind) {
    case ValueKind::Text:
        return sendFixedText(column, message, sink);
    case ValueKind::Varying:
        return sendVaryingText(column, message, sink);
    case ValueKind::Short:
        return sendExact<qint16>(column, message, sink);
    case ValueKind::Long:
        return sendExact<qint32>(column, message, sink);
    case ValueKind::Int64:
        return sendExact<qint64>(column, message, sink);
    case ValueKind::Float:
        return sink.addDouble(double(load<float>(message, column.offset)));
    case ValueKind::Double:
        return sink.addDouble(load<double>(message, column.offset));
    case ValueKind::Date:
        return sink.addDate(sinkDays(load<ISC_DATE>(message, column.offset)));
    case ValueKind::Time:
        return sink.addTime(msecsOf(load<ISC_TIME>(message, column.offset)));
    case ValueKind::Timestamp:
        return sendTimestamp(column, message, sink);
    case ValueKind::Boolean:
        return sink.addBool(load<FB_BOOLEAN>(message, column.offset) != FB_FALSE);
    case ValueKind::Null:
    case ValueKind::Blob:
        break;
    }
    // Reached for a column of kind Null, which has no value, and for a blob, whose content is not
    // in the message.
    sink.addNull();
}

void writeValue(const MessageColumn &column, const QVariant &value, unsigned char *message)
{
    switch (column.kind) {
    case ValueKind::Text:
        return writeFixedText(column, value, message);
    case ValueKind::Varying:
        return writeVaryingText(column, value, message);
    case ValueKind::Short:
        return writeExact<qint16>(column, value, message);
    case ValueKind::Long:
        return writeExact<qint32>(column, value, message);
    case ValueKind::Int64:
        return writeExact<qint64>(column, value, message);
    case ValueKind::Float:
        return store(message, column.offset, float(value.toDouble()));
    case ValueKind::Double:
        return store(message, column.offset, value.toDouble());
    case ValueKind::Date:
        return store(message, column.offset, encodeDate(validDate(column, value.toDate())));
    case ValueKind::Time:
        return store(message, column.offset, encodeTime(validTime(column, value.toTime())));
    case ValueKind::Timestamp:
        return writeTimestamp(column, value.toDateTime(), message);
    case ValueKind::Boolean:
        return store(message, column.offset, FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE));
    // Nothing is stored for these: a null has only its indicator, and a blob's id goes through
    // writeBlobId.
    case ValueKind::Null:
    case ValueKind::Blob:
        break;
    }
}

ISC_QUAD readBlobId(const MessageColumn &column, const unsigned char *message)
{
    return load<ISC_QUAD>(message, column.offset);
}

void writeBlobId(const MessageColumn &column, const ISC_QUAD &id, unsigned char *message)
{
    store(message, column.offset, id);
}

} // namespace fb
