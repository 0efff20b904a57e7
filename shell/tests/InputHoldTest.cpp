// While a call waits for a slow server, the windows shown before it take no
// input, the busy cursor shows, and the progress window's buttons still work.

#include "core/data/CallWait.h"
#include "core/data/ProviderCalls.h"
#include "shell/InputHold.h"
#include "shell/Progress.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Keeps a provider call waiting for 3000 ms on a live server and plays input into windows
// meanwhile. InputHold, set as the watcher of call waits and given the progress window, settles
// which windows receive it. Each test starts a single-shot timer before the call; the timer fires
// inside the call because the wait goes on handling events. Its delay has to stay well below
// SlowCallMs, or the input would come after the wait and prove nothing.
constexpr int SlowCallMs = 3000;

// A window of the program with a button that counts its clicks and a field.
class WorkWindow : public QWidget
{
public:
    WorkWindow()
    {
        setObjectName(QStringLiteral("frmWork"));
        btnCount->setObjectName(QStringLiteral("btnCount"));
        edName->setObjectName(QStringLiteral("edName"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(btnCount);
        layout->addWidget(edName);
        connect(btnCount, &QPushButton::clicked, this, [this] { ++clicks; });
    }

    QPushButton *btnCount = new QPushButton(QStringLiteral("Count"), this);
    QLineEdit *edName = new QLineEdit(this);
    int clicks = 0;
};

class InputHoldDuringACall : public SharedTestServer
{
protected:
    void SetUp() override
    {
        // The hold does not exist until emplace makes it, and the watcher gets the address of the
        // new object. The window is shown after this and before any slow call, which makes it one
        // of the windows to be held.
        SetCallWaitWatcher(&m_hold.emplace(&m_progress));
        m_connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The watcher is a bare pointer to a member, so it is taken back before the members are
    // destroyed.
    void TearDown() override { SetCallWaitWatcher(nullptr); }

    void waitForASlowCall()
    {
        // The server waits for the given time and then returns the given answer. Checking the
        // answer shows that the call ended normally despite the input played during it.
        const auto rows = OpenProvider(*m_connection, QStringLiteral("pTestWait_Get"),
                                       {{QStringLiteral("ms"), SlowCallMs}, {QStringLiteral("answer"), 1}});
        EXPECT_EQ(rows->fieldByName(u"answered")->asInteger(), 1);
    }

    // Declared before m_hold, which is given a pointer to it: members are destroyed in reverse
    // order, so the progress window outlives the hold.
    TfrmProgress m_progress;
    std::optional<InputHold> m_hold;
    std::unique_ptr<TdnSocketConnection> m_connection;
    WorkWindow m_window;
};

TEST_F(InputHoldDuringACall, AClickOrKeysOnAWindowShownBeforeTheCallChangeNothing)
{
    QTimer::singleShot(300, [this] {
        QTest::mouseClick(m_window.findChild<QPushButton *>(QStringLiteral("btnCount")), Qt::LeftButton);
        auto *edit = m_window.findChild<QLineEdit *>(QStringLiteral("edName"));
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(m_window.btnCount, Qt::Key_Space);
    });
    waitForASlowCall();
    // Delivers whatever is still queued. Input that was only put off until after the call would
    // show up here as a click or as text, and the next two checks would fail.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window.clicks, 0);
    EXPECT_EQ(m_window.edName->text(), QString());

    QTest::mouseClick(m_window.btnCount, Qt::LeftButton);
    QTest::keyClicks(m_window.edName, QStringLiteral("abc"));
    EXPECT_EQ(m_window.clicks, 1) << "after the call the window takes input again";
    EXPECT_EQ(m_window.edName->text(), QStringLiteral("abc"));
}

TEST_F(InputHoldDuringACall, TheBusyCursorShowsAfterAMomentAndGoesWithTheWait)
{
    // Stays empty if the timer does not fire or no override cursor is set, and an empty value is
    // not equal to the busy cursor, so both fail the check.
    std::optional<Qt::CursorShape> cursorDuringTheCall;
    // Halfway through the 3000 ms: late enough for a cursor that appears with a delay, and early
    // enough to be inside the wait.
    QTimer::singleShot(1500, [&] {
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            cursorDuringTheCall = cursor->shape();
    });
    waitForASlowCall();
    EXPECT_EQ(cursorDuringTheCall, Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(InputHoldDuringACall, TheProgressWindowAndWindowsOpenedDuringTheWaitTakeInput)
{
    m_progress.Reset();
    m_progress.Start(60);
    m_progress.SetButtons(false, false, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_progress));
    // Made before the call but shown only during it. It takes the click because the moment of
    // showing counts, not that of construction.
    WorkWindow openedMeanwhile;
    QTimer::singleShot(300, [&] {
        QTest::mouseClick(m_progress.findChild<QPushButton *>(QStringLiteral("butCancel")), Qt::LeftButton);
        openedMeanwhile.show();
        QTest::mouseClick(openedMeanwhile.btnCount, Qt::LeftButton);
    });
    waitForASlowCall();
    EXPECT_EQ(m_progress.ButtonResult(), TfrmProgress::brCancel);
    EXPECT_EQ(openedMeanwhile.clicks, 1);
    m_progress.hide();
}

} // namespace
