// The database commands of the main window on a real server: the exclusive
// mode they need, which the server grants only to the administrator of a
// server without other clients and which is given back after the command;
// backups and restores that name only files of the server's backup folder;
// a new database with the login to it, and the way back when that fails.

#include "MainWindowFixture.h"

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "shell/DatabaseCommands.h"
#include "shell/SectionRights.h"
#include "shell/ServerFileDialog.h"
#include "shell/StartWizardHook.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <functional>

namespace {

// Runs the backup, restore, index statistics and new database commands on a live test server,
// while code answers the dialogs and message boxes. After a login the command runs on
// connection(), and the test reads what it left behind: the recorded messages, the files, the
// database of the session and Profile().SingleMode. The refusal and new database cases share a
// server within their suite, while backup and restore start one for each test. Expected messages
// are looked up by key through GetLangText, so no translated wording is repeated here.
QString commonText(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QLatin1StringView(key));
}

QString dialogText(const char *key)
{
    return GetLangText(QStringLiteral("ServerFileDialog"), QLatin1StringView(key));
}

// ---- refusals

struct RefusedCommand
{
    const char *name;
    std::function<void(TdnSocketConnection &)> run;
};

void PrintTo(const RefusedCommand &c, std::ostream *os)
{
    *os << c.name;
}

// RestoreDB gets an empty reload callback, because the refusal comes before there is anything to
// reload.
const QList<RefusedCommand> DatabaseCommands{
    {"backup", [](TdnSocketConnection &c) { BackupDB(c); }},
    {"restore", [](TdnSocketConnection &c) { RestoreDB(c, [] {}); }},
    {"index statistics", [](TdnSocketConnection &c) { UpdateStat(c); }}};

// Takes its parameter through WithParamInterface instead of TestWithParam: the server fixture
// already brings in testing::Test, and a second copy of that base would make the class ambiguous.
class ExclusiveModeRefusal : public WithSharedTestServer<MainWindowTest>,
                             public ::testing::WithParamInterface<RefusedCommand>
{
protected:
    // The command stops before it would ask anything.
    const ModalAnswererScope noDialog = ModalAnswererScope::noDialog();
};

TEST_P(ExclusiveModeRefusal, StopsTheCommandOfAUserWhoIsNotTheAdministrator)
{
    logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    GetParam().run(connection());
    // The whole list is compared, so any further message, such as one of success, would show that
    // the command went on after the refusal.
    EXPECT_EQ(messageTexts(), QStringList({commonText("SModeOnly")}));
    EXPECT_FALSE(Profile().SingleMode);
}

TEST_P(ExclusiveModeRefusal, StopsTheCommandWhileOtherClientsAreConnected)
{
    logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // The named variable keeps the second client for the length of the command. The
    // administrator's rights are in order here, so being one of two clients is the reason left for
    // the refusal.
    const auto other = connectTo(*server);
    GetParam().run(connection());
    EXPECT_EQ(messageTexts(), QStringList({commonText("SModeNotAlone")}));
}

INSTANTIATE_TEST_SUITE_P(Commands, ExclusiveModeRefusal, ::testing::ValuesIn(DatabaseCommands));

using ServerRefusal = WithSharedTestServer<MainWindowTest>;

// Calls the server methods directly, past the client's commands and their own checks, so the
// refusal seen here is the server's. A client that skipped those checks would get no further.
TEST_F(ServerRefusal, TheServerItselfRefusesTheViewerTheExclusiveModeAndTheBackup)
{
    logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    for (const auto &[method, args] : QList<std::pair<QLatin1StringView, QVariantList>>{
             {ServerMethods::Command, {1, QStringLiteral("1")}},
             {ServerMethods::db_Backup, {QStringLiteral("viewer.fbk"), -1}}}) {
        // The failure is compared by category, not by text, and the method name in the output
        // tells which of the two calls behaved otherwise.
        EXPECT_EQ(categoryOfFailure([&] { connection().callServer(method, args); }), rpc::ErrorCategory::AccessDenied)
            << method.data();
    }
}

// ---- backup and restore

