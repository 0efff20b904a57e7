// Login and session start: the server address, the server check, the result
// of every login answer, the login dialog loop, logging in again after a lost
// connection, and the password check of the locked screen.

#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/SharedTestServer.h"

#include "common/ServerMethods.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "platform/rpc/RpcError.h"

#include <QHostInfo>
#include <QTcpServer>

namespace {

// --- The server address the user typed ---

struct HostPortCase
{
    const char *text;
    const char *host;
    // Compared only when the text is accepted; the 0 in the refused rows is just a filler.
    int port;
    const char *error;  // empty: accepted
};

// GoogleTest picks this up by argument type and names a failing case by its text instead of
// dumping the bytes of the struct.
void PrintTo(const HostPortCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class HostPortParsing : public ::testing::TestWithParam<HostPortCase>
{};

TEST_P(HostPortParsing, SplitsHostAndPortAndRefusesBadPorts)
{
    const HostPortCase &c = GetParam();
    const HostPortText parsed = ParseHostPort(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.host, QString::fromUtf8(c.host));
    EXPECT_EQ(parsed.error, QString::fromUtf8(c.error));
    // A refused text has no port worth comparing, but its host is split off all the same:
    // "server:99999" still gives "server" along with the range error.
    if (parsed.isAccepted()) {
        EXPECT_EQ(parsed.port, c.port);
    }
}

// Without a colon the port is 211, while a colon with nothing after it is an error and not the
// default. The first colon splits, so "server:1:2" leaves "1:2" as the port text, which is no
// integer. Spaces around the whole text are dropped, and an empty host is accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostPortParsing,
    ::testing::Values(HostPortCase{"server:3050", "server", 3050, ""}, HostPortCase{"server", "server", 211, ""},
                      HostPortCase{"  server:80  ", "server", 80, ""}, HostPortCase{":3050", "", 3050, ""},
                      HostPortCase{"server:65535", "server", 65535, ""},
                      HostPortCase{"server:", "server", 0, "'' is not a valid integer value"},
                      HostPortCase{"server:99999", "server", 0, "Out of range (1-65535)"},
                      HostPortCase{"server:0", "server", 0, "Out of range (1-65535)"},
                      HostPortCase{"server:-5", "server", 0, "Out of range (1-65535)"},
                      HostPortCase{"server:abc", "server", 0, "'abc' is not a valid integer value"},
                      HostPortCase{"server:1:2", "server", 0, "'1:2' is not a valid integer value"}));

// Base of the cases that compare whole message texts: the client texts are loaded before each
// case, once the runtime fixture is set up.
class LoginTexts : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
    }
};

TEST_F(LoginTexts, ARefusedPortFallsBackToLocalhostAndTellsWhy)
{
    TdnSocketConnection connection;
    ASSERT_TRUE(SetHostPort(connection, QStringLiteral("server:3050")));
    EXPECT_EQ(connection.Host(), u"server");
    EXPECT_EQ(connection.Port(), 3050);
    EXPECT_TRUE(messages.isEmpty());

    // The refused text replaces both values of the earlier accepted call: server:3050 becomes
    // localhost:211 and does not stay as it was. The message quotes the port as typed, followed by
    // the parser's reason in brackets.
    EXPECT_FALSE(SetHostPort(connection, QStringLiteral("server:99999")));
    EXPECT_EQ(connection.Host(), u"localhost");
    EXPECT_EQ(connection.Port(), 211);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Invalid port: 99999; (Out of range (1-65535))")});
}

struct LocalHostCase
{
    const char *host;
    bool isLocal;
};

class LocalHosts : public ::testing::TestWithParam<LocalHostCase>
{};

TEST_P(LocalHosts, AreThisComputerByAnyOfItsNames)
{
    EXPECT_EQ(IsLocalHost(QString::fromUtf8(GetParam().host), QStringLiteral(" Desk-7 ")), GetParam().isLocal);
}

INSTANTIATE_TEST_SUITE_P(Names, LocalHosts,
                         ::testing::Values(LocalHostCase{"", true}, LocalHostCase{"127.0.0.1", true},
                                           LocalHostCase{"localhost", true}, LocalHostCase{"LocalHost", true},
                                           LocalHostCase{"desk-7", true}, LocalHostCase{" LocalHost", false},
                                           LocalHostCase{"server", false}, LocalHostCase{"127.0.0.2", false}));

