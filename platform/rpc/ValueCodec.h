#pragma once

#include <QByteArray>
#include <QVariant>

namespace rpc {

class CborWriter;

// CBOR forms of the values that cross the wire (see PROTOCOL.md): null, bool,
// integers, double, Decimal, text, bytes, QDate, QTime, QDateTime, DataPacket,
// TParams, and lists of these. Writing throws RemoteError(Protocol) for a value
// without a wire form; decoding throws it on malformed or unsupported input.
void writeValue(CborWriter &writer, const QVariant &value);

QByteArray encodeValue(const QVariant &value);
QVariant decodeValue(const QByteArray &cbor);

} // namespace rpc
