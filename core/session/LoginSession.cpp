/*
 * Connects to the server, logs the user in and keeps Profile() in step with the outcome. Login
 * opens the socket and the database, checks the user, takes the exclusive mode if asked, reads the
 * full name and then emits AfterDBConnect; a failure after the user was accepted goes through
 * LeaveSession. Profile().UserID is the shared sign of a login, and a negative value means nobody
 * is logged in. ConnectionLost and LogInAsAdministrator repeat Login with a newly typed password
 * until it succeeds or the user gives up.
 */
#include "core/session/LoginSession.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientShell.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "platform/rpc/RpcError.h"

#include <QScopedValueRollback>
#include <QTcpSocket>
#include <memory>

namespace {

bool loginTrace = false;
const int LoginUnit = RegisterUnit(QStringLiteral("LoginSession"), loginTrace, QStringLiteral("login and session start"));

const QString LoginSection = QStringLiteral("frmLogin");
const QString CommonSection = QStringLiteral("Common");
constexpr int MaxPortTextLength = 999;
constexpr int LocalProbeMs = 3000;
constexpr int RemoteProbeMs = 10000;
// The server's Command that takes (or gives up) the exclusive mode.
constexpr int ExclusiveModeCommand = 1;
// The provider by which users set their own password.
const QString SetPasswordProvider = QStringLiteral("pUsers_SetPass");

// True while ConnectionLost is asking or logging in; it stops a second question from opening over
// the first, and IsReconnecting shows it to others.
bool reconnecting = false;

QString loginText(const char *key)
{
    return GetLangText(LoginSection, QLatin1String(key));
}

// Gives the reason for refusing a port, or an empty text for a usable one. "80a" and an empty text
// are no integers, "70000" is out of range, "8080" passes. Parsing to 64 bits lets 70000 reach the
// range check instead of wrapping round.
QString portRefusal(const QString &portText)
{
    bool isNumber = false;
    const qlonglong port = portText.toLongLong(&isNumber);
    if (!isNumber)
        return QStringLiteral("'%1' is not a valid integer value").arg(portText);
    // Port 0 names no server: it is refused with the numbers out of range.
    if (port < 1 || port > 65535)
        return QStringLiteral("Out of range (1-65535)");
    return {};
}

// Opens a connection only to drop it, blocking for up to timeoutMs. Nothing is sent, so true means
// that something accepts connections on the port, not that a login would work.
bool serverAnswers(const QString &host, quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

// The socket is opened on its own first, so that the session registers with
// the server (the connection's after-connect work) before a database connect
// can fail; then the database is connected.
void connectDatabase(TdnSocketConnection &connection, const QString &host, int dbid)
{
    connection.setHost(host);
    connection.setDBID(dbid);
    // A socket that is already open is kept, and only the database is connected if need be.
    if (!connection.Connected()) {
        const bool atOnce = connection.DBConnectAtOnce();
        connection.setDBConnectAtOnce(false);
        try {
            connection.setConnected(true);
        } catch (...) {
            // Put back on failure as well, or later connects on this object would no longer open
            // the database at once.
            connection.setDBConnectAtOnce(atOnce);
            throw;
        }
        connection.setDBConnectAtOnce(atOnce);
    }
    if (!connection.DBConnected())
        connection.setDBConnected(true);
}

// `detail` is joined on as it stands, so callers pass it with its own leading blank or pass an
// empty text.
void showConnectError(TdnSocketConnection &connection, const QString &detail)
{
    const QString serverError = GetServerLastError(connection, true);
    ShowMessageDlg(GetLangText(CommonSection, QStringLiteral("connerr")) + detail + serverError, mdkError, mdbOk);
}

// Server answer 0 means the mode is held; any other number means that other users are connected. A
// refusal for lack of rights becomes a result too, while other remote errors go on to the caller.
LoginResult askExclusiveMode(TdnSocketConnection &connection)
{
    try {
        const int answer = connection.callServer(ServerMethods::Command, {ExclusiveModeCommand, 0}).toInt();
        return answer == 0 ? lrDone : lrSModeUsersConnected;
    } catch (const rpc::RemoteError &e) {
        if (e.category() == rpc::ErrorCategory::AccessDenied)
            return lrSModeForAdminOnly;
        throw;
    }
}

// The user logged in asking to work alone either holds the server alone or is
// not left logged in.
LoginResult holdSingleMode(TdnSocketConnection &connection)
{
    LoginResult result = lrSModeUsersConnected;
    try {
        result = askExclusiveMode(connection);
    } catch (...) {
        // The session is closed before the error travels on, so when Login reports it nobody is
        // left logged in.
        LeaveSession(connection);
        throw;
    }
    if (result != lrDone)
        LeaveSession(connection);
    return result;
}

// Declared ahead because setFirstPassword and logUserIn call each other.
LoginResult logUserIn(TdnSocketConnection &connection, const QString &userName, const QString &password, int dbid,
                      bool singleMode);

// The server let the user in only to set a password: once it is set the user
// logs in with it.
LoginResult setFirstPassword(TdnSocketConnection &connection, const QString &userName, int dbid, bool singleMode)
{
    const std::optional<QString> password = clientShell().askNewPassword(userName);
    // Cancelling and entering an empty password end alike: nothing is sent to the server, and
    // UserID keeps the negative answer of the login.
    if (!password || password->isEmpty())
        return lrPasswordNotSet;
    ExecuteProvider(connection, SetPasswordProvider, {{QStringLiteral("pass"), *password}});
    return logUserIn(connection, userName, *password, dbid, singleMode);
}

LoginResult logUserIn(TdnSocketConnection &connection, const QString &userName, const QString &password, int dbid,
                      bool singleMode)
{
    ProfileValues &profile = Profile();
    // The answer is stored as it comes, a user id from 0 up or a negative refusal code, which is
    // why other functions test UserID for being below 0.
    profile.UserID = connection.login(userName, password, dbid, singleMode ? 1 : 0);
    profile.UserLogin = userName;
    const LoginResult result = LoginResultOf(profile.UserID);
    if (result == lrPasswordNotSet)
        return setFirstPassword(connection, userName, dbid, singleMode);
    // The exclusive mode is asked for only after the login itself has succeeded.
    if (result != lrDone || !singleMode)
        return result;
    return holdSingleMode(connection);
}

// The data set is freed on return and on an exception alike; a user id that finds no row gives an
// empty name.
QString fullNameOf(TdnSocketConnection &connection, int userID)
{
    const std::unique_ptr<TdnClientDataSet> user(NewDS(connection));
    user->setProviderName(QStringLiteral("pUsers_GetByID"));
    user->params().createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(userID);
    user->open();
    return user->isEmpty() ? QString() : user->fieldByName(u"fullname")->asString();
}

} // namespace

// Splits at the first colon: " srv:8080 " gives host "srv" and port 8080, while "a:b:c" gives port
// text "b:c", which is refused. Without a colon the port stays at the initial value of
// HostPortText.
HostPortText ParseHostPort(const QString &text)
{
    const QString trimmed = text.trimmed();
    HostPortText result;
    const qsizetype colon = trimmed.indexOf(u':');
    if (colon < 0) {
        result.host = trimmed;
        return result;
    }
    result.host = trimmed.left(colon);
    result.portText = trimmed.mid(colon + 1, MaxPortTextLength);
    result.error = portRefusal(result.portText);
    // Narrowed to 16 bits only after the range check, so no digits can be lost.
    if (result.isAccepted())
        result.port = quint16(result.portText.toLongLong());
    return result;
}

bool SetHostPort(TdnSocketConnection &connection, const QString &text)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "LoginSession.SetHostPort");
    const HostPortText parsed = ParseHostPort(text);
    if (parsed.isAccepted()) {
        connection.setHost(parsed.host);
        if (connection.Port() != parsed.port)
            connection.setPort(parsed.port);
        return true;
    }
    // A refused port discards the typed host as well: the connection is pointed at the local
    // computer and the default port instead of keeping its former target.
    connection.setHost(QStringLiteral("localhost"));
    connection.setPort(TdnSocketConnection::DefaultPort);
    ShowMessageDlg(loginText("Err_InvalidPort") + u' ' + parsed.portText + QStringLiteral("; (") + parsed.error + u')',
                   mdkError, mdbOk);
    return false;
}

