// The lock screen: the password checked by the server unlocks it, wrong ones
// are answered later each time without stopping the window, and too many end
// the session; only the button ends the work.

#include "core/session/LoginSession.h"
#include "kit/widgets/ScreenLock.h"
#include "shell/lock/Lock.h"
#include "shell/lock/tests/LockFixture.h"
#include "testsupport/client/WebTestSettings.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The argument is the number of failures before the present one: a first wrong password is
// answered at once, a fourth after 3000 ms.
TEST(LockWait, GrowsByASecondAfterEachWrongPassword)
{
    const int expected[] = {0, 1000, 2000, 3000};
    for (int failuresBefore = 0; failuresBefore < 4; ++failuresBefore)
        EXPECT_EQ(TfrmLock::WaitAfterFailure(failuresBefore), expected[failuresBefore]) << failuresBefore;
}

// The lock over a password check of the test's own: "right" unlocks.
class LockScreenDialog : public WebTestSettings
{
protected:
    // The check given to TfrmLock logs what it is asked before it answers, so `tried` counts the
    // checks made and not the keys pressed. The lock is opened with show(), which returns at once
    // and leaves the test to run the event loop itself.
    void SetUp() override
    {
        WebTestSettings::SetUp();
        lock = std::make_unique<TfrmLock>([this](const QString &password) {
            tried.append(password);
            return password == QStringLiteral("right");
        });
        lock->show();
    }

    // Types as a user would, so the field's own key handling is part of the test. The field is
    // cleared first because a refused password may still stand in it.
    void tryPassword(const QString &password)
    {
        lock->edPass->setFocus();
        lock->edPass->clear();
        QTest::keyClicks(lock->edPass, password);
        QTest::keyClick(lock->edPass, Qt::Key_Return);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageDlgRequest &request : m_messages)
            texts.append(request.text);
        return texts;
    }

    std::unique_ptr<TfrmLock> lock;
    QStringList tried;
};

// Return could reach both the edit and a default button; the one entry in `tried` shows that the
// password was checked a single time.
TEST_F(LockScreenDialog, TheRightPasswordClosesItAtTheFirstEnter)
{
    tryPassword(QStringLiteral("right"));
    EXPECT_EQ(tried, QStringList{QStringLiteral("right")}) << "Enter is one try, not two";
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(lock->result(), int(mrOk));
}

// The first failure has a wait of 0 ms and only needs the event loop to turn; the second has one
// failure before it and must take at least 1000 ms.
TEST_F(LockScreenDialog, AWrongPasswordIsAnsweredLaterEachTimeWhileTheWindowGoesOn)
{
    tryPassword(QStringLiteral("first"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lock->IsWaiting(); }));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The password is not correct.")});

    QElapsedTimer clock;
    // Started before the password is typed, so the measured time cannot be shorter than the wait
    // itself.
    clock.start();
    tryPassword(QStringLiteral("second"));
    EXPECT_TRUE(lock->IsWaiting());
    EXPECT_FALSE(lock->edPass->isEnabled());
    EXPECT_FALSE(lock->btnOK->isEnabled());
    // A disabled button swallows the click; `tried` below would hold a third entry if it did not.
    QTest::mouseClick(lock->btnOK, Qt::LeftButton);
    bool eventsRan = false;
    // A zero timer fires only when the event loop runs, so it proves that the wait does not block
    // the window.
    QTimer::singleShot(0, [&] { eventsRan = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return eventsRan; }));
    EXPECT_EQ(messageTexts().size(), 1) << "the answer waits";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lock->IsWaiting(); }, 5000));
    EXPECT_GE(clock.elapsed(), TfrmLock::WaitAfterFailure(1));
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(tried, (QStringList{QStringLiteral("first"), QStringLiteral("second")}))
        << "no try while the answer waits";
    EXPECT_TRUE(lock->isVisible());
    EXPECT_TRUE(lock->edPass->isEnabled());
}

