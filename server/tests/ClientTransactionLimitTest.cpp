// A client transaction holds its database's lock, but not forever: past its
// idle time or its life the server rolls it back, releases the lock for the
// other sessions and tells its client at its next call.

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"

#include "server/tables/DbLockTable.h"

#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The tests expect this value in the client's message as "2 seconds", so the two must be changed
// together.
constexpr int IdleMs = 2000;
// Three times the idle time, which leaves a transaction kept awake room to outlive the idle time
// before its life ends. The message expected for it says "6 seconds".
constexpr int LifeMs = 6000;
// Below the idle time: a client that keeps calling at this pace stays awake.
constexpr int CallPauseMs = 200;

// Rollbacks are counted by this text in the server's log, so it has to match what the server
// writes.
const QString RolledBackLine = QStringLiteral("client transaction rolled back");

class ClientTransactionLimit : public WithSharedTestServer<>
{
protected:
    // Both limits are put in the ini before start(), so the server comes up with them.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->setIniValue(QStringLiteral("ClientTrIdleTimeOut"), QString::number(IdleMs));
        server->setIniValue(QStringLiteral("ClientTrTimeLimit"), QString::number(LifeMs));
        server->start();
    }

    // Each call logs in on a new connection. It is the same user as in other(), so what the tests
    // tell apart are sessions, not users.
    static std::unique_ptr<rpc::Client> admin()
    {
        return wire::logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, -1, QStringLiteral("holder"));
    }
    static std::unique_ptr<rpc::Client> other()
    {
        return wire::logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, -1, QStringLiteral("other"));
    }

    // For inserts that have to succeed: a refusal is thrown and ends the test. Where the refusal
    // is itself the result, the tests use tryInsertItem.
    static void insertItem(rpc::Client &c, int id)
    {
        if (const std::optional<rpc::RemoteError> refused = tryInsertItem(c, id))
            throw *refused;
    }

    static std::optional<rpc::RemoteError> tryInsertItem(rpc::Client &c, int id)
    {
        TParams item;
        item.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
        item.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("held %1").arg(id));
        return wire::refusal(c, QStringLiteral("AS_Execute"),
                             {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(item), QVariant()});
    }

    // Serves two ends: a call that keeps the transaction awake, and the next call at which the
    // client is told of a rollback.
    static std::optional<rpc::RemoteError> readItems(rpc::Client &c)
    {
        return wire::refusal(c, QStringLiteral("AS_GetRecords"),
                             {QStringLiteral("pTestItems_List"), -1, 0, QString(), QVariant(), QVariant()});
    }

    // Counts through a fresh session, outside the holder's transaction, so a row is found once it
    // is committed and not while it is merely inserted.
    static bool hasItem(int id)
    {
        const QString count = QStringLiteral("select count(*) from vt_test_items where id = %1").arg(id);
        return wire::scalar(*admin(), count).toInt() == 1;
    }

    // The tests of the suite share one server and its log, so the count is compared with one taken
    // earlier in the same test, not with zero.
    static qsizetype rollbacksLogged() { return server->log().count(RolledBackLine); }
};

TEST_F(ClientTransactionLimit, AnIdleTransactionIsRolledBackAndItsClientTold)
{
    auto holder = admin();
    const qsizetype before = rollbacksLogged();
    holder->call(QStringLiteral("Start"));
    insertItem(*holder, 9101);
    // The holder stays silent while the log is watched, because a call from it would start its
    // idle time anew.
    ASSERT_TRUE(eventually([&] { return rollbacksLogged() > before; }));

    EXPECT_FALSE(tryInsertItem(*other(), 9103)) << "the lock is free for the others";
    const std::optional<rpc::RemoteError> told = readItems(*holder);
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->message().contains(QStringLiteral("no call came for 2 seconds"))) << told->message().toStdString();
    // The refused read has not used up the notice: Commit fails with the same message, so the
    // client can't take the lost work for saved. After that refusal the session can start a new
    // transaction.
    const std::optional<rpc::RemoteError> commit = wire::refusal(*holder, QStringLiteral("Commit"));
    ASSERT_TRUE(commit) << "nothing of it can be committed";
    EXPECT_EQ(commit->message(), told->message());
    EXPECT_FALSE(hasItem(9101));

    holder->call(QStringLiteral("Start"));
    insertItem(*holder, 9102);
    holder->call(QStringLiteral("Commit"));
    EXPECT_TRUE(hasItem(9102)) << "the session goes on";
}

