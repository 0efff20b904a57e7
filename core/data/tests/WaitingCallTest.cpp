// A call that waits for a slow server lets the program's event loop run:
// timers tick, calls made meanwhile queue behind it and get their own answers,
// and a server lost during the call is reported as before.

#include "core/data/CallWait.h"
#include "core/data/ProviderCalls.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The server's answer to a call that takes `ms` milliseconds there.
int slowAnswer(TdnSocketConnection &connection, int ms, int answer)
{
    const auto rows = OpenProvider(connection, QStringLiteral("pTestWait_Get"),
                                   {{QStringLiteral("ms"), ms}, {QStringLiteral("answer"), answer}});
    return rows->fieldByName(u"answered")->asInteger();
}

int newItemId(TdnSocketConnection &connection)
{
    return OpenProvider(connection, QStringLiteral("pTestItems_NewID"))->fieldByName(u"id")->asInteger();
}

constexpr int SlowCallMs = 3000;

class WaitingCall : public SharedTestServer
{
protected:
    void SetUp() override { m_connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    std::unique_ptr<TdnSocketConnection> m_connection;
};

TEST_F(WaitingCall, TimersKeepTickingWhileACallWaits)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    EXPECT_EQ(slowAnswer(*m_connection, SlowCallMs, 7), 7);
    // Blocked, the timer would not have ticked at all.
    EXPECT_GE(ticks, 5);
}

TEST_F(WaitingCall, CallsMadeFromTimersDuringALongCallGoOutInOrderAndGetTheirOwnAnswers)
{
    // The second timer's calls nest inside the first's wait: each waiter must
    // still get the answer to its own request.
    QMap<int, int> idOf;
    QMap<int, int> answerOf;
    const auto callFromTimer = [&](int caller, int afterMs) {
        QTimer::singleShot(afterMs, [&, caller] {
            idOf[caller] = newItemId(*m_connection);
            answerOf[caller] = slowAnswer(*m_connection, 0, 100 + caller);
        });
    };
    callFromTimer(1, 200);
    callFromTimer(2, 400);
    EXPECT_EQ(slowAnswer(*m_connection, SlowCallMs, 7), 7);
    ASSERT_EQ(idOf.size(), 2);
    EXPECT_LT(idOf[1], idOf[2]) << "the first timer's call reached the server first";
    EXPECT_EQ(answerOf, (QMap<int, int>{{1, 101}, {2, 102}}));
    EXPECT_EQ(slowAnswer(*m_connection, 0, 9), 9) << "the connection goes on answering in step";
}

TEST_F(WaitingCall, ACallInABlockingScopeWaitsWithoutRunningTheEventLoop)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    {
        const BlockingWaitScope blocking;
        EXPECT_EQ(slowAnswer(*m_connection, 300, 7), 7);
    }
    EXPECT_FALSE(ran) << "a window being destroyed would have been sent events";
    EXPECT_EQ(slowAnswer(*m_connection, 0, 8), 8) << "the connection goes on answering in step";
    EXPECT_TRUE(ran);
}

TEST(WaitingCallOnALostServer, AServerKilledDuringACallRaisesTheTransportErrorAndTheLossFollows)
{
    TestServer killed;
    killed.start();
    auto connection = logIn(killed, TestServer::AdminLogin, TestServer::AdminPassword);
    int losses = 0;
    QObject::connect(connection.get(), &TdnSocketConnection::LossConnect, [&] { ++losses; });
    QTimer::singleShot(500, [&] { killed.kill(); });
    EXPECT_THROW(slowAnswer(*connection, SlowCallMs, 1), rpc::TransportError);
    EXPECT_FALSE(connection->Connected());
    EXPECT_FALSE(connection->DBConnected());
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return losses > 0;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(losses, 1);
}

TEST(WaitingCallOnALostServer, TheKeepAliveFindsAServerGoneBetweenCallsWithoutTheProgramCalling)
{
    TestServer killed;
    killed.start();
    auto connection = logIn(killed, TestServer::AdminLogin, TestServer::AdminPassword);
    int losses = 0;
    QObject::connect(connection.get(), &TdnSocketConnection::LossConnect, [&] { ++losses; });
    killed.kill();
    EXPECT_TRUE(eventually(
        [&] {
            QCoreApplication::processEvents();
            return losses > 0;
        },
        4 * TdnSocketConnection::KeepAliveMs));
    EXPECT_FALSE(connection->Connected());
    EXPECT_FALSE(connection->DBConnected());
    EXPECT_EQ(losses, 1);
}

} // namespace
