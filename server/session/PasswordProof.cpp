/*
 * Compares given passwords with a user's stored hash and decides whether a session may act on a
 * registered database. A password check reads the account, asks the shared login throttle for a
 * turn, compares the hash and reports the outcome back to the throttle. A database check first
 * resolves the number through the registry under its mutex; only a database other than the
 * session's own is attached to and has its administrator's password checked.
 */
#include "server/session/PasswordProof.h"

#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/PasswordHash.h"
#include "server/SrvErrorText.h"
#include "server/SrvLog.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

#include <QThread>

namespace {

struct StoredAccount
{
    QString login;
    QString passwordHash;
};

// Reads in a transaction of its own, so the session needs none open. Gives nothing when no row has
// this userid.
std::optional<StoredAccount> readAccount(fb::Attachment &database, int userId)
{
    fb::Transaction transaction(database);
    fb::Statement query(transaction, QStringLiteral("select name, pass from users where userid = :userid"));
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(userId);
    const DataPacket rows = query.execute(values, 1);
    if (rows.rows.isEmpty())
        return std::nullopt;
    // A null name or hash comes out as an empty string, which is still an account, unlike the
    // missing row above.
    return StoredAccount{rows.rows.first().value(0).toString(), rows.rows.first().value(1).toString()};
}

} // namespace

bool PasswordProof::waitForTurn(const LoginThrottle::Attempt &attempt, const QString &method)
{
    // No value means refused. A value of 0 goes on at once; 250 puts the calling thread to sleep
    // for a quarter of a second first.
    const std::optional<LoginThrottle::Milliseconds> wait = m_state.srvDB.loginThrottle().admit(attempt);
    if (!wait) {
        // The method, login and address go in through one arg call, so a "%1" typed inside the
        // login stays text.
        WriteSrvLog(QStringLiteral("! (%1) %2: too many failed logins of \"%3\" from %4; refused unchecked")
                        .arg(m_state.sessionId)
                        .arg(method, attempt.login.left(MaxLoginLength), attempt.address),
                    0);
        return false;
    }
    if (wait->count() > 0)
        QThread::msleep(qulonglong(wait->count()));
    return true;
}

// Each call counts one more failure in the throttle, so call it once per wrong password and not
// just to get the text.
QString PasswordProof::countFailure(const LoginThrottle::Attempt &attempt)
{
    const LoginThrottle::Milliseconds wait = m_state.srvDB.loginThrottle().failed(attempt);
    return wait.count() > 0 ? QStringLiteral("; the next attempt waits %1 ms").arg(wait.count()) : QString();
}

std::optional<QString> PasswordProof::sessionUserHash()
{
    const std::optional<StoredAccount> account = readAccount(m_state.connection->attachment(), m_state.userId);
    return account ? std::optional<QString>(account->passwordHash) : std::nullopt;
}

bool PasswordProof::provesUser(fb::Attachment &database, int dbid, int userId, const QString &pass,
                               const QString &method)
{
    const std::optional<StoredAccount> account = readAccount(database, userId);
    // An unknown user id is throttled too, under a made-up login: id 7 becomes "#7". Its attempt
    // then fails below like a wrong password.
    const LoginThrottle::Attempt attempt{m_state.clientIp, dbid,
                                         account ? account->login : QStringLiteral("#%1").arg(userId)};
    if (!waitForTurn(attempt, method))
        return false;
    if (account && isSetPassword(account->passwordHash, pass)) {
        // An admitted attempt is reported to the throttle as a success here, or as a failure by
        // countFailure while the log line below is built.
        m_state.srvDB.loginThrottle().succeeded(attempt);
        return true;
    }
    WriteSrvLog(QStringLiteral("! (%1) %2: wrong password of \"%3\" from %4%5")
                    .arg(m_state.sessionId)
                    .arg(method, attempt.login.left(MaxLoginLength), m_state.clientIp, countFailure(attempt)),
                0);
    return false;
}

DatabaseRef PasswordProof::registeredDatabase(int dbid, const QString &method)
{
    DatabaseRef database;
    {
        // The inner block releases mtxDB before any error about the id is recorded and before
        // callers open the database.
        DatabaseRegistry &registry = m_state.srvDB.registry();
        TxMutexLocker lock(registry.mtxDB);
        if (m_state.reportBusy(waitResult(lock), method + QStringLiteral(": mtxDB - ")))
            return DatabaseRef();
        database = registry.GetConnString(dbid);
    }
    if (database.dbid == -1)
        m_state.LogError(QStringLiteral("Database ID: %1 is invalid").arg(dbid), true);
    return database;
}

bool PasswordProof::isSessionDatabase(int dbid, const QString &method)
{
    const DatabaseRef database = registeredDatabase(dbid, method);
    if (database.dbid == -1)
        return false;
    // Compares the resolved number, not the argument: a dbid of -1 may resolve to 3, and 3 is what
    // must match the session's.
    if (database.dbid == m_state.dbId)
        return true;
    m_state.LogError(QStringLiteral("%1: database %2 is not the session's").arg(method).arg(database.dbid), true);
    return false;
}

bool PasswordProof::provesAdministratorOf(int dbid, const QString &pass, const QString &method)
{
    const DatabaseRef database = registeredDatabase(dbid, method);
    if (database.dbid == -1)
        return false;
    if (database.dbid == m_state.dbId)
        return true;
    bool proven = false;
    try {
        fb::Attachment attachment = attachAs(m_state.dbAccount, database.path.trimmed());
        // User 0 is the account whose password counts as the administrator's. The attachment lives
        // only for this check.
        proven = provesUser(attachment, database.dbid, 0, pass, method);
    } catch (const std::exception &e) {
        // An error of the account query lands here as well as one of attaching. The text may carry
        // the database password, so it is masked before it is recorded.
        m_state.LogError(QStringLiteral("%1: database %2 does not open: %3")
                             .arg(method)
                             .arg(database.dbid)
                             .arg(m_state.hideDbPassword(exceptionText(e))),
                         true);
        return false;
    }
    if (!proven)
        m_state.LogError(QStringLiteral("%1: database %2 is not the session's, and the password of its administrator "
                                        "was not given")
                             .arg(method)
                             .arg(database.dbid),
                         true);
    return proven;
}
