#pragma once

#include <QByteArray>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QVariant>

namespace rpc {

// CBOR forms of the values that cross the wire (see PROTOCOL.md): null, bool,
// integers, double, Decimal, text, bytes, QDate, QTime, QDateTime, DataPacket,
// TParams, and lists of these.
void writeValue(QCborStreamWriter &writer, const QVariant &value);
// Throws rpc::RemoteError(Protocol) on malformed or unsupported input.
QVariant readValue(QCborStreamReader &reader);

QByteArray encodeValue(const QVariant &value);
QVariant decodeValue(const QByteArray &cbor);

} // namespace rpc
