#pragma once

class QAbstractSocket;

namespace rpc {

// Switches TCP keepalive on for a connected socket, with probes that find a
// vanished peer within a few minutes rather than the system's two hours.
void enableKeepAlive(QAbstractSocket &socket);

} // namespace rpc
