#include "platform/rpc/RpcServer.h"

#include "platform/rpc/Connection.h"
#include "platform/rpc/FrameCodec.h"

#include <QThread>
#include <atomic>
#include <map>

namespace rpc {

struct Server::Impl
{
    // Keyed by a serial number rather than the thread's address, which a later
    // connection may reuse before a queued release of the earlier one arrives.
    std::map<quint64, std::unique_ptr<QThread>> threads;
    quint64 lastConnectionId = 0;
    std::atomic<int> openConnections{0};

    void release(quint64 connectionId)
    {
        const auto it = threads.find(connectionId);
        if (it == threads.end())
            return;
        it->second->wait();
        threads.erase(it);
    }
};

Server::Server(ServiceFactory factory, QObject *parent)
    : QTcpServer(parent),
      d(std::make_unique<Impl>()),
      m_factory(std::move(factory)),
      m_maxFrameSize(FrameReader::DefaultMaxFrameSize)
{
}

Server::~Server()
{
    shutdown();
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
    const quint64 connectionId = ++d->lastConnectionId;
    ++d->openConnections;
    std::unique_ptr<QThread> thread(QThread::create(
        [socketDescriptor, factory = m_factory, maxFrameSize = m_maxFrameSize, impl = d.get()] {
            Connection::serve(socketDescriptor, factory, maxFrameSize);
            --impl->openConnections;
        }));
    connect(thread.get(), &QThread::finished, this, [impl = d.get(), connectionId] { impl->release(connectionId); });
    thread->start();
    d->threads.emplace(connectionId, std::move(thread));
}

} // namespace rpc
