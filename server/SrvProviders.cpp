/*
 * Serves the providers, named SQL texts with a header that states the right, macros and password
 * parameters they need. A run holds the database lock and a transaction while runProvider checks
 * right and macros, fills in the SQL, binds the parameters and sends the rows to a sink;
 * afterwards the cached provider is dropped and the lock released. AS_SetMacros therefore has to
 * come before the run it is meant for, since it writes into the cached provider. A few built-in
 * names bypass this path and are answered from the server's own tables.
 */
#include "server/SrvData.h"

#include "platform/data/DataPacketBuilder.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/DataPacketEncoder.h"
#include "server/PasswordHash.h"
#include "server/SrvLog.h"
#include "server/dnSrvDB.h"

using rpc::ErrorCategory;
using rpc::RemoteError;

namespace {

// Parameters with this prefix belong to the server: bindValues fills them itself and
// describeParams hides them from the client. Both compare without regard to case.
const QString SessionParamPrefix = QStringLiteral("session_");

// The names match exactly, case included. A name added here also needs its own branch in
// builtInProvider, whose last line answers whatever the branches above it did not take.
const QStringList builtInProviders{
    QStringLiteral("pSysProviders_Get"), QStringLiteral("pSysDB_List"),     QStringLiteral("pSysActiveUsers_List"),
    QStringLiteral("pSysUsers_List"),    QStringLiteral("pSysDBParams_List"), QStringLiteral("pSysRsv_List"),
};

// checkRight uses the AccessRight value as an index, so the order here must stay that of the
// enumerators. The entries are also column names of useraccess.
const QStringList rightColumns{QStringLiteral("canview"), QStringLiteral("caninsert"), QStringLiteral("canmodify"),
                               QStringLiteral("candelete"), QStringLiteral("canpost")};

// Takes the text from message() for the two known error types and otherwise reads what() as UTF-8.
// The pointer casts give null for other types instead of throwing.
QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const fb::Error *>(&e))
        return db->message();
    if (const auto *remote = dynamic_cast<const RemoteError *>(&e))
        return remote->message();
    return QString::fromStdString(e.what());
}

// Copies the named columns in the order of names, not of the packet. With the names at indexes 0,
// 3 and 5, each new row holds the old cells 0, 3 and 5. Every name must be a field of the packet,
// because its index goes to at() unchecked.
DataPacket withColumns(const DataPacket &packet, const QStringList &names)
{
    DataPacket result;
    QList<qsizetype> indexes;
    for (const QString &name : names) {
        indexes.append(packet.fieldIndex(name));
        result.fields.append(packet.fields.at(indexes.last()));
    }
    for (const DataRow &row : packet.rows) {
        DataRow r;
        for (qsizetype i : indexes)
            r.append(row.value(i));
        result.rows.append(r);
    }
    return result;
}

} // namespace

// The tree has to be set before getProvList reads it. The flag comes last, so a load that throws
// is tried again by the next call.
void TvtSrv::loadProviders()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("loadProviders"), 10);
    m_provTree = m_srvDB.provTree();
    getProvList();
    m_provText = m_srvDB.provText();
    m_providersLoaded = true;
}

void TvtSrv::getProvList()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("getProvList"), 11);
    m_provList.clear();
    const qsizetype nameCol = m_provTree.fieldIndex(u"name");
    const qsizetype groupCol = m_provTree.fieldIndex(u"isgroup");
    for (const DataRow &row : m_provTree.rows) {
        // Groups only structure the tree and are no providers. A null isgroup reads as 0 and so
        // counts as a provider.
        if (row.value(groupCol).toInt() == 0)
            m_provList.append(row.value(nameCol).toString());
    }
}

// The tree and the texts must be loaded first, since a provider missing from the cache is built
// from them.
TProvInfo *TvtSrv::findOrBuildProvider(const QString &providerName)
{
    if (!m_providersLoaded)
        loadProviders();
    if (TProvInfo *info = m_provCache.get_provider(providerName))
        return info;
    return m_provCache.add_provider(providerName, m_provTree, m_provText);
}

bool TvtSrv::isBuiltInProvider(const QString &providerName) const
{
    return builtInProviders.contains(providerName);
}

