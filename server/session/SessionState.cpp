/*
 * Keeps what a client session carries from call to call: its login, database connection, client
 * transaction, recorded errors and providers. While a client transaction is open, the internal
 * transaction calls leave the connection alone and each logged error marks the transaction as
 * failed. Leaving the database and running out of time both finish it through
 * endClientTransaction, which drops flags, lock and watch together. An expired transaction also
 * leaves a notice, with which refuseAfterExpiredTransaction fails later calls.
 */
#include "server/session/SessionState.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "common/LangText.h"
#include "common/ServerMethods.h"
#include "platform/rpc/RpcError.h"
#include "server/ServerFolders.h"
#include "server/SrvErrorText.h"
#include "server/SrvLog.h"
#include "server/tables/TxSrvDB.h"

#include <QHostAddress>

using rpc::ErrorCategory;

namespace {

ErrorCategory categoryOf(const fb::Error &error)
{
    // The first match decides; an error of no special kind is a plain Database error.
    if (error.isForeignKeyViolation())
        return ErrorCategory::ForeignKey;
    if (error.isUniqueViolation())
        return ErrorCategory::UniqueKey;
    if (error.isLockConflict())
        return ErrorCategory::LockConflict;
    if (error.isCorruption())
        return ErrorCategory::Corrupt;
    return ErrorCategory::Database;
}

} // namespace

// srvDB must be declared before sessionId in the class, because the session's number is drawn from
// it during initialization.
SessionState::SessionState(const SessionContext &context, const rpc::PeerInfo &peer)
    : srvDB(*context.srvDB)
    , maintenance(*context.maintenance)
    , dbAccount(context.dbAccount)
    , queue(context.queue)
    , secrets(context.secrets)
    , sessionId(srvDB.sessions().newSessionId())
    , clientIp(peer.address)
    , transactionWatch(context.transactionLimits,
                       [this](ClientTransactionWatch::Bound bound, std::chrono::milliseconds limit) {
                           expireClientTransaction(bound, limit);
                       })
{
}

Access SessionState::access() const
{
    // Tested from the highest level down. For the last step a user id of 0 counts as a user and -1
    // as none.
    if (isAdmin())
        return Access::Admin;
    if (isLoggedIn())
        return Access::LoggedIn;
    return userId >= 0 && passwordChangeOnly ? Access::PasswordChange : Access::BeforeLogin;
}

bool SessionState::isLoopbackClient() const
{
    // An empty or unreadable clientIp gives a null address, which is no loopback, so such a client
    // counts as remote.
    return QHostAddress(clientIp).isLoopback();
}

QString SessionState::connectedDatabaseKey() const
{
    return connection->connected() ? databaseKey(connection->database()) : QString();
}

ReservationOwner SessionState::reservationOwner(int scope) const
{
    return {sessionId, scope, connectedDatabaseKey()};
}

void SessionState::releaseDocumentLocks(const QString &caller)
{
    reportBusy(srvDB.docLocks().DeleteDocLock(sessionId, QString(), -1, 0), caller);
}

void SessionState::endLogin()
{
    // Without a user there is nothing to undo, so a second call does no harm.
    if (userId < 0)
        return;
    userId = -1;
    userLogin.clear();
    userName.clear();
    passwordChangeOnly = false;
    SessionTable &sessions = srvDB.sessions();
    // Only a hold of this session is given up; another session's exclusive hold stays.
    if (sessions.exclusiveSession() == sessionId)
        sessions.SetExclusiveSession(sessionId, false);
    srvDB.clients().setClientUser(sessionId, -1, QString(), QString());
}

void SessionState::leaveDatabase()
{
    // The transaction's lock is released by endClientTransaction, so the disconnect comes first:
    // the connection must be done with the transaction before the lock goes.
    releaseDocumentLocks(QStringLiteral("leaving the database: mtxDocLocked "));
    if (connection->connected())
        connection->disconnect();
    endClientTransaction();
    dbId = -1;
    srvDB.sessions().setSessionDatabase(sessionId, -1);
    endLogin();
}

