// Refreshing the lists of every navigation window after a save, the local
// command dispatcher, and the locked screen.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/ListRefresh.h"
#include "core/session/LoginSession.h"

#include <QDialog>
#include <QWidget>

namespace {

using Refresh = ScriptedShell::Refresh;

class ListRefresh : public ClientRuntimeTest
{};

TEST_F(ListRefresh, ASavedObjectAsksTheMainWindowToRefreshTheListsOfItsClass)
{
    RefreshFun(QStringLiteral("TfmKAgent"), 17);
    RefreshFun(QStringLiteral("WH"), 0);
    RefreshLog();
    EXPECT_EQ(shell.refreshes, (QList<Refresh>{{QStringLiteral("TfmKAgent"), 17, 0},
                                               {QStringLiteral("WH"), 0, 0},
                                               {QStringLiteral("TfmOperLog"), 0, 0}}));
}

TEST_F(ListRefresh, CommandZeroRefreshesOneNavigationItem)
{
    processCommand(0, {12});
    EXPECT_EQ(shell.refreshes, (QList<Refresh>{{QString(), 12, 48}}));
}

TEST_F(ListRefresh, AnyOtherCommandIsRefused)
{
    try {
        processCommand(1, {12});
        FAIL() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Unknown code for processCommand(): 1");
    }
    EXPECT_THROW(processCommand(0, {}), std::invalid_argument);
    EXPECT_TRUE(shell.refreshes.isEmpty());
}

class LockedScreen : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        server.start();
        dataModule = dataModuleFor(server);
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::ViewerLogin, TestServer::ViewerPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        window.show();
        shell.whileLocked = [this] { visibleWhileLocked = window.isVisible(); };
    }

    TestServer server;
    std::unique_ptr<TdmData> dataModule;
    QWidget window;
    bool visibleWhileLocked = true;
};

TEST_F(LockedScreen, TheUsersPasswordUnlocksItAndTheWindowsComeBack)
{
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
    shell.whileLocked = [&] { dialogVisibleWhileLocked = editDialog.isVisible(); };
    shell.unlockPasswords = {TestServer::ViewerPassword};
    LockScreen(dataModule->SConnection());
    EXPECT_TRUE(dialogVisibleWhileLocked);
    EXPECT_TRUE(editDialog.isVisible());
}

TEST_F(LockedScreen, GivingUpEndsTheProgramWithTheWindowsHidden)
{
    shell.unlockPasswords = {QStringLiteral("guess")};
    LockScreen(dataModule->SConnection());
    EXPECT_EQ(shell.terminations, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LockedScreen, AnotherUsersPasswordDoesNotUnlockIt)
{
    shell.unlockPasswords = {TestServer::AdminPassword};
    LockScreen(dataModule->SConnection());
    EXPECT_EQ(shell.unlockAnswers, (QList<bool>{false}));
    EXPECT_EQ(shell.terminations, 1);
}

} // namespace
