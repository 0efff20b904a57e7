#pragma once

#include "platform/data/DataPacket.h"
#include "platform/rpc/RpcServer.h"
#include "server/session/ClientTransactionWatch.h"
#include "server/session/RunningCall.h"
#include "server/session/SessionMethods.h"
#include "server/session/TProvCache.h"
#include "server/session/TxConnection.h"
#include "server/tables/DbLockGuard.h"
#include "server/tables/ProviderTexts.h"
#include "server/tables/ReservationTable.h"
#include "server/tables/TableResult.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

class SecretBox;
class TxMaintenance;
class TxQueue;
class TxSrvDB;

// What every session needs from the server that runs it.
struct SessionContext
{
    TxSrvDB *srvDB = nullptr;
    TxMaintenance *maintenance = nullptr;
    DbAccount dbAccount;
    // The server's action queue: the change notifications of the clients.
    TxQueue *queue = nullptr;
    // Seals the secrets providers write and opens them for administrators;
    // without it a provider with secrets refuses to run.
    const SecretBox *secrets = nullptr;
    ClientTransactionLimits transactionLimits{};
};

// What one session holds and every area of its calls shares: its database
// connection, the client, who is logged in, the transaction state, the last
// errors and the session's copy of the providers; and the bookkeeping every
// call does with them.
class SessionState
{
public:
    SessionState(const SessionContext &context, const rpc::PeerInfo &peer);
    SessionState(const SessionState &) = delete;
    SessionState &operator=(const SessionState &) = delete;

    TxSrvDB &srvDB;
    TxMaintenance &maintenance;
    const DbAccount dbAccount;
    TxQueue *const queue;
    const SecretBox *const secrets;
    const int sessionId;

    // The connection and the registered database it is on (-1: none).
    std::unique_ptr<TxConnection> connection;
    int dbId = -1;
    QString dbPath;
    QString dbVersion;

    // The address is the socket's; the host is what the client says of itself.
    QString clientIp;
    QString clientHost;
    bool clientRegistered = false;

    // The user logged in: -1 nobody, 0 the administrator. A login belongs to
    // the database it was checked on: it ends when the session leaves it.
    int userId = -1;
    QString userLogin;
    QString userName;
    // Logged in with an empty password from this computer: the session may
    // only set the user's password, and must then log in with it.
    bool passwordChangeOnly = false;

    // The client's transaction runs from Start to Commit or Rollback, holding
    // the database lock from its first call that takes it; an internal one
    // lasts a single call.
    bool clientTransaction = false;
    bool clientTransactionFailed = false;
    std::optional<DbLockGuard> transactionLock;
    QString internalTrName;
    // A client transaction open too long, or left idle too long, is rolled
    // back and its lock released; its client is told at its next call.
    ClientTransactionWatch transactionWatch;
    QString expiredTransactionNotice;

    QString lastError;
    QString trErrors;

    // The call the session runs, which its client may stop from another
    // connection with the session's ticket.
    const std::shared_ptr<RunningCall> runningCall = std::make_shared<RunningCall>();

    // The session's copy of the provider tables, taken at its first data call,
    // and the providers prepared from it.
    bool providersLoaded = false;
    DataPacket provTree;
    ProviderTexts provText;
    QStringList provList;
    TProvCache provCache;

    bool isLoggedIn() const { return userId >= 0 && !passwordChangeOnly; }
    bool isAdmin() const { return isLoggedIn() && userId == 0; }
    // The databaseKey of the connected database, empty without one: what the
    // shared tables keep apart by.
    QString connectedDatabaseKey() const;
    // Whom the session's temporary reservations made in `scope` belong to.
    ReservationOwner reservationOwner(int scope) const;
    // The session's document locks go, in whichever database; a failed wait
    // for the table is recorded under `caller`.
    void releaseDocumentLocks(const QString &caller);
    Access access() const;
    // The client's address is this computer's own.
    bool isLoopbackClient() const;
    // Nobody is logged in on the session any more; an exclusive mode it held ends.
    void endLogin();
    // The session is on no database and nobody is logged in on it; an open
    // client transaction is rolled back.
    void leaveDatabase();

    // Trace and error lines, transaction bookkeeping.
    void Trace(const QString &tag, const QString &text, int level) const;
    void LogError(const QString &text, bool toFile);
    void ClearLastError();
    QString TrStateText() const;
    bool inAnyTransaction() const;
    void InternalTrStart(const QString &name);
    void InternalTrCommit();
    void InternalTrRollback();
    // Ends the client's transaction, giving up the database lock it held.
    void endClientTransaction();
    // Refuses a call that would go on with a transaction the server rolled
    // back, with the notice of why; Commit, Rollback and Disconnect end that
    // refusal, the last two quietly.
    void refuseAfterExpiredTransaction(const QString &method);
    // After each call: a call that used the database keeps the transaction awake.
    void noteCallEnded();
    // Records a failed wait for a server-wide table as `name` + "abandoned!" or
    // "timed out!"; true when the wait failed.
    bool reportBusy(TableResult result, const QString &name);

    // A call that reads or changes the database keeps the client's transaction awake.
    void noteDatabaseUse();
    // The lock of the session's database for the caller's scope, a call that
    // may change the database; one not taken in time is recorded as the last
    // error. The first such call of a client transaction takes it for the
    // whole transaction.
    DbLockGuard lockDB();

    void loadProviders();
    void getProvList();
    TProvInfo *findOrBuildProvider(const QString &providerName);

    // The version the connected database records; empty, with the error
    // recorded, when it cannot be read.
    QString GetDBVersion();
    // Database triggers that record who changed what read the user from the attachment.
    void tellDatabaseTheUser();
    // The text with the database administrator password masked, for logs and answers.
    QString hideDbPassword(const QString &text) const;
    // After rows were written behind the id counters' back: they are seeded
    // again at their next use.
    void forgetIdCountersOf(int dbid, const QString &method);
    // Answers a failed provider call as answerFailure does, but a key the
    // database refused goes to the client described (clientErrorText).
    [[noreturn]] void answerProviderFailure(const std::exception &error);

private:
    DbLockGuard takeDbLock(DbLockTable::Hold hold);
    void expireClientTransaction(ClientTransactionWatch::Bound bound, std::chrono::milliseconds limit);

    bool m_usedDatabase = false;
};

// Throws the error answer for a failed call: a remote error as it is, a
// database error with its category, anything else as a server error.
[[noreturn]] void answerFailure(const std::exception &error);
// The same for a call whose statement was stopped (RunningCall), which fails
// even where a call answers its other failures as a result; else returns.
void answerIfStopped(const std::exception &error);