// Listening without a port number lets the system choose a free one. The number is read before the
// listener is destroyed on return, which closes the port again, so the caller gets a port that was
// just given up.
quint16 closedPort()
{
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    return listener.serverPort();
}

TEST_F(LoginTexts, TheServerCheckOnlyProbesTheAddress)
{
    // A bare listener that never answers a request: passing against it shows that the check needs
    // no more than an accepted TCP connection.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    TdnSocketConnection connection;
    connection.setHost(QStringLiteral("127.0.0.1"));
    connection.setPort(listener.serverPort());
    EXPECT_TRUE(CheckSocketServer(connection));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(connection.Connected()) << "the check opens no session";

    connection.setPort(closedPort());
    EXPECT_FALSE(CheckSocketServer(connection));
    connection.setHost(QStringLiteral("127.0.0.2"));
    EXPECT_FALSE(CheckSocketServer(connection));
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("The application server on this computer does not answer. Please make sure "
                                          "that it is running."),
                           QStringLiteral("The application server does not answer. Please check the server address "
                                          "and the network.")}));
}

// --- Every answer of the server's login ---

struct LoginAnswerCase
{
    // From 0 up the answer is the id of the user logged in, 0 being the administrator; a negative
    // answer is a refusal.
    int answer;
    LoginResult result;
    const char *message;  // with the server's last error " Server error: x"
};

void PrintTo(const LoginAnswerCase &c, std::ostream *os)
{
    *os << c.answer;
}

// Only the parameter interface is added here: TestWithParam would bring in a second testing::Test
// base beside the one LoginTexts already has.
class LoginAnswers : public LoginTexts, public ::testing::WithParamInterface<LoginAnswerCase>
{};

TEST_P(LoginAnswers, MapToOneResultAndOneMessage)
{
    const LoginAnswerCase &c = GetParam();
    // The two steps are checked apart: the answer becomes a result, then the result becomes a
    // text. For example, -5 gives lrInvalidUser, whose text leaves out the server error passed in.
    EXPECT_EQ(LoginResultOf(c.answer), c.result);
    EXPECT_EQ(LoginResultText(c.result, QStringLiteral(" Server error: x")), QString::fromUtf8(c.message));
}

// An answer without a meaning of its own, such as -42, ends as lrUnspecified just like -1, and
// LoginRaised shares its result with -6. In this table only the texts of lrUnspecified and
// lrDBConnectError end with the server's last error.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginAnswers,
    ::testing::Values(LoginAnswerCase{7, lrDone, ""}, LoginAnswerCase{0, lrDone, ""},
                      LoginAnswerCase{-1, lrUnspecified, "The server refused the login. Server error: x"},
                      LoginAnswerCase{-2, lrSModeForAdminOnly, "Only the administrator can work in single-user mode."},
                      LoginAnswerCase{-3, lrSModeDetected, "Another user works with the database in single-user mode."},
                      LoginAnswerCase{-4, lrSModeUsersConnected,
                                      "Other users are connected: single-user mode is not possible."},
                      LoginAnswerCase{-5, lrInvalidUser, "Unknown user or wrong password."},
                      LoginAnswerCase{-7, lrPasswordNotSet,
                                      "This account has no password yet. Set one at the computer of the application "
                                      "server."},
                      LoginAnswerCase{-6, lrDBConnectError, "The database could not be connected. Server error: x"},
                      LoginAnswerCase{TdnSocketConnection::LoginRaised, lrDBConnectError,
                                      "The database could not be connected. Server error: x"},
                      LoginAnswerCase{-42, lrUnspecified, "The server refused the login. Server error: x"}));