// An empty host counts as local. The computer's name is trimmed and compared without regard to
// case, so host "office1" matches " OFFICE1 "; an empty computer name matches nothing.
bool IsLocalHost(const QString &host, const QString &computerName)
{
    if (host.isEmpty() || host == u"127.0.0.1" || host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QString computer = computerName.trimmed();
    return !computer.isEmpty() && host.compare(computer, Qt::CaseInsensitive) == 0;
}

bool CheckSocketServer(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "LoginSession.CheckSocketServer");
    const bool isLocal = IsLocalHost(connection.Host(), connection.SelfName());
    bool answers = false;
    {
        // The inner block ends the progress display before an error message can open.
        const ProgressScope progress(loginText("CheckingServer"), ProgressScope::Uncounted);
        answers = serverAnswers(connection.Host(), connection.Port(), isLocal ? LocalProbeMs : RemoteProbeMs);
    }
    if (!answers)
        ShowMessageDlg(loginText(isLocal ? "Err_CheckLocalServer" : "Err_CheckRemoteServer"), mdkError, mdbOk);
    return answers;
}

// An answer from 0 up is a user id, so 17 gives lrDone and -5 gives lrInvalidUser; a negative code
// without a case of its own ends as lrUnspecified.
LoginResult LoginResultOf(int checkLoginAnswer)
{
    if (checkLoginAnswer >= 0)
        return lrDone;
    switch (checkLoginAnswer) {
    case -6:
    case TdnSocketConnection::LoginRaised:
        return lrDBConnectError;
    case -7:
        return lrPasswordNotSet;
    case -5:
        return lrInvalidUser;
    case -4:
        return lrSModeUsersConnected;
    case -3:
        return lrSModeDetected;
    case -2:
        return lrSModeForAdminOnly;
    default:
        return lrUnspecified;
    }
}

