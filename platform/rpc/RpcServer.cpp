#include "platform/rpc/RpcServer.h"

#include "platform/rpc/Connection.h"

#include <QThread>
#include <atomic>
#include <map>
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

} // namespace

struct Server::Impl
{
    // Keyed by a serial number rather than the thread's address, which a later
    // connection may reuse before a queued release of the earlier one arrives.
    std::map<quint64, std::unique_ptr<QThread>> threads;
    quint64 lastConnectionId = 0;
    std::atomic<int> openConnections{0};
    std::atomic<int> pendingRefusals{0};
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

    QString refusalOf(int maxConnections) const
    {
        return QStringLiteral("The server serves as many connections as it may (%1); try again later")
            .arg(maxConnections);
    }
};

Server::Server(ServiceFactory factory, QObject *parent) : QTcpServer(parent), d(std::make_unique<Impl>())
{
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
    QString refusal;
    std::atomic<int> *counter = &d->openConnections;
    if (d->openConnections >= setup->limits.maxConnections) {
        refusal = d->refusalOf(setup->limits.maxConnections);
        setup->log(QStringLiteral("A connection was refused: %1").arg(refusal));
        if (d->pendingRefusals >= MaxPendingRefusals) {
            ::close(int(socketDescriptor));
            return;
        }
        counter = &d->pendingRefusals;
    }
    const quint64 connectionId = ++d->lastConnectionId;
    ++*counter;
    std::unique_ptr<QThread> thread(QThread::create([socketDescriptor, setup, refusal, counter] {
        Connection::serve(socketDescriptor, *setup, refusal);
        --*counter;
    }));
    connect(thread.get(), &QThread::finished, this, [impl = d.get(), connectionId] { impl->release(connectionId); });
    thread->setStackSize(ConnectionStackBytes);
    thread->start();
    d->threads.emplace(connectionId, std::move(thread));
}

} // namespace rpc
