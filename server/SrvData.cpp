/*
 * Runs the session of one client. handle() holds back calls made before login and passes the
 * others to the method table, whose lambdas unpack the arguments, call a TvtSrv method and pack
 * its result. One database connection serves both the client's transaction (Start, Commit,
 * Rollback) and the server's internal ones, and m_clientTransaction tells which kind is in charge.
 * LogError() gathers the errors that the client can ask for and condemns an open client
 * transaction. Locks and session data shared with other sessions are reached through m_srvDB.
 */
#include "server/SrvData.h"

#include "platform/fb/FbError.h"
#include "server/SrvLog.h"
#include "server/TxMaintenance.h"
#include "server/dnSrvDB.h"

using rpc::ArgKind;
using rpc::ErrorCategory;

namespace {

// Names are compared exactly, including case. A method added here can be called by a client that
// has not logged in.
const QStringList methodsBeforeLogin{
    QStringLiteral("SetClientInfo"), QStringLiteral("Connect"),        QStringLiteral("Disconnect"),
    QStringLiteral("CheckLogin"),    QStringLiteral("Clnt_Check"),     QStringLiteral("stat_lastError"),
    QStringLiteral("stat_lastTrErrors"),
};

TParams paramsArg(const rpc::Call &call, int i)
{
    // A missing or null argument means an empty list. Otherwise the type must be TParams itself,
    // not merely convertible to it. The message counts from 1, so index 4 is reported as argument
    // 5.
    const QVariant &value = call.arg(i);
    if (!value.isValid() || value.isNull())
        return {};
    if (value.canConvert<TParams>() && value.metaType() == QMetaType::fromType<TParams>())
        return value.value<TParams>();
    throw rpc::RemoteError(ErrorCategory::BadArguments,
                           QStringLiteral("%1: argument %2 must be a parameter list").arg(call.method()).arg(i + 1));
}

// The first matching test decides, and an error that fits none of them becomes the general
// Database category.
ErrorCategory categoryOf(const fb::Error &error)
{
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

TvtSrv::TvtSrv(const SessionContext &context, const rpc::PeerInfo &peer)
    : m_context(context), m_srvDB(*context.srvDB), m_sessionId(m_srvDB.newSessionId()), m_clientIp(peer.address)
{
    RemoteDataModuleCreate();
}

TvtSrv::~TvtSrv()
{
    RemoteDataModuleDestroy();
}

void TvtSrv::RemoteDataModuleCreate()
{
    // Paired with sessionEnded(), the last step of RemoteDataModuleDestroy().
    m_srvDB.sessionStarted();
    Trace(QStringLiteral("---trace---"), QStringLiteral("RemoteDataModuleCreate"), 10);
    m_connection = InitConnection(QString(), false, m_context.dbAccount);
    // The lambda keeps a pointer to this session, so the connection must not outlive it;
    // RemoteDataModuleDestroy() resets it.
    m_connection->monitor = [this](const QString &category, const QString &message) {
        // Trace() would drop the line below level 11 anyway; testing here first saves building the
        // text for each message.
        if (SrvDebugLevel() > 10)
            Trace(QStringLiteral("&"), category + QStringLiteral(", msg: ") + message, 11);
    };
    registerMethods();
}

// Gives back what the session holds in shared places (exclusive mode, maintenance, its database,
// its rows) while the connection still exists, and closes the connection after that.
void TvtSrv::RemoteDataModuleDestroy()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("RemoteDataModuleDestroy"), 10);
    // Only the session that holds exclusive mode may end it here; another session's hold stays
    // untouched.
    if (m_srvDB.exclusiveSession() == m_sessionId)
        m_srvDB.SetExclusiveSession(m_sessionId, false);
    m_context.maintenance->endAll(m_sessionId);
    m_srvDB.setSessionDatabase(m_sessionId, -1);
    releaseSessionRows();
    m_provCache = TProvCache();
    if (m_clientRegistered) {
        const int result = m_srvDB.DeleteClient(m_sessionId);
        if (result == 1 || result == 2)
            Trace(QStringLiteral("?"), QStringLiteral("Client [%1] delete timeout ").arg(m_sessionId), 0);
    }
    // An open client transaction dies with the connection: nothing of it stays.
    if (m_connection->connected())
        m_connection->disconnect();
    m_connection.reset();
    Trace(QStringLiteral("?"), QStringLiteral("Client disconnected: %1").arg(m_sessionId), 0);
    m_srvDB.sessionEnded();
}