QString LoginResultText(int code, const QString &serverLastError)
{
    switch (code) {
    case lrConnectFailed:
        // This one server message is recognised by its wording and gets a text of its own, without
        // the raw error behind it.
        if (serverLastError.contains(u"unavailable database", Qt::CaseInsensitive))
            return loginText("Err_UnavailableDB");
        return loginText("Err_ConnError") + serverLastError;
    case lrInvalidUser:
        return loginText("Err_InvalidUser");
    case lrAlreadyLogged:
        return loginText("Err_UserAlreadyLogged");
    case lrDBConnectCode:
        return loginText("Err_ConnError");
    case lrSModeForAdminOnly:
        return loginText("Err_SModeForAdminOnly");
    case lrSModeDetected:
        return loginText("SModeDetected");
    case lrSModeUsersConnected:
        return loginText("Err_SModeUsersConnected");
    case lrDBConnectError:
        return loginText("Err_DBConnectError") + serverLastError;
    case lrUnspecified:
        return loginText("Err_Unspecified") + serverLastError;
    case lrPasswordNotSet:
        return loginText("Err_PasswordNotSet");
    // Codes without a text, lrDone among them, give an empty string, which ShowLoginResult takes
    // as nothing to show.
    default:
        return {};
    }
}

LoginResult Login(TdnSocketConnection &connection, int loginType, const QString &userName, const QString &password,
                  const QString &host, int dbid, bool singleMode)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "LoginSession.Login");
    try {
        connectDatabase(connection, host, dbid);
    } catch (const rpc::TransportError &e) {
        // A refused certificate or a server out of room says why.
        showConnectError(connection, u' ' + e.message());
        return lrConnectFailed;
    } catch (const std::exception &) {
        showConnectError(connection, QString());
        return lrConnectFailed;
    }
    // A connect that threw nothing may still have left a nonzero code; no login is tried then.
    if (connection.LastConnectCode != 0)
        return lrDBConnectCode;
    // Stops before the user is checked, so Profile() is left untouched.
    if (loginType == ltConnectionOnly)
        return lrDone;
    LoginResult result = lrDone;
    try {
        result = logUserIn(connection, userName, password, dbid, singleMode);
    } catch (const std::exception &e) {
        showConnectError(connection, u' ' + QString::fromUtf8(e.what()));
        return lrDBConnectError;
    }
    // Nobody is logged in here: UserID holds either the server's negative answer or the -1 set by
    // LeaveSession when the exclusive mode was refused.
    if (result != lrDone)
        return result;
    // A login that fails after the server accepted the user leaves nobody
    // logged in, so that a failure is never taken for a login.
    try {
        Profile().UserFullName = fullNameOf(connection, Profile().UserID);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! login() ERROR: ") + QString::fromUtf8(e.what()));
        LeaveSession(connection);
        return lrDBConnectError;
    }
    // The server answers nothing but the login before it: what follows a
    // database connect (the version check among it) runs now.
    try {
        emit connection.AfterDBConnect();
    } catch (const std::exception &) {
        // The message asks the server for its last error over this connection, so it has to come
        // before LeaveSession closes it.
        showConnectError(connection, QString());
        LeaveSession(connection);
        return lrConnectFailed;
    }
    return lrDone;
}

