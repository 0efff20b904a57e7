// The session object of the client and the shell interface it talks to.

#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/SessionProfile.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ClientSession, TheFreeFunctionsReachTheOneSessionThatExists)
{
    // Holds only if no earlier test in this program has left a session behind, so each test keeps
    // its session in a local variable or a fixture.
    EXPECT_FALSE(ClientSession::exists());
    EXPECT_THROW(Profile(), std::logic_error) << "no silent fallback without a session";
    {
        ClientSession session;
        EXPECT_EQ(&ClientSession::current(), &session);
        EXPECT_EQ(&Profile(), &session.profile());
        EXPECT_EQ(&UserAccess(), &session.userAccess());
        EXPECT_EQ(&CurrentLangSelection(), &session.language());
        EXPECT_EQ(&CurrentDisplayFormats(), &session.displayFormats());
        EXPECT_EQ(session.userAccess().connection(), &session.connection());
        EXPECT_THROW(ClientSession second, std::logic_error);
        EXPECT_EQ(&ClientSession::current(), &session) << "the refused second session leaves the first in place";
    }
    // The destructor takes the session out of its program-wide place, so the functions throw again
    // and do not hand out a reference to a dead object.
    EXPECT_FALSE(ClientSession::exists());
    EXPECT_THROW(ClientSession::current(), std::logic_error);
}

TEST(ClientSession, ANewSessionStartsWithTheValuesOfAProgramJustStarted)
{
    {
        // Changes the profile and then destroys the session. The next one must not inherit user 7
        // or the filter, as both belong to the session and not to the program.
        ClientSession session;
        Profile().UserID = 7;
        Profile().WHFilter = QStringLiteral("1,2");
    }
    ClientSession next;
    EXPECT_EQ(Profile().UserID, -1);
    EXPECT_TRUE(Profile().WHLimited);
    EXPECT_TRUE(Profile().WHFilter.isEmpty());
    EXPECT_FALSE(IsUserAccessLoaded());
}

TEST(ClientSession, ConnectionEventsReachEveryReceiver)
{
    ClientSession session;
    int first = 0;
    int second = 0;
    QObject::connect(&session.connection(), &TdnSocketConnection::AfterDBConnect, [&] { ++first; });
    QObject::connect(&session.connection(), &TdnSocketConnection::AfterDBConnect, [&] { ++second; });
    // Emitted by hand, so no server is needed. Both counters must move: connecting a second
    // receiver adds to the first and does not replace it.
    emit session.connection().AfterDBConnect();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// Without a shell nothing is shown, and no question is ever answered yes.
TEST(ClientShellDefaults, AnswerEveryQuestionNo)
{
    // Null brings back the built-in shell, so clientShell() still returns a usable object.
    SetClientShell(nullptr);
    ClientShell &shell = clientShell();
    ClientSession session;
    EXPECT_EQ(shell.execLoginDialog(session.connection(), 0), mrCancel);
    EXPECT_EQ(shell.askReconnect(QStringLiteral("again?"), QStringLiteral("admin")), std::nullopt);
    EXPECT_FALSE(shell.confirmUpgrade(QStringLiteral("upgrade?")));
    EXPECT_EQ(shell.askBackupFileName(QStringLiteral("backup")), std::nullopt);
    // The callback would accept any password, so the false comes from the shell, which never asks
    // for one.
    EXPECT_FALSE(shell.execLockDialog([](const QString &) { return true; }));
    EXPECT_EQ(shell.createPicker(5, QStringLiteral("TfmKAgent")), nullptr);
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("Delete?"), mdkConfirmation, mdbYes | mdbNo), mrNo);
    // With a Cancel button among the choices the answer is Cancel and not No, so the action that
    // asked is given up.
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("Save?"), mdkConfirmation, mdbYes | mdbNo | mdbCancel), mrCancel);
}

TEST(ClientShellDefaults, AnInstalledShellShowsTheMessageBoxesUntilItIsRemoved)
{
    // Overrides only the message box and inherits the refusing answers to the other questions.
    struct AgreeingShell : ClientShell
    {
        QStringList asked;
        int messageDlg(const MessageDlgRequest &request) override
        {
            asked << request.text;
            return mrYes;
        }
    } shell;
    SetClientShell(&shell);
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("Delete?"), mdkConfirmation, mdbYes | mdbNo), mrYes);
    // The shell is a local object, so it must be removed before the test ends. The question after
    // this goes to the built-in shell and is missing from the recorded list.
    SetClientShell(nullptr);
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("Really?"), mdkConfirmation, mdbYes | mdbNo), mrNo);
    EXPECT_EQ(shell.asked, QStringList{QStringLiteral("Delete?")});
}

} // namespace