QVariant TvtSrv::AS_GetRecords(const QString &providerName, int count, int &recsOut, const QString &commandText,
                               TParams &params)
{
    ClearLastError();
    QElapsedTimer elapsed;
    elapsed.start();
    Trace(QStringLiteral("+"), QStringLiteral("AS_GetRecords(%1) starting with").arg(providerName) + TrStateText(), 5);
    if (!lockDB())
        throw RemoteError(ErrorCategory::Server, m_lastError);
    if (!m_providersLoaded)
        loadProviders();
    QVariant result;
    qsizetype rowCount = 0;
    // Declared outside the try so that the catch can drop it. It stays null for a built-in
    // provider and for a failure before the lookup.
    TProvInfo *info = nullptr;
    try {
        // Clients may only name a provider, never send SQL. The check sits inside the try so that
        // a refusal is logged and releases the lock like other failures.
        if (!commandText.isEmpty())
            throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("command texts are not accepted"));
        // Built-in providers ignore count and params and start no transaction here. Their result
        // holds a DataPacket, while the other branch answers an EncodedDataPacket, so the receiver
        // has to handle both types.
        if (isBuiltInProvider(providerName)) {
            const DataPacket packet = builtInProvider(providerName);
            rowCount = packet.rows.size();
            result = QVariant::fromValue(packet);
        } else {
            info = m_provCache.get_provider(providerName);
            InternalTrStart(QStringLiteral("AS_GetRecords(%1); cmd: %2").arg(providerName, commandText));
            if (!info)
                info = m_provCache.add_provider(providerName, m_provTree, m_provText);
            // Written to the wire form as the rows are fetched: no variant per cell.
            rpc::DataPacketEncoder encoder;
            runProvider(*info, params, count, encoder);
            // Taken after runProvider has returned, when all fetched rows are in the encoder,
            // which also supplies the row count.
            const rpc::EncodedDataPacket packet = encoder.take();
            rowCount = packet.rowCount;
            Trace(QStringLiteral("*"), QStringLiteral("records out: %1").arg(rowCount), 10);
            result = QVariant::fromValue(packet);
            InternalTrCommit();
            m_provCache.drop_provider(info);
        }
    } catch (const std::exception &e) {
        // Logged before the rollback, so that TrStateText describes the transaction as the failure
        // left it.
        LogError(QStringLiteral("AS_GetRecords: exception %1 on prov: %2; cmd: %3;").arg(messageOf(e), providerName, commandText)
                     + TrStateText(),
                 true);
        // A built-in provider started no transaction, so there is none to roll back.
        if (!isBuiltInProvider(providerName))
            InternalTrRollback();
        m_provCache.drop_provider(info);
        // answerFailure does not come back, so the lock has to be released before it.
        unlockDB();
        answerFailure(e);
    }
    unlockDB();
    // Written only on success: after a failure the caller's variable keeps its old value.
    recsOut = int(rowCount);
    Trace(QStringLiteral("+"), QStringLiteral("AS_GetRecords(%1) done. Elapsed: ").arg(providerName) + MSecsToStr(elapsed.elapsed(), true), 5);
    return result;
}

void TvtSrv::AS_Execute(const QString &providerName, const QString &commandText, TParams &params)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("AS_Execute(%1)").arg(providerName) + TrStateText(), 9);
    ClearLastError();
    if (!m_providersLoaded)
        loadProviders();
    if (!lockDB())
        throw RemoteError(ErrorCategory::Server, m_lastError);
    TProvInfo *info = nullptr;
    try {
        if (!commandText.isEmpty())
            throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("command texts are not accepted"));
        // Built-in names get no special treatment here and are looked up like other providers.
        info = findOrBuildProvider(providerName);
        InternalTrStart(QStringLiteral("AS_Execute(%1)").arg(providerName));
        // An executed provider answers its parameters, not its rows.
        DataPacketBuilder discarded;
        // AS_GetRecords passes the client's count in this place; an execution passes -1 because
        // its rows are thrown away anyway.
        runProvider(*info, params, -1, discarded);
        InternalTrCommit();
        m_provCache.drop_provider(info);
        if (ProvExecLogging())
            Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end execute)"), 0);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("AS_Execute; Prov: %1; cmd:%2; err: %3").arg(providerName, commandText, messageOf(e)), true);
        InternalTrRollback();
        m_provCache.drop_provider(info);
        unlockDB();
        answerFailure(e);
    }
    unlockDB();
}

