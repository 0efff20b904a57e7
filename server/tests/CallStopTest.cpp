// The stop of a session's long call from another connection, on a real
// server: the statement the call runs is cancelled, the call fails as
// cancelled, and the session goes on; only the session's own ticket stops
// anything, and a stop names one call, never the next.

#include "common/ServerMethods.h"
#include "platform/data/DataPacket.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"

#include <gtest/gtest.h>

namespace {

namespace M = ServerMethods;

// Long enough to fail the test plainly should a stop not reach the statement.
constexpr int AnswerMs = 120000;

class CallStop : public SharedTestServer
{
protected:
    // The console's own time limit must not end the statements first.
    static void SetUpTestSuite() { startSharedServer({}, {{QStringLiteral("ConsoleTimeLimit"), QStringLiteral("3600")}}); }

    static std::unique_ptr<rpc::Client> connection()
    {
        auto c = std::make_unique<rpc::Client>();
        c->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        return c;
    }
    static std::unique_ptr<rpc::Client> admin()
    {
        auto c = connection();
        c->call(M::SetClientInfo, {QString(), QStringLiteral("call-stop-test"), QVariant()});
        EXPECT_EQ(c->call(M::CheckLogin, {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0}).result.toInt(), 0);
        return c;
    }
    static QByteArray ticketOf(rpc::Client &session) { return session.call(M::CancelTicket).result.toByteArray(); }
    // The stop asked on a connection of its own that nobody logged in on.
    static bool stop(const QByteArray &ticket, quint64 requestId)
    {
        return connection()->call(M::CancelCall, {ticket, qint64(requestId)}).result.toBool();
    }
    // What a call the session waits `ms` milliseconds in answers.
    static QVariant waited(rpc::Client &session, int ms)
    {
        return session.call(M::AS_GetRecords, wire::slowRecordsArgs(ms), AnswerMs).result.value<DataPacket>().rows.value(0).value(0);
    }
    // Sends the call and answers the id of its request.
    static quint64 sent(rpc::Client &session, const QString &method, const QVariantList &args)
    {
        const quint64 id = session.nextRequestId();
        session.send(method, args, AnswerMs);
        return id;
    }
    // Whether a statement of another attachment comes to run: the call sent
    // has reached the engine.
    static bool statementRuns(rpc::Client &watcher)
    {
        const QVariantList running{QStringLiteral("pTestRunning_Get"), -1, 0, QString(),
                                   QVariant::fromValue(TParams()), QVariant()};
        return eventually([&] {
            return watcher.call(M::AS_GetRecords, running).result.value<DataPacket>().rows.value(0).value(0).toInt() > 0;
        });
    }
    // The error answered to the calls sent; nothing when they succeeded.
    static std::optional<rpc::ErrorInfo> sentError(rpc::Client &session)
    {
        session.readSentAnswers(AnswerMs);
        return session.takeSentError();
    }
};

struct LongCall
{
    const char *name;
    QString method;
    QVariantList args;
};

void PrintTo(const LongCall &call, std::ostream *os)
{
    *os << call.name;
}

// A count over four copies of the columns' list runs for hours.
const QString LongCount = QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d");
constexpr int ScriptRow = 70001;

class LongCallStop : public CallStop, public ::testing::WithParamInterface<LongCall>
{
};

TEST_P(LongCallStop, CancelsItsStatementAndTheSessionGoesOn)
{
    auto session = admin();
    auto watcher = admin();
    const QByteArray ticket = ticketOf(*session);
    const quint64 id = sent(*session, GetParam().method, GetParam().args);
    ASSERT_TRUE(statementRuns(*watcher));
    EXPECT_TRUE(stop(ticket, id));
    const std::optional<rpc::ErrorInfo> error = sentError(*session);
    ASSERT_TRUE(error) << "the call ran to its end";
    EXPECT_TRUE(error->message.contains(QStringLiteral("cancelled"))) << error->message.toStdString();
    EXPECT_EQ(waited(*session, 300), 1) << "the next call runs to its end";
    const QString kept = QStringLiteral("select id from vt_test_items where id = %1").arg(ScriptRow);
    EXPECT_TRUE(session->call(M::sql_Select, {kept}).result.value<DataPacket>().rows.isEmpty())
        << "nothing of a stopped script is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LongCallStop,
    ::testing::Values(LongCall{"a provider's looping procedure", M::AS_GetRecords, wire::slowRecordsArgs(AnswerMs)},
                      LongCall{"a query of the console", M::sql_Select, {LongCount}},
                      LongCall{"a script of the console", M::sql_Script,
                               {QStringLiteral("insert into vt_test_items (id, name) values (%1, 'kept?');\n"
                                               "insert into vt_test_items (id, name) select %2, count(*) from rdb$fields a, "
                                               "rdb$fields b, rdb$fields c, rdb$fields d")
                                    .arg(ScriptRow)
                                    .arg(ScriptRow + 1)}}),
    [](const auto &info) { return info.param.method.toStdString(); });

TEST_F(CallStop, AStopThatComesBeforeTheCallBeginsStopsItAsItBegins)
{
    auto session = admin();
    const QByteArray ticket = ticketOf(*session);
    EXPECT_TRUE(stop(ticket, session->nextRequestId()));
    session->send(M::AS_GetRecords, wire::slowRecordsArgs(AnswerMs), AnswerMs);
    ASSERT_TRUE(sentError(*session));
    EXPECT_EQ(waited(*session, 0), 1);
}

TEST_F(CallStop, AStopOfACallThatEndedStopsNothingAfterIt)
{
    auto session = admin();
    const QByteArray ticket = ticketOf(*session);
    const quint64 ended = session->nextRequestId();
    EXPECT_EQ(waited(*session, 0), 1);
    EXPECT_FALSE(stop(ticket, ended));
    EXPECT_EQ(waited(*session, 300), 1);
}

TEST_F(CallStop, OnlyTheSessionsOwnTicketStopsItsCall)
{
    auto session = admin();
    auto other = admin();
    const quint64 id = sent(*session, M::AS_GetRecords, wire::slowRecordsArgs(1000));
    EXPECT_FALSE(stop(QByteArray(32, 'x'), id));
    stop(ticketOf(*other), id);
    EXPECT_FALSE(sentError(*session)) << "the call ran to its end";
    EXPECT_EQ(waited(*other, 0), 1);
    auto anonymous = connection();
    EXPECT_THROW(anonymous->call(M::CancelTicket), rpc::RemoteError) << "a ticket is handed after a login only";
}

} // namespace