void SessionState::Trace(const QString &tag, const QString &text, int level) const
{
    if (SrvDebugLevel() < level)
        return;
    QString line = tag.isEmpty() ? QString() : tag + u' ';
    // The session is named only when two or more are live. Without a client address the prefix is
    // just the number, as in "(7); ".
    if (srvDB.sessions().liveSessionCount() >= 2) {
        line += clientIp.isEmpty() ? QStringLiteral("(%1); ").arg(sessionId)
                                   : QStringLiteral("(%1/%2/%3); ").arg(sessionId).arg(clientHost, clientIp);
    }
    WriteSrvLog(line + text, level);
}

void SessionState::LogError(const QString &text, bool toFile)
{
    // lastError keeps the newest error only, while trErrors collects the errors of a transaction
    // in order.
    lastError = text;
    if (inAnyTransaction())
        trErrors += (trErrors.isEmpty() ? QString() : QStringLiteral(",\r\n")) + text;
    // An error inside a client transaction means it may only be rolled back.
    if (clientTransaction)
        clientTransactionFailed = true;
    if (toFile) {
        const QString client = clientIp.isEmpty() ? QString() : QStringLiteral("%1(IP: %2); ").arg(clientHost, clientIp);
        WriteSrvLog(QStringLiteral("! Error (%1) %2%3").arg(sessionId).arg(client, text), 0);
    }
}

void SessionState::ClearLastError()
{
    lastError.clear();
    // The errors of an open client transaction stay until it ends, so that
    // Commit can see every failure since Start.
    if (!clientTransaction)
        trErrors.clear();
}

bool SessionState::inAnyTransaction() const
{
    // LogError asks this for each error, so a null connection has to give false here.
    return clientTransaction || (connection && connection->connected() && connection->inTransaction());
}

QString SessionState::TrStateText() const
{
    if (clientTransaction)
        return QStringLiteral(" client's transaction is active");
    if (connection->connected() && connection->inTransaction())
        return QStringLiteral(" internal(%1) transaction is active").arg(internalTrName);
    return QStringLiteral(" no active transactions");
}

void SessionState::InternalTrStart(const QString &name)
{
    // Internal work joins the client's open transaction. InternalTrCommit and InternalTrRollback
    // then do nothing either, which leaves the outcome to the client.
    if (clientTransaction) {
        internalTrName = QStringLiteral("client's transaction");
        return;
    }
    // A transaction left open by earlier internal work is rolled back, not continued. The error is
    // logged before that, while the transaction still counts as active, so it reaches trErrors
    // too.
    if (connection->inTransaction()) {
        LogError(QStringLiteral("InternalTrStart: doing rollback of previous transaction (%1)").arg(internalTrName), true);
        connection->rollback();
    }
    connection->startTransaction();
    internalTrName = name;
    Trace(QStringLiteral("-"), QStringLiteral("InternalTrStart: Start: ") + name, 15);
}

void SessionState::InternalTrCommit()
{
    if (clientTransaction)
        return;
    if (connection->inTransaction()) {
        Trace(QStringLiteral("-"), QStringLiteral("InternalTrCommit: commiting: ") + internalTrName, 15);
        connection->commit();
    } else {
        LogError(QStringLiteral("InternalTrCommit: transaction inative: ") + internalTrName, true);
    }
    internalTrName.clear();
}

void SessionState::InternalTrRollback()
{
    if (clientTransaction)
        return;
    if (connection->inTransaction()) {
        Trace(QStringLiteral("-"), QStringLiteral("InternalTrRollback: Rolling: ") + internalTrName, 15);
        // An engine error in the rollback is recorded and not passed on, unlike one in
        // InternalTrCommit, so the name below is still cleared.
        try {
            connection->rollback();
        } catch (const fb::Error &e) {
            LogError(QStringLiteral("InternalTrRollback: ") + e.message(), true);
        }
    } else {
        LogError(QStringLiteral("InternalTrRollback: transaction inactive: ") + internalTrName, true);
    }
    internalTrName.clear();
}

void SessionState::endClientTransaction()
{
    // This changes only the session's own records. The connection's transaction must have been
    // ended before, since the lock is let go here.
    clientTransaction = false;
    clientTransactionFailed = false;
    transactionLock.reset();
    transactionWatch.ended();
}

