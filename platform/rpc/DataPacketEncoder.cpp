/*
 * Turns rows of cells, received through RowSink calls, into CBOR bytes collected in m_rows and cut
 * off as pieces at row ends. The calls run begin(), then beginRow(), the cells and endRow() for
 * each row, then end() and take(). A finished piece goes to the sender if one is set, otherwise it
 * waits in m_rowPieces until take() puts the head before it.
 */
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
    // QString::fromUtf8 drops a leading byte order mark and replaces invalid sequences, so such
    // texts must take the decoding path in addText().
    return !utf8.startsWith("\xEF\xBB\xBF") && utf8.isValidUtf8();
}

} // namespace

void DataPacketEncoder::begin(const FieldDefs &fields)
{
    m_fields = fields;
}

void DataPacketEncoder::beginRow()
{
    // The array announces one cell per field, so begin() must have come first and exactly that
    // many cells must follow.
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
    // The size is looked at only after a whole row, so a piece may exceed PieceBytes by part of
    // its last row but never splits one.
    if (m_rows.size() >= PieceBytes)
        closePiece();
}

void DataPacketEncoder::closePiece()
{
    if (m_rowsInPiece > 0)
        passOn({m_rows.take(), std::exchange(m_rowsInPiece, 0)});
}

void DataPacketEncoder::passOn(RowPiece piece)
{
    if (m_sendAhead) {
        m_sendAhead({piece.bytes}, piece.rowCount);
        m_rowsSentAhead += piece.rowCount;
    } else {
        m_rowPieces.append(std::move(piece));
    }
}

// The last rows go with the packet, never ahead of it.
void DataPacketEncoder::end(qsizetype rowCount)
{
    if (m_rowsInPiece > 0)
        m_rowPieces.append({m_rows.take(), std::exchange(m_rowsInPiece, 0)});
    m_rowCount = rowCount;
}

void DataPacketEncoder::appendRowsOf(DataPacketEncoder &part)
{
    // Does nothing after end(), which has already emptied m_rows.
    closePiece();
    // The last rows end() kept for the packet go ahead of the part's.
    if (m_sendAhead) {
        for (RowPiece &piece : std::exchange(m_rowPieces, {}))
            passOn(std::move(piece));
    }
    for (RowPiece &piece : std::exchange(part.m_rowPieces, {}))
        passOn(std::move(piece));
    part.m_fields.clear();
}

EncodedDataPacket DataPacketEncoder::take()
{
    CborWriter packet;
    // The head counts only the rows that travel in the packet: with 2500 rows counted by end() and
    // 2000 sent ahead it says 500, while the returned rowCount stays 2500.
    writeDataPacketHead(packet, m_fields, m_rowCount - std::exchange(m_rowsSentAhead, 0));
    QList<QByteArray> rows;
    rows.reserve(m_rowPieces.size());
    for (RowPiece &piece : std::exchange(m_rowPieces, {}))
        rows.append(std::move(piece.bytes));
    packet.appendPieces(rows);
    m_fields.clear();
    return EncodedDataPacket{packet.takePieces(), std::exchange(m_rowCount, 0)};
}

} // namespace rpc
