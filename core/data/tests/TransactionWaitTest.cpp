// What runs while the calls of a client transaction wait for the server: the
// program's timers and the work put off to a later turn wait for the
// transaction's end, so that they neither reach the server inside it nor
// spoil it; work put off never runs nested in any call's wait; and the rows
// of a save are sent without a wait each.

#include "core/data/CallWait.h"
#include "core/data/DeferredCall.h"
#include "core/data/ProviderCalls.h"
#include "core/data/ServerLink.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QCoreApplication>
#include <QMap>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int SavedRows = 2000;
constexpr int TimerMs = 10;
// Long enough for a timer of TimerMs to come due in its wait.
constexpr int SlowAnswerMs = 300;

const QString NoSuchProvider = QStringLiteral("pNoSuchProvider");

class TransactionWait : public SharedTestServer
{
protected:
    void SetUp() override { m_connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    void slowCall()
    {
        OpenProvider(*m_connection, QStringLiteral("pTestWait_Get"),
                     {{QStringLiteral("ms"), SlowAnswerMs}, {QStringLiteral("answer"), 1}});
    }
    void sendItem(int id)
    {
        SendProvider(*m_connection, QStringLiteral("pTestItems_Ins"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("row %1").arg(id)}});
    }
    // The items stored with ids from `first` on, of SavedRows.
    int storedOf(TdnSocketConnection &connection, int first)
    {
        const QList<int> ids = itemIds(connection);
        return int(std::count_if(ids.cbegin(), ids.cend(), [first](int id) { return id >= first && id < first + SavedRows; }));
    }
    // Until `condition` holds, turns of the event loop with no call waiting.
    static bool afterTurns(const std::function<bool()> &condition, int timeoutMs = 15000)
    {
        return eventually(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            timeoutMs);
    }

    std::unique_ptr<TdnSocketConnection> m_connection;
};

TEST_F(TransactionWait, TimersAndAQueuedCallDuringAPipelinedSaveRunAfterItsCommitWhichKeepsEveryRow)
{
    constexpr int First = 10000;
    QObject window;
    QStringList happened;
    QMap<QString, int> rowsSeen;
    // Each reads the rows and makes a call that fails, which inside the
    // transaction would have failed it.
    const auto work = [&](const QString &name) {
        return [&, name] {
            happened << name;
            rowsSeen[name] = storedOf(*m_connection, First);
            EXPECT_ANY_THROW(ExecuteProvider(*m_connection, NoSuchProvider));
        };
    };
    QTimer refresh;
    refresh.setSingleShot(true);
    refresh.setInterval(TimerMs);
    QObject::connect(&refresh, &QTimer::timeout, work(QStringLiteral("timer")));

    TrStart(*m_connection);
    refresh.start();
    QTimer::singleShot(TimerMs, &window, work(QStringLiteral("single shot")));
    for (int row = 0; row < SavedRows; ++row) {
        sendItem(First + row);
        if (row == SavedRows / 2) {
            callLater(&window, work(QStringLiteral("queued")));
            slowCall();
        }
    }
    const bool committed = TrCommit(*m_connection, false, false);
    happened << QStringLiteral("commit");

    EXPECT_TRUE(committed) << m_connection->TrLastError.toStdString();
    EXPECT_TRUE(afterTurns([&] { return happened.size() == 4; })) << happened.join(u',').toStdString();
    // A timer ticks again while its tick is held; it runs once all the same.
    EXPECT_FALSE(afterTurns([&] { return happened.size() > 4; }, 10 * TimerMs)) << happened.join(u',').toStdString();
    EXPECT_EQ(happened.value(0), QStringLiteral("commit"));
    const QMap<QString, int> everyRow{
        {QStringLiteral("timer"), SavedRows}, {QStringLiteral("single shot"), SavedRows}, {QStringLiteral("queued"), SavedRows}};
    EXPECT_EQ(rowsSeen, everyRow);
    auto reader = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    EXPECT_EQ(storedOf(*reader, First), SavedRows);
}

