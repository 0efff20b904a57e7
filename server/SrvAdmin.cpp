/*
 * The administrative calls of a client session: backup, restore, repair, statistics and table
 * copies of a database, and the writing of certain blobs. The database calls that do work clear
 * the last error, demand administrator rights, turn the database id into a path and then report
 * failure by a logged text and a code or message. Restore and repair also need the database free
 * of other sessions, which withDatabaseToItself arranges around the task. usr_WriteBlob asks for
 * no administrator rights; it is bounded by a fixed list of tables and columns instead, and works
 * on the session's own connection.
 */
#include "server/SrvData.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbService.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/HexText.h"
#include "server/SrvAdminSettings.h"
#include "server/TableCopier.h"
#include "server/TxMaintenance.h"
#include "server/dnSrvDB.h"

#include <QDir>
#include <QFile>
#include <limits>

using rpc::ArgKind;
using rpc::ErrorCategory;
using rpc::RemoteError;

namespace {

// The blobs a client may write, and how: goods pictures are inserted with their
// owner, the enterprise logo is set in the one row of its table.
struct BlobTarget
{
    QString table;
    QString field;
    QStringList insertColumns;  // empty: the update form only
    QString keyField;           // of the update form; without a key it sets the one row
};

// A pair of table and field missing here cannot be written. The names in this list go into the SQL
// text, not the client's spelling of them. The first target can only be inserted, the second only
// updated.
const QList<BlobTarget> blobTargets{
    {QStringLiteral("blobs"), QStringLiteral("data"),
     {QStringLiteral("ownerid"), QStringLiteral("ownertype"), QStringLiteral("userdata")}, QString()},
    {QStringLiteral("entparams"), QStringLiteral("logo"), {}, QStringLiteral("id")},
};

QString messageOf(const std::exception &e)
{
    // fb::Error carries its text as a QString; for other exceptions what() is read as UTF-8.
    if (const auto *db = dynamic_cast<const fb::Error *>(&e))
        return db->message();
    return QString::fromStdString(e.what());
}

QStringList listOf(const QString &text)
{
    // Empty items are kept, so that columns and values stay paired by position: "5,,x" gives three
    // items. A comma inside a value counts as a separator, and the differing counts then make
    // insertForm refuse the request.
    QStringList items = text.split(u',');
    for (QString &item : items)
        item = item.trimmed();
    return items;
}

const BlobTarget *blobTargetOf(const QString &table, const QString &field)
{
    // The result points into the constant list, so it stays valid after the call; null means the
    // blob may not be written.
    for (const BlobTarget &target : blobTargets) {
        if (target.table.compare(table, Qt::CaseInsensitive) == 0 && target.field.compare(field, Qt::CaseInsensitive) == 0)
            return &target;
    }
    return nullptr;
}

// The statement writing the blob as :data, with the values of its other
// parameters; empty when the request is not one the target allows.
struct BlobStatement
{
    QString sql;
    TParams values;
};

BlobStatement insertForm(const BlobTarget &target, const QStringList &columns, const QStringList &values)
{
    // An empty statement is the refusal, here and in updateForm; the caller tests only its SQL
    // text.
    if (target.insertColumns.isEmpty() || columns.size() != values.size())
        return {};
    BlobStatement statement;
    QStringList names{target.field};
    QStringList markers{QStringLiteral(":data")};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Column names cannot be parameters, so only listed ones may enter the SQL. Since `names`
        // starts with the blob's own field, a column given twice or naming that field is refused
        // as well.
        if (!target.insertColumns.contains(columns[i], Qt::CaseInsensitive) || names.contains(columns[i], Qt::CaseInsensitive))
            return {};
        names.append(columns[i].toLower());
        markers.append(QStringLiteral(":v%1").arg(i));
        // Values never enter the SQL text. Columns "ownerid,ownertype" with values "5,1" give
        // "insert into blobs (data, ownerid, ownertype) values (:data, :v0, :v1)", with "5" and
        // "1" bound as strings that Firebird converts to the column types.
        statement.values.createParam(TFieldType::String, QStringLiteral("v%1").arg(i)).setValue(values[i]);
    }
    statement.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(target.table, names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    return statement;
}

BlobStatement updateForm(const BlobTarget &target, int id, const QString &keyField)
{
    if (!target.insertColumns.isEmpty())
        return {};
    BlobStatement statement;
    statement.sql = QStringLiteral("update %1 set %2 = :data").arg(target.table, target.field);
    // Without a positive id there is no where clause and every row is set, which suits only a
    // table of one row. Id 3 with key "ID" gives "update entparams set logo = :data where id =
    // :id"; an id with another key name, or none, is refused.
    if (id > 0) {
        if (keyField.compare(target.keyField, Qt::CaseInsensitive) != 0)
            return {};
        statement.sql += QStringLiteral(" where %1 = :id").arg(target.keyField);
        statement.values.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    }
    return statement;
}

fb::Attachment attachAs(const DbAccount &account, const QString &path)
{
    // Connects with the server's database account, not with the name of the session's user.
    fb::ConnectParams params;
    params.database = path;
    params.user = account.user;
    params.password = account.password;
    return fb::Attachment::attach(params);
}

fb::ServiceParams serviceParams(const DbAccount &account, const SrvAdminSettings &settings)
{
    return fb::ServiceParams{account.user, account.password, settings.serviceTimeLimit};
}

TableCopyKind copyKindOf(int copyType)
{
    // Numbers other than 1 and 2 are not refused; they mean a plain copy.
    switch (copyType) {
    case 1: return TableCopyKind::PartnersWithBalances;
    case 2: return TableCopyKind::OwnEnterprisesOnly;
    default: return TableCopyKind::Plain;
    }
}

} // namespace

