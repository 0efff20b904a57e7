// The connection's own behaviour: database connect codes, login, keep-alive.

#include "testsupport/client/ClientConnections.h"
#include "testsupport/SharedTestServer.h"

#include <gtest/gtest.h>

namespace {

// The cases that leave the server running share it.
using ConnectionOnServer = SharedTestServer;

TEST_F(ConnectionOnServer, ADatabaseConnectFailureRaisesUnlessAHandlerTakesIt)
{
    // Both halves use one connection, so the final success also shows that two failed attempts
    // leave nothing behind.
    auto connection = connectTo(*server);
    connection->setDBID(42);
    try {
        // Nothing is connected to ConnectionError yet, so the failure for DBID 42 has to arrive as
        // an exception.
        connection->setDBConnected(true);
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Database connection error: . code -1");
    }
    int reported = 0;
    QObject::connect(connection.get(), &TdnSocketConnection::ConnectionError, [&](int code) { reported = code; });
    // With a handler connected, the same failure returns normally and hands its code to the
    // handler.
    connection->setDBConnected(true);
    EXPECT_EQ(reported, -1);
    EXPECT_FALSE(connection->DBConnected());

    connection->setDBID(-1);
    connection->setDBConnected(true);
    EXPECT_TRUE(connection->DBConnected());
    EXPECT_EQ(connection->LastConnectCode, 0);
}

TEST(Connection, ALoginCallThatCannotReachTheServerAnswersMinus89)
{
    TdnSocketConnection connection;
    connection.setHost(QStringLiteral("127.0.0.1"));
    // The failed call comes back as a return value, not an exception, and the same code stays in
    // LastConnectCode.
    EXPECT_EQ(connection.login(QStringLiteral("admin"), QString(), 1, 0), TdnSocketConnection::LoginRaised);
    EXPECT_EQ(connection.DBID(), 0);
    EXPECT_EQ(connection.LastConnectCode, TdnSocketConnection::LoginRaised);
}

TEST(Connection, TheKeepAliveReportsALostServerOnce)
{
    // This case kills its server, so it starts its own and leaves the shared one alone.
    TestServer server;
    server.start();
    auto connection = logIn(server, TestServer::AdminLogin, TestServer::AdminPassword);
    int losses = 0;
    QObject::connect(connection.get(), &TdnSocketConnection::LossConnect, [&] { ++losses; });
    connection->CheckConnection();
    EXPECT_EQ(losses, 0);
    server.kill();
    connection->CheckConnection();
    // The first check after the kill closes the connection and reports it; this one must stay
    // silent.
    connection->CheckConnection();
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(connection->Connected());
    EXPECT_FALSE(connection->DBConnected());
}

TEST_F(ConnectionOnServer, TheSameHostInAnotherCaseKeepsTheConnection)
{
    auto connection = connectTo(*server, QStringLiteral("LocalHost"));
    connection->setHost(QStringLiteral("localhost"));
    EXPECT_TRUE(connection->Connected());
    // Hosts are compared as text without regard to case, so this counts as another host even
    // though it may reach the same machine.
    connection->setHost(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(connection->Connected()) << "another host closes the connection";
}

} // namespace
