// Ending the server with a termination signal while clients are logged in and
// one of them is inside a transaction.

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/TestServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The caller owns the client and keeps it in scope for as long as the session should stay open.
std::unique_ptr<rpc::Client> loggedIn(const TestServer &server, const QString &login, const QString &password)
{
    auto client = std::make_unique<rpc::Client>();
    client->connectToHost(QStringLiteral("127.0.0.1"), server.port());
    client->call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("shutdown-test"), QVariant()});
    client->call(QStringLiteral("CheckLogin"), {login, password, -1, 0});
    return client;
}

// Inserts through the server's provider and sends no commit, so after a "Start" call the row stays
// part of the open transaction.
void insertItem(rpc::Client &client, int id)
{
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    params.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("unfinished %1").arg(id));
    client.call(QStringLiteral("AS_Execute"), {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(params),
                                               QVariant()});
}

qsizetype itemsWithId(rpc::Client &client, int id)
{
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    return client
        .call(QStringLiteral("AS_GetRecords"),
              {QStringLiteral("pTestItems_Get"), -1, 0, QString(), QVariant::fromValue(params), QVariant()})
        .result.value<DataPacket>()
        .rows.size();
}

// Each round stops the server with three connections open: a logged-in reader, a writer with an
// uncommitted row, and one that never logged in. The clients live until the end of the loop body,
// so they are still connected during stop().
TEST(ServerShutdown, ATerminationSignalWithSessionsOpenEndsTheServerCleanlyEveryTime)
{
    TestServer server;
    constexpr int Rounds = 3;
    for (int round = 0; round < Rounds; ++round) {
        server.start();
        // Logged in before the transaction: it holds the database until it ends.
        auto reader = loggedIn(server, TestServer::ViewerLogin, TestServer::ViewerPassword);
        auto writer = loggedIn(server, TestServer::AdminLogin, TestServer::AdminPassword);
        writer->call(QStringLiteral("Start"));
        // A different id per round, 1000 to 1002, lets the check after the last restart tell which
        // round left a row behind.
        insertItem(*writer, 1000 + round);
        auto idle = std::make_unique<rpc::Client>();
        idle->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        // Zero is the clean result of stop(). On failure the last 3000 characters of the log are
        // printed, since the server process is gone by then.
        EXPECT_EQ(server.stop(), 0) << "round " << round << "; the log ends:\n"
                                    << server.log().right(3000).toStdString();
    }
    // The same TestServer is started again, so the query looks at the data the earlier rounds
    // left. Zero rows for an id means its insert did not survive the shutdown.
    server.start();
    auto admin = loggedIn(server, TestServer::AdminLogin, TestServer::AdminPassword);
    for (int round = 0; round < Rounds; ++round)
        EXPECT_EQ(itemsWithId(*admin, 1000 + round), 0)
            << "the open transaction of round " << round << " was rolled back";
    EXPECT_TRUE(server.log().contains(QStringLiteral("Server shutdown")));
}

TEST(ServerShutdown, ATerminationSignalWithoutSessionsEndsTheServerCleanlyEveryTime)
{
    TestServer server;
    // Starting and stopping repeatedly gives an ending that fails only now and then several
    // chances to show itself.
    for (int round = 0; round < 5; ++round) {
        server.start(0);
        EXPECT_EQ(server.stop(), 0) << "round " << round;
    }
}

} // namespace
