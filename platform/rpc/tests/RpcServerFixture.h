/*
 * Runs an RPC server on a loopback port in a thread with an event loop, and gives tests clients
 * and raw sockets to reach it. The factory passed in SetUp builds a TestService for a peer, which
 * answers through its table of methods. Services and test share one Sessions object: counters and
 * flags come out of the services, while two semaphores let a test see a Hold call begin and decide
 * when it ends. Work on the server goes through onServerThread, so the thread starts first and the
 * server is destroyed before the loop quits.
 */
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/rpc/DataPacketEncoder.h"
#include "platform/rpc/FrameCodec.h"
#include "platform/rpc/MethodTable.h"
#include "platform/rpc/RpcServer.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace rpctest {

using namespace rpc;

// Bounds every wait, so that a fault fails the test instead of hanging it.
inline constexpr int WaitMs = 10000;

// What the sessions of the test server share with the test.
struct Sessions
{
    QThread *serverThread = nullptr;
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<bool> usedOffTheirThread{false};
    std::atomic<quint64> lastRequestId{0};
    std::atomic<int> handled{0};
    QSemaphore holding;  // a Hold call has begun
    QSemaphore release;  // lets Hold calls finish
};

// Long enough that a thousand rows fill more than a piece of a packet.
inline QString rowText(int row)
{
    // Row 7 is 6 ASCII characters and 1194 two-byte letters, 2394 bytes in UTF-8; a thousand such
    // rows come to about 2.4 MB.
    return QStringLiteral("row %1 ").arg(row).leftJustified(1200, QChar(u'ж'));
}

class TestService : public Service
{
public:
    TestService(Sessions &sessions, const PeerInfo &peer) : m_sessions(sessions), m_thread(QThread::currentThread())
    {
        // A service belongs on a session thread, so being built on the server's own thread already
        // counts as misuse.
        if (m_thread == sessions.serverThread)
            m_sessions.usedOffTheirThread = true;
        ++m_sessions.created;
        m_methods.add(QStringLiteral("Echo"), {ArgKind::Any}, [](Call &call) {
            call.result = call.arg(0);
            call.out = {call.arg(0)};
        });
        m_methods.add(QStringLiteral("Hold"), {}, [this](Call &call) {
            // Signalled before the wait, so that a test knows the call is in progress; the timed
            // acquire ends in an error rather than blocking the thread for good.
            m_sessions.holding.release();
            if (!m_sessions.release.tryAcquire(1, WaitMs))
                throw RemoteError(ErrorCategory::Server, QStringLiteral("never released"));
            call.result = QStringLiteral("released");
        });
        m_methods.add(QStringLiteral("Crash"), {}, [](Call &) { throw std::runtime_error("handler crashed"); });
        m_methods.add(QStringLiteral("Peer"), {}, [address = peer.address](Call &call) { call.result = address; });
        m_methods.add(QStringLiteral("LogIn"), {}, [this](Call &) { m_isLoggedIn = true; });
        m_methods.add(QStringLiteral("Bytes"), {ArgKind::Int},
                      [](Call &call) { call.result = QByteArray(call.intArg(0), 'b'); });
        // A packet of that many rows, written as a provider's rows are, and an
        // error once they are written when asked.
        m_methods.add(QStringLiteral("Rows"), {ArgKind::Int, ArgKind::Bool}, [](Call &call) {
            DataPacketEncoder encoder;
            encoder.sendRowsAhead(call.rowsAheadSender());
            encoder.begin({{QStringLiteral("n"), TFieldType::Integer}, {QStringLiteral("text"), TFieldType::String}});
            for (int row = 0; row < call.intArg(0); ++row) {
                encoder.beginRow();
                encoder.addInteger(row);
                encoder.addText(rowText(row).toUtf8());
                encoder.endRow();
            }
            encoder.end(call.intArg(0));
            if (call.boolArg(1))
                throw RemoteError(ErrorCategory::Database, QStringLiteral("failed after the rows"));
            call.result = QVariant::fromValue(encoder.take());
        });
    }

    ~TestService() override
    {
        if (QThread::currentThread() != m_thread)
            m_sessions.usedOffTheirThread = true;
        // Counted last: a test that sees the new count also sees the thread flag set above.
        ++m_sessions.destroyed;
    }

    Answer handle(const Request &request) override
    {
        if (QThread::currentThread() != m_thread)
            m_sessions.usedOffTheirThread = true;
        // Stored before dispatch, so the id is in place by the time the caller has its answer.
        m_sessions.lastRequestId = request.id;
        ++m_sessions.handled;
        return m_methods.dispatch(request);
    }

    bool isLoggedIn() const override { return m_isLoggedIn; }

private:
    Sessions &m_sessions;
    QThread *const m_thread;
    MethodTable m_methods;
    bool m_isLoggedIn = false;
};

inline bool eventually(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(WaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

inline QList<Answer> readAnswers(QTcpSocket &socket, int count)
{
    FrameReader frames;
    QList<Answer> answers;
    // One pass takes at most one frame, and the socket is waited on only when no whole frame is
    // buffered. A timeout or a closed connection ends the loop early, so callers must check the
    // size.
    while (answers.size() < count) {
        frames.append(socket.readAll());
        if (std::optional<QByteArray> payload = frames.next())
            answers.append(decodeAnswer(*payload));
        else if (!socket.waitForReadyRead(WaitMs))
            break;
    }
    return answers;
}

// The server runs on a thread of its own with an event loop, as in the server
// program, so that the test can block in its clients.
class RpcServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sessions.serverThread = &m_serverThread;
        m_serverThread.start();
        // The context object must live in the server thread, because its thread is where the work
        // queued by onServerThread runs.
        m_context.moveToThread(&m_serverThread);
        onServerThread([this] {
            m_server = std::make_unique<Server>(
                [this](const PeerInfo &peer) { return std::make_unique<TestService>(m_sessions, peer); });
            // Port 0 lets the system choose a free port, so test runs side by side don't collide.
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        });
        ASSERT_NE(m_port, 0);
    }

    void TearDown() override
    {
        // Hold calls that a test left blocked get their permits first, so they don't sit out their
        // wait while the server is destroyed.
        m_sessions.release.release(100);
        onServerThread([this] { m_server.reset(); });
        m_serverThread.quit();
        m_serverThread.wait();
    }

    void onServerThread(const std::function<void()> &work)
    {
        // Blocks until the work is done, which makes captures by reference valid and the results
        // visible here. Calling it from the server thread would deadlock.
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    std::unique_ptr<Client> connectedClient() const
    {
        auto client = std::make_unique<Client>();
        client->connectToHost(QStringLiteral("127.0.0.1"), m_port, WaitMs);
        return client;
    }

    void setLimits(const ConnectionLimits &limits)
    {
        onServerThread([&] { m_server->setLimits(limits); });
    }

    void connectRaw(QTcpSocket &socket) const
    {
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        ASSERT_TRUE(socket.waitForConnected(WaitMs));
    }

    static QVariant echo(Client &client, const QVariant &value)
    {
        return client.call(QStringLiteral("Echo"), {value}, WaitMs).result;
    }

    Sessions m_sessions;
    QThread m_serverThread;
    QObject m_context;
    std::unique_ptr<Server> m_server;
    quint16 m_port = 0;
};

} // namespace rpctest