TParams TvtSrv::AS_GetParams(const QString &providerName)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("AS_GetParams"), 15);
    ClearLastError();
    try {
        if (ProvExecLogging())
            Trace(QStringLiteral("++"), providerName + QStringLiteral(" (start getting params)"), 0);
        // Nothing is executed: describeParams only prepares the text, in a transaction of its own.
        const TParams params = describeParams(*findOrBuildProvider(providerName));
        if (ProvExecLogging())
            Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end getting params)"), 0);
        return params;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("GetParams; Prov: %1; err: %2").arg(providerName, messageOf(e)), true);
        answerFailure(e);
    }
}

QStringList TvtSrv::AS_GetProviderNames()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("AS_GetProviderNames"), 15);
    if (!m_providersLoaded)
        loadProviders();
    return m_provList;
}

// Ends with an exception in every case; the cache lookup only chooses the reason. LogError has to
// run before the throw, because the thrown text is read from m_lastError, which was cleared at the
// start.
void TvtSrv::refuseCachedProviderCall(const QString &call, const QString &providerName, bool toFile)
{
    ClearLastError();
    const QString reason = m_provCache.get_provider(providerName)
                               ? QStringLiteral("updates through a provider are not supported")
                               : QStringLiteral("provider not prepared");
    LogError(QStringLiteral("%1; Prov: %2; err: %3").arg(call, providerName, reason), toFile);
    throw RemoteError(ErrorCategory::Server, m_lastError);
}

QVariant TvtSrv::AS_GetMacros(const QString &providerName)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("AS_GetMacros"), 15);
    ClearLastError();
    try {
        if (ProvExecLogging())
            Trace(QStringLiteral("++"), providerName + QStringLiteral(" (start getting macros)"), 0);
        const TParams macros = findOrBuildProvider(providerName)->query.Macros();
        if (ProvExecLogging())
            Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end getting params)"), 0);
        // A provider without macros is answered with a null variant rather than an empty list.
        return macros.isEmpty() ? QVariant() : QVariant::fromValue(macros);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("AS_GetMacros; Prov: %1; err: %2").arg(providerName, messageOf(e)), true);
        answerFailure(e);
    }
}

void TvtSrv::AS_SetMacros(const QString &providerName, const TParams &macros)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("AS_SetMacros"), 15);
    ClearLastError();
    if (!lockDB())
        return;
    try {
        if (ProvExecLogging())
            Trace(QStringLiteral("++"), providerName + QStringLiteral(" (start setting macros)"), 0);
        // A reference into the cached provider, so the values set here are those the next run of
        // it finds.
        TParams &target = findOrBuildProvider(providerName)->query.Macros();
        for (const TParam &given : macros) {
            for (TParam &item : target) {
                // Names must match exactly, and names the provider lacks are passed over. With
                // macros A and B in the provider and B=5 and C=1 given, B becomes 5, A keeps its
                // value and C is ignored. The values themselves are checked later, by checkMacros.
                if (item.name == given.name) {
                    item.setValue(given.value());
                    break;
                }
            }
        }
        if (ProvExecLogging())
            Trace(QStringLiteral("++"), providerName + QStringLiteral(" (end setting macros)"), 0);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("AS_SetMacros; Prov: %1; err: %2").arg(providerName, messageOf(e)), true);
        unlockDB();
        answerFailure(e);
    }
    unlockDB();
}

// Administrators pass at once, and so does everybody for a provider that asks only for a login.
// Only a right on a class needs the query, which runs in the session's transaction.
void TvtSrv::checkRight(const ProviderRight &right)
{
    if (isAdmin() || right.kind == ProviderRight::Login)
        return;
    if (right.kind == ProviderRight::Admin)
        throw RemoteError(ErrorCategory::AccessDenied, QStringLiteral("only the administrator may do this"));
    // A column name cannot be a bound parameter, so it is put into the text, taken from the fixed
    // list. The user and the class are bound as values.
    fb::Statement query(m_connection->transaction(),
                        QStringLiteral("select ua.%1 from useraccess ua join functions f on f.funid = ua.funid "
                                       "where ua.userid = :userid and f.classname = :classname")
                            .arg(rightColumns.at(int(right.right))));
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(m_userId);
    values.createParam(TFieldType::String, QStringLiteral("classname")).setValue(right.className);
    const DataPacket rows = query.execute(values, 1);
    // No row, a null and any number but 1 all refuse. The message drops the first three letters of
    // the column, so "canmodify" is reported as "modify".
    if (rows.rows.isEmpty() || rows.rows.first().value(0).toInt() != 1)
        throw RemoteError(ErrorCategory::AccessDenied,
                          QStringLiteral("no %1 right on %2").arg(rightColumns.at(int(right.right)).mid(3), right.className));
}

