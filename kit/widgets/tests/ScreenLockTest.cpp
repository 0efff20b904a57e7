// The locked screen: the program's windows hide until the session user's
// password unlocks it, and the program ends when the user gives up.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/LoginSession.h"
#include "kit/widgets/ScreenLock.h"

#include <QDialog>
#include <QWidget>

namespace {

// Starts each test with a viewer logged in and one window visible. The tests script the answers to
// the password prompt through shell and read back what the lock did.
class LockedScreen : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        server.start();
        dataModule = dataModuleFor(server);
        // A failed login is fatal here, and GoogleTest then skips the test body, which needs a
        // session user.
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::ViewerLogin, TestServer::ViewerPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        window.show();
        shell.whileLocked = [this] { visibleWhileLocked = window.isVisible(); };
    }

    // Members are destroyed in reverse order, so the data module goes before the server it is
    // connected to.
    TestServer server;
    std::unique_ptr<TdmData> dataModule;
    QWidget window;
    // Starts as true so that the first test fails if the callback never runs.
    bool visibleWhileLocked = true;
};

TEST_F(LockedScreen, TheUsersPasswordUnlocksItAndTheWindowsComeBack)
{
    // The passwords are tried in this order: the first is refused, the second unlocks, giving the
    // answers false and true.
    shell.unlockPasswords = {QStringLiteral("guess"), TestServer::ViewerPassword};
    LockScreen(dataModule->SConnection());
    EXPECT_FALSE(visibleWhileLocked);
    EXPECT_EQ(shell.unlockAnswers, (QList<bool>{false, true}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(shell.terminations, 0);
}

TEST_F(LockedScreen, AnOpenEditDialogIsNeitherHiddenNorCancelled)
{
    QDialog editDialog;
    editDialog.setModal(true);
    editDialog.show();
    bool dialogVisibleWhileLocked = false;
    // Replaces the callback set in SetUp(), so this test watches the dialog instead of the window.
    shell.whileLocked = [&] { dialogVisibleWhileLocked = editDialog.isVisible(); };
    shell.unlockPasswords = {TestServer::ViewerPassword};
    LockScreen(dataModule->SConnection());
    EXPECT_TRUE(dialogVisibleWhileLocked);
    EXPECT_TRUE(editDialog.isVisible());
}

TEST_F(LockedScreen, GivingUpEndsTheProgramWithTheWindowsHidden)
{
    // Once the only, wrong password is used up, the user counts as having given up.
    shell.unlockPasswords = {QStringLiteral("guess")};
    LockScreen(dataModule->SConnection());
    EXPECT_EQ(shell.terminations, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LockedScreen, AnotherUsersPasswordDoesNotUnlockIt)
{
    // A valid password, but of another login than the session's, so it must be refused like a
    // wrong one.
    shell.unlockPasswords = {TestServer::AdminPassword};
    LockScreen(dataModule->SConnection());
    EXPECT_EQ(shell.unlockAnswers, (QList<bool>{false}));
    EXPECT_EQ(shell.terminations, 1);
}

} // namespace