class BackupAndRestore : public MainWindowTest
{
protected:
    // The server has to run before the login. The administrator logs in because the exclusive mode
    // that both commands need is refused to others.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        server.start();
        logIn(server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Records each message, then answers Yes where the box offers it and OK otherwise, so a
        // command runs through to its end unless a test puts in a handler of its own.
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons & mdbYes ? int(mrYes) : int(mrOk);
        };
    }

    QString backupFolder() const { return QDir(server.home()).filePath(QStringLiteral("backup")); }

    // Plays the user of the file dialog: types each name in turn and confirms it.
    ModalAnswerer typing(const QStringList &names)
    {
        // The names are captured by value because the answerer runs later, when the argument may
        // be gone. All of them go into the same dialog, so each name but the last has to be one
        // that the dialog refuses and stays open for.
        return [names](QDialog &dialog) {
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("edFileName"));
            for (const QString &typed : names) {
                name->setText(typed);
                dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            }
        };
    }

    // An ordinary member, not the shared server of the other fixtures: the restore test compares
    // the complete list of offered files, which the backups of another test would change.
    TestServer server;
};

TEST_F(BackupAndRestore, ABackupNamesOnlyAFileOfTheServersBackupFolder)
{
    // The backup folder lies directly in the server's home, so "../outside.fbk" leads to this same
    // file. The one check below that it does not exist therefore covers both the absolute and the
    // relative name.
    const QString outside = QDir(server.home()).filePath(QStringLiteral("outside.fbk"));
    {
        const ModalAnswererScope answerer(typing({outside, QStringLiteral("../outside.fbk"), QStringLiteral("nightly")}));
        BackupDB(connection());
    }
    // One entry for each typed name, in order: the first two are refused and the third is accepted
    // in the same dialog.
    EXPECT_EQ(messageTexts(), QStringList({dialogText("NotAServerFileName"), dialogText("NotAServerFileName"),
                                           commonText("BackupSuccess")}));
    // The name was typed as "nightly", without an extension; the file on the server carries
    // ".fbk".
    EXPECT_TRUE(QFile::exists(QDir(backupFolder()).filePath(QStringLiteral("nightly.fbk"))));
    EXPECT_FALSE(QFile::exists(outside));

    // The mode was the command's only: another client logs in again.
    EXPECT_FALSE(Profile().SingleMode);
    // The leading colons pick the free function, which makes a separate connection, over the
    // fixture's logIn of the same name.
    EXPECT_NO_THROW(::logIn(server, TestServer::ViewerLogin, TestServer::ViewerPassword));
}

TEST_F(BackupAndRestore, ARestorePicksOneOfTheServersBackupsAndReloadsTheSession)
{
    {
        const ModalAnswererScope answerer(typing({QStringLiteral("before.fbk")}));
        BackupDB(connection());
    }
    // Drops the messages of the backup above, which only prepares a file to restore, so that the
    // comparison below sees those of the restore alone.
    messages.clear();
    QStringList offered;
    int reloads = 0;
    {
        // Reads the offered files before choosing one, since the dialog is gone once OK is
        // clicked. The name field is read-only in a restore: a name can be picked from the list
        // but not typed.
        const ModalAnswererScope answerer([&](QDialog &dialog) {
            auto *files = dialog.findChild<QListWidget *>(QStringLiteral("lvFiles"));
            for (int i = 0; i < files->count(); ++i)
                offered << files->item(i)->text();
            EXPECT_TRUE(dialog.findChild<QLineEdit *>(QStringLiteral("edFileName"))->isReadOnly());
            files->setCurrentRow(0);
            dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        RestoreDB(connection(), [&] { ++reloads; });
    }
    EXPECT_EQ(offered, QStringList({QStringLiteral("before.fbk")}));
    EXPECT_EQ(messageTexts(), QStringList({GetLangText(QStringLiteral("frmMain"), QStringLiteral("RestoreWarning")),
                                           commonText("RestoreSuccess")}));
    // The callback has to run once for a finished restore; the declined restore in the next test
    // must not call it at all.
    EXPECT_EQ(reloads, 1);
    EXPECT_NO_THROW(OpenProvider(connection(), QStringLiteral("pUserTreeView_GetEx"))) << "the session goes on";
}

TEST_F(BackupAndRestore, ARestoreDeclinedAtTheWarningAsksNothingMore)
{
    // Replaces the handler set in SetUp, which would have accepted the warning. The message is
    // still recorded.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrCancel);
    };
    const ModalAnswererScope noFileDialog = ModalAnswererScope::noDialog();
    // FAIL() returns from the function it stands in, which works here because the callback returns
    // void.
    RestoreDB(connection(), [] { FAIL() << "nothing was restored"; });
    EXPECT_FALSE(Profile().SingleMode) << "the mode is given back also when the command stops";
}

// ---- a new database

// The cases share one server with the new database registered.
class NewDatabase : public WithSharedTestServer<MainWindowTest>
{
protected:
    // Runs once before the first case. The database is registered before the server starts, and
    // its id is kept for the wizard's answer and the comparisons.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        newDBID = server->addDatabase(QStringLiteral("workdb2.gdb"), QStringLiteral("New"));
        server->start();
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Stands in for the wizard: a request for a new database succeeds with the id registered
        // above, and a request of another type ends as not completed with -1. The types are
        // recorded so that a test can tell which wizard was asked for.
        SetStartWizardRunner([this](const StartWizardRequest &request) {
            wizardTypes << request.wizType;
            const bool creates = request.wizType == swtNewDatabase;
            return StartWizardResult{creates, creates ? newDBID : -1};
        });
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons & mdbYes ? int(mrYes) : int(mrOk);
        };
    }
    void TearDown() override
    {
        // The runner holds a pointer to this fixture, so it has to be taken out before the fixture
        // is destroyed.
        SetStartWizardRunner(nullptr);
        MainWindowTest::TearDown();
    }

    static inline int newDBID = -1;
    QList<int> wizardTypes;
};

