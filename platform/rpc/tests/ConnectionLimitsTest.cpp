// What a connection may take of the server: frame sizes before and after the
// login, silence, stalls, dead clients, unsent answers and the number of
// connections.

#include "RpcServerFixture.h"
#include "WireBytes.h"

#include <QElapsedTimer>

using namespace rpc;
using namespace rpctest;

namespace {

using std::chrono::milliseconds;

// Waits for the peer to close the socket.
bool isClosedByPeer(QTcpSocket &socket)
{
    // The state is tested first because waitForDisconnected() returns false on a socket that is
    // already unconnected, which would read as still open.
    return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(WaitMs);
}

class ConnectionLimitsTest : public RpcServerTest
{
protected:
    // Times short enough to wait out in a test. The pauses below are chosen against them: 50 ms
    // between calls stays well under the 400 ms for a dead client, while 700, 800 and 1200 ms go
    // past it, so a change here has to keep those relations.
    static ConnectionLimits shortTimes()
    {
        ConnectionLimits limits;
        limits.idleTimeout = milliseconds(300);
        limits.deadClientTimeout = milliseconds(400);
        limits.deadClientCheckInterval = milliseconds(100);
        return limits;
    }

    static void logIn(Client &client) { client.call(QStringLiteral("LogIn"), {}, WaitMs); }
};

TEST_F(ConnectionLimitsTest, AllowsOnlySmallFramesUntilTheLogin)
{
    ConnectionLimits limits;
    limits.maxFrameSizeBeforeLogin = 1024;
    setLimits(limits);
    const auto refused = connectedClient();
    EXPECT_EQ(echo(*refused, QByteArray(512, 'x')), QVariant(QByteArray(512, 'x')));
    try {
        echo(*refused, QByteArray(4096, 'x'));
        ADD_FAILURE() << "a large frame before the login was taken";
    } catch (const TransportError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1StringView("exceeds the limit of 1024"))) << qPrintable(error.message());
    }
    EXPECT_FALSE(refused->isConnected());

    const auto loggedIn = connectedClient();
    logIn(*loggedIn);
    EXPECT_EQ(echo(*loggedIn, QByteArray(4096, 'x')), QVariant(QByteArray(4096, 'x')));
}

TEST_F(ConnectionLimitsTest, RefusesARequestOfMoreItemsThanItsSizeAllows)
{
    const auto client = connectedClient();
    logIn(*client);
    // A 1 takes one byte in CBOR, so this list has nearly as many items as bytes: 20000 for the
    // elements and 26 for what surrounds them make the 20026 of the expected message. A change to
    // the request's form changes that number.
    const QVariantList manySmallItems(20000, QVariant(1));
    try {
        echo(*client, manySmallItems);
        ADD_FAILURE() << "the request was taken";
    } catch (const RemoteError &error) {
        EXPECT_EQ(error.category(), ErrorCategory::Protocol);
        EXPECT_EQ(error.message(), QStringLiteral("More items than a frame of 20026 bytes may carry"));
    }
    EXPECT_THROW(echo(*client, 1), TransportError) << "the connection stayed open";
    // A byte string of the same length is one item and passes, so it was the count of items that
    // was refused and not the size. This client has not logged in, so the default limit before the
    // login must admit the frame too.
    EXPECT_EQ(echo(*connectedClient(), QByteArray(20000, 'x')), QVariant(QByteArray(20000, 'x')));
}

struct Silence
{
    std::string name;
    QByteArray sent;  // what the client sends before it falls silent
    bool logsInFirst;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Silence &s, std::ostream *os) { *os << s.name; }

class SilentClient : public ConnectionLimitsTest, public ::testing::WithParamInterface<Silence>
{
};

TEST_P(SilentClient, IsClosedAfterTheIdleTimeOut)
{
    const Silence &silence = GetParam();
    ConnectionLimits limits = shortTimes();
    // Zero turns the dead-client check off, leaving the idle time-out as the one that can close
    // the socket.
    limits.deadClientTimeout = milliseconds(0);
    setLimits(limits);
    QTcpSocket socket;
    connectRaw(socket);
    if (silence.logsInFirst) {
        socket.write(frame(encodeRequest(Request{1, QStringLiteral("LogIn"), {}})));
        ASSERT_EQ(readAnswers(socket, 1).size(), 1);
    }
    // waitForBytesWritten() returns false when nothing is queued, so the case that sends nothing
    // must skip it.
    if (!silence.sent.isEmpty()) {
        socket.write(silence.sent);
        ASSERT_TRUE(socket.waitForBytesWritten(WaitMs));
    }
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(isClosedByPeer(socket));
    // The bound lies below the 300 ms because the server may start counting before this timer
    // does.
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_TRUE(eventually([&] { return m_server->connectionCount() == 0; }));
}

