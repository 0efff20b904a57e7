/*
 * Answers a fixed set of provider names in code instead of from a provider text, and executes one
 * more that deletes a row. isBuiltIn and isBuiltInExecuted tell which names belong to run() and
 * which to execute(). run() checks the rights a name calls for and narrows what the user sees.
 * Server-wide tables are copied under their mutex by guardedTable(); databases and their
 * parameters are then filtered on the copy, after the lock is gone.
 */
#include "server/session/SystemProviders.h"

#include "common/TxMutex.h"
#include "db/format/ProviderHeader.h"
#include "db/tables/TableKeys.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/RpcError.h"
#include "server/session/ProviderRunner.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

namespace {

const QString DeleteDataProvider = QStringLiteral("pDeleteData");

// Only the columns the lists that show users read.
const QStringList UserListColumns{QStringLiteral("userid"), QStringLiteral("name"), QStringLiteral("sysname")};
// What everyone sees of a database; its folder and schedules are its administrator's.
const QStringList DatabaseListColumns{QStringLiteral("dbid"), QStringLiteral("desc"), QStringLiteral("def")};

ProviderRight viewRightOf(const QString &className)
{
    return {ProviderRight::Function, className, AccessRight::View};
}

// Each name here needs its branch in run(), which does not consult this list: a name without one
// would be answered with the reservations.
const QStringList builtInProviders{
    QStringLiteral("pSysProviders_Get"), QStringLiteral("pSysDB_List"),       QStringLiteral("pSysActiveUsers_List"),
    QStringLiteral("pSysUsers_List"),    QStringLiteral("pSysDBParams_List"), QStringLiteral("pSysRsv_List"),
};

// Columns come out in the order of names, not of the packet: for a packet of sysname, pass,
// userid, name the user columns give the indexes 2, 3, 0. Every name must be a field of the
// packet, as its index goes straight into at().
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

bool SystemProviders::isBuiltIn(const QString &providerName)
{
    return builtInProviders.contains(providerName);
}

bool SystemProviders::isBuiltInExecuted(const QString &providerName)
{
    return providerName == DeleteDataProvider;
}

void SystemProviders::execute(const QString &providerName, const TParams &params)
{
    if (providerName == DeleteDataProvider)
        deleteData(params);
}

void SystemProviders::deleteData(const TParams &params)
{
    const TParam *table = params.findParam(u"tablename");
    const TParam *id = params.findParam(u"id");
    const TParam *key = params.findParam(u"keyname");
    const QString tableName = table ? table->asString() : QString();
    const std::optional<TableKey> target = DeletableTableKey(tableName.trimmed());
    // The key name is optional, but one that is sent must be the table's own key, in any letter
    // case. Without a target the result does not matter, since the test below refuses the call
    // anyway.
    const bool keyMatches = !key || key->asString().compare(target ? target->key : QString(), Qt::CaseInsensitive) == 0;
    if (!target || !keyMatches || !id || id->isNull())
        throw rpc::RemoteError(rpc::ErrorCategory::BadArguments,
                               QStringLiteral("pDeleteData: the server deletes no rows of \"%1\" by that key")
                                   .arg(tableName.left(64)));
    // The class whose delete right counts comes from the target, so this can only follow the
    // refusal above.
    m_runner.checkRight({ProviderRight::Function, target->className, AccessRight::Delete});
    TParams values;
    values.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id->value());
    // Table and key names cannot be bound as parameters, so they come from the target the server
    // found and not from the client's text; the id is bound.
    fb::Statement(m_state.connection->transaction(),
                  QStringLiteral("delete from %1 where %2 = :id").arg(target->table, target->key))
        .execute(values);
}

DataPacket SystemProviders::run(const QString &providerName)
{
    if (providerName == u"pSysProviders_Get")
        return m_state.provTree;
    if (providerName == u"pSysDB_List")
        return databaseList();
    if (providerName == u"pSysActiveUsers_List") {
        m_runner.checkRight(viewRightOf(QStringLiteral("TfmUserMonitor")));
        return activeUsers();
    }
    if (providerName == u"pSysUsers_List") {
        // One of the three rights is enough to read the list, but only the administrator gets it
        // with more than the columns of UserListColumns.
        m_runner.checkAnyRight({viewRightOf(QStringLiteral("TfmUsers")), viewRightOf(QStringLiteral("TfmOperLog")),
                                viewRightOf(QStringLiteral("TfmRecycleBin"))});
        return m_state.isAdmin() ? usersTable() : withColumns(usersTable(), UserListColumns);
    }
    if (providerName == u"pSysDBParams_List") {
        m_runner.checkRight({ProviderRight::Admin, {}, AccessRight::View});
        return ownDatabaseParams();
    }
    // A reservation names a batch of its own database: those of the others mean nothing here.
    ReservationTable &reservations = m_state.srvDB.reservations();
    // Of the built-in names only pSysRsv_List is left here. The reader below captures database by
    // reference, which holds because guardedTable runs it before returning.
    const QString database = m_state.reservationOwner(0).database;
    return guardedTable(reservations.mtxReserved, QStringLiteral("mtxReserved"),
                        [&reservations, &database] { return reservations.rowsOf(database); });
}

