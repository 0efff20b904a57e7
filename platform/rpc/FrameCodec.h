#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace rpc {

// A frame is a 4-byte big-endian length followed by that many bytes of one CBOR item.
QByteArray frame(const QByteArray &payload);

// Cuts frames out of a byte stream as it arrives.
class FrameReader
{
public:
    static constexpr quint32 DefaultMaxFrameSize = 64u * 1024 * 1024;

    explicit FrameReader(quint32 maxFrameSize = DefaultMaxFrameSize) : m_maxFrameSize(maxFrameSize) {}

    // The limit applies from the next frame whose length is read on.
    void setMaxFrameSize(quint32 bytes) { m_maxFrameSize = bytes; }
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole payload, if one has arrived. Throws RemoteError(Protocol) for a
    // frame of length 0 or above the limit; the stream cannot be read further then.
    std::optional<QByteArray> next();
    bool hasPartialFrame() const { return !m_buffer.isEmpty(); }
    // How many more bytes the frame being read needs; for a reader that takes no
    // more from its stream than that.
    qsizetype missingBytes() const;

private:
    quint32 m_maxFrameSize;
    QByteArray m_buffer;
};

} // namespace rpc
