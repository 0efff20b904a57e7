#pragma once

#include <QtGlobal>
#include <chrono>

namespace rpc {

// What a server allows its connections, so that no client, logged in or not,
// can take more than its share of memory, threads or time.
struct ConnectionLimits
{
    // Frames up to this size once the session is logged in.
    quint32 maxFrameSize = 64u * 1024 * 1024;
    // Before the login only the small calls that lead to it are expected.
    quint32 maxFrameSizeBeforeLogin = 64u * 1024;
    // Connections served at once; one more is refused with an error answer.
    int maxConnections = 1000;
    // Connections served at once from one address, so that one client cannot
    // hold every place; below maxConnections.
    int maxConnectionsPerAddress = 100;
    // A session not logged in that completes no request for this long is closed,
    // and so is any connection whose handshake or frame stops arriving for this long.
    std::chrono::milliseconds idleTimeout{30000};
    // A logged-in session whose client sends nothing, not even its keep-alive,
    // for longer than deadClientTimeout is closed; it is looked for every
    // deadClientCheckInterval. Off when the time-out is zero.
    std::chrono::milliseconds deadClientTimeout{60000};
    std::chrono::milliseconds deadClientCheckInterval{600000};
    // No further request of a connection is read while more than this many
    // bytes of its answers wait to be sent.
    qint64 maxUnsentAnswerBytes = 8 * 1024 * 1024;
    // What all connections together may hold for the requests they read and
    // decode: each takes twice its frame's size until it is answered.
    qint64 requestMemoryBudget = 512 * 1024 * 1024;
    // Values a request may carry outside data packets, whatever its size.
    quint64 maxValuesOutsidePackets = 65536;
};

} // namespace rpc