TEST_F(LoginTexts, TheResultsWithoutALoginAnswerHaveTheirOwnTexts)
{
    // The server error is normally appended to the text. One that reports an unavailable database
    // replaces the whole text instead, so the user does not see the raw I/O error.
    EXPECT_EQ(LoginResultText(lrConnectFailed, QStringLiteral(" Server error: refused")),
              u"Cannot connect to the server or the database. Server error: refused");
    EXPECT_EQ(LoginResultText(lrConnectFailed, QStringLiteral(" Server error: I/O error: Unavailable Database")),
              u"The database is not available.");
    EXPECT_EQ(LoginResultText(lrDBConnectCode, QString()), u"Cannot connect to the server or the database.");
    EXPECT_EQ(LoginResultText(lrAlreadyLogged, QString()), u"This user is already logged in.");
    // ShowLoginResult() hands back the result it was given, so it can be wrapped around a Login()
    // call. Success shows nothing, which is why only the second call leaves a message.
    EXPECT_EQ(ShowLoginResult(session->connection(), lrDone), lrDone);
    EXPECT_EQ(ShowLoginResult(session->connection(), lrInvalidUser), lrInvalidUser);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Unknown user or wrong password.")});
}

// --- Logging in on a real server ---

// Logging in on a server the cases share: each leaves it as it found it, and
// each account without a password serves one case.
class LoginOnServer : public WithSharedTestServer<LoginTexts>
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        // The two accounts are inserted without a password and before the server starts. They take
        // the ids the cases compare with Profile().UserID.
        server->runScript(QStringLiteral("insert into users (userid, name, fullname) values (%1, 'newcomer', 'New');\n"
                                         "insert into users (userid, name, fullname) values (%2, 'latecomer', 'Late');\n")
                              .arg(NewcomerId)
                              .arg(LatecomerId));
        server->start();
    }
    // Each case gets a data module of its own, and with it a connection of its own, to the one
    // shared server.
    void SetUp() override
    {
        LoginTexts::SetUp();
        dataModule = dataModuleFor(*server);
    }

    static constexpr int NewcomerId = 6;
    static constexpr int LatecomerId = 7;

    // Logs in through the data module's connection, so a second client has to call Login() itself.
    // The -1 stands where a database can be chosen: the case that passes 42 there fails to
    // connect.
    LoginResult logIn(const QString &login, const QString &password, bool singleMode = false)
    {
        return Login(dataModule->SConnection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, singleMode);
    }

    // The session id the server keeps the reservations of this client under.
    static int reservationSession(TdnSocketConnection &connection)
    {
        // Adds a reservation, looks up its row by the id the server returned and reads the session
        // from the addr field.
        const int id = connection.callServer(ServerMethods::Rsv_Add, {1, 1, 1, 0, -2.5}).toInt();
        TdnClientDataSet reservations;
        reservations.setConnection(&connection);
        reservations.setProviderName(QStringLiteral("pSysRsv_List"));
        reservations.open();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in a void function.
        EXPECT_TRUE(reservations.locate(QStringLiteral("id"), {id}));
        return reservations.fieldByName(u"addr")->asInteger();
    }

    std::unique_ptr<TdmData> dataModule;
};

// The cases that restart or stop the server, or keep it in single-user mode,
// each on a server of its own.
class LoginOnOwnServer : public LoginOnServer
{
protected:
    // These empty functions hide the inherited ones, so this suite neither creates nor tears down
    // a shared server. Cases here must use own and not server.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override
    {
        // LoginOnServer::SetUp() is skipped on purpose: it would tie the data module to the shared
        // server. The server has to be started before the data module is made for it.
        LoginTexts::SetUp();
        own.start();
        dataModule = dataModuleFor(own);
    }

    // GoogleTest builds a new fixture object for each test, so a restart, a stop or single-user
    // mode ends with the case that caused it.
    TestServer own;
};

TEST_F(LoginOnServer, AUserLoginKeepsTheUserButNotThePassword)
{
    EXPECT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    EXPECT_EQ(Profile().UserID, TestServer::ViewerId);
    EXPECT_EQ(Profile().UserLogin, TestServer::ViewerLogin);
    EXPECT_EQ(Profile().UserFullName, u"Only Looks");
    EXPECT_TRUE(dataModule->SConnection().DBConnected());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(dataModule->ClientID(), 0);
    // ClientID() must be the id under which the server files this session's reservations;
    // otherwise the client could not tell its own from those of others.
    EXPECT_EQ(reservationSession(dataModule->SConnection()), dataModule->ClientID())
        << "the client's own reservations are found under its id";
}

