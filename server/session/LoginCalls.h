#pragma once

#include "server/tables/LoginThrottle.h"

#include <QString>
#include <QVariant>
#include <optional>

class SessionMethods;
class SessionState;
struct StoredUser;

// The session's login: the client record, the connection to a registered
// database, the check of a user's password and the client's sign of life.
class LoginCalls
{
public:
    explicit LoginCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

private:
    QVariant SetClientInfo(const QString &ip, const QString &givenHost);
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
    // The user id, or the refusal, of a login on the session's database; the
    // session is logged in when it succeeds. Failures slow down the next
    // attempts of the address and of the account from there.
    int checkPassword(const QString &login, const QString &pass);
    std::optional<StoredUser> readUser(const QString &login);
    void logIn(const QString &login, const StoredUser &user, bool passwordChangeOnly);

    SessionState &m_state;
};