rpc::Answer TvtSrv::handle(const rpc::Request &request)
{
    // Login is tested for each request before dispatch, so the methods need no such test of their
    // own. Administrator rights are a separate matter, checked with requireAdmin() inside the
    // methods.
    if (!isLoggedIn() && !isAllowedBeforeLogin(request))
        return rpc::Answer::failure(request.id, ErrorCategory::NotLoggedIn,
                                    QStringLiteral("%1: log in first").arg(request.method));
    return m_methods.dispatch(request);
}

// Runs before dispatch(), so it has to make sure itself that there is a first argument to look at.
bool TvtSrv::isAllowedBeforeLogin(const rpc::Request &request) const
{
    if (methodsBeforeLogin.contains(request.method))
        return true;
    // The database list, without paths, so that a login dialog can offer a choice.
    return request.method == u"AS_GetRecords" && !request.args.isEmpty()
        && request.args.first().toString() == u"pSysDB_List";
}

void TvtSrv::registerMethods()
{
    m_methods.add(QStringLiteral("Start"), {}, [this](rpc::Call &) { Start(); });
    m_methods.add(QStringLiteral("Commit"), {}, [this](rpc::Call &) { Commit(); });
    m_methods.add(QStringLiteral("Rollback"), {}, [this](rpc::Call &) { Rollback(); });
    m_methods.add(QStringLiteral("stat_lastError"), {}, [this](rpc::Call &c) { c.result = stat_lastError(); });
    m_methods.add(QStringLiteral("stat_lastTrErrors"), {}, [this](rpc::Call &c) { c.result = stat_lastTrErrors(); });

    m_methods.add(QStringLiteral("AS_GetRecords"),
                  {ArgKind::Text, ArgKind::Int, ArgKind::Int, ArgKind::Text, ArgKind::Any, ArgKind::Any},
                  [this](rpc::Call &c) {
                      TParams params = paramsArg(c, 4);
                      int recsOut = 0;
                      c.result = AS_GetRecords(c.textArg(0), c.intArg(1), recsOut, c.textArg(3), params);
                      // The call changes recsOut and params by reference, so the out values are
                      // packed only after it returns. The sixth argument goes back as it came.
                      c.out = {recsOut, QVariant::fromValue(params), c.arg(5)};
                  });
    m_methods.add(QStringLiteral("AS_Execute"), {ArgKind::Text, ArgKind::Text, ArgKind::Any, ArgKind::Any},
                  [this](rpc::Call &c) {
                      TParams params = paramsArg(c, 2);
                      AS_Execute(c.textArg(0), c.textArg(1), params);
                      c.out = {QVariant::fromValue(params), c.arg(3)};
                  });
    m_methods.add(QStringLiteral("AS_GetParams"), {ArgKind::Text, ArgKind::Any}, [this](rpc::Call &c) {
        c.result = QVariant::fromValue(AS_GetParams(c.textArg(0)));
        c.out = {c.arg(1)};
    });
    m_methods.add(QStringLiteral("AS_GetProviderNames"), {}, [this](rpc::Call &c) {
        QVariantList names;
        for (const QString &name : AS_GetProviderNames())
            names.append(name);
        c.result = names;
    });
    // This call and the next two pass only the provider's name to refuseCachedProviderCall() and
    // set neither a result nor out values.
    m_methods.add(QStringLiteral("AS_ApplyUpdates"), {ArgKind::Text, ArgKind::Any, ArgKind::Int, ArgKind::Any},
                  [this](rpc::Call &c) { refuseCachedProviderCall(QStringLiteral("ApplyUpdates"), c.textArg(0), false); });
    m_methods.add(QStringLiteral("AS_DataRequest"), {ArgKind::Text, ArgKind::Any},
                  [this](rpc::Call &c) { refuseCachedProviderCall(QStringLiteral("DataRequest"), c.textArg(0), false); });
    m_methods.add(QStringLiteral("AS_RowRequest"), {ArgKind::Text, ArgKind::Any, ArgKind::Int, ArgKind::Any},
                  [this](rpc::Call &c) { refuseCachedProviderCall(QStringLiteral("RowRequest"), c.textArg(0), true); });
    m_methods.add(QStringLiteral("AS_GetMacros"), {ArgKind::Text, ArgKind::Any}, [this](rpc::Call &c) {
        c.result = AS_GetMacros(c.textArg(0));
        c.out = {c.arg(1)};
    });
    m_methods.add(QStringLiteral("AS_SetMacros"), {ArgKind::Text, ArgKind::Any},
                  [this](rpc::Call &c) { AS_SetMacros(c.textArg(0), paramsArg(c, 1)); });

    m_methods.add(QStringLiteral("SetClientInfo"), {ArgKind::Text, ArgKind::Text, ArgKind::Any},
                  [this](rpc::Call &c) { c.result = SetClientInfo(c.textArg(0), c.textArg(1)); });
    m_methods.add(QStringLiteral("Connect"), {ArgKind::Int}, [this](rpc::Call &c) { c.result = Connect(c.intArg(0)); });
    m_methods.add(QStringLiteral("Disconnect"), {}, [this](rpc::Call &) { Disconnect(); });
    m_methods.add(QStringLiteral("CheckLogin"), {ArgKind::Text, ArgKind::Text, ArgKind::Int, ArgKind::Int},
                  [this](rpc::Call &c) {
                      c.result = CheckLogin(c.textArg(0), c.textArg(1), c.intArg(2), c.intArg(3));
                  });
    m_methods.add(QStringLiteral("ConfirmPassword"), {ArgKind::Text},
                  [this](rpc::Call &c) { c.result = ConfirmPassword(c.textArg(0)); });
    m_methods.add(QStringLiteral("Clnt_Check"), {}, [this](rpc::Call &) { Clnt_Check(); });

    registerLockMethods();
    registerRegistryMethods();
    registerAdminMethods();
    registerUpgradeMethods();
    registerProviderAdminMethods();
    registerCommandMethods();
}

