#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace rpc {

// A frame is a 4-byte big-endian length followed by that many bytes of one CBOR item.
QByteArray frame(const QByteArray &payload);
// The length that goes before a payload of `payloadSize` bytes.
QByteArray frameLength(qsizetype payloadSize);

// Cuts frames out of a byte stream as it arrives.
class FrameReader
{
public:
    static constexpr quint32 DefaultMaxFrameSize = 64u * 1024 * 1024;

    explicit FrameReader(quint32 maxFrameSize = DefaultMaxFrameSize) : m_maxFrameSize(maxFrameSize) {}

    // The limit applies from the next frame whose length is read on.
    void setMaxFrameSize(quint32 bytes) { m_maxFrameSize = bytes; }
    // Room for a frame within the limit is made once, when its length is known.
    void append(const QByteArray &bytes);
    // The next whole payload, if one has arrived. Throws RemoteError(Protocol) for a
    // frame of length 0 or above the limit; the stream cannot be read further then.
    std::optional<QByteArray> next();
    bool hasPartialFrame() const { return !m_buffer.isEmpty(); }
    // The length the frame being read announces, once its length has come.
    std::optional<quint32> announcedLength() const;
    // How many more bytes the frame being read needs; for a reader that takes no
    // more from its stream than that.
    qsizetype missingBytes() const;

private:
    quint32 m_maxFrameSize;
    QByteArray m_buffer;
};

} // namespace rpc
