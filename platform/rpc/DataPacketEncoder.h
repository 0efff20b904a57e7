#pragma once

#include "platform/data/RowSink.h"
#include "platform/rpc/CborWriter.h"
#include "platform/rpc/EncodedDataPacket.h"
#include "platform/rpc/Message.h"

namespace rpc {

// Writes the cells it receives straight into the wire form of a data packet, the
// same bytes that encoding a DataPacket of those values gives, in pieces of
// whole rows of about PieceBytes each.
class DataPacketEncoder final : public RowSink
{
public:
    static constexpr qsizetype PieceBytes = 1024 * 1024;

    void begin(const FieldDefs &fields) override;
    void beginRow() override;
    void addNull() override;
    void addBool(bool value) override;
    void addInteger(qint64 value) override;
    void addDouble(double value) override;
    void addDecimal(qint64 mantissa, int scale) override;
    void addText(QByteArrayView utf8) override;
    void addBytes(QByteArrayView bytes) override;
    void addDate(qint64 days) override;
    void addTime(int msecs) override;
    void addDateTime(qint64 days, int msecs) override;
    void endRow() override;
    void end(qsizetype rowCount) override;

    // The packet finished by end(); the encoder is empty afterwards.
    EncodedDataPacket take();
    // Puts the rows `part` encoded (of the same fields, ended there) after
    // the rows written here, before or after end(), sent ahead when rows
    // are: a list read in parts side by side goes out as one packet. end()
    // then takes the count of all.
    void appendRowsOf(DataPacketEncoder &part);
    // The fields begin() was given and the rows end() counted.
    const FieldDefs &fields() const { return m_fields; }
    qsizetype rowCount() const { return m_rowCount; }
    // Each piece of rows goes to `send` once it is full, ahead of the packet,
    // which then holds only the rows after them; its row count stays that of
    // every row.
    void sendRowsAhead(RowsAheadSender send) { m_sendAhead = std::move(send); }

private:
    FieldDefs m_fields;
    // The head of a packet holds the row count, known only at the end: rows are
    // written apart and put behind the head then.
    struct RowPiece
    {
        QByteArray bytes;
        qsizetype rowCount = 0;
    };

    void closePiece();
    void passOn(RowPiece piece);

    CborWriter m_rows;
    QList<RowPiece> m_rowPieces;  // the rows before those of m_rows
    qsizetype m_rowCount = 0;
    RowsAheadSender m_sendAhead;
    qsizetype m_rowsInPiece = 0;
    qsizetype m_rowsSentAhead = 0;
};

} // namespace rpc
