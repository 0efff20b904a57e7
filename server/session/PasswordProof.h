#pragma once

#include "server/tables/DatabaseRegistry.h"
#include "server/tables/LoginThrottle.h"

#include <QString>
#include <optional>

namespace fb {
class Attachment;
}
class SessionState;

// No account has a longer login: a longer one is refused unread, and the log
// and the throttle's keys keep no more of one.
constexpr qsizetype MaxLoginLength = 128;

// Whether a password is an account's, checked as a login is: through the login
// throttle, so that no call becomes a way around it, and logged when wrong.
class PasswordProof
{
public:
    explicit PasswordProof(SessionState &state) : m_state(state) {}

    // Waits for the attempt's turn; false when it is refused unchecked.
    bool waitForTurn(const LoginThrottle::Attempt &attempt, const QString &method);
    // Counts a failed attempt; answers what the log tells of the wait it causes.
    QString countFailure(const LoginThrottle::Attempt &attempt);

    // The stored password hash of the session's user in the session's
    // database; nothing when the user is not there.
    std::optional<QString> sessionUserHash();
    // Whether `pass` is the set password of user `userId` of `database`,
    // registered as `dbid`.
    bool provesUser(fb::Attachment &database, int dbid, int userId, const QString &pass, const QString &method);
    // Whether registered database `dbid` (-1: the default) is the session's
    // own; the refusal is recorded when not.
    bool isSessionDatabase(int dbid, const QString &method);
    // Whether the session may act on registered database `dbid` (-1: the
    // default) as its administrator: it is the session's own database, or
    // `pass` is the administrator's password there; the refusal is recorded when not.
    bool provesAdministratorOf(int dbid, const QString &pass, const QString &method);

    // The registered database `dbid` (-1: the default), with its path, read
    // under mtxDB; dbid -1, with the error recorded, when there is none.
    DatabaseRef registeredDatabase(int dbid, const QString &method);

private:

    SessionState &m_state;
};
