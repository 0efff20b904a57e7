#include "platform/rpc/DataPacketEncoder.h"

#include "platform/rpc/ValueCodec.h"
#include "platform/rpc/WireForm.h"

#include <utility>

namespace rpc {

namespace {

static_assert(RowSink::EpochJulianDay == wire::EpochJulianDay, "days are written as the sink receives them");

// The text as QString::fromUtf8 would give it back, byte for byte, so that it can
// be copied without decoding.
bool readsBackUnchanged(QByteArrayView utf8)
{
    return !utf8.startsWith("\xEF\xBB\xBF") && utf8.isValidUtf8();
}

} // namespace

void DataPacketEncoder::begin(const FieldDefs &fields)
{
    m_fields = fields;
}

void DataPacketEncoder::beginRow()
{
    m_rows.startArray(m_fields.size());
}

void DataPacketEncoder::addNull()
{
    m_rows.appendNull();
}

void DataPacketEncoder::addBool(bool value)
{
    m_rows.appendBool(value);
}

void DataPacketEncoder::addInteger(qint64 value)
{
    m_rows.appendInteger(value);
}

void DataPacketEncoder::addDouble(double value)
{
    m_rows.appendDouble(value);
}

void DataPacketEncoder::addDecimal(qint64 mantissa, int scale)
{
    writeDecimal(m_rows, mantissa, scale);
}

void DataPacketEncoder::addText(QByteArrayView utf8)
{
    if (readsBackUnchanged(utf8))
        m_rows.appendUtf8Text(utf8);
    else
        m_rows.appendText(QString::fromUtf8(utf8));
}

void DataPacketEncoder::addBytes(QByteArrayView bytes)
{
    m_rows.appendBytes(bytes);
}

void DataPacketEncoder::addDate(qint64 days)
{
    writeDate(m_rows, days);
}

void DataPacketEncoder::addTime(int msecs)
{
    writeTime(m_rows, msecs);
}

void DataPacketEncoder::addDateTime(qint64 days, int msecs)
{
    writeDateTime(m_rows, days, msecs);
}

void DataPacketEncoder::endRow()
{
    ++m_rowsInPiece;
    if (m_rows.size() < PieceBytes)
        return;
    if (m_sendAhead) {
        m_sendAhead(m_rows.takePieces(), m_rowsInPiece);
        m_rowsSentAhead += m_rowsInPiece;
    } else {
        m_rowPieces.append(m_rows.take());
    }
    m_rowsInPiece = 0;
}

void DataPacketEncoder::end(qsizetype rowCount)
{
    CborWriter packet;
    writeDataPacketHead(packet, m_fields, rowCount - std::exchange(m_rowsSentAhead, 0));
    m_rowsInPiece = 0;
    packet.appendPieces(std::exchange(m_rowPieces, QList<QByteArray>()));
    packet.appendPieces({m_rows.take()});
    m_packet = EncodedDataPacket{packet.takePieces(), rowCount};
}

EncodedDataPacket DataPacketEncoder::take()
{
    m_fields.clear();
    return std::exchange(m_packet, EncodedDataPacket());
}

} // namespace rpc