void TvtSrv::registerAdminMethods()
{
    // The numbers given to textArg and intArg are places in the list of kinds beside them, so a
    // change to one needs the same change to the other. The handlers hold `this` and must not be
    // called once the session is gone.
    m_methods.add(QStringLiteral("db_Backup"), {ArgKind::Text, ArgKind::Int},
                  [this](rpc::Call &c) { c.result = db_Backup(c.textArg(0), c.intArg(1)); });
    m_methods.add(QStringLiteral("db_Restore"), {ArgKind::Text, ArgKind::Int},
                  [this](rpc::Call &c) { c.result = db_Restore(c.textArg(0), c.intArg(1)); });
    m_methods.add(QStringLiteral("db_Repair"), {ArgKind::Text, ArgKind::Int},
                  [this](rpc::Call &c) { c.result = db_Repair(c.intArg(1)); });
    m_methods.add(QStringLiteral("db_UpdateStat"), {ArgKind::Int},
                  [this](rpc::Call &c) { c.result = db_UpdateStat(c.intArg(0)); });
    m_methods.add(QStringLiteral("db_Copy"),
                  {ArgKind::Int, ArgKind::Int, ArgKind::Text, ArgKind::Int, ArgKind::Int, ArgKind::DateTime},
                  [this](rpc::Call &c) {
                      // Only the day of the last argument counts; its time is dropped by toDate().
                      c.result = db_Copy(c.intArg(0), c.intArg(1), c.textArg(2), c.intArg(3), c.intArg(4), c.arg(5).toDate());
                  });
    m_methods.add(QStringLiteral("usr_WriteBlob"),
                  {ArgKind::Text, ArgKind::Int, ArgKind::Text, ArgKind::Text, ArgKind::Int, ArgKind::Text, ArgKind::Text,
                   ArgKind::Text},
                  [this](rpc::Call &c) {
                      usr_WriteBlob(c.textArg(0), c.textArg(2), c.textArg(3), c.intArg(4), c.textArg(5), c.textArg(6),
                                    c.textArg(7));
                  });
    // Changes no database: any dialect and id are answered with -1.
    m_methods.add(QStringLiteral("db_SetDialect"), {ArgKind::Int, ArgKind::Int}, [this](rpc::Call &c) {
        Trace(QStringLiteral("---trace---"), QStringLiteral("db_SetDialect"), 10);
        ClearLastError();
        c.result = -1;
    });
    // Users live in the business database, written through providers.
    m_methods.add(QStringLiteral("usrs_Add"), {ArgKind::Text, ArgKind::Text, ArgKind::Text},
                  [](rpc::Call &c) { c.result = 0; });
    m_methods.add(QStringLiteral("usrs_Delete"), {ArgKind::Int}, [](rpc::Call &c) { c.result = 0; });
    m_methods.add(QStringLiteral("usrs_Update"), {ArgKind::Int, ArgKind::Text, ArgKind::Text, ArgKind::Text},
                  [](rpc::Call &c) { c.result = 0; });
}