// Macro values become part of the SQL text, so they must pass here before applyMacros puts them
// in.
void TvtSrv::checkMacros(const TProvInfo &info)
{
    for (const TParam &item : info.query.Macros()) {
        const QString value = item.asString();
        const MacroRule *rule = info.header.macro(item.name);
        if (!rule) {
            // A macro without a rule may stay in the text as long as it is blank; a single visible
            // character in it refuses the run.
            if (!value.trimmed().isEmpty())
                throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("macro %1 is not declared").arg(item.name));
            continue;
        }
        // An empty answer means the value fits the rule; otherwise the answer is the reason shown
        // to the client.
        const QString fault = checkMacroValue(*rule, value);
        if (!fault.isEmpty())
            throw RemoteError(ErrorCategory::BadArguments, QStringLiteral("macro %1: %2").arg(item.name, fault));
    }
}

// The order matters: nothing of the provider reaches the database before right and macros are
// checked, and the statement is built from the text with its macros applied, so its parameters are
// those of the final SQL.
void TvtSrv::runProvider(TProvInfo &info, const TParams &params, int maxRows, RowSink &sink)
{
    checkRight(info.header.right);
    checkMacros(info);
    info.query.applyMacros();
    fb::Statement statement(m_connection->transaction(), info.query.SQLText());
    if (SrvDebugLevel() > 10)
        Trace(QStringLiteral("&"), QStringLiteral("Execute, msg: ") + info.name, 11);
    statement.execute(bindValues(info.header, statement.params(), params), sink, maxRows);
}

// Builds one value for each parameter of the statement, in the statement's order and with its
// types. A parameter the client did not give gets no value, and given names the statement lacks
// are ignored.
TParams TvtSrv::bindValues(const ProviderHeader &header, const TParams &statementParams, const TParams &given) const
{
    TParams values;
    for (const TParam &p : statementParams) {
        TParam &value = values.createParam(p.dataType, p.name);
        // Tested before the client's values, so a client that sends session_userid = 99 still runs
        // with its own m_userId.
        if (p.name.startsWith(SessionParamPrefix, Qt::CaseInsensitive)) {
            // An unknown session name is an error in the provider text, and the run stops rather
            // than go on with an unset value.
            if (p.name.compare(SessionParamPrefix + QStringLiteral("userid"), Qt::CaseInsensitive) != 0)
                throw RemoteError(ErrorCategory::Server, QStringLiteral("unknown session parameter %1").arg(p.name));
            value.setValue(m_userId);
        } else if (const TParam *g = given.findParam(p.name)) {
            // Password parameters are hashed here, so the statement sees only the hash. A null
            // stays null, while an empty text is hashed like any other.
            value.setValue(header.isPasswordParam(p.name) && !g->isNull() ? QVariant(hashPassword(g->asString()))
                                                                         : g->value());
        }
    }
    return values;
}

// Lists the parameters a client has to supply, with types where the text can be prepared. The
// provider's macros are only read, not applied to it.
TParams TvtSrv::describeParams(const TProvInfo &info)
{
    const QString sql = info.query.substitutedText();
    TParams described;
    try {
        fb::Transaction transaction(m_connection->attachment());
        described = fb::Statement(transaction, sql).params();
    } catch (const fb::Error &) {
        // Some texts only prepare with their macros filled: name the parameters untyped.
        for (const QString &name : fb::parseNamedParameters(sql).positions) {
            // A name used twice in the text is listed once.
            if (!described.findParam(name))
                described.createParam(TFieldType::Unknown, name);
        }
    }
    TParams params;
    for (const TParam &p : described) {
        // Filtered after both ways of finding the names, so session parameters stay hidden whether
        // or not the text could be prepared.
        if (!p.name.startsWith(SessionParamPrefix, Qt::CaseInsensitive))
            params.add(p);
    }
    return params;
}