TEST_F(ClientTransactionLimit, ATransactionKeptAwakeEndsAtItsLife)
{
    auto holder = admin();
    holder->call(QStringLiteral("Start"));
    insertItem(*holder, 9201);
    std::optional<rpc::RemoteError> told;
    int reads = 0;
    // The bound is 20 * 6000 / 200 = 600 reads, at least 120 seconds of pauses, so the loop ends
    // even when the server never rolls back.
    for (; !told && reads < 20 * LifeMs / CallPauseMs; ++reads) {
        QThread::msleep(CallPauseMs);
        told = readItems(*holder);
    }
    ASSERT_TRUE(told);
    // Counts the pauses alone, so the real time was longer still. With 2000 ms of idle time at
    // least 11 reads must have been made.
    EXPECT_GT(reads * CallPauseMs, IdleMs) << "reading kept it awake past its idle time";
    EXPECT_TRUE(told->message().contains(QStringLiteral("open longer than 6 seconds"))) << told->message().toStdString();
    EXPECT_FALSE(tryInsertItem(*other(), 9202)) << "the lock is free for the others";
    EXPECT_FALSE(hasItem(9201));
    // Unlike Commit, Rollback asks for what the server has already done, so it is accepted and
    // clears the notice; the read after it succeeds.
    EXPECT_FALSE(wire::refusal(*holder, QStringLiteral("Rollback"))) << "a rollback is what happened";
    EXPECT_FALSE(readItems(*holder)) << "and ends the notice";
}

TEST_F(ClientTransactionLimit, CallsInsideTheBoundsCommitAsUsual)
{
    auto holder = admin();
    const qsizetype before = rollbacksLogged();
    holder->call(QStringLiteral("Start"));
    // Four pauses of 200 ms make 800 ms plus the calls, inside both the idle time of 2000 ms and
    // the life of 6000 ms.
    for (int id = 9301; id < 9305; ++id) {
        QThread::msleep(CallPauseMs);
        insertItem(*holder, id);
    }
    holder->call(QStringLiteral("Commit"));
    for (int id = 9301; id < 9305; ++id)
        EXPECT_TRUE(hasItem(id));
    EXPECT_EQ(rollbacksLogged(), before);
}

// A call of a transaction that runs longer than the database lock's expiry:
// the lock holds while it runs, and after it for the transaction.
class LongCall : public ClientTransactionLimit
{
protected:
    // Taken from the lock's own timeout, so the call still outlasts the expiry by 2 seconds when
    // that timeout is changed.
    static constexpr int CallMs = DbLockTable::DbLockTimeoutMs + 2000;

    // Replaces the setup of the base class: its short idle time and life are not set here, as they
    // would be over before the long call is. The procedure casts 'now' anew in each turn of its
    // loop, since a time fixed at the start would never let it end.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        for (auto it = IdleBeyondTheLockExpiry.begin(); it != IdleBeyondTheLockExpiry.end(); ++it)
            server->setIniValue(it.key(), it.value());
        // Runs for `ms` milliseconds of the clock.
        server->runScript(QStringLiteral("set term ^ ;\n"
                                         "create procedure vt_busy_ms (ms integer) returns (waited integer) as\n"
                                         "declare started timestamp;\n"
                                         "begin\n"
                                         "  started = cast('now' as timestamp);\n"
                                         "  waited = 0;\n"
                                         "  while (waited < ms) do\n"
                                         "    waited = datediff(millisecond from started to cast('now' as timestamp));\n"
                                         "  suspend;\n"
                                         "end^\n"
                                         "set term ; ^\n"));
        server->start();
    }
};

TEST_F(LongCall, NoOtherSessionGetsTheDatabaseWhileACallOfATransactionRunsPastTheLockExpiry)
{
    // The two promises fix the order: the other session tries after the holder has written and so
    // has the lock, and the holder commits after that try is over.
    std::promise<void> callStarts;
    std::promise<void> othersTried;
    // The holder's connection lives on the thread that uses it.
    auto holder = std::async(std::launch::async, [&] {
        auto c = admin();
        c->call(QStringLiteral("Start"));
        insertItem(*c, 9401);
        callStarts.set_value();
        const int waited =
            wire::scalar(*c, QStringLiteral("select waited from vt_busy_ms(%1)").arg(CallMs)).toInt();
        othersTried.get_future().wait();
        c->call(QStringLiteral("Commit"));
        return waited;
    });
    callStarts.get_future().wait();
    // The signal comes just before the long call is sent; the pause gives that call time to begin.
    QThread::msleep(500);
    const std::optional<rpc::RemoteError> refused = tryInsertItem(*admin(), 9402);
    // Set before any assertion can leave the test. The future of std::async waits for its thread
    // when destroyed, and that thread waits for this promise, so an early return would hang.
    othersTried.set_value();
    // get() also waits for the holder's commit, which the checks of 9401 and of the free lock
    // depend on.
    EXPECT_GE(holder.get(), CallMs);
    ASSERT_TRUE(refused) << "another session wrote while the long call ran";
    EXPECT_TRUE(refused->message().contains(QStringLiteral("TvtSrv.lockDB: timeout"))) << refused->message().toStdString();
    EXPECT_TRUE(hasItem(9401)) << "the transaction of the long call commits";
    EXPECT_FALSE(hasItem(9402));
    EXPECT_FALSE(tryInsertItem(*admin(), 9403)) << "the lock is free once the transaction ends";
}

} // namespace