// Throws instead of returning a flag, so call it before the first step that changes or reveals
// something.
void TvtSrv::requireAdmin(const QString &method) const
{
    if (!isAdmin())
        throw rpc::RemoteError(ErrorCategory::AccessDenied, QStringLiteral("%1: only the administrator may do this").arg(method));
}

void TvtSrv::Trace(const QString &tag, const QString &text, int level) const
{
    // A line is written when the debug level is at least its own level: level 10 lines need a
    // setting of 10 or more, level 0 lines appear at 0 already.
    if (SrvDebugLevel() < level)
        return;
    QString line = tag.isEmpty() ? QString() : tag + u' ';
    // The session is named only when at least two are live: session 7 with a known address gives
    // "(7/host/address); ", without one "(7); ".
    if (m_srvDB.liveSessionCount() >= 2) {
        line += m_clientIp.isEmpty() ? QStringLiteral("(%1); ").arg(m_sessionId)
                                     : QStringLiteral("(%1/%2/%3); ").arg(m_sessionId).arg(m_clientHost, m_clientIp);
    }
    WriteSrvLog(line + text, level);
}

// Does more than log: it replaces the last error, adds to the transaction's error list and can
// doom the client's transaction. It does not throw, so the caller must still decide how to go on.
// With toFile false the text is kept for the client but not written to the log.
void TvtSrv::LogError(const QString &text, bool toFile)
{
    m_lastError = text;
    // Errors are joined in order: "A" followed by "B" gives "A,", a line break and "B".
    if (inAnyTransaction())
        m_trErrors += (m_trErrors.isEmpty() ? QString() : QStringLiteral(",\r\n")) + text;
    // An error inside a client transaction means it may only be rolled back.
    if (m_clientTransaction)
        m_clientTransactionFailed = true;
    if (toFile) {
        const QString client = m_clientIp.isEmpty() ? QString() : QStringLiteral("%1(IP: %2); ").arg(m_clientHost, m_clientIp);
        WriteSrvLog(QStringLiteral("! Error (%1) %2%3").arg(m_sessionId).arg(client, text), 0);
    }
}

void TvtSrv::ClearLastError()
{
    // The failed mark of a client transaction is not reset here, so clearing the message does not
    // make Commit possible again.
    m_lastError.clear();
    // The errors of an open client transaction stay until it ends, so that
    // Commit can see every failure since Start.
    if (!m_clientTransaction)
        m_trErrors.clear();
}

bool TvtSrv::inAnyTransaction() const
{
    // The null test lets LogError() be called while the session has no connection, as after the
    // reset in RemoteDataModuleDestroy().
    return m_clientTransaction || (m_connection && m_connection->connected() && m_connection->inTransaction());
}