// Reads a shared table under its mutex. The returned packet is complete before the lock is
// released, so read must not hand out anything that still refers to the table.
DataPacket TvtSrv::guardedTable(TxMutex &mutex, const QString &mutexName, const std::function<DataPacket()> &read)
{
    TxMutexLocker lock(mutex);
    if (!lock.acquired()) {
        // Anything but Abandoned is reported as a timeout, for example "as_getrecords; mtxDB -
        // timed out!".
        const QString state = lock.result() == TxMutex::Abandoned ? QStringLiteral("abandoned") : QStringLiteral("timed out");
        throw RemoteError(ErrorCategory::Server, QStringLiteral("as_getrecords; %1 - %2!").arg(mutexName, state));
    }
    return read();
}

DataPacket TvtSrv::builtInProvider(const QString &providerName)
{
    // This is the session's own tree, not the shared table, so it is read without a mutex.
    if (providerName == u"pSysProviders_Get")
        return m_provTree;
    if (providerName == u"pSysDB_List")
        return databaseList();
    if (providerName == u"pSysActiveUsers_List")
        return activeUsers();
    if (providerName == u"pSysUsers_List")
        return usersTable();
    if (providerName == u"pSysDBParams_List") {
        // The Admin kind is decided without a query, which matters because no transaction was
        // started for built-in providers.
        checkRight({ProviderRight::Admin, {}, AccessRight::View});
        return guardedTable(m_srvDB.mtxDB, QStringLiteral("mtxDB"), [this] { return m_srvDB.dbParams(); });
    }
    // Reached for pSysRsv_List, the one built-in name without a test of its own.
    return guardedTable(m_srvDB.mtxReserved, QStringLiteral("mtxReserved"), [this] { return m_srvDB.reservations(); });
}

DataPacket TvtSrv::databaseList()
{
    const DataPacket all = guardedTable(m_srvDB.mtxDB, QStringLiteral("mtxDB"), [this] { return m_srvDB.databases(); });
    if (isAdmin())
        return all;
    // Folders and schedules are the administrator's business.
    return withColumns(all, {QStringLiteral("dbid"), QStringLiteral("desc"), QStringLiteral("def")});
}

DataPacket TvtSrv::activeUsers()
{
    return guardedTable(m_srvDB.mtxClients, QStringLiteral("mtxClients"), [this] {
        DataPacket packet;
        packet.fields = {{QStringLiteral("userid"), TFieldType::Integer},   {QStringLiteral("name"), TFieldType::String, 128},
                         {QStringLiteral("login"), TFieldType::String, 128}, {QStringLiteral("ip"), TFieldType::String, 128},
                         {QStringLiteral("funid"), TFieldType::Integer},    {QStringLiteral("interval"), TFieldType::Integer}};
        // Taken once, so that all rows are measured against the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        for (const TxClientInfo &c : m_srvDB.clients().all()) {
            // A client that never reported an activity has been idle since it connected.
            const QDateTime since = c.activityTime.isValid() ? c.activityTime : c.connectTime;
            // The cells follow the order of the fields above. The last is the idle time in whole
            // seconds: last active at 10:00:00 and asked at 10:01:30 gives 90.
            packet.rows.append({c.userId, c.userName, c.login, c.ip, c.funId, int(since.secsTo(now))});
        }
        return packet;
    });
}

DataPacket TvtSrv::usersTable()
{
    // A transaction of its own, since the caller starts none for built-in providers.
    fb::Transaction transaction(m_connection->attachment());
    DataPacket users = fb::Statement(transaction, QStringLiteral("select * from users")).execute({});
    const qsizetype pass = users.fieldIndex(u"pass");
    // The password column leaves the fields and every row at the same index, which keeps cells and
    // fields aligned: with pass at index 2, the column at 3 moves to 2 in both.
    if (pass >= 0) {
        users.fields.removeAt(pass);
        for (DataRow &row : users.rows)
            row.removeAt(pass);
    }
    return users;
}
