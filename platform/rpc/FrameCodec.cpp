/*
 * Puts a length before outgoing payloads and cuts incoming bytes back into payloads. A caller
 * feeds FrameReader through append() and calls next() until it returns nothing. Bytes not yet
 * handed out stay in m_buffer, which starts with a frame's length because next() takes whole
 * frames off its front.
 */
#include "platform/rpc/FrameCodec.h"

#include "platform/rpc/RpcError.h"

#include <QtEndian>
#include <algorithm>
#include <utility>

namespace rpc {

namespace {

constexpr qsizetype LengthSize = 4;

} // namespace

QByteArray frame(const QByteArray &payload)
{
    return frameLength(payload.size()) + payload;
}

QByteArray frameLength(qsizetype payloadSize)
{
    QByteArray bytes(LengthSize, Qt::Uninitialized);
    qToBigEndian(quint32(payloadSize), bytes.data());
    return bytes;
}

void FrameReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    // A length above the limit reserves nothing; next() throws for it.
    const std::optional<quint32> length = announcedLength();
    if (length && *length <= m_maxFrameSize)
        m_buffer.reserve(LengthSize + qsizetype(*length));
}

std::optional<quint32> FrameReader::announcedLength() const
{
    if (m_buffer.size() < LengthSize)
        return std::nullopt;
    return qFromBigEndian<quint32>(m_buffer.constData());
}

std::optional<QByteArray> FrameReader::next()
{
    const std::optional<quint32> announced = announcedLength();
    if (!announced)
        return std::nullopt;
    const quint32 length = *announced;
    // A refused frame stays in the buffer, so another call under the same limit throws again.
    if (length == 0)
        throw RemoteError(ErrorCategory::Protocol, QStringLiteral("Empty frame"));
    if (length > m_maxFrameSize)
        throw RemoteError(ErrorCategory::Protocol, QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes")
                                                       .arg(length)
                                                       .arg(m_maxFrameSize));
    if (m_buffer.size() - LengthSize < qsizetype(length))
        return std::nullopt;
    if (m_buffer.size() == LengthSize + qsizetype(length)) {
        // The one frame held is handed over, not copied.
        QByteArray payload = std::exchange(m_buffer, QByteArray());
        payload.remove(0, LengthSize);
        return payload;
    }
    // Bytes of later frames follow, so this payload is copied out and the rest moves to the front.
    QByteArray payload = m_buffer.mid(LengthSize, length);
    m_buffer.remove(0, LengthSize + length);
    return payload;
}

qsizetype FrameReader::missingBytes() const
{
    if (m_buffer.size() < LengthSize)
        return LengthSize - m_buffer.size();
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // With a length of 10 and 6 bytes held, 4 + 10 - 6 = 8 are missing; the result is 0 when more
    // than one frame is held.
    return std::max<qsizetype>(0, LengthSize + qsizetype(length) - m_buffer.size());
}

} // namespace rpc
