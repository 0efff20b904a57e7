#include "platform/rpc/RpcServer.h"

#include "platform/rpc/Connection.h"
#include "platform/rpc/PacketMemory.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <map>
#include <sys/socket.h>
#include <unistd.h>

namespace rpc {

namespace {

// Connections over the limit each get their refusal on a short-lived thread;
// beyond this many at once they are closed without one.
constexpr int MaxPendingRefusals = 16;
// Room for the connections of a whole office that starts its clients at once.
constexpr int ListenBacklog = 1024;
// A connection's calls run on its thread, the database engine's too, whose
// recursion the texts it is given are bounded for: the stack does not depend
// on the limits of the account the server runs under.
constexpr uint ConnectionStackBytes = 8 * 1024 * 1024;

QSslConfiguration serverTlsConfiguration(const ServerIdentity &identity)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(identity.certificateChain);
    configuration.setPrivateKey(identity.privateKey);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // Clients prove themselves by their login, not by certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// The address the accepted socket comes from, an IPv4 one in its own form.
QString peerAddressOf(qintptr socketDescriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return QString();
    const QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    bool isIPv4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : peer.toString();
}

} // namespace

struct Server::Impl
{
    // Keyed by a serial number rather than the thread's address, which a later
    // connection may reuse before a queued release of the earlier one arrives.
    std::map<quint64, std::unique_ptr<QThread>> threads;
    quint64 lastConnectionId = 0;
    std::atomic<int> openConnections{0};
    std::atomic<int> pendingRefusals{0};
    QMutex addressMutex;
    QHash<QString, int> connectionsFrom;
    RequestBudget requestBudget{ConnectionLimits().requestMemoryBudget};
    // Each connection keeps the setup it was accepted with.
    std::shared_ptr<const ConnectionSetup> setup;

    void release(quint64 connectionId)
    {
        const auto it = threads.find(connectionId);
        if (it == threads.end())
            return;
        it->second->wait();
        threads.erase(it);
    }

    void changeSetup(const std::function<void(ConnectionSetup &)> &change)
    {
        auto changed = std::make_shared<ConnectionSetup>(*setup);
        change(*changed);
        setup = std::move(changed);
    }

    // Takes a place for a connection from `address`: empty, or why there is none.
    QString admit(const QString &address, const ConnectionLimits &limits)
    {
        if (openConnections >= limits.maxConnections)
            return QStringLiteral("The server serves as many connections as it may (%1); try again later")
                .arg(limits.maxConnections);
        QMutexLocker lock(&addressMutex);
        int &count = connectionsFrom[address];
        if (count >= limits.maxConnectionsPerAddress)
            return QStringLiteral("The server serves as many connections from %1 as it may (%2); try again later")
                .arg(address)
                .arg(limits.maxConnectionsPerAddress);
        ++count;
        return QString();
    }

    void leave(const QString &address)
    {
        QMutexLocker lock(&addressMutex);
        const auto found = connectionsFrom.find(address);
        if (found != connectionsFrom.end() && --*found <= 0)
            connectionsFrom.erase(found);
    }
};

Server::Server(ServiceFactory factory, QObject *parent) : QTcpServer(parent), d(std::make_unique<Impl>())
{
    keepFreedMemoryForPackets();
    auto setup = std::make_shared<ConnectionSetup>();
    setup->factory = std::move(factory);
    setup->requestBudget = &d->requestBudget;
    setup->log = [](const QString &) {};
    d->setup = std::move(setup);
    setListenBacklogSize(ListenBacklog);
}

Server::~Server()
{
    shutdown();
}

void Server::setLimits(const ConnectionLimits &limits)
{
    d->changeSetup([&](ConnectionSetup &setup) { setup.limits = limits; });
    d->requestBudget.setCapacity(limits.requestMemoryBudget);
}

void Server::setIdentity(const ServerIdentity &identity)
{
    d->changeSetup([&](ConnectionSetup &setup) { setup.tls = serverTlsConfiguration(identity); });
}

void Server::setEventLog(EventLog log)
{
    d->changeSetup([&](ConnectionSetup &setup) { setup.log = std::move(log); });
}

int Server::connectionCount() const
{
    return d->openConnections.load();
}

void Server::shutdown()
{
    close();
    for (const auto &[id, thread] : d->threads)
        thread->quit();
    for (const auto &[id, thread] : d->threads)
        thread->wait();
    d->threads.clear();
}

void Server::incomingConnection(qintptr socketDescriptor)
{
    std::shared_ptr<const ConnectionSetup> setup = d->setup;
    const QString address = peerAddressOf(socketDescriptor);
    const QString refusal = d->admit(address, setup->limits);
    std::atomic<int> *counter = &d->openConnections;
    if (!refusal.isEmpty()) {
        setup->log(QStringLiteral("A connection was refused: %1").arg(refusal));
        if (d->pendingRefusals >= MaxPendingRefusals) {
            ::close(int(socketDescriptor));
            return;
        }
        counter = &d->pendingRefusals;
    }
    const quint64 connectionId = ++d->lastConnectionId;
    ++*counter;
    std::unique_ptr<QThread> thread(QThread::create([socketDescriptor, setup, refusal, counter, address, impl = d.get()] {
        Connection::serve(socketDescriptor, *setup, refusal);
        if (refusal.isEmpty())
            impl->leave(address);
        --*counter;
    }));
    connect(thread.get(), &QThread::finished, this, [impl = d.get(), connectionId] { impl->release(connectionId); });
    thread->setStackSize(ConnectionStackBytes);
    thread->start();
    d->threads.emplace(connectionId, std::move(thread));
}

} // namespace rpc