TEST_F(TransactionWait, OutsideATransactionTimersTickInAWaitButWorkPutOffRunsAfterIt)
{
    QObject window;
    bool callUnderWay = false;
    std::optional<bool> putOffRanInTheCall;
    int ticksInTheCall = 0;
    QTimer ticking;
    ticking.setInterval(TimerMs);
    QObject::connect(&ticking, &QTimer::timeout, [&] { ticksInTheCall += callUnderWay ? 1 : 0; });
    ticking.start();
    callLater(&window, [&] { putOffRanInTheCall = callUnderWay; });
    callUnderWay = true;
    slowCall();
    callUnderWay = false;

    EXPECT_GT(ticksInTheCall, 0);
    EXPECT_TRUE(afterTurns([&] { return putOffRanInTheCall.has_value(); }));
    EXPECT_EQ(putOffRanInTheCall, false);
}

TEST_F(TransactionWait, WorkPutOffWhoseContextIsGoneDoesNotRun)
{
    bool ran = false;
    {
        QObject window;
        callLater(&window, [&] { ran = true; });
    }
    bool turned = false;
    callLater(qApp, [&] { turned = true; });
    EXPECT_TRUE(afterTurns([&] { return turned; }));
    EXPECT_FALSE(ran);
}

// A queued call no hold knows of, made from a wait of another's transaction.
class NestedCallInATransaction : public TransactionWait
{
protected:
    QString callFromTheWaitOfASave()
    {
        QString refusal;
        QObject window;
        TrStart(*m_connection);
        sendItem(First);
        QMetaObject::invokeMethod(
            &window,
            [&] {
                try {
                    ExecuteProvider(*m_connection, NoSuchProvider);
                } catch (const std::logic_error &e) {
                    refusal = QString::fromUtf8(e.what());
                }
            },
            Qt::QueuedConnection);
        slowCall();
        sendItem(First + 1);
        m_committed = TrCommit(*m_connection, false, false);
        return refusal;
    }

    static constexpr int First = 20000;
    bool m_committed = false;
};

TEST_F(NestedCallInATransaction, IsRefusedInTheProgramBeforeItReachesTheServer)
{
    qApp->setProperty("abortsNestedCalls", false);
    const auto restored = qScopeGuard([] { qApp->setProperty("abortsNestedCalls", true); });
    const QString refusal = callFromTheWaitOfASave();
    EXPECT_TRUE(refusal.contains(QStringLiteral("AS_Execute"))) << refusal.toStdString();
    EXPECT_TRUE(m_committed) << m_connection->TrLastError.toStdString();
    const QList<int> ids = itemIds(*m_connection);
    EXPECT_TRUE(ids.contains(First) && ids.contains(First + 1));
}

// The refusal comes before the link looks for a connection: no server needed.
void callFromTheWaitOfATransaction()
{
    ServerLink link;
    link.beginTransaction();
    QMetaObject::invokeMethod(
        qApp, [&link] { link.call(QStringLiteral("stat_lastError"), {}, SlowAnswerMs); }, Qt::QueuedConnection);
    link.pause(SlowAnswerMs);
}

TEST(NestedCallInATransactionDeathTest, EndsATestNamingTheMethod)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(callFromTheWaitOfATransaction(),
                 "stat_lastError was called from a wait nested in an open client transaction");
}

// Counts the waits of calls.
class WaitCount : public CallWaitWatcher
{
public:
    void waitBegins() override { ++begun; }
    void waitEnds() override {}
    int begun = 0;
};

TEST_F(TransactionWait, RowsAreSentWithoutAWaitEach)
{
    constexpr int First = 30000;
    WaitCount waits;
    TrStart(*m_connection);
    SetCallWaitWatcher(&waits);
    for (int row = 0; row < SavedRows; ++row)
        sendItem(First + row);
    SetCallWaitWatcher(nullptr);
    EXPECT_EQ(waits.begun, 0);
    EXPECT_TRUE(TrCommit(*m_connection, false, false)) << m_connection->TrLastError.toStdString();
    EXPECT_EQ(storedOf(*m_connection, First), SavedRows);
}

TEST(SentRowsOnALostServer, TheTransactionFailsAtItsNextWaitedCallAndTheConnectionCloses)
{
    TestServer killed;
    killed.start();
    auto connection = logIn(killed, TestServer::AdminLogin, TestServer::AdminPassword);
    TrStart(*connection);
    killed.kill();
    for (int row = 0; row < 10; ++row)
        SendProvider(*connection, QStringLiteral("pTestItems_Ins"),
                     {{QStringLiteral("id"), 40000 + row}, {QStringLiteral("name"), QStringLiteral("lost")}});
    EXPECT_THROW(connection->TrCommit(), rpc::TransportError);
    EXPECT_FALSE(connection->Connected());
}

} // namespace
