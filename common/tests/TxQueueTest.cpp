/*
 * Runs a queue inside a real event loop and checks the order, the error handling and the threading
 * of its actions. The fixture's handler notes the code of each action in `seen` and then calls
 * `extraStep`, through which a test adds its own behaviour. Adding only queues an action; the
 * handler gets it once runUntilSeen turns the loop, so the tests add first and then wait.
 */
#include "common/TxQueue.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

// A queue with a short period, and the codes its handler has seen.
class ActionQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        queue.setCheckInterval(5);
        queue.OnAction = [this](const TxQueueAction &action) {
            // Noted before the extra step, so that an action whose step throws still counts as
            // seen.
            seen.append(action.Code);
            if (extraStep)
                extraStep(action);
        };
    }

    // Runs the event loop until the handler has seen `count` actions (or a time limit passes).
    void runUntilSeen(qsizetype count)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (seen.size() >= count)
                loop.quit();
        });
        poll.start(1);
        // Ends the wait after ten seconds, so that missing actions fail the expectations instead
        // of hanging the test.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    TxQueue queue;
    QList<int> seen;
    std::function<void(const TxQueueAction &)> extraStep;
};

TEST_F(ActionQueue, ActionsRunInOrderWithTheFrontOnesFirst)
{
    TxQueueAction received;
    extraStep = [&received](const TxQueueAction &action) {
        if (action.Code == 2)
            received = action;
    };
    ASSERT_TRUE(queue.Add(1, 10, QStringLiteral("a")));
    ASSERT_TRUE(queue.Add(2, 20, QStringLiteral("b")));
    // Asks for the front: nothing has run yet, so 3 overtakes both waiting actions and the order
    // becomes 3, 1, 2.
    ASSERT_TRUE(queue.Add(3, 30, QStringLiteral("c"), true));
    runUntilSeen(3);

    EXPECT_EQ(seen, (QList<int>{3, 1, 2}));
    EXPECT_EQ(received.Value1, QVariant(20));
    EXPECT_EQ(received.Value2, QVariant(QStringLiteral("b")));
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(ActionQueue, FailingActionIsDroppedAndLoggedAndTheQueueGoesOn)
{
    warnings.clear();
    // The handler holds for the whole process, so the previous one is put back before the results
    // are checked.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    extraStep = [](const TxQueueAction &action) {
        if (action.Code == 2)
            throw std::runtime_error("refresh failed");
    };
    queue.Add(1, {}, {});
    queue.Add(2, {}, {});
    queue.Add(3, {}, {});
    runUntilSeen(3);
    // Added after the failure has been dealt with, to show that the queue still takes and runs new
    // actions.
    queue.Add(4, {}, {});
    runUntilSeen(4);
    qInstallMessageHandler(previous);

    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.Count(), 0);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QLatin1StringView("refresh failed")));
}

TEST_F(ActionQueue, HandlerMayQueueMoreActions)
{
    // Code 5 is added while 1 is being handled and 2 already waits, so it runs last.
    extraStep = [this](const TxQueueAction &action) {
        if (action.Code == 1)
            queue.Add(5, {}, {});
    };
    queue.Add(1, {}, {});
    queue.Add(2, {}, {});
    runUntilSeen(3);
    EXPECT_EQ(seen, (QList<int>{1, 2, 5}));
}

TEST_F(ActionQueue, ActionsAddedOnAnotherThreadRunHereInOrder)
{
    constexpr int actions = 200;
    std::thread producer([this] {
        for (int i = 0; i < actions; ++i)
            queue.Add(i, {}, {});
    });
    runUntilSeen(actions);
    // Joined before the first ASSERT, which may leave the function: destroying a thread that is
    // still joinable ends the program.
    producer.join();

    ASSERT_EQ(seen.size(), actions);
    for (int i = 0; i < actions; ++i)
        ASSERT_EQ(seen.at(i), i);
}

TEST_F(ActionQueue, WaitingActionsCanBeInspected)
{
    // No event loop runs in this test, so both actions stay in the queue to be looked at.
    queue.Add(7, QStringLiteral("x"), {});
    queue.Add(8, QStringLiteral("y"), {});
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.GetItem(1).Code, 8);
    EXPECT_EQ(queue.GetItem(0).Value1, QVariant(QStringLiteral("x")));
    // An index past the last action answers an action with code 0.
    EXPECT_EQ(queue.GetItem(2).Code, 0);
    EXPECT_EQ(TxQueue().CheckInterval(), 1000);
}

} // namespace
