/*
 * Turns on TCP keepalive for a socket and sets its probe timing.
 */
#include "platform/rpc/KeepAlive.h"

#include <QAbstractSocket>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace rpc {

namespace {

// A silent peer is given up after about 60 + 6 * 10 = 120 seconds.
constexpr int IdleSecondsBeforeProbes = 60;
constexpr int SecondsBetweenProbes = 10;
constexpr int UnansweredProbes = 6;

void setTcpOption(int descriptor, int option, int value)
{
    ::setsockopt(descriptor, IPPROTO_TCP, option, &value, sizeof value);
}

} // namespace

void enableKeepAlive(QAbstractSocket &socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int descriptor = int(socket.socketDescriptor());
    // Without a native socket the descriptor is -1 and there is nothing to set options on.
    if (descriptor < 0)
        return;
    setTcpOption(descriptor, TCP_KEEPIDLE, IdleSecondsBeforeProbes);
    setTcpOption(descriptor, TCP_KEEPINTVL, SecondsBetweenProbes);
    setTcpOption(descriptor, TCP_KEEPCNT, UnansweredProbes);
}

} // namespace rpc