void TvtSrv::beginAdminCall(const QString &method)
{
    Trace(QStringLiteral("---trace---"), method, 10);
    ClearLastError();
    // The caller gets no result to test, so a refusal has to leave as an exception. Database calls
    // therefore begin with this method, before they touch anything.
    requireAdmin(method);
}

QString TvtSrv::adminDatabasePath(int &dbid, const QString &mutexUser)
{
    DatabaseRef database;
    {
        // The mutex covers only the lookup. The inner block releases it before the path is judged,
        // so it is not held during a long backup or restore. An abandoned mutex counts as not
        // acquired, like a timeout.
        TxMutexLocker lock(m_srvDB.mtxDB);
        if (!lock.acquired()) {
            LogError(mutexUser + (lock.result() == TxMutex::Abandoned ? QStringLiteral(": mtxDB - abandoned!")
                                                                      : QStringLiteral(": mtxDB - timed out!")),
                     true);
            return QString();
        }
        database = m_srvDB.GetConnString(dbid);
    }
    const QString path = database.path.trimmed();
    if (path.isEmpty()) {
        LogError(QStringLiteral("Database ID: %1 is invalid").arg(dbid), true);
        return QString();
    }
    // The id the lookup settled on replaces the caller's, and later steps such as the maintenance
    // check and the counter reset must use this one. On failure dbid is left as it was and the
    // returned path is empty.
    dbid = database.dbid;
    return path;
}

QString TvtSrv::hideDbPassword(const QString &text) const
{
    const QString &password = m_context.dbAccount.password;
    // The test for an empty password is needed because replacing an empty string would put the
    // asterisks between all characters of the message.
    return password.isEmpty() ? text : QString(text).replace(password, QStringLiteral("********"));
}

int TvtSrv::runServiceTask(const QString &errorPrefix, const std::function<void()> &task)
{
    try {
        task();
        return 0;
    } catch (const fb::Error &e) {
        // Service messages may quote what was sent, so the password is masked before the text is
        // logged and kept for the client.
        LogError(errorPrefix + hideDbPassword(e.message()), true);
        const qint64 code = e.gdsCodes().value(0, -1);
        // A code of 0 would read as success, and one beyond the range of int would be cut, so both
        // become -1.
        return code > 0 && code <= std::numeric_limits<int>::max() ? int(code) : -1;
    }
}

