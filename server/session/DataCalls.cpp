/*
 * Answers a client's data calls: it opens and ends the client's transaction, reads records from
 * providers, executes them and hands out their parameters and macros. registerMethods binds each
 * remote method to a handler that unpacks the arguments, calls the method and fills result and
 * out. The state lives in the shared SessionState: the connection, the provider cache, the last
 * error and the flags of the client's transaction. A provider call clears the last error, works
 * between InternalTrStart and InternalTrCommit, and on an exception logs it, rolls back and passes
 * it to answerProviderFailure. Start must come before the calls that belong to one client
 * transaction, and Commit or Rollback ends it.
 */
#include "server/session/DataCalls.h"

#include "common/ServerMethods.h"
#include "platform/data/DataPacketBuilder.h"
#include "platform/fb/FbError.h"
#include "platform/rpc/DataPacketEncoder.h"
#include "server/SrvErrorText.h"
#include "server/SrvLog.h"
#include "server/session/PasswordProof.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

using rpc::ArgKind;
using rpc::ErrorCategory;
using rpc::RemoteError;

namespace {

// Reads argument i, counted from 0, as a parameter list. An argument left out or null counts as an
// empty list, while a value of another type is refused. The message counts from 1, so index 4 is
// reported as argument 5.
TParams paramsArg(const rpc::Call &call, int i)
{
    const QVariant &value = call.arg(i);
    if (!value.isValid() || value.isNull())
        return {};
    // The exact type is compared as well, because canConvert also accepts a value that could
    // merely be converted to a list.
    if (value.canConvert<TParams>() && value.metaType() == QMetaType::fromType<TParams>())
        return value.value<TParams>();
    throw RemoteError(ErrorCategory::BadArguments,
                      QStringLiteral("%1: argument %2 must be a parameter list").arg(call.method()).arg(i + 1));
}

// A user logged in with an empty password may only set a password.
const QString SetPasswordProvider = QStringLiteral("pUsers_SetPass");
const QString CurrentPasswordParam = QStringLiteral("oldpass");

// The access a call needs depends on its first argument, the provider name, so it is worked out
// per request. A request without arguments falls back to the stricter LoggedIn.
Access accessToExecute(const rpc::Request &request)
{
    const bool setsPassword = !request.args.isEmpty() && request.args.first().toString() == SetPasswordProvider;
    return setsPassword ? Access::PasswordChange : Access::LoggedIn;
}

// The database list, without paths, is for anyone, so that a login dialog can offer a choice.
Access accessToRecords(const rpc::Request &request)
{
    const bool isDatabaseList = !request.args.isEmpty() && request.args.first().toString() == u"pSysDB_List";
    return isDatabaseList ? Access::BeforeLogin : Access::LoggedIn;
}

// The command text stays in the signature of the remote calls, but anything other than an empty
// one is refused. What runs is chosen by the provider name alone.
void refuseCommandText(const QString &commandText)
{
    if (!commandText.isEmpty())
        throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("command texts are not accepted"));
}

// Copies values by name into the macros that target already has. A name that target lacks is
// ignored and nothing is added. If given holds the same name twice, the later value wins: A=1
// followed by A=2 leaves A at 2.
void setMacroValues(TParams &target, const TParams &given)
{
    for (const TParam &value : given) {
        for (TParam &item : target) {
            if (item.name == value.name) {
                item.setValue(value.value());
                break;
            }
        }
    }
}

} // namespace

// Members are built in the order the class declares them, not the order written here. m_runner has
// to stay declared before m_systemProviders, which receives it.
DataCalls::DataCalls(SessionState &state) : m_state(state), m_runner(state), m_systemProviders(state, m_runner)
{
}

