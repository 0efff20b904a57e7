/*
 * Reads CBOR items one after another from a byte buffer and throws a RemoteError of the Protocol
 * category on malformed input. The head of the current item is parsed once and kept, and the
 * reading methods then use it and move on. Containers are entered and left explicitly: the current
 * one tracks its remaining items, while the outer ones wait on a stack. Many methods expect the
 * caller to have checked type() first, since the assertions that call it are not evaluated in
 * release builds.
 */
#include "platform/rpc/CborReader.h"

#include "platform/rpc/RpcError.h"

#include <QtEndian>
#include <bit>
#include <cmath>
#include <limits>

namespace rpc {

namespace {

constexpr quint8 SimpleMajorType = 7;
constexpr quint8 FirstSizedInfo = 24;  // 24 to 27: the argument follows in 1, 2, 4 or 8 bytes
constexpr quint8 HalfFloatInfo = 25;
constexpr quint8 SingleFloatInfo = 26;
constexpr quint8 DoubleFloatInfo = 27;
constexpr quint8 IndefiniteInfo = 31;
constexpr quint8 TwoByteSimpleValueByte = 0xf8;
// Simple values below this one have the one-byte form only.
constexpr quint64 FirstTwoByteSimpleValue = 32;

// The caller has already checked that count bytes are there. The cast to quint8 keeps a byte such
// as 0xff from being widened as a negative char.
quint64 readBigEndian(const char *bytes, qsizetype count)
{
    switch (count) {
    case 1: return quint8(*bytes);
    case 2: return qFromBigEndian<quint16>(bytes);
    case 4: return qFromBigEndian<quint32>(bytes);
    }
    return qFromBigEndian<quint64>(bytes);
}

// For 0x3c00 the exponent is 15 and the fraction 0, so the result is 1024 * 2^(15 - 25) = 1.
// Exponent 0 has no implied leading bit: 0x0001 gives 2^-24.
double halfFloatToDouble(quint16 bits)
{
    const int exponent = (bits >> 10) & 0x1f;
    const int fraction = bits & 0x3ff;
    double magnitude = 0;
    if (exponent == 0)
        magnitude = std::ldexp(fraction, -24);
    else if (exponent == 0x1f)
        magnitude = fraction == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    else
        magnitude = std::ldexp(fraction + 0x400, exponent - 25);
    return bits & 0x8000 ? -magnitude : magnitude;
}

} // namespace

CborReader::CborReader(const QByteArray &bytes)
    : m_bytes(bytes), m_begin(m_bytes.constData()), m_pos(m_begin), m_end(m_begin + m_bytes.size())
{
}

// Starts in the middle of a buffer and treats the next `items` items as a container of known
// length. The offset must be the start of an item.
CborReader::CborReader(const QByteArray &bytes, qsizetype offset, quint64 items)
    : CborReader(bytes)
{
    Q_ASSERT(offset >= 0 && offset <= m_bytes.size());
    m_pos = m_begin + offset;
    m_container = Container{items, false};
}

void CborReader::failMalformed(const QString &reason) const
{
    throw RemoteError(ErrorCategory::Protocol,
                      QStringLiteral("Malformed CBOR: %1 (at byte %2)").arg(reason).arg(offset()));
}

void CborReader::failTooManyItems() const
{
    throw RemoteError(ErrorCategory::Protocol,
                      QStringLiteral("More items than a frame of %1 bytes may carry").arg(m_bytes.size()));
}

void CborReader::readHead()
{
    m_isHeadRead = true;
    // The end of a container costs nothing from the allowance, so a message with exactly the
    // allowed number of items still reads to its end.
    if (atContainerEnd()) {
        m_type = None;
        return;
    }
    // Every item costs far more memory decoded than on the wire.
    if (m_itemsAllowed-- == 0)
        failTooManyItems();
    parseHead();
}

// Parses the head at m_pos without moving, and sets the fields only once all checks have passed.
// The bytes 0x59 0x01 0x00 give major type 2 and info 25, so two more bytes follow: the argument
// is 256 and the head size 3.
void CborReader::parseHead()
{
    if (atEnd())
        failMalformed(QStringLiteral("unexpected end of input"));
    const quint8 initial = quint8(*m_pos);
    const quint8 majorType = initial >> 5;
    const quint8 info = initial & 0x1f;
    quint64 argument = info;
    qsizetype size = 1;
    if (info >= FirstSizedInfo && info <= DoubleFloatInfo) {
        const qsizetype count = qsizetype(1) << (info - FirstSizedInfo);
        if (m_end - m_pos - 1 < count)
            failMalformed(QStringLiteral("unexpected end of input"));
        argument = readBigEndian(m_pos + 1, count);
        size += count;
    } else if (info > DoubleFloatInfo && info != IndefiniteInfo) {
        failMalformed(QStringLiteral("reserved length form %1").arg(info));
    } else if (initial == BreakByte) {
        // A break that properly ends a chunked string is recognised by readString before it gets
        // here.
        failMalformed(QStringLiteral("a break where an item belongs"));
    } else if (info == IndefiniteInfo && (majorType < ByteString || majorType == Tag)) {
        failMalformed(QStringLiteral("an integer or tag of indefinite length"));
    }
    if (initial == TwoByteSimpleValueByte && argument < FirstTwoByteSimpleValue)
        failMalformed(QStringLiteral("simple value %1 in the two-byte form").arg(argument));
    const bool isFloat = majorType == SimpleMajorType && info >= HalfFloatInfo && info <= DoubleFloatInfo;
    m_type = isFloat ? Float : Type(majorType);
    m_info = info;
    m_argument = argument;
    m_headSize = size;
}

bool CborReader::isIndefinite() const
{
    return m_info == IndefiniteInfo;
}

double CborReader::toDouble()
{
    Q_ASSERT(type() == Float);
    switch (m_info) {
    case HalfFloatInfo: return halfFloatToDouble(quint16(m_argument));
    case SingleFloatInfo: return double(std::bit_cast<float>(quint32(m_argument)));
    }
    return std::bit_cast<double>(m_argument);
}

bool CborReader::isLengthKnown()
{
    // Called for its effect: it makes sure that m_info belongs to the current item.
    type();
    return !isIndefinite();
}

void CborReader::enterContainer()
{
    Q_ASSERT(type() == Array || type() == Map);
    Container entered{std::numeric_limits<quint64>::max(), isIndefinite()};
    if (!entered.isIndefinite) {
        // Every item takes a byte at least, so no longer container can be whole.
        const quint64 bytesLeft = quint64(m_end - m_pos - m_headSize);
        // Dividing the bytes left, rather than doubling the argument, avoids overflow: 2^63 map
        // entries would double to 0. A map of 3 entries with 5 bytes left fails, as 3 > 5 / 2;
        // with 6 left it passes and has 6 items.
        const quint64 itemsPerEntry = m_type == Map ? 2 : 1;
        if (m_argument > bytesLeft / itemsPerEntry)
            failMalformed(QStringLiteral("a container of %1 entries with only %2 bytes left")
                          .arg(m_argument)
                          .arg(bytesLeft));
        entered.itemsLeft = m_argument * itemsPerEntry;
    }
    stepOver(m_headSize);
    // Must come before the switch below, so that the container counts as one item of the outer
    // one.
    countItem();
    m_outerContainers.append(m_container);
    m_container = entered;
}

void CborReader::leaveContainer()
{
    Q_ASSERT(type() == None && !m_outerContainers.isEmpty());
    // An indefinite container ends with a break byte, which still has to be stepped over.
    if (m_container.isIndefinite)
        stepOver(1);
    m_container = m_outerContainers.last();
    m_outerContainers.removeLast();
    // The kept head is the None that ended the inner container; the outer one must read its own.
    m_isHeadRead = false;
}

void CborReader::skip(int maxDepth)
{
    switch (type()) {
    case Array:
    case Map:
        // A maxDepth of 1 admits [1, 2] but not [[1]], and 0 admits no container at all.
        if (maxDepth <= 0)
            failMalformed(QStringLiteral("nesting too deep"));
        enterContainer();
        while (hasNext())
            skip(maxDepth - 1);
        leaveContainer();
        return;
    case ByteString:
    case TextString:
        // Lengths and chunk types are still checked, but the text is not decoded, so invalid UTF-8
        // goes unnoticed here.
        readString(m_type, [](const char *, qsizetype) {});
        return;
    case Tag:
        next();
        skip(maxDepth);
        return;
    case None:
        failMalformed(QStringLiteral("an item is missing"));
    default:
        next();
        return;
    }
}

// Jumps over items whose extent the caller already knows; the offset counts from the start of the
// buffer and must be where the next item begins. An indefinite container has no real count to
// reduce, hence the assertion.
void CborReader::skipTo(qsizetype offset, quint64 items)
{
    Q_ASSERT(!m_container.isIndefinite && items <= m_container.itemsLeft);
    m_pos = m_begin + offset;
    m_container.itemsLeft -= items;
    m_isHeadRead = false;
}

// Keys and values of a map count separately, so two untouched entries give 4.
std::optional<quint64> CborReader::itemsLeft() const
{
    if (m_container.isIndefinite)
        return std::nullopt;
    return m_container.itemsLeft;
}

QString CborReader::readText()
{
    Q_ASSERT(type() == TextString);
    QString text;
    readString(TextString, [&](const char *utf8, qsizetype size) { appendUtf8(text, utf8, size); });
    return text;
}

std::optional<QByteArrayView> CborReader::wholeTextBytes()
{
    // type() must come first, as it reads the head the other conditions look at. A text that runs
    // past the buffer gives nullopt here instead of an error. The view points into the buffer, and
    // the reader stays on the item.
    if (type() != TextString || isIndefinite() || m_argument > quint64(m_end - m_pos - m_headSize))
        return std::nullopt;
    return QByteArrayView(m_pos + m_headSize, qsizetype(m_argument));
}

QByteArray CborReader::readBytes()
{
    Q_ASSERT(type() == ByteString);
    QByteArray bytes;
    readString(ByteString, [&](const char *data, qsizetype size) { bytes.append(data, size); });
    return bytes;
}

const char *CborReader::takeBytes(quint64 size)
{
    // Compared as unsigned 64-bit before the conversion to qsizetype, so a huge length can't turn
    // negative and pass.
    if (size > quint64(m_end - m_pos))
        failMalformed(QStringLiteral("unexpected end of input"));
    const char *bytes = m_pos;
    stepOver(qsizetype(size));
    return bytes;
}

// Gives `append` the bytes of each chunk of the current string.
template <typename Append>
void CborReader::readString(Type chunkType, Append append)
{
    // Kept in locals because parseHead overwrites the head fields for each chunk. The string
    // counts as one item, however many chunks it has.
    const bool isChunked = isIndefinite();
    const quint64 length = m_argument;
    stepOver(m_headSize);
    countItem();
    if (!isChunked) {
        append(takeBytes(length), qsizetype(length));
        return;
    }
    // At the end of input the loop is entered without reading *m_pos, and parseHead then reports
    // the truncation.
    while (atEnd() || quint8(*m_pos) != BreakByte) {
        parseHead();
        if (m_type != chunkType || isIndefinite())
            failMalformed(QStringLiteral("a chunk of an indefinite string that is not a definite string of its kind"));
        const quint64 chunkLength = m_argument;
        stepOver(m_headSize);
        append(takeBytes(chunkLength), qsizetype(chunkLength));
    }
    stepOver(1);
}

void CborReader::appendUtf8(QString &text, const char *utf8, qsizetype size)
{
    // UTF-8 never gives more UTF-16 units than it has bytes; a text of one chunk gets
    // exactly that room.
    const qsizetype start = text.size();
    if (start == 0)
        text = QString(size, Qt::Uninitialized);
    else
        text.resize(start + size);
    const QChar *end = m_utf8.appendToBuffer(text.data() + start, QByteArrayView(utf8, size));
    if (m_utf8.hasError())
        failMalformed(QStringLiteral("invalid UTF-8 in a text"));
    // Cuts off the room not used: "é" has two bytes but gives one UTF-16 unit.
    text.truncate(end - text.constData());
}

} // namespace rpc