// The loop makes MaxFailures - 1 tries and the one after it is the last allowed. Attempt n has n -
// 1 failures before it, so attempt 3 waits 2000 ms, which is why the limit is above the usual five
// seconds.
TEST_F(LockScreenDialog, TooManyWrongPasswordsEndTheSession)
{
    for (int attempt = 1; attempt < TfrmLock::MaxFailures; ++attempt) {
        tryPassword(QStringLiteral("wrong %1").arg(attempt));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !lock->IsWaiting(); }, 10000));
        EXPECT_TRUE(lock->isVisible()) << attempt;
    }
    tryPassword(QStringLiteral("wrong again"));
    // Looked at with no wait in between: the last failure has to close the lock within the key
    // press.
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(lock->result(), int(mrCancel)) << "as if the user had ended the work";
    EXPECT_EQ(tried.size(), TfrmLock::MaxFailures);
    EXPECT_EQ(messageTexts().size(), TfrmLock::MaxFailures);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Too many wrong passwords. The program will close."));
}

// QDialog closes on Escape by default, which would let anyone past the lock or end the work by
// accident; the lock has to swallow the key.
TEST_F(LockScreenDialog, EscapeKeepsItAndOnlyTheButtonEndsTheWork)
{
    QTest::keyClick(lock.get(), Qt::Key_Escape);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_EQ(lock->btnCancel->text(), QStringLiteral("End work"));
    QTest::mouseClick(lock->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(lock->result(), int(mrCancel));
    EXPECT_TRUE(tried.isEmpty());
}

// The lock as the program shows it, over a real server.
class ProgramLock : public SessionDialogsTest
{
protected:
    // The login comes first because the lock asks the server about the password of the user logged
    // in. The plain window stands in for the program's windows, which the lock hides.
    void SetUp() override
    {
        SessionDialogsTest::SetUp();
        server.start();
        dataModule->SConnection().setPort(server.port());
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::ViewerLogin, TestServer::ViewerPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        window.show();
    }

    // Fixture members live until after TearDown, so the server still runs while the base fixture
    // frees the data module and session.
    TestServer server;
    QWidget window;
};

TEST_F(ProgramLock, TheServerChecksThePasswordAndTheWindowsComeBack)
{
    // Starts as true so that the test fails if the dialog never opens.
    bool windowVisibleWhileLocked = true;
    QString userShown;
    atDialog = [&](QDialog &dialog) {
        auto *lock = qobject_cast<TfrmLock *>(&dialog);
        ASSERT_NE(lock, nullptr);
        windowVisibleWhileLocked = window.isVisible();
        userShown = lock->txtUser->text();
        QTest::keyClicks(lock->edPass, QStringLiteral("guess"));
        QTest::keyClick(lock->edPass, Qt::Key_Return);
        // The refusal arrives through the event loop; `play` records its text in `messages`, and
        // the second password is typed only after that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; })) << "still " << messages.size();
        lock->edPass->clear();
        QTest::keyClicks(lock->edPass, TestServer::ViewerPassword);
        QTest::keyClick(lock->edPass, Qt::Key_Return);
    };
    LockScreen(dataModule->SConnection());
    EXPECT_FALSE(windowVisibleWhileLocked);
    EXPECT_EQ(userShown, TestServer::ViewerLogin);
    EXPECT_EQ(messages, QStringList{QStringLiteral("The password is not correct.")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(shell->terminations, 0);
    EXPECT_TRUE(server.log().contains(QStringLiteral("ConfirmPassword: wrong password of \"viewer\"")));
}

// The windows stay hidden after the lock closes, since the program is about to end; CountingShell
// counts the call instead of ending the test run.
TEST_F(ProgramLock, EndingTheWorkEndsTheProgram)
{
    atDialog = [](QDialog &dialog) { QTest::mouseClick(static_cast<TfrmLock &>(dialog).btnCancel, Qt::LeftButton); };
    LockScreen(dataModule->SConnection());
    EXPECT_EQ(shell->terminations, 1);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