// The handlers capture this, so the DataCalls object must outlive the methods registered here.
// Each entry names the access needed and the kinds of the arguments, whose positions match the
// indexes used in the handler.
void DataCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::Start, Access::LoggedIn, {}, [this](rpc::Call &) { Start(); });
    methods.add(M::Commit, Access::LoggedIn, {}, [this](rpc::Call &) { Commit(); });
    methods.add(M::Rollback, Access::LoggedIn, {}, [this](rpc::Call &) { Rollback(); });
    // Both error texts can be read without a login, and reading them does not clear them.
    methods.add(M::stat_lastError, Access::BeforeLogin, {}, [this](rpc::Call &c) { c.result = stat_lastError(); });
    methods.add(M::stat_lastTrErrors, Access::BeforeLogin, {}, [this](rpc::Call &c) { c.result = stat_lastTrErrors(); });

    methods.add(M::AS_GetRecords, accessToRecords,
                {ArgKind::Text, ArgKind::Int, ArgKind::Int, ArgKind::Text, ArgKind::Any, ArgKind::Any},
                [this](rpc::Call &c) {
                    TParams params = paramsArg(c, 4);
                    int recsOut = 0;
                    // The sender belongs to this one call. The guard resets it when AS_GetRecords
                    // throws too, so a later call cannot send rows through the sender of a
                    // finished one.
                    m_rowsAhead = c.rowsAheadSender();
                    const auto noRowsAhead = qScopeGuard([this] { m_rowsAhead = nullptr; });
                    c.result = AS_GetRecords(c.textArg(0), c.intArg(1), recsOut, c.textArg(3), params);
                    // Filled after the call, since recsOut is only known then. The parameters go
                    // back as they came in, and the last argument is echoed.
                    c.out = {recsOut, QVariant::fromValue(params), c.arg(5)};
                });
    methods.add(M::AS_Execute, accessToExecute, {ArgKind::Text, ArgKind::Text, ArgKind::Any, ArgKind::Any},
                [this](rpc::Call &c) {
                    TParams params = paramsArg(c, 2);
                    AS_Execute(c.textArg(0), c.textArg(1), params);
                    // Built after AS_Execute has returned, so the client gets the values the
                    // provider left in params, with password values already emptied.
                    c.out = {QVariant::fromValue(params), c.arg(3)};
                });
    methods.add(M::AS_ExecuteRows, Access::LoggedIn, {ArgKind::Text, ArgKind::Any, ArgKind::Packet},
                [this](rpc::Call &c) { AS_ExecuteRows(c.textArg(0), paramsArg(c, 1), c.arg(2).value<DataPacket>()); });
    methods.add(M::AS_GetParams, Access::LoggedIn, {ArgKind::Text, ArgKind::Any}, [this](rpc::Call &c) {
        c.result = QVariant::fromValue(AS_GetParams(c.textArg(0)));
        c.out = {c.arg(1)};
    });
    methods.add(M::AS_GetProviderNames, Access::LoggedIn, {}, [this](rpc::Call &c) {
        QVariantList names;
        for (const QString &name : AS_GetProviderNames())
            names.append(name);
        c.result = names;
    });
    // The next three calls are registered so that a client gets a clear answer, but their handler
    // refuses them in every case.
    methods.add(M::AS_ApplyUpdates, Access::LoggedIn, {ArgKind::Text, ArgKind::Any, ArgKind::Int, ArgKind::Any},
                [this](rpc::Call &c) { refuseCachedProviderCall(QStringLiteral("ApplyUpdates"), c.textArg(0), false); });
    methods.add(M::AS_DataRequest, Access::LoggedIn, {ArgKind::Text, ArgKind::Any},
                [this](rpc::Call &c) { refuseCachedProviderCall(QStringLiteral("DataRequest"), c.textArg(0), false); });
    methods.add(M::AS_RowRequest, Access::LoggedIn, {ArgKind::Text, ArgKind::Any, ArgKind::Int, ArgKind::Any},
                [this](rpc::Call &c) { refuseCachedProviderCall(QStringLiteral("RowRequest"), c.textArg(0), true); });
    methods.add(M::AS_GetMacros, Access::LoggedIn, {ArgKind::Text, ArgKind::Any}, [this](rpc::Call &c) {
        c.result = AS_GetMacros(c.textArg(0));
        c.out = {c.arg(1)};
    });
    methods.add(M::AS_SetMacros, Access::LoggedIn, {ArgKind::Text, ArgKind::Any},
                [this](rpc::Call &c) { AS_SetMacros(c.textArg(0), paramsArg(c, 1)); });
}