// Before the login even a trickle of bytes does not keep the connection.
INSTANTIATE_TEST_SUITE_P(Table, SilentClient,
                         ::testing::Values(Silence{"NothingAtAll", QByteArray(), false},
                                           Silence{"HalfAFrameBeforeTheLogin", lengthPrefix(100) + "abc", false},
                                           Silence{"HalfAFrameAfterTheLogin", lengthPrefix(100) + "abc", true}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ConnectionLimitsTest, KeepsALoggedInClientThatSendsNothingWhenDeadClientsAreNotLookedFor)
{
    ConnectionLimits limits = shortTimes();
    limits.deadClientTimeout = milliseconds(0);
    setLimits(limits);
    const auto client = connectedClient();
    logIn(*client);
    QThread::msleep(800);
    EXPECT_EQ(echo(*client, 7), QVariant(7));
}

TEST_F(ConnectionLimitsTest, ClosesALoggedInClientThatStopsCallingAndKeepsOneThatCalls)
{
    setLimits(shortTimes());
    const auto silent = connectedClient();
    logIn(*silent);
    const auto calling = connectedClient();
    logIn(*calling);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1200) {
        echo(*calling, 1);
        QThread::msleep(50);
    }
    EXPECT_EQ(m_sessions.destroyed, 1);
    EXPECT_THROW(echo(*silent, 1), TransportError);
    EXPECT_EQ(echo(*calling, 2), QVariant(2));
}

TEST_F(ConnectionLimitsTest, ACallLongerThanTheDeadClientTimeOutIsNoSilence)
{
    setLimits(shortTimes());
    const auto client = connectedClient();
    logIn(*client);
    std::thread releaser([this] {
        // Waits until the call is being held, then keeps it for 700 ms, past the 400 ms limit. The
        // bounded wait lets the thread end, and join() return, if the call never gets there.
        if (m_sessions.holding.tryAcquire(1, WaitMs)) {
            QThread::msleep(700);
            m_sessions.release.release();
        }
    });
    EXPECT_EQ(client->call(QStringLiteral("Hold"), {}, WaitMs).result, QVariant(QStringLiteral("released")));
    releaser.join();
    EXPECT_EQ(echo(*client, 3), QVariant(3));
}

TEST_F(ConnectionLimitsTest, StopsReadingRequestsWhileAnswersWaitToBeSent)
{
    // The answers come to 20000 * 4096 bytes, about 82 MB, far above the 64 KiB allowed to wait
    // unsent.
    constexpr int Requests = 20000;
    constexpr int AnswerBytes = 4096;
    ConnectionLimits limits;
    limits.maxUnsentAnswerBytes = 64 * 1024;
    setLimits(limits);
    QTcpSocket socket;
    connectRaw(socket);
    // Once this bounded buffer is full the client stops taking bytes from the kernel, so the
    // answers back up to the server.
    socket.setReadBufferSize(AnswerBytes);
    QByteArray requests;
    for (int id = 1; id <= Requests; ++id)
        requests += frame(encodeRequest(Request{quint64(id), QStringLiteral("Bytes"), {AnswerBytes}}));
    socket.write(requests);
    // The kernel's buffers take some answers; then the server waits.
    int handled = -1;
    // Ends after a round, of up to 500 ms, in which the number of handled requests did not move.
    // The wait also does the sending, as no event loop runs here.
    while (handled != m_sessions.handled) {
        handled = m_sessions.handled;
        socket.waitForBytesWritten(500);
    }
    EXPECT_LT(handled, Requests / 2) << "the server went on answering a client that reads nothing";

    // Zero means unlimited, so reading resumes; the answers held back must then arrive down to the
    // last id.
    socket.setReadBufferSize(0);
    const QList<Answer> answers = readAnswers(socket, Requests);
    ASSERT_EQ(answers.size(), Requests);
    EXPECT_EQ(answers.last().id, quint64(Requests));
    EXPECT_EQ(answers.last().result.toByteArray().size(), AnswerBytes);
}

TEST_F(ConnectionLimitsTest, RefusesAConnectionOverTheLimitWithAClearAnswer)
{
    ConnectionLimits limits;
    limits.maxConnections = 2;
    setLimits(limits);
    auto first = connectedClient();
    const auto second = connectedClient();
    // A call on both connections makes sure the server has taken them in before the third one
    // comes.
    echo(*first, 1);
    echo(*second, 2);
    try {
        echo(*connectedClient(), 3);
        ADD_FAILURE() << "a third connection was served";
    } catch (const TransportError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1StringView("as many connections as it may (2)")))
            << qPrintable(error.message());
    }
    EXPECT_EQ(m_sessions.created, 2);
    first.reset();
    // The server learns of the closing a little later; a connection made before its count drops
    // could be refused again.
    ASSERT_TRUE(eventually([&] { return m_server->connectionCount() == 1; }));
    EXPECT_EQ(echo(*connectedClient(), 4), QVariant(4));
}

} // namespace
