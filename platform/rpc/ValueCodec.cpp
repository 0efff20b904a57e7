/*
 * Turns variants into CBOR and back. Encoding starts at writeValue, which picks a form by the
 * variant's type and recurses through lists, rows and parameter values, so nested data comes back
 * to the same dispatch. The functions taking raw numbers do the tagging for decimals, dates and
 * times, and the variant path ends in them too, which keeps one wire form for both. Output is
 * appended to the caller's CborWriter in order, and containers announce their length first, so the
 * items that follow must match that count. Decoding is left to ValueReader, whose checks mirror
 * the forms written here.
 */
#include "platform/rpc/ValueCodec.h"

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/CborWriter.h"
#include "platform/rpc/EncodedDataPacket.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/ValueReader.h"
#include "platform/rpc/WireForm.h"

#include <QDateTime>

namespace rpc {

namespace {

// The value held by `value`, whose type the caller has checked; value<T>() would copy it.
template <typename T>
const T &held(const QVariant &value)
{
    // The cast is unchecked, so a T other than the stored type is undefined behaviour. The
    // reference points into the variant and lasts no longer than it does.
    return *static_cast<const T *>(value.constData());
}

// Days relative to 1970-01-01, negative before it: 1969-12-31 gives -1.
qint64 wireDays(QDate date)
{
    return date.toJulianDay() - wire::EpochJulianDay;
}

// Refused here rather than by the reader, which would close the connection.
qint64 checkedDays(qint64 days)
{
    if (days < wire::FirstDay || days > wire::LastDay)
        throw RemoteError(ErrorCategory::Protocol,
                          QStringLiteral("Cannot send the date %1: years run from 1 to 9999")
                              .arg(QDate::fromJulianDay(days + wire::EpochJulianDay).toString()));
    return days;
}

void writeList(CborWriter &writer, const QVariantList &list)
{
    writer.startArray(list.size());
    for (const QVariant &value : list)
        writeValue(writer, value);
}

// A field travels as an array without keys, so the order here must stay the order in which
// ValueReader::readFieldDef takes the items.
void writeFieldDef(CborWriter &writer, const FieldDef &field)
{
    const int flags = (field.required ? wire::RequiredFlag : 0) | (field.readOnly ? wire::ReadOnlyFlag : 0);
    writer.startArray(6);
    writer.appendText(field.name);
    writer.appendText(fieldTypeName(field.type));
    writer.appendInteger(field.size);
    writer.appendInteger(field.precision);
    writer.appendInteger(field.scale);
    writer.appendInteger(flags);
}

void writeDataPacket(CborWriter &writer, const DataPacket &packet)
{
    writeDataPacketHead(writer, packet.fields, packet.rows.size());
    for (const DataRow &row : packet.rows)
        writeList(writer, row);
}

// The reader looks parameters up by key and refuses a missing, repeated or unknown one, so the
// seven pairs must agree with readParam, though their order is free.
void writeParam(CborWriter &writer, const TParam &param)
{
    writer.startMap(7);
    writer.appendText(u"name");
    writer.appendText(param.name);
    writer.appendText(u"type");
    writer.appendText(fieldTypeName(param.dataType));
    writer.appendText(u"dir");
    writer.appendText(paramTypeName(param.paramType));
    writer.appendText(u"size");
    writer.appendInteger(param.size);
    writer.appendText(u"precision");
    writer.appendInteger(param.precision);
    writer.appendText(u"scale");
    writer.appendInteger(param.scale);
    writer.appendText(u"value");
    writeValue(writer, param.value());
}

void writeParams(CborWriter &writer, const TParams &params)
{
    writer.appendTag(wire::ParamsTag);
    writer.startArray(params.count());
    for (const TParam &param : params)
        writeParam(writer, param);
}

// Writes the values whose types are our own; false for any other type.
bool writeCustomValue(CborWriter &writer, const QVariant &value)
{
    // These types get their ids at run time, so they cannot be case labels in writeValue and are
    // compared one by one.
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<Decimal>())
        writeDecimal(writer, held<Decimal>(value).mantissa(), held<Decimal>(value).scale());
    else if (type == QMetaType::fromType<DataPacket>())
        writeDataPacket(writer, held<DataPacket>(value));
    else if (type == QMetaType::fromType<TParams>())
        writeParams(writer, held<TParams>(value));
    else if (type == QMetaType::fromType<EncodedDataPacket>())
        writer.appendPieces(held<EncodedDataPacket>(value).pieces);
    else
        return false;
    return true;
}

// An invalid date or time is what a null column gives, so those travel as null.
void writeDateValue(CborWriter &writer, QDate date)
{
    if (date.isValid())
        writeDate(writer, wireDays(date));
    else
        writer.appendNull();
}

void writeTimeValue(CborWriter &writer, QTime time)
{
    if (time.isValid())
        writeTime(writer, time.msecsSinceStartOfDay());
    else
        writer.appendNull();
}

void writeDateTimeValue(CborWriter &writer, const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        writer.appendNull();
        return;
    }
    // Converted before it is split, so that day and time belong together: 23:30 UTC in a zone two
    // hours ahead is 01:30 on the next day.
    const QDateTime local = dateTime.toLocalTime();
    writeDateTime(writer, wireDays(local.date()), local.time().msecsSinceStartOfDay());
}

} // namespace

