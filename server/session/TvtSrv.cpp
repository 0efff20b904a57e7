/*
 * Runs one client session from connect to disconnect. The constructor announces the session,
 * creates its connection and lets every area register its calls in one method table; all areas
 * work on the same SessionState. handle() takes each request through that table and turns
 * unexpected exceptions into server errors. The destructor undoes what the session holds in the
 * server's shared tables before it reports the session as ended.
 */
#include "server/session/TvtSrv.h"

#include "platform/rpc/RpcError.h"
#include "server/ExceptionHandler.h"
#include "server/SrvErrorText.h"
#include "server/SrvLog.h"
#include "server/TxMaintenance.h"
#include "server/tables/TxSrvDB.h"

#include <QScopeGuard>

// The areas take references to m_state, and m_upgrade one to m_admin. Members are built in the
// order the class declares them, whatever the order here, so the declarations must keep this
// dependency.
TvtSrv::TvtSrv(const SessionContext &context, const rpc::PeerInfo &peer)
    : m_state(context, peer)
    , m_data(m_state)
    , m_login(m_state)
    , m_locks(m_state)
    , m_registry(m_state)
    , m_admin(m_state)
    , m_upgrade(m_state, m_admin)
    , m_providerAdmin(m_state)
    , m_commands(m_state)
    , m_console(m_state)
    , m_cancels(m_state)
{
    RemoteDataModuleCreate();
}

TvtSrv::~TvtSrv()
{
    RemoteDataModuleDestroy();
}

void TvtSrv::RemoteDataModuleCreate()
{
    m_state.srvDB.sessions().sessionStarted();
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("RemoteDataModuleCreate"), 10);
    m_state.connection = InitConnection(QString(), false, m_state.dbAccount);
    // The debug level is read at each message, so a change of it reaches sessions already running.
    // The callback uses this, and closeConnection drops the session's connection before the
    // members go.
    m_state.connection->monitor = [this](const QString &category, const QString &message) {
        if (SrvDebugLevel() > 10)
            m_state.Trace(QStringLiteral("&"), category + QStringLiteral(", msg: ") + message, 11);
    };
    m_data.registerMethods(m_methods);
    m_login.registerMethods(m_methods);
    m_locks.registerMethods(m_methods);
    m_registry.registerMethods(m_methods);
    m_admin.registerMethods(m_methods);
    m_upgrade.registerMethods(m_methods);
    m_providerAdmin.registerMethods(m_methods);
    m_commands.registerMethods(m_methods);
    m_console.registerMethods(m_methods);
    m_cancels.registerMethods(m_methods);
}

void TvtSrv::RemoteDataModuleDestroy()
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("RemoteDataModuleDestroy"), 10);
    SessionTable &sessions = m_state.srvDB.sessions();
    // Another session may hold the exclusive mode, so it is ended only when it is this one's.
    if (sessions.exclusiveSession() == m_state.sessionId)
        sessions.SetExclusiveSession(m_state.sessionId, false);
    m_state.maintenance.endAll(m_state.sessionId);
    sessions.setSessionDatabase(m_state.sessionId, -1);
    m_locks.releaseSessionRows();
    m_state.provCache = TProvCache();
    closeConnection();
    if (m_state.clientRegistered) {
        const TableResult result = m_state.srvDB.clients().DeleteClient(m_state.sessionId);
        if (result == TableResult::MutexAbandoned || result == TableResult::MutexTimedOut)
            m_state.Trace(QStringLiteral("?"), QStringLiteral("Client [%1] delete timeout ").arg(m_state.sessionId), 0);
    }
    m_state.Trace(QStringLiteral("?"), QStringLiteral("Client disconnected: %1").arg(m_state.sessionId), 0);
    sessions.sessionEnded();
}

// Runs from the destructor: whatever the database answers, nothing is thrown.
// An open client transaction is rolled back: nothing of it stays.
void TvtSrv::closeConnection() noexcept
{
    try {
        if (m_state.clientTransaction)
            m_state.Trace(QStringLiteral("-"), QStringLiteral("client RollBack, the session ends"), 0);
        m_state.endClientTransaction();
        if (m_state.connection->connected())
            m_state.connection->disconnect();
    } catch (const std::exception &e) {
        WriteSrvError(QStringLiteral("(%1) RemoteDataModuleDestroy: %2").arg(m_state.sessionId).arg(exceptionText(e)));
    }
    // Outside the try, so the connection object goes even when the rollback or the disconnect
    // failed.
    m_state.connection.reset();
}

// A refusal or an error a call reports is its answer; anything else no code
// expected is logged by the exception handler before it is answered.
rpc::Answer TvtSrv::handle(const rpc::Request &request)
{
    m_state.runningCall->begin(request.id);
    // The guard also runs when the call throws, so a refused or failed call does not remain marked
    // as running.
    const auto callEnded = qScopeGuard([this] {
        m_state.runningCall->end();
        m_state.noteCallEnded();
    });
    try {
        // Inside the try, so that its refusal reaches the client like any other remote error,
        // before the method is dispatched.
        m_state.refuseAfterExpiredTransaction(request.method);
        // Access is worked out anew for each request, so a login or logout counts from the next
        // call on.
        return m_methods.dispatch(request, m_state.access());
    } catch (const rpc::RemoteError &) {
        throw;
    } catch (const std::exception &e) {
        // The client gets the same text as the log: a Commit failing with "x" is answered with
        // "Commit: x".
        const QString message = QStringLiteral("%1: %2").arg(request.method, exceptionText(e));
        ApplicationEvents1Exception(QStringLiteral("TvtSrv"), message);
        throw rpc::RemoteError(rpc::ErrorCategory::Server, message);
    }
}