QString TvtSrv::TrStateText() const
{
    if (m_clientTransaction)
        return QStringLiteral(" client's transaction is active");
    if (m_connection->connected() && m_connection->inTransaction())
        return QStringLiteral(" internal(%1) transaction is active").arg(m_internalTrName);
    return QStringLiteral(" no active transactions");
}

bool TvtSrv::lockDB()
{
    // Without a selected database there is nothing to lock, and that counts as success.
    if (m_dbId == -1)
        return true;
    QElapsedTimer waited;
    waited.start();
    // The count is read before each try. An unlock that happens between a failed try and the wait
    // then shows as a changed count instead of being missed.
    quint64 releases = m_srvDB.unlockCount(m_dbId);
    for (bool firstTry = true; !m_srvDB.lockDB(m_dbId, m_sessionId, firstTry); firstTry = false) {
        // Tested only after a failed try, so at least one try is made however short the limit is.
        if (waited.elapsed() > TxSrvDB::DbLockTimeoutMs) {
            LogError(QStringLiteral("TvtSrv.lockDB: timeout"), true);
            return false;
        }
        m_srvDB.waitForUnlock(m_dbId, releases, 100);
        releases = m_srvDB.unlockCount(m_dbId);
    }
    Trace(QStringLiteral("."), QStringLiteral("DB id: %1 locked").arg(m_dbId), 15);
    return true;
}

void TvtSrv::unlockDB()
{
    if (m_dbId == -1)
        return;
    m_srvDB.unlockDB(m_dbId, m_sessionId);
    Trace(QStringLiteral("."), QStringLiteral("DB id: %1 UN-locked").arg(m_dbId), 15);
}

void TvtSrv::InternalTrStart(const QString &name)
{
    // Internal work joins an open client transaction: nothing is started here, and
    // InternalTrCommit() and InternalTrRollback() return at once. Only the client's Commit or
    // Rollback settles that work.
    if (m_clientTransaction) {
        m_internalTrName = QStringLiteral("client's transaction");
        return;
    }
    if (m_connection->inTransaction()) {
        // Logged before the name is replaced below, so the message names the transaction that was
        // left open.
        LogError(QStringLiteral("InternalTrStart: doing rollback of previous transaction (%1)").arg(m_internalTrName), true);
        m_connection->rollback();
    }
    m_connection->startTransaction();
    m_internalTrName = name;
    Trace(QStringLiteral("-"), QStringLiteral("InternalTrStart: Start: ") + name, 15);
}

void TvtSrv::InternalTrCommit()
{
    if (m_clientTransaction)
        return;
    if (m_connection->inTransaction()) {
        Trace(QStringLiteral("-"), QStringLiteral("InternalTrCommit: commiting: ") + m_internalTrName, 15);
        // An fb::Error from the commit goes on to the caller, and m_internalTrName then still
        // names the transaction.
        m_connection->commit();
    } else {
        LogError(QStringLiteral("InternalTrCommit: transaction inative: ") + m_internalTrName, true);
    }
    m_internalTrName.clear();
}

void TvtSrv::InternalTrRollback()
{
    if (m_clientTransaction)
        return;
    if (m_connection->inTransaction()) {
        Trace(QStringLiteral("-"), QStringLiteral("InternalTrRollback: Rolling: ") + m_internalTrName, 15);
        // Unlike a failed commit, a failed rollback is only logged, so Start, Commit and Rollback
        // can carry on after calling this.
        try {
            m_connection->rollback();
        } catch (const fb::Error &e) {
            LogError(QStringLiteral("InternalTrRollback: ") + e.message(), true);
        }
    } else {
        LogError(QStringLiteral("InternalTrRollback: transaction inactive: ") + m_internalTrName, true);
    }
    m_internalTrName.clear();
}

// Does not return: each path throws. A RemoteError keeps its category, a database error gets one
// from categoryOf(), and the rest become Server errors.
void TvtSrv::answerFailure(const std::exception &error)
{
    if (const auto *remote = dynamic_cast<const rpc::RemoteError *>(&error))
        throw *remote;
    if (const auto *db = dynamic_cast<const fb::Error *>(&error))
        throw rpc::RemoteError(categoryOf(*db), db->message());
    throw rpc::RemoteError(ErrorCategory::Server, QString::fromStdString(error.what()));
}