int TvtSrv::withDatabaseToItself(int dbid, const QString &errorPrefix, const std::function<int()> &task)
{
    const bool isOurs = m_dbId == dbid;
    // Closing the connection would take the client's open transaction with it, so the call is
    // refused before anything is changed.
    if (isOurs && m_clientTransaction) {
        LogError(errorPrefix + QStringLiteral("the session's transaction on the database is still open"), true);
        return -1;
    }
    // Lives until the method returns, so the database stays reserved while the task runs and while
    // this session reconnects. Other sessions found on the database keep it from being held.
    const MaintenanceScope maintenance(*m_context.maintenance, dbid, m_sessionId, m_srvDB.sessionsOn(dbid, m_sessionId));
    if (!maintenance.held()) {
        LogError(errorPrefix + QStringLiteral("other sessions are on the database"), true);
        return -1;
    }
    // Remembered before closing, so that a session which was not connected, or is on another
    // database, is left alone. The session's own connection has to go because it too counts as a
    // use of the database.
    const bool reconnect = isOurs && m_connection->connected();
    if (reconnect)
        m_connection->disconnect();
    // The task reports failure by its result, and the connection is reopened whatever that is. An
    // exception would skip the reopening, which is why the tasks run their service calls through
    // runServiceTask.
    const int result = task();
    if (reconnect)
        reopenConnection();
    return result;
}

void TvtSrv::forgetIdCountersOf(int dbid, const QString &method)
{
    // A failed reset is logged but does not change the result of the restore or copy that asked
    // for it.
    if (!m_srvDB.forgetIdCounters(dbid))
        LogError(QStringLiteral("%1: the id counters of database %2 could not be reset").arg(method).arg(dbid), true);
}

void TvtSrv::reopenConnection()
{
    try {
        // A new connection knows nothing of the login made on the old one, so the user is told to
        // the database again.
        m_connection->connect();
        if (isLoggedIn())
            tellDatabaseTheUser();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("TvtSrv.Connect: ") + messageOf(e), true);
        // The session and the shared list both drop the database, so that this session is no
        // longer counted among those using it. The failure is not thrown: the maintenance task's
        // own result still reaches the client.
        m_dbId = -1;
        m_srvDB.setSessionDatabase(m_sessionId, -1);
    }
}

int TvtSrv::db_Backup(const QString &backupFile, int dbid)
{
    beginAdminCall(QStringLiteral("db_Backup"));
    const QString path = adminDatabasePath(dbid, QStringLiteral("db_backup"));
    if (path.isEmpty())
        return -1;
    const SrvAdminSettings settings = currentAdminSettings();
    // An empty path means the name was refused. The client's text is used only for the message,
    // the resolved file for the work.
    const QString file = settings.backupFilePath(backupFile);
    if (file.isEmpty()) {
        LogError(QStringLiteral("db_backup: error: not a file name of the backup folder: ") + backupFile, true);
        return -1;
    }
    // Only another session's maintenance stands in the way; a backup needs no exclusive use and
    // reserves nothing itself.
    if (m_context.maintenance->isHeldByOther(dbid, m_sessionId)) {
        LogError(QStringLiteral("db_backup: error: database %1 is under maintenance").arg(dbid), true);
        return -1;
    }
    Trace(QStringLiteral("#"), QStringLiteral("db_Backup: .fbk=%1; .?db=%2").arg(file, path), 1);
    // An online backup is consistent: the caller's connection stays as it is.
    return backupDatabase(path, file, QStringLiteral("db_backup: error: "));
}

int TvtSrv::backupDatabase(const QString &path, const QString &file, const QString &errorPrefix)
{
    const SrvAdminSettings settings = currentAdminSettings();
    // Makes missing parent folders as well, and a folder that is already there is no failure.
    QDir().mkpath(settings.backupDir);
    return runServiceTask(errorPrefix,
                          [&] { fb::Service(serviceParams(m_context.dbAccount, settings)).backup(path, file); });
}

