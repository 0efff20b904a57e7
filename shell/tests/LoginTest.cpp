// Logging in through the login dialog on a real server, as a user would:
// wrong and right passwords, the databases the server lists before the login,
// a database that is gone, the certificate of a server met for the first time,
// and what the dialog remembers.

#include "shell/tests/ShellFixture.h"

#include "core/data/KnownServers.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "kit/widgets/xGradient.h"
#include "shell/PasswordDialog.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAbstractItemView>
#include <QFile>
#include <QRegularExpression>

namespace {

// Plays a user at the login dialog of a real server. A test puts a script for the login dialog in
// user.atLogin, and one for the other dialogs in user.atOther, then calls checkLogin(), which
// comes back once the script has logged in or cancelled. The result is then read from Profile(),
// connection() and the RememberedLogin in the settings. One server serves the whole suite, so what
// a test changes in its accounts is still changed for the tests after it.
class LoginDialog : public WithSharedTestServer<ShellRuntime>
{
protected:
    // Databases and accounts are added before the server starts. The file of gone.gdb goes only
    // afterwards, so the server still lists a database it can no longer open.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->addDatabase(QStringLiteral("gone.gdb"), QStringLiteral("Gone"));
        // Two accounts that have no password yet.
        server->runScript(QStringLiteral("insert into users (userid, name, fullname) values (6, 'newcomer', 'New');\n"
                                         "insert into users (userid, name, fullname) values (7, 'undecided', 'L');"));
        server->start();
        ASSERT_TRUE(QFile::remove(server->userDbPath(QStringLiteral("gone.gdb"))));
    }

    // Remembers the shared server as the host before each test, so no script has to type one.
    void SetUp() override
    {
        WithSharedTestServer<ShellRuntime>::SetUp();
        rememberHost(hostOf(*server));
    }

    // The answerer lives just as long as the modal call it serves. It is made anew on each call,
    // so a test may put another script in user.atLogin between two logins. True means logged in,
    // false cancelled.
    bool checkLogin()
    {
        const ModalAnswererScope answering(user.answerer());
        return CheckLogin(connection(), ltUser);
    }

