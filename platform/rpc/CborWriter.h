#pragma once

#include <QByteArray>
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

    // The bytes written so far; the writer is empty afterwards.
    QByteArray take();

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

    QByteArray m_bytes;  // its size is the capacity; m_size bytes are written
    qsizetype m_size = 0;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

} // namespace rpc