int TvtSrv::db_Restore(const QString &backupFile, int dbid)
{
    beginAdminCall(QStringLiteral("db_Restore"));
    const QString path = adminDatabasePath(dbid, QStringLiteral("db_restore"));
    if (path.isEmpty())
        return -1;
    const SrvAdminSettings settings = currentAdminSettings();
    const QString file = settings.backupFilePath(backupFile);
    // Checked before the database is reserved, so a wrong name costs the session no reconnect.
    if (file.isEmpty() || !QFile::exists(file)) {
        LogError(QStringLiteral("db_restore: error: no backup \"%1\" in the backup folder").arg(backupFile), true);
        return -1;
    }
    const QString errorPrefix = QStringLiteral("db_restore: error: ");
    return withDatabaseToItself(dbid, errorPrefix, [&] {
        const int result = runServiceTask(
            errorPrefix, [&] { fb::Service(serviceParams(m_context.dbAccount, settings)).restore(file, path); });
        // Runs after a failed restore too, since the file may have changed by then, and before the
        // session reconnects. Counters kept from the old contents need not fit the ids now in the
        // database.
        forgetIdCountersOf(dbid, QStringLiteral("db_restore"));
        return result;
    });
}

int TvtSrv::db_Repair(int dbid)
{
    beginAdminCall(QStringLiteral("db_Repair"));
    const QString path = adminDatabasePath(dbid, QStringLiteral("db_repair"));
    if (path.isEmpty())
        return -1;
    const SrvAdminSettings settings = currentAdminSettings();
    const QString errorPrefix = QStringLiteral("db_repair: error: ");
    // Firebird validates a database only with exclusive access, hence the same reservation and
    // disconnect as for a restore.
    return withDatabaseToItself(dbid, errorPrefix, [&] {
        return runServiceTask(errorPrefix,
                              [&] { fb::Service(serviceParams(m_context.dbAccount, settings)).validate(path); });
    });
}

int TvtSrv::db_UpdateStat(int dbid)
{
    beginAdminCall(QStringLiteral("db_UpdateStat"));
    const QString path = adminDatabasePath(dbid, QStringLiteral("db_update_stat"));
    if (path.isEmpty())
        return -1;
    if (m_context.maintenance->isHeldByOther(dbid, m_sessionId)) {
        LogError(QStringLiteral("db_update_stat: database %1 is under maintenance").arg(dbid), true);
        return -1;
    }
    // A connection of its own: the caller's session stays on its database.
    try {
        // Declared before the transaction, so the transaction is destroyed first, while its
        // connection still exists. An exception before commit() leaves the work uncommitted, and
        // is answered with -1.
        fb::Attachment database = attachAs(m_context.dbAccount, path);
        fb::Transaction transaction(database);
        fb::Statement(transaction, QStringLiteral("execute procedure sp_update_stat")).execute({});
        transaction.commit();
        return 0;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("db_update_stat: ") + messageOf(e), true);
        return -1;
    }
}

QString TvtSrv::db_Copy(int dbFrom, int dbTo, const QString &tables, int delData, int copyType, const QDate &onDate)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("db_Copy(%1)").arg(tables), 5);
    ClearLastError();
    requireAdmin(QStringLiteral("db_Copy"));
    // Logs a text and hands it back, so a refusal is one return statement. The client sees an
    // empty string as success and anything else as the error.
    const auto failure = [this](const QString &text) {
        LogError(text, true);
        return text;
    };
    try {
        // adminDatabasePath has already logged its reason, so m_lastError is returned as it is
        // instead of being logged twice.
        const QString targetPath = adminDatabasePath(dbTo, QStringLiteral("db_Copy"));
        if (targetPath.isEmpty())
            return m_lastError;
        const QString sourcePath = adminDatabasePath(dbFrom, QStringLiteral("db_Copy"));
        if (sourcePath.isEmpty())
            return m_lastError;
        // Compared only now, because both ids may have been changed by the lookups above.
        if (dbFrom == dbTo)
            return failure(QStringLiteral("db_Copy: the source and the target are the same database"));
        for (const int dbid : {dbFrom, dbTo}) {
            if (m_context.maintenance->isHeldByOther(dbid, m_sessionId))
                return failure(QStringLiteral("db_Copy: database %1 is under maintenance").arg(dbid));
        }
        fb::Attachment source = attachAs(m_context.dbAccount, sourcePath);
        fb::Attachment target = attachAs(m_context.dbAccount, targetPath);
        TableCopier copier(source, target);
        // Every name is checked before anything is copied.
        QStringList relations;
        for (const QString &table : tables.split(u',', Qt::SkipEmptyParts)) {
            // The copier's own form of the name is used from here on, not the client's text. Empty
            // parts are skipped, so "a,,b" names two tables.
            relations.append(copier.storedName(table));
            if (relations.last().isEmpty())
                return failure(QStringLiteral("db_Copy: refused table \"%1\": not a table of both databases").arg(table));
        }
        QString error;
        for (const QString &relation : std::as_const(relations)) {
            Trace(QStringLiteral("%"), QStringLiteral("   Processing table: ") + relation, 10);
            // The first table that fails ends the loop. Only a delData of exactly 1 asks for
            // deletion.
            error = copier.copy(relation, copyKindOf(copyType), delData == 1, onDate);
            if (!error.isEmpty())
                break;
        }
        // Done even after an error, because tables before the failing one may have brought new ids
        // into the target.
        forgetIdCountersOf(dbTo, QStringLiteral("db_Copy"));
        return error.isEmpty() ? QString() : failure(error);
    } catch (const std::exception &e) {
        return failure(QStringLiteral("DBCopy Tables: %1; err: %2").arg(tables, messageOf(e)));
    }
}