TEST_F(NewDatabase, TheAdministratorLogsInToTheNewDatabaseWithItsPassword)
{
    shell.reconnectPasswords = {TestServer::AdminPassword};
    TfrmMain &main = openMainWindow();
    auto *documents = qobject_cast<RecordingWindow *>(main.OpenSection(vtDocs));
    main.OpenSection(vtRefs);
    // The references section was opened last, so the documents window is made active again; it is
    // the active one that outlives the change of database. The subwindow to activate is the parent
    // of the section's own widget.
    main.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(documents->parentWidget()));

    main.aNewDB->trigger();
    EXPECT_EQ(wizardTypes.last(), swtNewDatabase);
    EXPECT_EQ(connection().DBID(), newDBID);
    EXPECT_EQ(Profile().UserID, 0);
    EXPECT_EQ(shell.reconnectQuestions, 1);
    // Asserted rather than expected, because the last check uses documents, which would point to a
    // destroyed window if the section had been closed.
    ASSERT_EQ(windows(), QList<RecordingWindow *>{documents}) << "only the active navigation window stays";
    // The new database starts with the navigation tree of every database: the
    // documents section stays.
    EXPECT_EQ(documents->calls.last(), u"Reload 2");
}

TEST_F(NewDatabase, AFailedLoginToTheNewDatabaseLeadsBackToThePreviousOne)
{
    const int previousDB = connection().DBID();
    shell.reconnectPasswords = {QStringLiteral("wrong")};
    // The third question is the way back to the previous database.
    shell.duringReconnectQuestion = [this] {
        // The count already includes the question being asked. The wrong password stands for the
        // two questions before it, and the right one is put in for the way back.
        if (shell.reconnectQuestions == 3)
            shell.reconnectPasswords = {TestServer::AdminPassword};
    };
    EXPECT_EQ(NewDB(connection()), NewDBOutcome::ReturnedToPrevious);
    EXPECT_EQ(connection().DBID(), previousDB);
    EXPECT_EQ(Profile().UserID, 0);
    EXPECT_TRUE(connection().Connected());
    EXPECT_EQ(shell.terminations, 0);
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("frmLogin"), QStringLiteral("Err_InvalidUser"))));
}

TEST_F(NewDatabase, GivingUpBeforeTheLoginLeavesTheSessionAsItWas)
{
    const int previousDB = connection().DBID();
    // No password is set in this case, so the first question is already given up. The outcome is
    // Unchanged, not ReturnedToPrevious, because the session was never left.
    EXPECT_EQ(NewDB(connection()), NewDBOutcome::Unchanged);
    EXPECT_EQ(shell.reconnectQuestions, 1);
    EXPECT_EQ(connection().DBID(), previousDB);
    EXPECT_NO_THROW(OpenProvider(connection(), QStringLiteral("pUserTreeView_GetEx")));
}

TEST_F(NewDatabase, GivingUpTheWayBackEndsTheProgram)
{
    shell.reconnectPasswords = {QStringLiteral("wrong")};
    // The outcome tells which way was taken, not that it succeeded: it is the same value as after
    // a successful return. Only the count of terminations tells the two apart, 1 here and 0 there.
    EXPECT_EQ(NewDB(connection()), NewDBOutcome::ReturnedToPrevious);
    EXPECT_EQ(shell.terminations, 1);
}

} // namespace
