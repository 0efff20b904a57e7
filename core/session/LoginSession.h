#pragma once

#include <QString>

class TdnSocketConnection;

// Turning a connection into a logged-in session: the server address the user
// typed, a check that the server answers, the database connect and the user's
// login with one result code and one message, the login dialog loop, and
// logging in again after a lost connection. The session user's values are
// kept in Profile(); the password never is.

// The outcome of Login, the argument of ShowLoginResult.
enum LoginResult {
    lrDone = 0,
    lrConnectFailed = 1,        // the host or the database could not be connected
    lrInvalidUser = 2,          // unknown user or wrong password
    lrAlreadyLogged = 3,        // counts as success; Login never answers it
    lrDBConnectCode = 4,        // the connection reports a failed database connect
    lrSModeForAdminOnly = 5,    // single-user mode is the administrator's
    lrSModeDetected = 6,        // another session works alone
    lrSModeUsersConnected = 7,  // others are connected: no single-user mode
    lrDBConnectError = 8,       // the server could not connect the database, or the login call failed
    lrUnspecified = 9,          // any other refusal of the server
    lrPasswordNotSet = 10,      // the account has no password, and none was set
};

// What Login does beyond connecting: log a user in, or only connect the database.
enum LoginType { ltUser = 0, ltConnectionOnly = 1 };

// "host" or "host:port" as the user typed it.
struct HostPortText
{
    QString host;
    quint16 port = 211;
    QString portText;  // what follows the first ':'
    QString error;     // why the port was refused; empty when accepted

    bool isAccepted() const { return error.isEmpty(); }
};
HostPortText ParseHostPort(const QString &text);

// Sets the connection's host and port from the text; a refused port leaves
// "localhost":211 and tells the user. Answers whether the text was accepted.
bool SetHostPort(TdnSocketConnection &connection, const QString &text);

// Empty, 127.0.0.1, localhost in any case, or this computer's name.
bool IsLocalHost(const QString &host, const QString &computerName);
// Whether the application server answers at the connection's host and port,
// waiting 3 s for this computer and 10 s for another; tells the user when not.
bool CheckSocketServer(TdnSocketConnection &connection);

// The result of the server's CheckLogin answer (a user id or a refusal code);
// a login call that failed on the client is never a success.
LoginResult LoginResultOf(int checkLoginAnswer);
// The message ShowLoginResult shows for `code` (empty for none);
// `serverLastError` is GetServerLastError(true).
QString LoginResultText(int code, const QString &serverLastError);

// Every database is made with this administrator.
inline const QString DatabaseAdministrator = QStringLiteral("admin");

// Connects the database `dbid` on `host` and logs the user in; at most one
// message is shown. A user logged in with `singleMode` holds the server alone,
// or is not logged in at all. An account without a password (which the server
// lets in only on its own computer, and only to set one) asks the shell for a
// new password, sets it and logs in with it.
LoginResult Login(TdnSocketConnection &connection, int loginType, const QString &userName, const QString &password,
                  const QString &host, int dbid, bool singleMode);
// Shows the message of `code`, if it has one, with the server's last error of
// the connection where it tells one, and answers `code`.
int ShowLoginResult(TdnSocketConnection &connection, int code);

// Shows the shell's login dialog until it is cancelled (false) or confirmed
// with a user logged in (true).
bool CheckLogin(TdnSocketConnection &connection, int loginType);

// Asks whether to log in again, with the password, until the login succeeds or
// the user gives up. Errors meanwhile are not shown (IsReconnecting).
void ConnectionLost(TdnSocketConnection &connection);
bool IsReconnecting();

// Ends the server session: no user stays logged in.
void LeaveSession(TdnSocketConnection &connection);
// Asks for the password of the administrator of database `dbid` (-1: the
// server's default), `question` telling why, and logs in with it until the
// server accepts it (true) or the user gives up (false).
bool LogInAsAdministrator(TdnSocketConnection &connection, int dbid, const QString &question);

// The server checks `password` of the session user again on the same session.
bool ConfirmUserPassword(TdnSocketConnection &connection, const QString &password);