TEST_F(LoginOnServer, AnAccountWithoutAPasswordSetsTheOneChosenAndLogsInWithIt)
{
    // The scripted reply to the question for a new password, which the login asks because the
    // account has none. The login then goes on by itself and returns lrDone.
    shell.newPassword = QStringLiteral("chosen-pw");
    EXPECT_EQ(logIn(QStringLiteral("newcomer"), QString()), lrDone);
    EXPECT_EQ(shell.newPasswordQuestions, QStringList{QStringLiteral("newcomer")});
    EXPECT_EQ(Profile().UserID, NewcomerId);
    EXPECT_TRUE(messages.isEmpty());
    // A second connection logs in with the chosen password and is not asked for a new one, which
    // shows that the server stored it. The account therefore no longer suits a case that needs one
    // without a password.
    TdnSocketConnection other;
    other.setPort(server->port());
    EXPECT_EQ(Login(other, ltUser, QStringLiteral("newcomer"), QStringLiteral("chosen-pw"), QStringLiteral("127.0.0.1"),
                    -1, false),
              lrDone);
}

TEST_F(LoginOnServer, WithoutANewPasswordAnAccountThatHasNoneStaysOut)
{
    // No new password is scripted, so the shell's reply is empty: the question is asked once and
    // the login ends with lrPasswordNotSet.
    EXPECT_EQ(ShowLoginResult(dataModule->SConnection(), logIn(QStringLiteral("latecomer"), QString())),
              lrPasswordNotSet);
    EXPECT_EQ(shell.newPasswordQuestions.size(), 1);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral(
                  "This account has no password yet. Set one at the computer of the application server.")});
    // Opening a list is the proof that the refusal holds on the server too, and is not just a
    // result shown to the user.
    auto items = std::make_unique<TdnClientDataSet>();
    items->setConnection(&dataModule->SConnection());
    items->setProviderName(QStringLiteral("pTestItems_List"));
    EXPECT_THROW(items->open(), std::exception);
}

TEST_F(LoginOnServer, AWrongPasswordIsRefusedAndLeavesTheRefusalAsUserId)
{
    EXPECT_EQ(ShowLoginResult(dataModule->SConnection(), logIn(TestServer::ViewerLogin, QStringLiteral("guess"))),
              lrInvalidUser);
    // The server's answer is stored as it came, here the -5 that means lrInvalidUser. Code that
    // asks whether a user is logged in has to test for an id from 0 up, not just for a value other
    // than -1.
    EXPECT_EQ(Profile().UserID, -5);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Unknown user or wrong password.")});
}

TEST_F(LoginOnServer, AnUnknownDatabaseFailsTheConnect)
{
    EXPECT_EQ(Login(dataModule->SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                    QStringLiteral("127.0.0.1"), 42, false),
              lrConnectFailed);
    // Login() reports a failed connect itself, so there is one message here without
    // ShowLoginResult().
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.startsWith(u"Connection error. Server error: TvtSrv.Connect: "))
        << messages.first().text.toStdString();
    // The connect failed before the server gave any login answer, so the id is -1 and not a
    // refusal code as after a wrong password.
    EXPECT_EQ(Profile().UserID, -1);
}

TEST_F(LoginOnServer, AServerThatIsGoneFailsTheConnect)
{
    // Only this connection is pointed at a dead port; the shared server runs on for the other
    // cases.
    dataModule->SConnection().setPort(closedPort());
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrConnectFailed);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(dataModule->SConnection().Connected());
}

// The login dialog asks about a server met for the first time, through the shell.
TEST_F(LoginOnServer, LogsInOverTLSOnceTheUserTrustsTheServerAndTellsWhyItDoesNot)
{
    TdnSocketConnection &connection = dataModule->SConnection();
    connection.setEncryptLoopback(true);
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrConnectFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.startsWith(
        QStringLiteral("Connection error. The certificate of the server 127.0.0.1:%1").arg(server->port())))
        << messages.first().text.toStdString();
    EXPECT_TRUE(messages.first().text.contains(u"was not accepted"));
    ASSERT_EQ(shell.newServerQuestions.size(), 1);

    // The refusal was not remembered, so the next login asks again, making two questions in all.
    // Both must be equal, since it is the same server with the same certificate.
    shell.trustsNewServers = true;
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword), lrDone);
    EXPECT_EQ(Profile().UserID, 0);
    EXPECT_EQ(shell.newServerQuestions.size(), 2);
    EXPECT_EQ(shell.newServerQuestions[0], shell.newServerQuestions[1]);
}