void TvtSrv::usr_WriteBlob(const QString &data, const QString &table, const QString &field, int id,
                           const QString &keyField, const QString &columns, const QString &values)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("usr_WriteBlob"), 10);
    ClearLastError();
    // The whole request is judged first, then the data is decoded, and only then is the database
    // locked; a refused or malformed request never takes the lock.
    const BlobTarget *target = blobTargetOf(table, field);
    BlobStatement statement;
    // Columns without a positive id ask for an insert, everything else for an update. Table
    // "entparams" with id 0 and no columns sets the logo of the one row, while "blobs" with id 5
    // ends in updateForm and is refused there.
    if (target)
        statement = id <= 0 && !columns.isEmpty() ? insertForm(*target, listOf(columns), listOf(values))
                                                  : updateForm(*target, id, keyField);
    if (statement.sql.isEmpty()) {
        LogError(QStringLiteral("usrWriteBlob: refused: %1.%2 (key %3; columns %4)").arg(table, field, keyField, columns), true);
        throw RemoteError(ErrorCategory::AccessDenied, m_lastError);
    }
    QByteArray blob;
    try {
        blob = HexToStream(data);
    } catch (const std::invalid_argument &e) {
        LogError(QStringLiteral("usrWriteBlob: ") + QString::fromStdString(e.what()), true);
        throw RemoteError(ErrorCategory::BadArguments, m_lastError);
    }
    TParam &blobParam = statement.values.createParam(TFieldType::Blob, QStringLiteral("data"));
    // Empty data leaves the parameter without a value instead of setting zero bytes.
    if (!blob.isEmpty())
        blobParam.setValue(blob);

    // From here on each way out has to call unlockDB once.
    if (!lockDB())
        throw RemoteError(ErrorCategory::Server, m_lastError);
    Trace(QStringLiteral("-"), QStringLiteral("usrWriteBlob SQL: \"%1\"").arg(statement.sql), 6);
    try {
        // Inside the try, so that a transaction that fails to start also passes through the
        // rollback and the unlock.
        InternalTrStart(QStringLiteral("usr_WriteBlob"));
        fb::Statement(m_connection->transaction(), statement.sql).execute(statement.values);
        InternalTrCommit();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("usrWriteBlob SQL: \"%1\"; err: %2").arg(statement.sql, messageOf(e)), true);
        // The rollback comes before the unlock, so the connection is not given up with this
        // transaction open. answerFailure must not return, or the unlockDB after the block would
        // run a second time.
        InternalTrRollback();
        unlockDB();
        answerFailure(e);
    }
    unlockDB();
}