// Opens the client's transaction on the session's connection. The flag clientTransaction tells it
// apart from an internal one: a transaction that is open while the flag is false was started by a
// provider call.
void DataCalls::Start()
{
    m_state.Trace(QStringLiteral("-"), QStringLiteral("client START,") + m_state.TrStateText(), 0);
    if (m_state.clientTransaction) {
        // The lock stays as it was: repeating Start must not keep a database to itself.
        m_state.LogError(QStringLiteral("TvtSrv.Start: nested attempt ignored"), true);
        return;
    }
    // Cleared only after the nested check, so a repeated Start loses neither the errors nor the
    // failed mark of the transaction that is still running.
    m_state.trErrors.clear();
    m_state.clientTransactionFailed = false;
    TxConnection &connection = *m_state.connection;
    // An internal transaction left open would stand in the way of the client's, and its changes
    // must not slip into it, so it is rolled back first.
    if (connection.connected() && connection.inTransaction()) {
        m_state.LogError(QStringLiteral("TvtSrv.Start: emergency rollback of internal TR: ") + m_state.internalTrName,
                         true);
        m_state.InternalTrRollback();
    }
    if (!connection.connected())
        throw RemoteError(ErrorCategory::Database, QStringLiteral("TvtSrv.Start: no database connected"));
    connection.startTransaction();
    // Set only once startTransaction has returned. If that throws, the session does not believe it
    // is inside a client transaction.
    m_state.clientTransaction = true;
    // The database lock waits for the transaction's first call that takes it:
    // a transaction that only reads holds nobody up.
    m_state.transactionWatch.started();
}

// Ends the client's transaction and reports a database refusal without throwing: the text goes to
// trErrors, and the client has to ask for it with stat_lastTrErrors or stat_lastError. A normal
// return is therefore no proof that the changes were stored.
void DataCalls::Commit()
{
    m_state.Trace(QStringLiteral("-"), QStringLiteral("client Commit,") + m_state.TrStateText(), 0);
    TxConnection &connection = *m_state.connection;
    const bool connected = connection.connected();
    // Without a client transaction, an open one is internal. It is rolled back here so that the
    // commit below cannot store it.
    if (!m_state.clientTransaction && connected && connection.inTransaction()) {
        m_state.LogError(
            QStringLiteral("TvtSrv.Commit: rolling back stalled internal transaction: ") + m_state.internalTrName, true);
        m_state.InternalTrRollback();
    }
    // The connection is asked again, because the rollback above may have closed the transaction
    // and the connection can lose one during the client's work.
    if (connected && connection.inTransaction()) {
        if (m_state.clientTransactionFailed) {
            // A call inside the transaction failed: committing the rest would keep half a change.
            m_state.LogError(QStringLiteral("TvtSrv.Commit: rolled back because a call of the transaction failed"), true);
            connection.rollback();
        } else {
            try {
                connection.commit();
            } catch (const fb::Error &e) {
                // Logged before the text is translated: clientErrorText reads from the same
                // attachment to word the refusal for this user.
                m_state.LogError(QStringLiteral("TvtSrv.Commit: ") + e.message(), true);
                // What the database refused at commit (the stock kept right) is
                // told to the client as described as any call's refusal; the
                // log keeps the database's own words.
                m_state.trErrors =
                    clientErrorText(e, connection.attachment(), {m_state.userId, m_state.isAdmin()});
            }
        }
    } else {
        m_state.LogError(QStringLiteral("TvtSrv.Commit: lost transaction"), true);
    }
    // Reached after a commit, after a refusal by the database and after a lost transaction alike,
    // so the session does not stay marked as inside one.
    m_state.endClientTransaction();
}