TEST_F(LoginOnServer, AConnectionOnlyLoginLogsNobodyIn)
{
    // lrDone means here only that the database is connected. Code that needs a user must look at
    // Profile().UserID, which stays -1, and no access rights are loaded.
    EXPECT_EQ(Login(dataModule->SConnection(), ltConnectionOnly, QString(), QString(), QStringLiteral("127.0.0.1"), -1,
                    false),
              lrDone);
    EXPECT_TRUE(dataModule->SConnection().DBConnected());
    EXPECT_EQ(Profile().UserID, -1);
    EXPECT_FALSE(IsUserAccessLoaded());
}

TEST_F(LoginOnServer, OnlyTheAdministratorMayAskForSingleUserMode)
{
    EXPECT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword, true), lrSModeForAdminOnly);
    // Unlike the -5 after a wrong password, the refusal code -2 is not left as the user id: the
    // session is closed and the id is back at -1.
    EXPECT_EQ(Profile().UserID, -1);
    EXPECT_FALSE(dataModule->SConnection().Connected()) << "a refused single-user login leaves no session";
}

TEST_F(LoginOnOwnServer, TheAdministratorAloneWorksInSingleUserModeAndNobodyElseLogsIn)
{
    EXPECT_EQ(logIn(TestServer::AdminLogin, TestServer::AdminPassword, true), lrDone);
    EXPECT_EQ(Profile().UserID, 0);
    // The first connection stays open and holds the single-user mode. A correct name and password
    // on a second one are still answered with lrSModeDetected.
    TdnSocketConnection other;
    other.setPort(own.port());
    EXPECT_EQ(Login(other, ltUser, TestServer::ViewerLogin, TestServer::ViewerPassword, QStringLiteral("127.0.0.1"), -1,
                    false),
              lrSModeDetected);
}

TEST_F(LoginOnServer, SingleUserModeIsRefusedWhileOthersAreConnected)
{
    // Fatal, because without the viewer's session nobody else would be connected and the refusal
    // below would have no cause.
    ASSERT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    TdnSocketConnection admin;
    admin.setPort(server->port());
    // Registered as every client is, so that the server counts it.
    QObject::connect(&admin, &TdnSocketConnection::AfterConnect, [&admin] {
        admin.callServer(ServerMethods::SetClientInfo, {QString(), QStringLiteral("admin-desk"), QVariant()});
    });
    // The handler above has to be in place before this call, since Login() opens the connection
    // and AfterConnect comes during it. The refusal must also close the session again.
    EXPECT_EQ(Login(admin, ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"), -1,
                    true),
              lrSModeUsersConnected);
    EXPECT_FALSE(admin.Connected());
}

TEST_F(LoginOnServer, TheLoginDialogIsShownUntilAUserIsLoggedInOrItIsCancelled)
{
    QStringList passwords{QStringLiteral("guess"), TestServer::AdminPassword};
    int shown = 0;
    // Stands in for the dialog: each showing uses up one password, first the wrong one, then the
    // right one. It returns mrOk both times, so the loop must go by whether a user is logged in,
    // not by the dialog's result. A third showing would call takeFirst() on an empty list.
    shell.loginDialog = [&](TdnSocketConnection &connection, int loginType) {
        ++shown;
        EXPECT_EQ(loginType, ltUser);
        ShowLoginResult(connection, Login(connection, loginType, TestServer::AdminLogin, passwords.takeFirst(),
                                          QStringLiteral("127.0.0.1"), -1, false));
        return int(mrOk);
    };
    EXPECT_TRUE(CheckLogin(dataModule->SConnection(), ltUser));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Profile().UserID, 0);

    // With no dialog scripted the shell acts as if the user had cancelled, and CheckLogin()
    // returns false.
    shell.loginDialog = nullptr;
    EXPECT_FALSE(CheckLogin(dataModule->SConnection(), ltUser));
}

