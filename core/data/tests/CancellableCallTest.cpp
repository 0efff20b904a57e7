// A long call that its caller stops while it waits, on a real server: the
// stop asked from the wait (as a button's click would) ends the call as
// cancelled and the session goes on; a stop before the call went out sends
// nothing, and one after it ended stops nothing else.

#include "common/ServerMethods.h"
#include "core/data/CancellableCall.h"
#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"
#include "testsupport/client/ClientConnections.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

namespace M = ServerMethods;

// Long enough to fail the test plainly should the stop not reach the server.
constexpr int LongMs = 120000;
// The stop comes once the call has surely gone out.
constexpr int StopAfterMs = 300;

QVariant answerOf(const QVariant &records)
{
    return records.value<DataPacket>().rows.value(0).value(0);
}

class CancellableCallTest : public SharedTestServer
{
protected:
    void SetUp() override { m_connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    // What a plain call of the session waiting `ms` milliseconds answers.
    QVariant waited(int ms) { return answerOf(m_connection->callServer(M::AS_GetRecords, wire::slowRecordsArgs(ms))); }

    std::unique_ptr<TdnSocketConnection> m_connection;
};

TEST_F(CancellableCallTest, AStopAskedWhileTheCallWaitsEndsItAsCancelledAndTheSessionGoesOn)
{
    CancellableCall call(*m_connection);
    QTimer::singleShot(StopAfterMs, [&] { call.cancel(); });
    try {
        call.call(M::AS_GetRecords, wire::slowRecordsArgs(LongMs));
        ADD_FAILURE() << "the call ran to its end";
    } catch (const CallCancelled &stopped) {
        EXPECT_TRUE(QString::fromUtf8(stopped.what()).contains(QStringLiteral("operation was cancelled")))
            << "the server stopped it: " << stopped.what();
    }
    EXPECT_TRUE(call.isCancelled());
    EXPECT_EQ(waited(300), 1);
}

TEST_F(CancellableCallTest, AStopBeforeTheCallWentOutSendsNothing)
{
    constexpr int Item = 81001;
    CancellableCall call(*m_connection);
    call.cancel();
    TParams item;
    item.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(Item);
    item.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("stopped"));
    EXPECT_THROW(call.call(M::AS_Execute, {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(item), QVariant()}),
                 CallCancelled);
    EXPECT_FALSE(itemIds(*m_connection).contains(Item));
}

TEST_F(CancellableCallTest, AStopAfterTheCallEndedKeepsItsAnswerAndStopsNothingAfterIt)
{
    CancellableCall call(*m_connection);
    EXPECT_EQ(answerOf(call.call(M::AS_GetRecords, wire::slowRecordsArgs(0))), 1);
    call.cancel();
    EXPECT_EQ(waited(1000), 1);
}

} // namespace