void SessionState::expireClientTransaction(ClientTransactionWatch::Bound bound, std::chrono::milliseconds limit)
{
    const bool isIdle = bound == ClientTransactionWatch::Bound::Idle;
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    const QString why = isIdle ? QStringLiteral("no call for") : QStringLiteral("open longer than");
    // The log gives the limit in milliseconds, the client's notice in whole seconds: 90500 ms is
    // told as 90.
    LogError(QStringLiteral("TvtSrv: client transaction rolled back: %1 %2 ms").arg(why).arg(limit.count()), true);
    try {
        if (connection->connected() && connection->inTransaction())
            connection->rollback();
    } catch (const fb::Error &e) {
        // A failed rollback does not keep the transaction open for the session: the state is
        // cleared and the notice set all the same.
        LogError(QStringLiteral("TvtSrv: rollback of an expired transaction: ") + e.message(), true);
    }
    endClientTransaction();
    expiredTransactionNotice =
        GetLangText(QStringLiteral("Session"), isIdle ? QStringLiteral("TrIdleExpired") : QStringLiteral("TrTimeExpired"))
            .arg(seconds);
}

void SessionState::refuseAfterExpiredTransaction(const QString &method)
{
    namespace M = ServerMethods;
    // The two error queries pass and leave the notice in place, so a client can read what went
    // wrong first.
    if (expiredTransactionNotice.isEmpty() || method == M::stat_lastError || method == M::stat_lastTrErrors)
        return;
    const QString notice = expiredTransactionNotice;
    // Rolling back or leaving the database is what happened already: only a
    // commit, or work meant for the transaction, needs telling.
    const bool isQuiet = method == M::Rollback || method == M::Disconnect;
    // Commit is refused once and clears the notice; Rollback and Disconnect clear it and go
    // through. Any other method is refused and keeps it, so the next call is refused as well.
    if (isQuiet || method == M::Commit)
        expiredTransactionNotice.clear();
    if (!isQuiet)
        throw rpc::RemoteError(ErrorCategory::Database, notice);
}

void SessionState::noteCallEnded()
{
    // Only a call that used the database restarts the idle time, so a client that merely makes
    // other calls can still let its transaction expire.
    if (clientTransaction && m_usedDatabase)
        transactionWatch.used();
    m_usedDatabase = false;
}

bool SessionState::reportBusy(TableResult result, const QString &name)
{
    // The texts are joined without a space, so `name` has to end with one. True means the wait
    // failed and was recorded.
    if (result == TableResult::MutexAbandoned)
        LogError(name + QStringLiteral("abandoned!"), true);
    else if (result == TableResult::MutexTimedOut)
        LogError(name + QStringLiteral("timed out!"), true);
    else
        return false;
    return true;
}

void SessionState::noteDatabaseUse()
{
    m_usedDatabase = true;
}

DbLockGuard SessionState::lockDB()
{
    noteDatabaseUse();
    // The first use of the database in a client transaction takes a hold that stays in
    // transactionLock until endClientTransaction. Each call takes its own hold besides, which goes
    // with the returned guard.
    if (clientTransaction && !transactionLock) {
        // A failed wait is recorded: the transaction can then only be rolled
        // back, and this call fails with the guard that was not taken.
        transactionLock.emplace(takeDbLock(DbLockTable::Hold::Transaction));
        if (!transactionLock->isHeld())
            return std::move(*transactionLock);
    }
    return takeDbLock(DbLockTable::Hold::Call);
}

DbLockGuard SessionState::takeDbLock(DbLockTable::Hold hold)
{
    DbLockGuard lock(srvDB.dbLocks(), dbId, sessionId, hold);
    // A timeout does not throw: the caller gets a guard that is not held and must check it.
    if (!lock.isHeld())
        LogError(QStringLiteral("TvtSrv.lockDB: timeout"), true);
    else if (dbId != -1)
        Trace(QStringLiteral("."), QStringLiteral("DB id: %1 locked").arg(dbId), 15);
    return lock;
}