DataPacket SystemProviders::guardedTable(TxMutex &mutex, const QString &mutexName, const std::function<DataPacket()> &read)
{
    TxMutexLocker lock(mutex);
    if (!lock.acquired()) {
        // Any failure other than an abandoned mutex reads as a time-out, for example
        // "as_getrecords; mtxDB - timed out!".
        const QString state = lock.result() == TxMutex::Abandoned ? QStringLiteral("abandoned")
                                                                  : QStringLiteral("timed out");
        throw rpc::RemoteError(rpc::ErrorCategory::Server, QStringLiteral("as_getrecords; %1 - %2!").arg(mutexName, state));
    }
    // The packet is complete before lock goes out of scope, so what the caller gets no longer
    // needs the mutex.
    return read();
}

DataPacket SystemProviders::databaseList()
{
    DatabaseRegistry &registry = m_state.srvDB.registry();
    const DataPacket all = guardedTable(registry.mtxDB, QStringLiteral("mtxDB"),
                                        [&registry] { return registry.databases(); });
    if (!m_state.isAdmin())
        return withColumns(all, DatabaseListColumns);
    // An administrator sees the folder and schedules of his own database only.
    DataPacket databases = all;
    const qsizetype dbid = databases.fieldIndex(u"dbid");
    for (DataRow &row : databases.rows) {
        // With dbId 2 and rows for 1, 2 and 3, row 2 stays whole while 1 and 3 keep dbid, desc and
        // def. Their other cells become null instead of being removed, so every row still fits the
        // one field list.
        if (row.value(dbid).toInt() == m_state.dbId)
            continue;
        for (qsizetype column = 0; column < databases.fields.size(); ++column) {
            if (!DatabaseListColumns.contains(databases.fields.at(column).name))
                row[column] = QVariant();
        }
    }
    return databases;
}

// An administrator is administrator of one database: where the others live is not his business.
DataPacket SystemProviders::ownDatabaseParams()
{
    DatabaseRegistry &registry = m_state.srvDB.registry();
    DataPacket params = guardedTable(registry.mtxDB, QStringLiteral("mtxDB"), [&registry] { return registry.dbParams(); });
    const qsizetype dbid = params.fieldIndex(u"dbid");
    params.rows.removeIf([&](const DataRow &row) { return row.value(dbid).toInt() != m_state.dbId; });
    return params;
}

DataPacket SystemProviders::activeUsers()
{
    ClientTable &clients = m_state.srvDB.clients();
    return guardedTable(clients.mtxClients, QStringLiteral("mtxClients"), [&clients] {
        DataPacket packet;
        // The rows appended below give their values in this order; interval is the idle time in
        // seconds, 90 at 10:01:30 for a client last active at 10:00:00.
        packet.fields = {
            {QStringLiteral("userid"), TFieldType::Integer},    {QStringLiteral("name"), TFieldType::String, 128},
            {QStringLiteral("login"), TFieldType::String, 128}, {QStringLiteral("ip"), TFieldType::String, 128},
            {QStringLiteral("funid"), TFieldType::Integer},     {QStringLiteral("interval"), TFieldType::Integer}};
        const QDateTime now = QDateTime::currentDateTime();
        for (const TxClientInfo &c : clients.list().all()) {
            // A client that never reported an activity has been idle since it connected.
            const QDateTime since = c.activityTime.isValid() ? c.activityTime : c.connectTime;
            packet.rows.append({c.userId, c.userName, c.login, c.ip, c.funId, int(since.secsTo(now))});
        }
        return packet;
    });
}

DataPacket SystemProviders::usersTable()
{
    // In a transaction of its own the list does not show user rows the session has changed but not
    // yet committed.
    fb::Transaction transaction(m_state.connection->attachment());
    DataPacket users = fb::Statement(transaction, QStringLiteral("select * from users")).execute({});
    const qsizetype pass = users.fieldIndex(u"pass");
    // The column leaves the fields and the rows together: with only one of them shortened, the
    // columns behind pass would be read under the wrong names. The administrator gets no hashes
    // either.
    if (pass >= 0) {
        users.fields.removeAt(pass);
        for (DataRow &row : users.rows)
            row.removeAt(pass);
    }
    return users;
}
