#include "platform/rpc/FrameCodec.h"

#include "platform/rpc/RpcError.h"

#include <QtEndian>
#include <algorithm>

namespace rpc {

namespace {

constexpr qsizetype LengthSize = 4;

} // namespace

QByteArray frame(const QByteArray &payload)
{
    QByteArray bytes(LengthSize, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), bytes.data());
    bytes.append(payload);
    return bytes;
}

std::optional<QByteArray> FrameReader::next()
{
    if (m_buffer.size() < LengthSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length == 0)
        throw RemoteError(ErrorCategory::Protocol, QStringLiteral("Empty frame"));
    if (length > m_maxFrameSize)
        throw RemoteError(ErrorCategory::Protocol, QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes")
                                                       .arg(length)
                                                       .arg(m_maxFrameSize));
    if (m_buffer.size() - LengthSize < qsizetype(length))
        return std::nullopt;
    QByteArray payload = m_buffer.mid(LengthSize, length);
    m_buffer.remove(0, LengthSize + length);
    return payload;
}

qsizetype FrameReader::missingBytes() const
{
    if (m_buffer.size() < LengthSize)
        return LengthSize - m_buffer.size();
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    return std::max<qsizetype>(0, LengthSize + qsizetype(length) - m_buffer.size());
}

} // namespace rpc