// Gives up whatever is open: the client's transaction if there is one, otherwise an internal one
// left behind. With nothing open and no client transaction it only runs the closing step, so
// calling it once too often is harmless to the data.
void DataCalls::Rollback()
{
    m_state.Trace(QStringLiteral("-"), QStringLiteral("client RollBack,") + m_state.TrStateText(), 0);
    TxConnection &connection = *m_state.connection;
    const bool inTransaction = connection.connected() && connection.inTransaction();
    if (m_state.clientTransaction) {
        if (inTransaction)
            connection.rollback();
        else
            m_state.LogError(QStringLiteral("TvtSrv.Rollback: lost transaction"), true);
    } else if (inTransaction) {
        m_state.LogError(
            QStringLiteral("TvtSrv.Rollback: no client TR, but rolling back internal TR: ") + m_state.internalTrName, true);
        m_state.InternalTrRollback();
    }
    m_state.endClientTransaction();
}

// Joins the last call's error with that of the transaction. With lastError "x" and trErrors "y"
// the answer is "x(Transaction: y)"; without transaction errors it is just "x".
QString DataCalls::stat_lastError() const
{
    if (m_state.trErrors.isEmpty())
        return m_state.lastError;
    return m_state.lastError + QStringLiteral("(Transaction: ") + m_state.trErrors + u')';
}

QString DataCalls::stat_lastTrErrors() const
{
    return m_state.trErrors;
}

// Times and traces the call, then picks one of two ways by the provider's name: builtInRecords or
// providerRecords. Both set recsOut to the number of rows they answer.
QVariant DataCalls::AS_GetRecords(const QString &providerName, int count, int &recsOut, const QString &commandText,
                                  TParams &params)
{
    m_state.ClearLastError();
    QElapsedTimer elapsed;
    elapsed.start();
    m_state.Trace(QStringLiteral("+"),
                  QStringLiteral("AS_GetRecords(%1) starting with").arg(providerName) + m_state.TrStateText(), 5);
    m_state.noteDatabaseUse();
    // Stands outside the try block: if loading the list fails, the exception goes to the caller
    // directly and not through answerProviderFailure.
    if (!m_state.providersLoaded)
        m_state.loadProviders();
    const bool isBuiltIn = SystemProviders::isBuiltIn(providerName);
    QVariant result;
    try {
        // Checked inside the try block, so that a refused command text is logged and answered in
        // the same way as a failing provider.
        refuseCommandText(commandText);
        result = isBuiltIn ? builtInRecords(providerName, recsOut) : providerRecords(providerName, count, params, recsOut);
    } catch (const std::exception &e) {
        // The texts are given to one arg call together. They are put in at once, so a "%2" inside
        // an error message or a provider name is not taken for a place marker.
        m_state.LogError(QStringLiteral("AS_GetRecords: exception %1 on prov: %2; cmd: %3;")
                                 .arg(exceptionText(e), providerName, commandText)
                             + m_state.TrStateText(),
                         true);
        // builtInRecords starts no internal transaction here, so there is none to roll back for
        // it.
        if (!isBuiltIn)
            m_state.InternalTrRollback();
        m_state.answerProviderFailure(e);
    }
    m_state.Trace(
        QStringLiteral("+"),
        QStringLiteral("AS_GetRecords(%1) done. Elapsed: ").arg(providerName) + MSecsToStr(elapsed.elapsed(), true), 5);
    return result;
}

QVariant DataCalls::builtInRecords(const QString &providerName, int &recsOut)
{
    const DataPacket packet = m_systemProviders.run(providerName);
    recsOut = int(packet.rows.size());
    return QVariant::fromValue(packet);
}

