/*
 * Checks how payloads are wrapped in length-prefixed frames and cut out of a byte stream again.
 * Bytes go in through append() in pieces of whatever size, and next() hands out one finished
 * payload per call, or nothing while a frame is incomplete. A forbidden length makes next() throw.
 */
#include "WireBytes.h"

#include "platform/rpc/FrameCodec.h"
#include "platform/rpc/RpcError.h"

#include <gtest/gtest.h>

using namespace rpc;

namespace {

TEST(Frame, IsABigEndianLengthFollowedByThePayload)
{
    // The literal is split because a, b and c are hex digits and would be read as part of \x03.
    // The size 7 is given because of the zero bytes.
    EXPECT_EQ(frame(QByteArray("abc")), QByteArray("\0\0\0\x03" "abc", 7));
    // 300 is 0x012c, hence the last two bytes 01 2c.
    EXPECT_EQ(frame(QByteArray(300, 'x')).left(4), QByteArray("\0\0\x01\x2c", 4));
}

TEST(FrameReader, WaitsForAFrameArrivingOneByteAtATime)
{
    const QByteArray first(1000, 'a');
    const QByteArray second("\x01\x00\x02", 3);
    const QByteArray stream = frame(first) + frame(second);
    FrameReader reader;
    QList<QByteArray> payloads;
    for (const char byte : stream) {
        reader.append(QByteArray(1, byte));
        // One byte can complete at most one frame, so a single next() per byte is enough.
        if (std::optional<QByteArray> payload = reader.next())
            payloads.append(*payload);
    }
    EXPECT_EQ(payloads, (QList<QByteArray>{first, second}));
    EXPECT_FALSE(reader.hasPartialFrame());
}

TEST(FrameReader, CutsSeveralFramesOutOfOneAppend)
{
    FrameReader reader;
    // The two trailing zeros are half of a length prefix: no frame yet, but a partial one.
    reader.append(frame("one") + frame("two") + frame("three") + QByteArray("\0\0", 2));
    EXPECT_EQ(reader.next(), QByteArray("one"));
    EXPECT_EQ(reader.next(), QByteArray("two"));
    EXPECT_EQ(reader.next(), QByteArray("three"));
    EXPECT_EQ(reader.next(), std::nullopt);
    EXPECT_TRUE(reader.hasPartialFrame());
}

TEST(FrameReader, RefusesAZeroLengthFrame)
{
    FrameReader reader;
    reader.append(lengthPrefix(0) + frame("next"));
    EXPECT_THROW(reader.next(), RemoteError);
}

TEST(FrameReader, AcceptsAFrameAtTheLimit)
{
    // The limit is inclusive and counts the payload without its four prefix bytes.
    FrameReader reader(16);
    reader.append(frame(QByteArray(16, 'x')));
    EXPECT_EQ(reader.next(), QByteArray(16, 'x'));
}

TEST(FrameReader, RefusesAFrameOverTheLimitAsSoonAsItsLengthArrives)
{
    FrameReader reader(16);
    // No payload follows, so a reader that waited for it would reach FAIL.
    reader.append(lengthPrefix(17));
    try {
        reader.next();
        FAIL() << "no error";
    } catch (const RemoteError &error) {
        EXPECT_EQ(error.category(), ErrorCategory::Protocol);
        EXPECT_TRUE(error.message().contains(QLatin1StringView("17"))) << qPrintable(error.message());
    }
}

TEST(FrameReader, RefusesTheLargestLengthByDefault)
{
    FrameReader reader;
    reader.append(lengthPrefix(FrameReader::DefaultMaxFrameSize + 1));
    EXPECT_THROW(reader.next(), RemoteError);
}

} // namespace