void TvtSrv::Start()
{
    Trace(QStringLiteral("-"), QStringLiteral("client START,") + TrStateText(), 0);
    if (m_clientTransaction) {
        // LogError() marks the transaction that is already open as failed, so after a nested Start
        // its Commit rolls back.
        LogError(QStringLiteral("TvtSrv.Start: nested attempt ignored"), true);
    } else {
        m_trErrors.clear();
        m_clientTransactionFailed = false;
        if (m_connection->connected() && m_connection->inTransaction()) {
            // m_clientTransaction is still false, so this message enters the freshly cleared error
            // list without marking the new transaction as failed.
            LogError(QStringLiteral("TvtSrv.Start: emergency rollback of internal TR: ") + m_internalTrName, true);
            InternalTrRollback();
        }
        // Leaves before the flag is set and before lockDB(), so a failed Start holds neither a
        // client transaction nor a lock.
        if (!m_connection->connected())
            throw rpc::RemoteError(ErrorCategory::Database, QStringLiteral("TvtSrv.Start: no database connected"));
        m_connection->startTransaction();
        // Set only after startTransaction() has returned; if that throws, the session stays
        // without a client transaction.
        m_clientTransaction = true;
    }
    // The result is not needed: on a timeout lockDB() calls LogError(), which marks the open
    // transaction as failed, and Commit then rolls it back.
    lockDB();
}

void TvtSrv::Commit()
{
    Trace(QStringLiteral("-"), QStringLiteral("client Commit,") + TrStateText(), 0);
    const bool connected = m_connection->connected();
    // Without a Start there is nothing of the client's to commit. An internal transaction found
    // here is rolled back, and the code below then reports the lost transaction.
    if (!m_clientTransaction && connected && m_connection->inTransaction()) {
        LogError(QStringLiteral("TvtSrv.Commit: rolling back stalled internal transaction: ") + m_internalTrName, true);
        InternalTrRollback();
    }
    if (connected && m_connection->inTransaction()) {
        // Any LogError() since Start sets this flag, not just failed database work; an invalid
        // command code is enough.
        if (m_clientTransactionFailed) {
            // A call inside the transaction failed: committing the rest would keep half a change.
            LogError(QStringLiteral("TvtSrv.Commit: rolled back because a call of the transaction failed"), true);
            m_connection->rollback();
        } else {
            try {
                m_connection->commit();
            } catch (const fb::Error &e) {
                // The client gets no exception from a failed commit and has to ask stat_lastError
                // or stat_lastTrErrors.
                LogError(QStringLiteral("TvtSrv.Commit: ") + e.message(), true);
            }
        }
    } else {
        LogError(QStringLiteral("TvtSrv.Commit: lost transaction"), true);
    }
    // Cleared only after the messages above, so that they still enter the transaction's error
    // list. The list itself stays readable until the next Start or ClearLastError().
    m_clientTransaction = false;
    m_clientTransactionFailed = false;
    unlockDB();
}

void TvtSrv::Rollback()
{
    Trace(QStringLiteral("-"), QStringLiteral("client RollBack,") + TrStateText(), 0);
    const bool inTransaction = m_connection->connected() && m_connection->inTransaction();
    // A client transaction that the connection no longer knows is reported as lost; without a
    // client transaction, an open internal one is rolled back instead.
    if (m_clientTransaction) {
        if (inTransaction)
            m_connection->rollback();
        else
            LogError(QStringLiteral("TvtSrv.Rollback: lost transaction"), true);
    } else if (inTransaction) {
        LogError(QStringLiteral("TvtSrv.Rollback: no client TR, but rolling back internal TR: ") + m_internalTrName, true);
        InternalTrRollback();
    }
    m_clientTransaction = false;
    m_clientTransactionFailed = false;
    // The lock goes last, so that another session cannot take it while this one's changes are
    // still pending.
    unlockDB();
}

QString TvtSrv::stat_lastError() const
{
    if (m_trErrors.isEmpty())
        return m_lastError;
    // After errors "A" and "B" in a transaction the answer is "B(Transaction: A," then a line
    // break and "B)", so the latest error appears twice.
    return m_lastError + QStringLiteral("(Transaction: ") + m_trErrors + u')';
}

QString TvtSrv::stat_lastTrErrors() const
{
    return m_trErrors;
}