TEST_F(LoginOnOwnServer, ALostConnectionAsksForThePasswordAndLogsInToTheRestartedServer)
{
    ASSERT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    // Kept to show further down that the client takes over the new session's id and does not go on
    // with this one.
    const int firstSession = dataModule->ClientID();
    own.restart();
    // The restarted server counts its sessions from the start: another client comes first.
    TdnSocketConnection earlier;
    earlier.setPort(own.port());
    // This client needs no database and no user; its one call is there to take up the first
    // session. Without it the client under test could get its old number again, and the comparison
    // with firstSession would prove nothing.
    earlier.setDBConnectAtOnce(false);
    earlier.setConnected(true);
    earlier.callServer(ServerMethods::Clnt_Check);
    // One reply for each question: the wrong password brings the refusal message and a second
    // question, the right one ends the loop.
    shell.reconnectPasswords = {QStringLiteral("guess"), TestServer::ViewerPassword};
    // The check itself notices the lost session and runs the whole login again; the case never
    // calls Login() a second time.
    dataModule->SConnection().CheckConnection();

    EXPECT_EQ(shell.reconnectQuestions, 2);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Unknown user or wrong password.")});
    TdnSocketConnection &connection = dataModule->SConnection();
    EXPECT_TRUE(connection.DBConnected());
    EXPECT_EQ(Profile().UserID, TestServer::ViewerId);
    EXPECT_FALSE(IsReconnecting());
    EXPECT_EQ(reservationSession(connection), dataModule->ClientID()) << "the new session's id";
    EXPECT_NE(dataModule->ClientID(), firstSession) << "the id of the session that was lost";
}

TEST_F(LoginOnOwnServer, GivingUpAfterALostConnectionLeavesTheClientDisconnected)
{
    ASSERT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    own.restart();
    // No reconnect password is scripted, so the first question counts as giving up: it is not
    // repeated, no message appears and the connection stays closed.
    dataModule->SConnection().CheckConnection();
    EXPECT_EQ(shell.reconnectQuestions, 1);
    EXPECT_FALSE(dataModule->SConnection().Connected());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LoginOnServer, TheServerChecksThePasswordOfTheSessionUserAgain)
{
    ASSERT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    TdnSocketConnection &connection = dataModule->SConnection();
    const int dbid = connection.DBID();
    // The list serves as a probe: it opens only while the session is logged in.
    auto items = std::make_unique<TdnClientDataSet>();
    items->setConnection(&connection);
    items->setProviderName(QStringLiteral("pTestItems_List"));

    EXPECT_FALSE(ConfirmUserPassword(connection, QStringLiteral("guess")));
    EXPECT_NO_THROW(items->open()) << "a wrong password leaves the session logged in";
    // Closed so that the next open() has to ask the server again after the second check.
    items->close();
    EXPECT_TRUE(ConfirmUserPassword(connection, TestServer::ViewerPassword));
    EXPECT_NO_THROW(items->open()) << "the session works on after the check";
    EXPECT_EQ(Profile().UserID, TestServer::ViewerId);
    // The check must leave the session's user and database as they were, whichever way it ends.
    EXPECT_EQ(connection.DBID(), dbid);
}

TEST_F(LoginOnOwnServer, AnUnreachableServerUnlocksNothingAndKeepsTheDatabaseToReconnectTo)
{
    ASSERT_EQ(logIn(TestServer::ViewerLogin, TestServer::ViewerPassword), lrDone);
    TdnSocketConnection &connection = dataModule->SConnection();
    const int dbid = connection.DBID();
    own.stop();
    // The password is right, but with the server stopped nobody can confirm it, so the answer is
    // false and the screen stays locked. The database id must survive the failed attempt, as a
    // later reconnect needs it.
    EXPECT_FALSE(ConfirmUserPassword(connection, TestServer::ViewerPassword));
    EXPECT_EQ(connection.DBID(), dbid);
}

} // namespace