void SessionState::loadProviders()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("loadProviders"), 10);
    // getProvList reads provTree, so the tree is fetched first. providersLoaded is set last: if a
    // step throws, the next findOrBuildProvider loads everything again.
    provTree = srvDB.providers().provTree();
    getProvList();
    provText = srvDB.providers().providerTexts();
    providersLoaded = true;
}

void SessionState::getProvList()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("getProvList"), 11);
    provList.clear();
    const qsizetype nameCol = provTree.fieldIndex(u"name");
    const qsizetype groupCol = provTree.fieldIndex(u"isgroup");
    for (const DataRow &row : provTree.rows) {
        // Groups are left out of the list; a null isgroup reads as 0 and counts as a provider.
        if (row.value(groupCol).toInt() == 0)
            provList.append(row.value(nameCol).toString());
    }
}

TProvInfo *SessionState::findOrBuildProvider(const QString &providerName)
{
    if (!providersLoaded)
        loadProviders();
    // A provider is built on its first use and found in the cache afterwards.
    if (TProvInfo *info = provCache.get_provider(providerName))
        return info;
    return provCache.add_provider(providerName, provTree, provText);
}

QString SessionState::GetDBVersion()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("GetDBVersion"), 10);
    // A failure and an empty table both return an empty string. As the last error is cleared
    // first, a caller can tell them apart by it.
    ClearLastError();
    try {
        fb::Transaction transaction(connection->attachment());
        const DataPacket rows = fb::Statement(transaction, QStringLiteral("select ver from commonparams")).execute({}, 1);
        return rows.rows.isEmpty() ? QString() : rows.rows.first().value(0).toString();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("GetDBVersion err: ") + exceptionText(e), true);
        return QString();
    }
}

void SessionState::tellDatabaseTheUser()
{
    fb::Transaction transaction(connection->attachment());
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("userid")).setValue(QString::number(userId));
    // Firebird keeps USER_SESSION variables for the life of the attachment, so the value outlasts
    // this transaction but has to be set again on a new connection or for another user.
    fb::Statement(transaction, QStringLiteral("select rdb$set_context('USER_SESSION', 'VT_USERID', :userid) "
                                              "from rdb$database"))
        .execute(values);
    transaction.commit();
}

QString SessionState::hideDbPassword(const QString &text) const
{
    const QString &password = dbAccount.password;
    // An empty password must be skipped, because QString::replace with an empty search text
    // inserts the asterisks around every character.
    return password.isEmpty() ? text : QString(text).replace(password, QStringLiteral("********"));
}

void SessionState::forgetIdCountersOf(int dbid, const QString &method)
{
    // A failed reset is only recorded; the calling method carries on.
    if (!srvDB.registry().forgetIdCounters(dbid))
        LogError(QStringLiteral("%1: the id counters of database %2 could not be reset").arg(method).arg(dbid), true);
}

void SessionState::answerProviderFailure(const std::exception &error)
{
    // An engine error is worded with the help of the live attachment and the user's rights.
    // Without a connection, or for another kind of error, answerFailure words it; either way this
    // method throws and does not return.
    const auto *db = dynamic_cast<const fb::Error *>(&error);
    if (db && connection && connection->connected())
        throw rpc::RemoteError(categoryOf(*db), clientErrorText(*db, connection->attachment(), {userId, isAdmin()}));
    answerFailure(error);
}

void answerIfStopped(const std::exception &error)
{
    // Returns for every error but a cancelled statement, so a caller can put it ahead of its own
    // handling.
    const auto *db = dynamic_cast<const fb::Error *>(&error);
    if (db && db->isCancelled())
        answerFailure(error);
}

void answerFailure(const std::exception &error)
{
    // An error already meant for the client keeps its category and text. Engine errors get a
    // category from categoryOf, and all others become Server errors.
    if (const auto *remote = dynamic_cast<const rpc::RemoteError *>(&error))
        throw *remote;
    if (const auto *db = dynamic_cast<const fb::Error *>(&error))
        throw rpc::RemoteError(categoryOf(*db), db->message());
    throw rpc::RemoteError(ErrorCategory::Server, QString::fromStdString(error.what()));
}