// Takes the provider from the cache or builds it there, runs it and commits. The steps depend on
// each other: the lock is decided from the provider's header, and the packet is complete only
// after the run.
QVariant DataCalls::providerRecords(const QString &providerName, int count, const TParams &params, int &recsOut)
{
    TProvCache &cache = m_state.provCache;
    TProvInfo *info = cache.get_provider(providerName);
    // Captures info by reference, so it drops the provider that add_provider delivers further down
    // as well. It runs on a normal return and on an exception.
    const auto dropProvider = qScopeGuard([&] { cache.drop_provider(info); });
    m_state.InternalTrStart(QStringLiteral("AS_GetRecords(%1); cmd: ").arg(providerName));
    if (!info)
        info = cache.add_provider(providerName, m_state.provTree, m_state.provText);
    std::optional<DbLockGuard> lock;
    // A console statement may write anything: it takes the database lock as a
    // change does. Every other list only reads.
    if (info->header.runsAnyStatement()) {
        // The optional keeps the lock until the function returns, which is after InternalTrCommit.
        // Taken in a narrower scope, it would be gone before the change is committed.
        lock.emplace(m_state.lockDB());
        if (!lock->isHeld())
            throw RemoteError(ErrorCategory::Server, m_state.lastError);
    }
    // Written to the wire form as the rows are fetched: no variant per cell.
    rpc::DataPacketEncoder encoder;
    encoder.sendRowsAhead(m_rowsAhead);
    // A negative count asks for all rows. Zero or more is handed to the runner as the limit, so -1
    // goes to readAll and 50 to run with 50.
    if (count < 0)
        m_runner.readAll(*info, params, encoder);
    else
        m_runner.run(*info, params, count, encoder);
    const rpc::EncodedDataPacket packet = encoder.take();
    m_state.Trace(QStringLiteral("*"), QStringLiteral("records out: %1").arg(packet.rowCount), 10);
    // Committed before the count is reported: if the commit throws, recsOut keeps the caller's
    // value and the call fails as a whole.
    m_state.InternalTrCommit();
    recsOut = int(packet.rowCount);
    return QVariant::fromValue(packet);
}

// Runs a provider for its effect, under the database lock. The order is fixed: the password check
// first, then the lock, then the run with its commit, and last the end of a session that was only
// allowed to set a password.
void DataCalls::AS_Execute(const QString &providerName, const QString &commandText, TParams &params)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AS_Execute(%1)").arg(providerName) + m_state.TrStateText(),
                  9);
    m_state.ClearLastError();
    if (!m_state.providersLoaded)
        m_state.loadProviders();
    // Checked before the database lock is taken: a throttled check waits.
    if (providerName == SetPasswordProvider)
        checkCurrentPassword(params);
    // Taken outside the try block, so it is still held while the catch block rolls back. At a
    // failure to get it no internal transaction has been started yet, and none needs undoing.
    const DbLockGuard lock = m_state.lockDB();
    if (!lock.isHeld())
        throw RemoteError(ErrorCategory::Server, m_state.lastError);
    try {
        refuseCommandText(commandText);
        executeProvider(providerName, params);
        if (ProvExecLogging())
            m_state.Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end execute)"), 0);
        // Comes after executeProvider and so after its commit: a failed change throws before this
        // point and leaves the session where it was, free to try again.
        if (m_state.passwordChangeOnly) {
            // The first password is set: the user logs in with it.
            const QString line = QStringLiteral("* (%1) The password of \"%2\" is set");
            WriteSrvLog(line.arg(m_state.sessionId).arg(m_state.userLogin), 0);
            m_state.leaveDatabase();
        }
    } catch (const std::exception &e) {
        m_state.LogError(
            QStringLiteral("AS_Execute; Prov: %1; cmd:%2; err: %3").arg(providerName, commandText, exceptionText(e)), true);
        m_state.InternalTrRollback();
        m_state.answerProviderFailure(e);
    }
}

