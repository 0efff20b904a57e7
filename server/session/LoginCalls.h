#pragma once

#include <QString>
#include <QVariant>

class SessionMethods;
class SessionState;

// The session's login: the client record, the connection to a registered
// database, the check of a user's password and the client's sign of life.
class LoginCalls
{
public:
    explicit LoginCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

private:
    QVariant SetClientInfo(const QString &ip, const QString &host);
    int Connect(int dbid);
    void Disconnect();
    int CheckLogin(const QString &login, const QString &pass, int dbid, int smode);
    // Whether `pass` is the logged-in user's password (1) or not (0); the
    // session stays as it was either way. The client's lock screen asks it.
    int ConfirmPassword(const QString &pass);
    void Clnt_Check();

    // The registered database `dbid` (-1: the default) as the session's,
    // when it can be connected to: its file exists and nobody maintains it.
    bool chooseDatabase(int dbid);
    void detachUntilLogin();
    // Opens the session's connection on its database under the database lock:
    // 0, or -1 with the error recorded.
    int openConnection();
    int findUser(const QString &login, const QString &pass);

    SessionState &m_state;
};