void writeValue(CborWriter &writer, const QVariant &value)
{
    // A null that still carries a type loses it here and is read back as a plain null.
    if (!value.isValid() || value.isNull()) {
        writer.appendNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        writer.appendBool(held<bool>(value));
        return;
    case QMetaType::Int:
        writer.appendInteger(held<int>(value));
        return;
    // Integer width is not kept: a qlonglong of 5 is read back as an int, and a uint of 3000000000
    // as a qlonglong.
    case QMetaType::LongLong:
        writer.appendInteger(held<qlonglong>(value));
        return;
    case QMetaType::UInt:
        writer.appendUnsigned(held<uint>(value));
        return;
    case QMetaType::Double:
        writer.appendDouble(held<double>(value));
        return;
    case QMetaType::QString:
        writer.appendText(held<QString>(value));
        return;
    case QMetaType::QByteArray:
        writer.appendBytes(held<QByteArray>(value));
        return;
    case QMetaType::QDate:
        writeDateValue(writer, held<QDate>(value));
        return;
    case QMetaType::QTime:
        writeTimeValue(writer, held<QTime>(value));
        return;
    case QMetaType::QDateTime:
        writeDateTimeValue(writer, held<QDateTime>(value));
        return;
    case QMetaType::QVariantList:
        writeList(writer, held<QVariantList>(value));
        return;
    }
    if (!writeCustomValue(writer, value))
        throw RemoteError(ErrorCategory::Protocol,
                          QStringLiteral("Cannot send a value of type %1").arg(QLatin1StringView(value.typeName())));
}

// The scale is sent as a negated power of ten: mantissa 12345 with scale 2 becomes [-2, 12345],
// which is 123.45. The reader refuses a positive exponent, so the scale must not be negative.
void writeDecimal(CborWriter &writer, qint64 mantissa, int scale)
{
    writer.appendTag(wire::DecimalFractionTag);
    writer.startArray(2);
    writer.appendInteger(-scale);
    writer.appendInteger(mantissa);
}

void writeDate(CborWriter &writer, qint64 days)
{
    // Checked before the tag is written, so that a refused date leaves no tag without its content
    // in the writer.
    const qint64 wireDay = checkedDays(days);
    writer.appendTag(wire::DateTag);
    writer.appendInteger(wireDay);
}

void writeTime(CborWriter &writer, int msecs)
{
    writer.appendTag(wire::TimeTag);
    writer.appendInteger(msecs);
}

// The local wall time counted as if it were UTC, so that no zone enters the value.
void writeDateTime(CborWriter &writer, qint64 days, int msecs)
{
    // Days before 1970 give negative sums: 1969-12-31 23:00 is -86400000 + 82800000 = -3600000,
    // which the reader rounds down to day -1 again. The range check comes first and also keeps the
    // product well within 64 bits.
    const qint64 wireMsecs = checkedDays(days) * wire::MsecsPerDay + msecs;
    writer.appendTag(wire::DateTimeTag);
    writer.appendInteger(wireMsecs);
}

// The rows come last, so the array is left open for the caller to fill. The reader rejects a row
// whose length differs from the number of fields.
void writeDataPacketHead(CborWriter &writer, const FieldDefs &fields, qsizetype rowCount)
{
    writer.appendTag(wire::DataPacketTag);
    writer.startMap(2);
    writer.appendText(u"fields");
    writer.startArray(fields.size());
    for (const FieldDef &field : fields)
        writeFieldDef(writer, field);
    writer.appendText(u"rows");
    writer.startArray(rowCount);
}

QByteArray encodeValue(const QVariant &value)
{
    CborWriter writer;
    writeValue(writer, value);
    return writer.take();
}

QVariant decodeValue(const QByteArray &cbor)
{
    ValueReader reader(cbor);
    QVariant value = reader.readValue();
    // Input must be exactly one item: bytes left after it make the whole decoding fail.
    reader.finish();
    return value;
}

} // namespace rpc
