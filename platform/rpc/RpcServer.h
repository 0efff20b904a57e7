#pragma once

#include "platform/rpc/Message.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>

namespace rpc {

struct PeerInfo
{
    QString address;  // as the socket sees it, never as the client claims
    quint16 port = 0;
};

// The object that answers the requests of one connection. It is created, used and
// destroyed on that connection's own thread.
class Service
{
public:
    virtual ~Service() = default;
    virtual Answer handle(const Request &request) = 0;
};

using ServiceFactory = std::function<std::unique_ptr<Service>(const PeerInfo &peer)>;

// Listens on TCP and runs every accepted connection on a thread of its own, so
// that the requests of one connection are answered strictly in order while
// connections run side by side. A connection that breaks the protocol gets an
// error answer where one can be given and is closed; the others go on.
class Server : public QTcpServer
{
    Q_OBJECT
public:
    explicit Server(ServiceFactory factory, QObject *parent = nullptr);
    ~Server() override;

    void setMaxFrameSize(quint32 bytes) { m_maxFrameSize = bytes; }
    int connectionCount() const;
    // Closes the listener and every connection, and waits for their threads.
    void shutdown();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    ServiceFactory m_factory;
    quint32 m_maxFrameSize;
};

// A blocking client of one connection: each call writes a request and waits for
// its answer. Not thread-safe; one call at a time.
class Client
{
public:
    static constexpr quint32 DefaultMaxFrameSize = 1024u * 1024 * 1024;

    Client();
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Throws TransportError when the host cannot be reached within the time.
    void connectToHost(const QString &host, quint16 port, int timeoutMs = 10000);
    void disconnectFromHost();
    bool isConnected() const;
    QString peerAddress() const;
    QString localAddress() const;

    // Throws TransportError when the connection fails (it is closed then) and
    // RemoteError when the server answers an error. -1 waits without limit.
    Answer call(const QString &method, const QVariantList &args = {}, int timeoutMs = -1);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace rpc
