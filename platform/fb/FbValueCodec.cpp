#include "platform/fb/FbValueCodec.h"

#include "platform/data/Decimal.h"

#include <QDateTime>
#include <cstring>
#include <limits>
#include <type_traits>

namespace fb {

namespace {

// ISC_DATE counts days from 1858-11-17; ISC_TIME counts 1/10000 s from midnight.
constexpr qint64 julianDayOfDateZero = 2400001;
constexpr int timeUnitsPerMillisecond = 10;

template <class T>
T load(const unsigned char *message, unsigned offset)
{
    T value;
    std::memcpy(&value, message + offset, sizeof value);
    return value;
}

template <class T>
void store(unsigned char *message, unsigned offset, const T &value)
{
    std::memcpy(message + offset, &value, sizeof value);
}

QDate decodeDate(ISC_DATE date)
{
    return QDate::fromJulianDay(date + julianDayOfDateZero);
}

QTime decodeTime(ISC_TIME time)
{
    return QTime::fromMSecsSinceStartOfDay(int(time / timeUnitsPerMillisecond));
}

ISC_DATE encodeDate(QDate date)
{
    return ISC_DATE(date.toJulianDay() - julianDayOfDateZero);
}

ISC_TIME encodeTime(QTime time)
{
    return ISC_TIME(time.msecsSinceStartOfDay()) * timeUnitsPerMillisecond;
}

QVariant textValue(const MessageColumn &column, const char *bytes, qsizetype length)
{
    if (column.type == TFieldType::Blob)
        return QByteArray(bytes, length);
    return QString::fromUtf8(bytes, length);
}

QVariant readFixedText(const MessageColumn &column, const unsigned char *message)
{
    const char *bytes = reinterpret_cast<const char *>(message + column.offset);
    qsizetype length = column.length;
    if (column.type == TFieldType::String) {
        while (length > 0 && bytes[length - 1] == ' ')
            --length;
    }
    return textValue(column, bytes, length);
}

QVariant readVaryingText(const MessageColumn &column, const unsigned char *message)
{
    const auto length = load<quint16>(message, column.offset);
    return textValue(column, reinterpret_cast<const char *>(message + column.offset + sizeof(quint16)), length);
}

template <class T>
QVariant readExact(const MessageColumn &column, const unsigned char *message)
{
    using Integer = std::conditional_t<sizeof(T) == sizeof(qint64), qlonglong, int>;
    const T value = load<T>(message, column.offset);
    if (column.type == TFieldType::Decimal)
        return QVariant::fromValue(Decimal(value, column.scale));
    return QVariant(Integer(value));
}

[[noreturn]] void refuse(const MessageColumn &column, const QString &reason)
{
    throw Error(QStringLiteral("Parameter '%1': %2").arg(column.name, reason));
}

qsizetype countCharacters(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

QByteArray textBytes(const MessageColumn &column, const QVariant &value)
{
    if (column.type == TFieldType::Blob) {
        QByteArray bytes = value.toByteArray();
        if (bytes.size() > qsizetype(column.length))
            refuse(column,
                   QStringLiteral("the value has %1 bytes, at most %2 fit").arg(bytes.size()).arg(column.length));
        return bytes;
    }
    const QString text = value.toString();
    const qsizetype characters = countCharacters(text);
    QByteArray bytes = text.toUtf8();
    if (characters > column.characters || bytes.size() > qsizetype(column.length))
        refuse(column,
               QStringLiteral("the text has %1 characters, at most %2 fit").arg(characters).arg(column.characters));
    return bytes;
}

void writeFixedText(const MessageColumn &column, const QVariant &value, unsigned char *message)
{
    const QByteArray bytes = textBytes(column, value);
    const char padding = column.type == TFieldType::Blob ? '\0' : ' ';
    std::memcpy(message + column.offset, bytes.constData(), bytes.size());
    std::memset(message + column.offset + bytes.size(), padding, column.length - bytes.size());
}

void writeVaryingText(const MessageColumn &column, const QVariant &value, unsigned char *message)
{
    const QByteArray bytes = textBytes(column, value);
    store(message, column.offset, quint16(bytes.size()));
    std::memcpy(message + column.offset + sizeof(quint16), bytes.constData(), bytes.size());
}

template <class T>
void writeExact(const MessageColumn &column, const QVariant &value, unsigned char *message)
{
    const qint64 number = column.type == TFieldType::Decimal ? value.value<Decimal>().mantissa() : value.toLongLong();
    if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
        refuse(column, QStringLiteral("the value %1 is out of range").arg(value.toString()));
    store(message, column.offset, T(number));
}

QDate validDate(const MessageColumn &column, const QDate &date)
{
    if (!date.isValid())
        refuse(column, QStringLiteral("the date is not valid"));
    return date;
}

QTime validTime(const MessageColumn &column, const QTime &time)
{
    if (!time.isValid())
        refuse(column, QStringLiteral("the time is not valid"));
    return time;
}

void writeTimestamp(const MessageColumn &column, const QDateTime &dateTime, unsigned char *message)
{
    ISC_TIMESTAMP timestamp;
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
    store(message, column.nullOffset, qint16(null ? -1 : 0));
}

QVariant readValue(const MessageColumn &column, const unsigned char *message)
{
    switch (column.kind) {
    case ValueKind::Text:
        return readFixedText(column, message);
    case ValueKind::Varying:
        return readVaryingText(column, message);
    case ValueKind::Short:
        return readExact<qint16>(column, message);
    case ValueKind::Long:
        return readExact<qint32>(column, message);
    case ValueKind::Int64:
        return readExact<qint64>(column, message);
    case ValueKind::Float:
        return double(load<float>(message, column.offset));
    case ValueKind::Double:
        return load<double>(message, column.offset);
    case ValueKind::Date:
        return decodeDate(load<ISC_DATE>(message, column.offset));
    case ValueKind::Time:
        return decodeTime(load<ISC_TIME>(message, column.offset));
    case ValueKind::Timestamp: {
        const auto timestamp = load<ISC_TIMESTAMP>(message, column.offset);
        return QDateTime(decodeDate(timestamp.timestamp_date), decodeTime(timestamp.timestamp_time));
    }
    case ValueKind::Boolean:
        return load<FB_BOOLEAN>(message, column.offset) != FB_FALSE;
    case ValueKind::Null:
    case ValueKind::Blob:
        break;
    }
    return QVariant();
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