// One InternalTrStart and one InternalTrCommit enclose all the rows. If row 2 of 3 fails, the
// exception skips the commit and reaches InternalTrRollback, so row 1 is not committed by this
// call either.
void DataCalls::AS_ExecuteRows(const QString &providerName, const TParams &params, const DataPacket &rows)
{
    m_state.Trace(QStringLiteral("---trace---"),
                  QStringLiteral("AS_ExecuteRows(%1, %2 rows)").arg(providerName).arg(rows.rows.size())
                      + m_state.TrStateText(),
                  9);
    m_state.ClearLastError();
    if (!m_state.providersLoaded)
        m_state.loadProviders();
    const DbLockGuard lock = m_state.lockDB();
    if (!lock.isHeld())
        throw RemoteError(ErrorCategory::Server, m_state.lastError);
    TProvInfo *info = nullptr;
    // Declared outside the try block, so the provider is dropped only after the catch block has
    // rolled back. The pointer is still null if the call is refused before a provider is found.
    const auto dropProvider = qScopeGuard([&] { m_state.provCache.drop_provider(info); });
    try {
        // Built-in providers answer rows of their own; passwords are set one at a time.
        if (SystemProviders::isBuiltInExecuted(providerName) || providerName == SetPasswordProvider)
            throw RemoteError(ErrorCategory::BadArguments,
                              QStringLiteral("%1 is not executed for rows").arg(providerName));
        info = m_state.findOrBuildProvider(providerName);
        m_state.InternalTrStart(QStringLiteral("AS_ExecuteRows(%1)").arg(providerName));
        m_runner.runEachRow(*info, params, rows);
        m_state.InternalTrCommit();
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("AS_ExecuteRows; Prov: %1; err: %2").arg(providerName, exceptionText(e)), true);
        m_state.InternalTrRollback();
        m_state.answerProviderFailure(e);
    }
}

// Returns if the change may go on and throws otherwise. A session limited to setting a password is
// let through, since its account has no current password that could be proven.
void DataCalls::checkCurrentPassword(const TParams &params)
{
    if (m_state.passwordChangeOnly)
        return;
    // A missing parameter and a null one are treated alike: both go into the proof as a null
    // string, and provesUser decides.
    const TParam *current = params.findParam(CurrentPasswordParam);
    const QString pass = current && !current->isNull() ? current->asString() : QString();
    if (PasswordProof(m_state).provesUser(m_state.connection->attachment(), m_state.dbId, m_state.userId, pass,
                                          SetPasswordProvider))
        return;
    // Logged first because the error thrown next takes its text from lastError.
    m_state.LogError(SetPasswordProvider + QStringLiteral(": the current password is wrong"), true);
    throw RemoteError(ErrorCategory::AccessDenied, m_state.lastError);
}

// A built-in provider goes to m_systemProviders and needs no cache entry. Any other one is found
// or built, run and dropped. The caller must hold the database lock and handle the rollback, since
// nothing is caught here.
void DataCalls::executeProvider(const QString &providerName, TParams &params)
{
    if (SystemProviders::isBuiltInExecuted(providerName)) {
        m_state.InternalTrStart(QStringLiteral("AS_Execute(%1)").arg(providerName));
        m_systemProviders.execute(providerName, params);
        m_state.InternalTrCommit();
        return;
    }
    TProvInfo *info = nullptr;
    const auto dropProvider = qScopeGuard([&] { m_state.provCache.drop_provider(info); });
    info = m_state.findOrBuildProvider(providerName);
    m_state.InternalTrStart(QStringLiteral("AS_Execute(%1)").arg(providerName));
    // An executed provider answers its parameters, not its rows.
    DataPacketBuilder discarded;
    m_runner.run(*info, params, -1, discarded);
    m_state.InternalTrCommit();
    // The run may have changed params, and they travel back to the client. This has to follow the
    // run, which still needs the password values.
    for (TParam &param : params) {
        if (info->header.isPasswordParam(param.name))
            param.setValue(QVariant());
    }
}

