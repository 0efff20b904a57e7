/*
 * Encodes CBOR items into a byte array that is kept larger than what has been written. An append
 * method asks reserve() for room at the write position, fills it and then advances m_size, so the
 * unused tail of the buffer is overwritten by the next item. Foreign pieces close the current
 * buffer and line up behind it, which keeps the output in call order. Taking the result trims the
 * spare capacity and leaves the writer ready for new items.
 */
#include "platform/rpc/CborWriter.h"

#include <QByteArrayList>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace rpc {

namespace {

// Each byte is a complete head of major type 7: 0xf4 is 7 << 5 | 20.
constexpr quint8 FalseByte = 0xf4;
constexpr quint8 TrueByte = 0xf5;
constexpr quint8 NullByte = 0xf6;
constexpr quint8 DoubleByte = 0xfb;
// Up to here the argument sits in the low five bits of the first byte; 24 to 27 there announce 1,
// 2, 4 or 8 argument bytes after it.
constexpr quint64 LargestInlineArgument = 23;
constexpr qsizetype LargestHeadSize = 9;
constexpr qsizetype FirstCapacity = 256;
// A UTF-16 unit never takes more than three bytes of UTF-8.
constexpr qsizetype MaxUtf8PerUtf16 = 3;

qsizetype headSize(quint64 argument)
{
    if (argument <= LargestInlineArgument)
        return 1;
    if (argument <= 0xff)
        return 2;
    if (argument <= 0xffff)
        return 3;
    if (argument <= 0xffffffff)
        return 5;
    return 9;
}

// Writes the head of an item at `out` in the shortest form; returns its size.
qsizetype writeHead(char *out, quint8 type, quint64 argument)
{
    // A text of 500 bytes has type 3, so its head is 0x60 | 25 = 0x79, followed by 0x01 0xf4.
    const quint8 typeBits = quint8(type << 5);
    const qsizetype size = headSize(argument);
    switch (size) {
    case 1:
        out[0] = char(typeBits | argument);
        break;
    case 2:
        out[0] = char(typeBits | 24);
        out[1] = char(argument);
        break;
    case 3:
        out[0] = char(typeBits | 25);
        qToBigEndian(quint16(argument), out + 1);
        break;
    case 5:
        out[0] = char(typeBits | 26);
        qToBigEndian(quint32(argument), out + 1);
        break;
    default:
        out[0] = char(typeBits | 27);
        qToBigEndian(argument, out + 1);
        break;
    }
    return size;
}

} // namespace

// Does not advance m_size, and the pointer holds only until the next call, which may reallocate.
// Doubling keeps the copying down: with 250 of 256 bytes used, a request for 9 grows the buffer to
// 512.
char *CborWriter::reserve(qsizetype count)
{
    const qsizetype needed = m_size + count;
    if (needed > m_bytes.size())
        m_bytes.resize(std::max({needed, 2 * m_bytes.size(), FirstCapacity}));
    return m_bytes.data() + m_size;
}

void CborWriter::appendHead(MajorType type, quint64 argument)
{
    // Room for the longest head is reserved, but m_size grows only by the bytes used.
    m_size += writeHead(reserve(LargestHeadSize), type, argument);
}

void CborWriter::appendByte(quint8 byte)
{
    *reserve(1) = char(byte);
    ++m_size;
}

void CborWriter::appendNull()
{
    appendByte(NullByte);
}

void CborWriter::appendBool(bool value)
{
    appendByte(value ? TrueByte : FalseByte);
}

// For example, -500 is written as type 1 with argument 499: 0x39 0x01 0xf3.
void CborWriter::appendInteger(qint64 value)
{
    // A negative integer carries -1 - value, which cannot overflow.
    if (value < 0)
        appendHead(NegativeType, quint64(-1 - value));
    else
        appendHead(UnsignedType, quint64(value));
}

void CborWriter::appendUnsigned(quint64 value)
{
    appendHead(UnsignedType, value);
}

void CborWriter::appendDouble(double value)
{
    // One head byte and the eight bytes of the double, which is never shortened to a smaller
    // float.
    char *out = reserve(9);
    out[0] = char(DoubleByte);
    qToBigEndian(std::bit_cast<quint64>(value), out + 1);
    m_size += 9;
}

void CborWriter::appendText(QStringView text)
{
    // The length comes before the text and is known only after encoding it: the head
    // is sized for the longest possible UTF-8 and the text moved when it came out
    // short enough for a smaller head.
    const qsizetype longest = text.size() * MaxUtf8PerUtf16;
    const qsizetype reservedHead = headSize(quint64(longest));
    char *const out = reserve(reservedHead + longest);
    const qsizetype length = m_utf8.appendToBuffer(out + reservedHead, text) - (out + reservedHead);
    const qsizetype head = headSize(quint64(length));
    // Eight ASCII characters may need 24 bytes, so two head bytes are reserved; they take 8, the
    // head shrinks to one byte and the text moves down by one. The ranges overlap, hence memmove.
    if (head != reservedHead)
        std::memmove(out + head, out + reservedHead, size_t(length));
    writeHead(out, TextStringType, quint64(length));
    m_size += head + length;
}

void CborWriter::appendUtf8Text(QByteArrayView utf8)
{
    appendHead(TextStringType, quint64(utf8.size()));
    appendRaw(utf8);
}

void CborWriter::appendBytes(QByteArrayView bytes)
{
    appendHead(ByteStringType, quint64(bytes.size()));
    appendRaw(bytes);
}

void CborWriter::appendEncoded(QByteArrayView cbor)
{
    appendRaw(cbor);
}

void CborWriter::appendRaw(QByteArrayView bytes)
{
    // An empty view may have a null pointer, which memcpy must not get even for zero bytes.
    if (!bytes.isEmpty()) {
        std::memcpy(reserve(bytes.size()), bytes.data(), size_t(bytes.size()));
        m_size += bytes.size();
    }
}

void CborWriter::appendTag(quint64 tag)
{
    appendHead(TagType, tag);
}

// Writes the head only: the caller must append exactly `length` items after it, as nothing here
// counts them.
void CborWriter::startArray(qsizetype length)
{
    appendHead(ArrayType, quint64(length));
}

// `length` counts pairs, so twice as many items must follow, each key before its value.
void CborWriter::startMap(qsizetype length)
{
    appendHead(MapType, quint64(length));
}

void CborWriter::appendPieces(const QList<QByteArray> &pieces)
{
    // What is already in the buffer must enter the list first, or it would end up behind the new
    // pieces.
    closePiece();
    for (const QByteArray &piece : pieces) {
        if (!piece.isEmpty())
            m_pieces.append(piece);
    }
}

void CborWriter::closePiece()
{
    if (m_size == 0)
        return;
    // The size is still the capacity here; without the trim, unwritten bytes would become part of
    // the piece.
    m_bytes.resize(m_size);
    m_size = 0;
    m_pieces.append(std::exchange(m_bytes, QByteArray()));
}

QByteArray CborWriter::take()
{
    // With no closed pieces the buffer itself is handed over, which saves the copy made by join().
    if (m_pieces.isEmpty()) {
        m_bytes.resize(m_size);
        m_size = 0;
        return std::exchange(m_bytes, QByteArray());
    }
    return takePieces().join();
}

QList<QByteArray> CborWriter::takePieces()
{
    closePiece();
    return std::exchange(m_pieces, QList<QByteArray>());
}

} // namespace rpc