    // Reads the settings as raw text, so a password is found under whatever key it was written. A
    // file that cannot be opened gives an empty string.
    QString settingsText() const
    {
        QFile file(userSettingsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Keeps the scripts and also the record: the texts of the message boxes and the number of
    // logins. The messages add up over the calls within a test until the test clears them.
    PlayedUser user;
};

TEST_F(LoginDialog, AWrongPasswordKeepsItOpenAndTheRightOneLogsIn)
{
    user.atLogin = [this](TfrmLogin &login) {
        EXPECT_TRUE(login.btnOK->Gradient()->Enabled()) << "green: the server answers";
        PlayedUser::typeLogin(login, TestServer::AdminLogin, QStringLiteral("wrong"));
        EXPECT_EQ(user.messages, QStringList{QStringLiteral("Unknown user or wrong password.")});
        EXPECT_TRUE(login.isVisible());
        EXPECT_FALSE(connection().Connected()) << "the next attempt starts from a fresh connection";
        // The administrator's own id is 0, so only a negative id means that nobody is logged in.
        EXPECT_LT(Profile().UserID, 0);
        PlayedUser::typeLogin(login, TestServer::AdminLogin, TestServer::AdminPassword);
        EXPECT_FALSE(login.isVisible());
        EXPECT_TRUE(login.edPass->text().isEmpty()) << "no password stays in the dialog";
    };
    ASSERT_TRUE(checkLogin());
    // Both passwords were typed into the same dialog, so this counts 1 login and not 2 attempts.
    EXPECT_EQ(user.logins, 1);
    EXPECT_EQ(Profile().UserID, 0);
    EXPECT_EQ(user.messages.size(), 1);

    const RememberedLogin remembered = RememberedLogin::read();
    EXPECT_EQ(remembered.users, QStringList{TestServer::AdminLogin});
    EXPECT_TRUE(remembered.hosts.contains(hostOf(*server)));
    EXPECT_EQ(remembered.defaultHost, hostOf(*server));
    EXPECT_FALSE(settingsText().contains(TestServer::AdminPassword)) << "no password is stored";
    // The refused password must not be left in the settings either.
    EXPECT_FALSE(settingsText().contains(u"wrong"));
}

TEST_F(LoginDialog, AtTheFirstStartNoUserIsFilledInAndCancelKeepsWhatWasTyped)
{
    user.atLogin = [](TfrmLogin &login) {
        EXPECT_TRUE(login.edUser->currentText().isEmpty()) << "no administrator is filled in";
        EXPECT_TRUE(login.edPass->text().isEmpty());
        EXPECT_EQ(login.lVersion->text(), GetShownVersionText()) << "no country is chosen yet, and none is named";
        EXPECT_FALSE(login.lVersion->text().contains(u'{'));
        QTest::keyClicks(login.edUser->lineEdit(), QStringLiteral("Anna Berg"));
        QTest::keyClicks(login.edPass, QStringLiteral("secret-1"));
        QTest::mouseClick(login.btnCancel, Qt::LeftButton);
    };
    EXPECT_FALSE(checkLogin());
    EXPECT_EQ(Profile().UserID, -1);
    // Cancelling still stores the typed name, while the password typed beside it is dropped.
    EXPECT_EQ(RememberedLogin::read().users, QStringList{QStringLiteral("Anna Berg")});
    EXPECT_FALSE(settingsText().contains(u"secret-1"));
}

TEST_F(LoginDialog, OffersTheRememberedUsersWithTheLastOneFilledIn)
{
    // The script holds references to the arguments of this call. That holds because checkLogin()
    // runs it before the call returns, and a new script is set before the next login.
    const auto logInAs = [this](const QString &name, const QString &password) {
        user.atLogin = [&](TfrmLogin &login) { PlayedUser::typeLogin(login, name, password); };
        ASSERT_TRUE(checkLogin());
        // Closes the connection so that the next login starts without the session of this one.
        connection().setConnected(false);
    };
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);

    user.atLogin = [](TfrmLogin &login) {
        EXPECT_EQ(login.edUser->currentText(), TestServer::AdminLogin);
        EXPECT_TRUE(login.edPass->text().isEmpty());
        EXPECT_EQ(login.focusWidget(), login.edPass) << "the password is what is left to type";
        QStringList offered;
        for (int i = 0; i < login.edUser->count(); ++i)
            offered.append(login.edUser->itemText(i));
        // The last user comes first: the viewer logged in before the administrator, so the list
        // reads administrator, viewer.
        EXPECT_EQ(offered, (QStringList{TestServer::AdminLogin, TestServer::ViewerLogin}));
        QTest::mouseClick(login.btnCancel, Qt::LeftButton);
    };
    EXPECT_FALSE(checkLogin());
}

TEST_F(LoginDialog, EscapeOnAnOpenListClosesOnlyTheListAndOnTheDialogCancels)
{
    // Fills the settings with a user and a host, so that these lists have an entry to show when
    // they open.
    RememberedLogin remembered;
    remembered.users = QStringList{TestServer::ViewerLogin};
    remembered.hosts = QStringList{hostOf(*server)};
    remembered.defaultHost = hostOf(*server);
    remembered.write();
    // A failed ASSERT inside the script leaves only the script, not the test. This flag is set
    // after the loop and shows that all three lists were gone through.
    bool escaped = false;
    user.atLogin = [&](TfrmLogin &login) {
        login.btnParamsClick();
        for (QComboBox *list : {login.edUser, login.edHost, login.cbDB}) {
            list->showPopup();
            ASSERT_TRUE(list->view()->isVisible()) << list->objectName().toStdString();
            // The key goes to the view of the open list, which has to use it up; if it reached the
            // dialog, the login would be cancelled with the first list.
            QTest::keyClick(list->view(), Qt::Key_Escape);
            EXPECT_FALSE(list->view()->isVisible()) << list->objectName().toStdString();
            EXPECT_TRUE(login.isVisible()) << list->objectName().toStdString();
        }
        escaped = true;
        // No list is open now, so the same key cancels the dialog and checkLogin() gives false.
        QTest::keyClick(login.edPass, Qt::Key_Escape);
        EXPECT_FALSE(login.isVisible());
    };
    EXPECT_FALSE(checkLogin());
    EXPECT_TRUE(escaped);
}

TEST_F(LoginDialog, ListsTheDatabasesBeforeTheLoginAndRefusesOneThatIsGone)
{
    user.atLogin = [this](TfrmLogin &login) {
        login.btnParamsClick();
        // Opening the list is what fetches the names from the server. They stay in the box after
        // it closes, so they can be counted and chosen below.
        login.cbDB->showPopup();
        login.cbDB->hidePopup();
        QStringList listed;
        for (int i = 0; i < login.cbDB->count(); ++i)
            listed.append(login.cbDB->itemText(i));
        EXPECT_EQ(listed, (QStringList{QStringLiteral("Default database"), QStringLiteral("Test database"),
                                       QStringLiteral("Gone")}));
        login.cbDB->setCurrentIndex(login.cbDB->findText(QStringLiteral("Gone")));
        // The name and password are right, so the refusal comes from the missing database file
        // alone. The dialog stays open for another choice.
        PlayedUser::typeLogin(login, TestServer::ViewerLogin, TestServer::ViewerPassword);
        EXPECT_TRUE(login.isVisible());
        // Has to stop the script here, because last() may not be called on an empty list.
        ASSERT_FALSE(user.messages.isEmpty());
        EXPECT_TRUE(user.messages.last().startsWith(u"Cannot connect to the server or the database."));
        EXPECT_LT(Profile().UserID, 0);
        login.cbDB->setCurrentIndex(login.cbDB->findText(QStringLiteral("Test database")));
        PlayedUser::typeLogin(login, TestServer::ViewerLogin, TestServer::ViewerPassword);
        EXPECT_FALSE(login.isVisible());
    };
    ASSERT_TRUE(checkLogin());
    EXPECT_EQ(Profile().UserID, TestServer::ViewerId);
    EXPECT_EQ(connection().DBID(), 1);
    const RememberedLogin remembered = RememberedLogin::read();
    // The id and the name are stored together, so a later dialog can show the database without
    // asking the server.
    EXPECT_EQ(remembered.dbid, 1);
    EXPECT_EQ(remembered.dbName, u"Test database");
}

TEST_F(LoginDialog, ARememberedDatabaseIsOfferedBeforeTheListIsLoaded)
{
    // Reads before writing, so that the host remembered in SetUp stays in the settings.
    RememberedLogin remembered = RememberedLogin::read();
    remembered.dbid = 1;
    remembered.dbName = QStringLiteral("Test database");
    remembered.write();
    user.atLogin = [](TfrmLogin &login) {
        // The two entries are the default database and the remembered one. A loaded list would
        // have three, with "Gone" as the last.
        EXPECT_EQ(login.cbDB->count(), 2);
        EXPECT_EQ(login.cbDB->currentText(), u"Test database");
        QTest::mouseClick(login.btnCancel, Qt::LeftButton);
    };
    EXPECT_FALSE(checkLogin());
}

TEST_F(LoginDialog, AnAccountWithoutAPasswordChoosesOneAndLogsInWithIt)
{
    // Runs while typeLogin() below is still waiting: the empty password makes the login open this
    // second dialog on top of the first. The cast relies on no other kind of dialog turning up in
    // this test.
    user.atOther = [](QDialog &dialog) {
        auto &choose = static_cast<PasswordDialog &>(dialog);
        EXPECT_TRUE(choose.lText->text().contains(u"newcomer"));
        QTest::keyClicks(choose.edPass, QStringLiteral("chosen-1"));
        QTest::keyClicks(choose.edConfirm, QStringLiteral("chosen-2"));
        EXPECT_FALSE(choose.aOK->isEnabled());
        EXPECT_TRUE(choose.lMismatch->isVisible());
        // keyClicks() adds to the text already there, so the field is emptied before the second
        // try.
        choose.edConfirm->clear();
        QTest::keyClicks(choose.edConfirm, QStringLiteral("chosen-1"));
        EXPECT_FALSE(choose.lMismatch->isVisible());
        QTest::mouseClick(choose.btnOK, Qt::LeftButton);
        EXPECT_FALSE(choose.isVisible());
    };
    user.atLogin = [](TfrmLogin &login) {
        PlayedUser::typeLogin(login, QStringLiteral("newcomer"), QString());
        EXPECT_FALSE(login.isVisible());
    };
    ASSERT_TRUE(checkLogin());
    EXPECT_EQ(Profile().UserID, 6);
    EXPECT_TRUE(user.messages.isEmpty());

    // A separate connection asks the server itself, so the check does not depend on what the first
    // connection or the dialog keeps. The new password stays on the shared server, which is why
    // the next test uses another account.
    TdnSocketConnection other;
    other.setPort(server->port());
    EXPECT_EQ(Login(other, ltUser, QStringLiteral("newcomer"), QString(), QStringLiteral("127.0.0.1"), -1, false),
              lrInvalidUser) << "the empty password is gone";
    EXPECT_EQ(Login(other, ltUser, QStringLiteral("newcomer"), QStringLiteral("chosen-1"),
                    QStringLiteral("127.0.0.1"), -1, false),
              lrDone);
}

TEST_F(LoginDialog, AnAccountWhosePasswordIsNotChosenStaysOut)
{
    // Escape leaves the choice of a password, so the account stays without one and the login is
    // refused with a message.
    user.atOther = [](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
    user.atLogin = [this](TfrmLogin &login) {
        PlayedUser::typeLogin(login, QStringLiteral("undecided"), QString());
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(user.messages, QStringList{QStringLiteral(
                                     "This account has no password yet. Set one at the computer of the application "
                                     "server.")});
        EXPECT_LT(Profile().UserID, 0);
        QTest::mouseClick(login.btnCancel, Qt::LeftButton);
    };
    EXPECT_FALSE(checkLogin());
}

TEST_F(LoginDialog, ALostConnectionAsksForThePasswordUntilTheUserIsBack)
{
    user.atLogin = [](TfrmLogin &login) {
        PlayedUser::typeLogin(login, TestServer::ViewerLogin, TestServer::ViewerPassword);
    };
    ASSERT_TRUE(checkLogin());
    connection().setConnected(false);

    // Each password dialog takes one entry from the front: the first try is refused, the second
    // gets in. A third dialog would find the list empty.
    QStringList tried{QStringLiteral("guess"), TestServer::ViewerPassword};
    user.atOther = [&](QDialog &dialog) {
        auto &again = static_cast<PasswordDialog &>(dialog);
        EXPECT_TRUE(again.lText->text().startsWith(u"The connection to the server has been lost."));
        EXPECT_TRUE(again.lText->text().contains(TestServer::ViewerLogin));
        EXPECT_FALSE(again.edConfirm->isVisible()) << "typed once";
        QTest::keyClicks(again.edPass, tried.takeFirst());
        QTest::mouseClick(again.btnOK, Qt::LeftButton);
    };
    // ConnectionLost() is called directly and not through checkLogin(), so the test needs an
    // answerer of its own.
    const ModalAnswererScope answering(user.answerer());
    ConnectionLost(connection());
    // An empty list shows that the user was asked twice, once for each password.
    EXPECT_TRUE(tried.isEmpty());
    EXPECT_EQ(user.messages, QStringList{QStringLiteral("Unknown user or wrong password.")});
    EXPECT_TRUE(connection().Connected());
    EXPECT_EQ(Profile().UserID, TestServer::ViewerId);
}

// Takes the fingerprint from the server's own log, so the client's value is compared with one it
// did not work out itself. Without a match the result is empty, which the caller has to rule out.
QString fingerprintInTheLogOf(const TestServer &server)
{
    static const QRegularExpression line(QStringLiteral("SHA-256 fingerprint ([0-9A-F:]+)"));
    return line.match(server.log()).captured(1);
}

TEST_F(LoginDialog, AsksWhetherToTrustTheCertificateOfANewServer)
{
    // The test server is on the loopback address, so encryption is turned on for it before the
    // login; otherwise no certificate would have to be judged.
    connection().setEncryptLoopback(true);
    const QString fingerprint = fingerprintInTheLogOf(*server);
    ASSERT_FALSE(fingerprint.isEmpty());
    // Captured by reference, so the script can change the answer from No to Yes between the two
    // questions.
    const char *answer = "btnNo";
    user.messageButton = [&](const QString &) { return answer; };
    user.atLogin = [&](TfrmLogin &login) {
        // The question came and was refused before this script began, so the dialog already shows
        // the server as not reachable: no connection, no green button, a red host.
        ASSERT_EQ(user.messages.size(), 1) << "asked while the dialog opened";
        EXPECT_TRUE(user.messages.first().contains(hostOf(*server)));
        EXPECT_TRUE(user.messages.first().contains(fingerprint));
        EXPECT_FALSE(connection().Connected());
        EXPECT_FALSE(login.btnOK->Gradient()->Enabled());
        EXPECT_EQ(login.edHost->palette().color(QPalette::Text), QColor(Qt::red));
        // Emptied so that the count after the login covers only the second question.
        user.messages.clear();
        answer = "btnYes";
        PlayedUser::typeLogin(login, TestServer::AdminLogin, TestServer::AdminPassword);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(user.messages.size(), 1) << "asked again, and trusted";
    };
    ASSERT_TRUE(checkLogin());
    // The trusted fingerprint is filed under the address together with the port.
    EXPECT_EQ(KnownServers::fingerprintOf(KnownServers::serverName(QStringLiteral("127.0.0.1"), server->port())),
              fingerprint);

    connection().setConnected(false);
    // Emptied so that the check at the end proves the second login asked nothing.
    user.messages.clear();
    user.atLogin = [](TfrmLogin &login) {
        EXPECT_TRUE(login.btnOK->Gradient()->Enabled()) << "a server met before is not asked about";
        PlayedUser::typeLogin(login, TestServer::AdminLogin, TestServer::AdminPassword);
    };
    ASSERT_TRUE(checkLogin());
    EXPECT_TRUE(user.messages.isEmpty());
}

} // namespace