// Describes the parameters without running the provider. Unlike the executing calls it does not
// drop the provider, so what was built here stays prepared for the call that follows.
TParams DataCalls::AS_GetParams(const QString &providerName)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AS_GetParams"), 15);
    m_state.ClearLastError();
    try {
        if (ProvExecLogging())
            m_state.Trace(QStringLiteral("++"), providerName + QStringLiteral(" (start getting params)"), 0);
        const TParams params = m_runner.describeParams(*m_state.findOrBuildProvider(providerName));
        if (ProvExecLogging())
            m_state.Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end getting params)"), 0);
        return params;
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("GetParams; Prov: %1; err: %2").arg(providerName, exceptionText(e)), true);
        // Relied on not to return: the function has no value to give after a failure.
        m_state.answerProviderFailure(e);
    }
}

// Loads the list on first use, so a client may ask for the names before it has run any provider.
QStringList DataCalls::AS_GetProviderNames()
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AS_GetProviderNames"), 15);
    if (!m_state.providersLoaded)
        m_state.loadProviders();
    return m_state.provList;
}

// Throws in every case; only the reason depends on the cache. ApplyUpdates for an unprepared
// provider X gives "ApplyUpdates; Prov: X; err: provider not prepared", and for a prepared one it
// says that updates are not supported.
void DataCalls::refuseCachedProviderCall(const QString &call, const QString &providerName, bool toFile)
{
    m_state.ClearLastError();
    const QString reason = m_state.provCache.get_provider(providerName)
                               ? QStringLiteral("updates through a provider are not supported")
                               : QStringLiteral("provider not prepared");
    m_state.LogError(QStringLiteral("%1; Prov: %2; err: %3").arg(call, providerName, reason), toFile);
    throw RemoteError(ErrorCategory::Server, m_state.lastError);
}

QVariant DataCalls::AS_GetMacros(const QString &providerName)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AS_GetMacros"), 15);
    m_state.ClearLastError();
    try {
        if (ProvExecLogging())
            m_state.Trace(QStringLiteral("++"), providerName + QStringLiteral(" (start getting macros)"), 0);
        const TProvInfo *info = m_state.findOrBuildProvider(providerName);
        // The right is checked before the macros are read, so a user who may not run the provider
        // does not learn them either.
        m_runner.checkRight(info->header.right);
        const TParams macros = info->query.Macros();
        if (ProvExecLogging())
            m_state.Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end getting params)"), 0);
        // A provider without macros answers an empty variant, not an empty list, so the receiver
        // must handle both forms.
        return macros.isEmpty() ? QVariant() : QVariant::fromValue(macros);
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("AS_GetMacros; Prov: %1; err: %2").arg(providerName, exceptionText(e)), true);
        m_state.answerProviderFailure(e);
    }
}

// Changes the macros inside the provider kept by the session, so the values count for a later run
// that finds this same entry. The executing calls drop the entry when they end, so macros are set
// before the run they are meant for.
void DataCalls::AS_SetMacros(const QString &providerName, const TParams &macros)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AS_SetMacros"), 15);
    m_state.ClearLastError();
    try {
        if (ProvExecLogging())
            m_state.Trace(QStringLiteral("++"), providerName + QStringLiteral(" (start setting macros)"), 0);
        TProvInfo *info = m_state.findOrBuildProvider(providerName);
        m_runner.checkRight(info->header.right);
        // Works on the query's own list, not on a copy. Names the query does not have are passed
        // over without an error.
        setMacroValues(info->query.Macros(), macros);
        if (ProvExecLogging())
            m_state.Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end setting macros)"), 0);
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("AS_SetMacros; Prov: %1; err: %2").arg(providerName, exceptionText(e)), true);
        m_state.answerProviderFailure(e);
    }
}
