#pragma once

#include "platform/rpc/ConnectionLimits.h"
#include "platform/rpc/Message.h"
#include "platform/rpc/MethodTable.h"
#include "platform/rpc/ServerIdentity.h"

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
    // Whether a user has logged in on the session: until then the connection
    // gets only the small limits of ConnectionLimits.
    virtual bool isLoggedIn() const { return false; }
    // The methods it serves, so that a request's arguments are checked against
    // its method while they are decoded; none: not checked before handle.
    virtual const MethodTable *methods() const { return nullptr; }
};

using ServiceFactory = std::function<std::unique_ptr<Service>(const PeerInfo &peer)>;
// Takes a line on a connection the server closed or refused; called from the
// connection's own thread.
using EventLog = std::function<void(const QString &line)>;

// Listens on TCP and runs every accepted connection on a thread of its own, so
// that the requests of one connection are answered strictly in order while
// connections run side by side. A connection is encrypted with TLS, or plain
// when it comes from this computer. A connection that breaks the protocol or
// the limits gets an error answer where one can be given and is closed; the
// others go on. Connections over the limit of their number are refused.
class Server : public QTcpServer
{
    Q_OBJECT
public:
    explicit Server(ServiceFactory factory, QObject *parent = nullptr);
    ~Server() override;

    // Each of these applies to the connections accepted after it.
    void setLimits(const ConnectionLimits &limits);
    // Without an identity the server takes plain connections from this computer only.
    void setIdentity(const ServerIdentity &identity);
    void setEventLog(EventLog log);

    int connectionCount() const;
    // Closes the listener and every connection, and waits for their threads.
    void shutdown();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A blocking client of one connection: each call writes a request and waits for
// its answer. Not thread-safe; one call at a time. A connection to another
// computer is always encrypted with TLS, and then only kept when the
// certificate check accepts the server's certificate.
class Client
{
public:
    static constexpr quint32 DefaultMaxFrameSize = 1024u * 1024 * 1024;

    // Looks at the server's certificate once the handshake is done and throws
    // TransportError to refuse it.
    using CertificateCheck = std::function<void(const QSslCertificate &certificate)>;

    Client();
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Without a check no encrypted connection is kept.
    void setCertificateCheck(CertificateCheck check);
    // A connection to this computer is plain unless this asks for encryption there too.
    void setEncryptLoopback(bool encrypt);
    // The address of this computer the connection comes from; by default the system's choice.
    void setLocalAddress(const QString &address);

    // Throws TransportError when the host cannot be reached, the handshake fails
    // or the certificate is refused within the time.
    void connectToHost(const QString &host, quint16 port, int timeoutMs = 10000);
    void disconnectFromHost();
    bool isConnected() const;
    bool isEncrypted() const;
    QString peerAddress() const;
    QString localAddress() const;

    // Throws TransportError when the connection fails (it is closed then) and
    // RemoteError when the server answers an error. -1 waits without limit.
    // The answers of requests sent before it are read first.
    Answer call(const QString &method, const QVariantList &args = {}, int timeoutMs = -1);
    // Calls `method` once for each list of arguments, sending every request
    // before reading the first answer. Throws as call does, the first error
    // answered, once every answer is in.
    QList<Answer> callEach(const QString &method, const QList<QVariantList> &argsList, int timeoutMs = -1);

    // The id the next request written carries, which names it to the server
    // apart from its connection.
    quint64 nextRequestId() const;

    // Writes a request without waiting for its answer, which the next call
    // reads. An error answered to it is kept, not thrown: the first such one
    // until takeSentError.
    void send(const QString &method, const QVariantList &args, int timeoutMs = -1);
    // Reads the answers of every request sent and not answered yet.
    void readSentAnswers(int timeoutMs = -1);
    // The first error answered to a sent request since the last take; cleared.
    std::optional<ErrorInfo> takeSentError();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace rpc
