#pragma once

#include "platform/data/FieldDef.h"

#include <QByteArray>
#include <QVariant>

namespace rpc {

class CborWriter;

// CBOR forms of the values that cross the wire (see PROTOCOL.md): null, bool,
// integers, double, Decimal, text, bytes, QDate, QTime, QDateTime, DataPacket,
// TParams, and lists of these; an EncodedDataPacket is written as it is and
// decodes as a DataPacket. Writing throws RemoteError(Protocol) for a value
// without a wire form; decoding throws it on malformed or unsupported input.
void writeValue(CborWriter &writer, const QVariant &value);

QByteArray encodeValue(const QVariant &value);
QVariant decodeValue(const QByteArray &cbor);

// The same forms from values in raw form, for writers that hold no variants: days
// count from 1970-01-01, times are milliseconds since midnight.
void writeDecimal(CborWriter &writer, qint64 mantissa, int scale);
void writeDate(CborWriter &writer, qint64 days);
void writeTime(CborWriter &writer, int msecs);
void writeDateTime(CborWriter &writer, qint64 days, int msecs);
// A data packet up to its rows: `rowCount` arrays of one value per field must follow.
void writeDataPacketHead(CborWriter &writer, const FieldDefs &fields, qsizetype rowCount);

} // namespace rpc