int ShowLoginResult(TdnSocketConnection &connection, int code)
{
    // These are the codes whose text includes the server's error; for the others the server is not
    // asked. A code added to that group in LoginResultText belongs here too.
    const bool tellsServerError = code == lrConnectFailed || code == lrDBConnectError || code == lrUnspecified;
    const QString text = LoginResultText(code, tellsServerError ? GetServerLastError(connection, true) : QString());
    if (!text.isEmpty())
        ShowMessageDlg(text, mdkError, mdbOk);
    return code;
}

// Confirming the dialog is not enough: it opens again until UserID is 0 or more, and any other way
// of closing it answers false.
bool CheckLogin(TdnSocketConnection &connection, int loginType)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "LoginSession.CheckLogin");
    for (;;) {
        if (clientShell().execLoginDialog(connection, loginType) != mrOk)
            return false;
        if (Profile().UserID >= 0)
            return true;
    }
}

void ConnectionLost(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "LoginSession.ConnectionLost");
    // A keep-alive that fails again while the question is open asks nothing more.
    if (reconnecting)
        return;
    // Resets the flag on every way out, exceptions included, so the next lost connection is asked
    // about again.
    const QScopedValueRollback<bool> flag(reconnecting, true);
    // A failed attempt may reset the connection's database: the lost one is asked for each time.
    const int dbid = connection.DBID();
    const QString question = GetLangText(CommonSection, QStringLiteral("ConnectionLost"));
    while (const std::optional<QString> password = clientShell().askReconnect(question, Profile().UserLogin)) {
        const LoginResult login = Login(connection, ltUser, Profile().UserLogin, *password, connection.Host(), dbid,
                                        Profile().SingleMode);
        const int result = ShowLoginResult(connection, login);
        // Any other result has been shown by now and leads to the password question again;
        // cancelling that question ends the loop with the user still not logged in.
        if (result == lrDone || result == lrAlreadyLogged)
            return;
    }
}

// Clears the id but leaves UserLogin, which ConnectionLost needs to ask for the same user's
// password.
void LeaveSession(TdnSocketConnection &connection)
{
    connection.setConnected(false);
    Profile().UserID = -1;
}

// Cancelling the first question leaves the current session as it was. Once a password has been
// entered that session is closed before the attempt, so a later false means nobody is logged in.
bool LogInAsAdministrator(TdnSocketConnection &connection, int dbid, const QString &question)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "LoginSession.LogInAsAdministrator");
    const QString host = connection.Host();
    while (const std::optional<QString> password = clientShell().askReconnect(question, DatabaseAdministrator)) {
        LeaveSession(connection);
        const LoginResult result = Login(connection, ltUser, DatabaseAdministrator, *password, host, dbid, false);
        if (ShowLoginResult(connection, result) == lrDone)
            return true;
    }
    return false;
}

bool IsReconnecting()
{
    return reconnecting;
}

// False covers a wrong password, a missing session and a failed call alike; only the failed call
// leaves a line in the log.
bool ConfirmUserPassword(TdnSocketConnection &connection, const QString &password)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "LoginSession.ConfirmUserPassword");
    if (Profile().UserID < 0 || !connection.Connected())
        return false;
    // The server compares it and leaves the session as it is, whatever the answer.
    try {
        return connection.callServer(ServerMethods::ConfirmPassword, {password}).toInt() == 1;
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! ConfirmUserPassword: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
