#pragma once

#include <QByteArray>
#include <QList>
#include <QStringEncoder>
#include <QStringView>

namespace rpc {

// Writes CBOR items with definite lengths straight into a growing byte array. Large
// data packets are written item by item, and QCborStreamWriter would pass every
// item through a QIODevice.
class CborWriter
{
public:
    void appendNull();
    void appendBool(bool value);
    void appendInteger(qint64 value);
    void appendUnsigned(quint64 value);
    void appendDouble(double value);
    void appendText(QStringView text);
    // Text already in UTF-8, which the caller has checked.
    void appendUtf8Text(QByteArrayView utf8);
    void appendBytes(QByteArrayView bytes);
    void appendTag(quint64 tag);
    void startArray(qsizetype length);
    void startMap(qsizetype length);
    // Items encoded elsewhere, copied as they are.
    void appendEncoded(QByteArrayView cbor);
    // Items encoded elsewhere, kept as they are without a copy: what was
    // written before them becomes a piece of its own.
    void appendPieces(const QList<QByteArray> &pieces);

    // The bytes written since the last piece was closed.
    qsizetype size() const { return m_size; }
    // The bytes written so far, joined; the writer is empty afterwards.
    QByteArray take();
    // The bytes written so far as the pieces they were written in; the
    // writer is empty afterwards.
    QList<QByteArray> takePieces();

private:
    enum MajorType : quint8 {
        UnsignedType = 0,
        NegativeType = 1,
        ByteStringType = 2,
        TextStringType = 3,
        ArrayType = 4,
        MapType = 5,
        TagType = 6,
    };

    char *reserve(qsizetype count);
    void appendHead(MajorType type, quint64 argument);
    void appendByte(quint8 byte);
    void appendRaw(QByteArrayView bytes);

    void closePiece();

    QList<QByteArray> m_pieces;  // written before m_bytes
    QByteArray m_bytes;  // its size is the capacity; m_size bytes are written
    qsizetype m_size = 0;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

} // namespace rpc
