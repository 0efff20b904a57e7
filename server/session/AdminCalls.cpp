/*
 * Runs database maintenance and blob writes for one session, bound to remote method names by
 * registerMethods. Backup, restore, repair and statistics turn a database id into the path of the
 * session's own database, then answer 0 or a nonzero code and leave the error text in the
 * session's state. Restore and repair go through withDatabaseToItself, which closes the session's
 * connection around the task. Table copying works between two databases and answers with an error
 * text, empty on success. Blob writing reports failure by throwing, and builds its SQL from a
 * fixed list of targets rather than from names the client sends.
 */
#include "server/session/AdminCalls.h"

#include "common/ServerMethods.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/HexText.h"
#include "server/PrivateFiles.h"
#include "server/ServiceManagerCalls.h"
#include "server/SrvAdminSettings.h"
#include "server/SrvErrorText.h"
#include "server/TableCopier.h"
#include "server/TxMaintenance.h"
#include "db/format/ProviderHeader.h"
#include "server/session/PasswordProof.h"
#include "server/session/ProviderRunner.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

using rpc::ArgKind;
using rpc::ErrorCategory;
using rpc::RemoteError;

namespace {

// The blobs a client may write, how, and with which right: goods pictures are
// inserted with their owner from the goods card, the enterprise logo is set in
// the one row of its table from the settings dialog.
struct BlobTarget
{
    QString table;
    QString field;
    QStringList insertColumns;  // empty: the update form only
    QString keyField;           // of the update form; without a key it sets the one row
    ProviderRight right;
};

// Table and column names of the SQL come from this list, because names can't be bound as
// parameters. Whether insertColumns is filled decides the form: "blobs" can only be inserted into,
// "entparams" can only be updated. A new entry opens another column to clients, so it needs a
// fitting right.
const QList<BlobTarget> blobTargets{
    {QStringLiteral("blobs"), QStringLiteral("data"),
     {QStringLiteral("ownerid"), QStringLiteral("ownertype"), QStringLiteral("userdata")}, QString(),
     {ProviderRight::Function, QStringLiteral("TfmMaterials"), AccessRight::Modify}},
    {QStringLiteral("entparams"), QStringLiteral("logo"), {}, QStringLiteral("id"),
     {ProviderRight::Function, QStringLiteral("TfrmOptions"), AccessRight::Modify}},
};

// An empty text gives a list with one empty item, not an empty list. There is no quoting, so a
// comma inside a value splits it in two.
QStringList listOf(const QString &text)
{
    QStringList items = text.split(u',');
    for (QString &item : items)
        item = item.trimmed();
    return items;
}

// Matches without regard to case and returns a pointer into the constant list, so the caller
// doesn't own it. Null means that the pair of table and field is not open to clients.
const BlobTarget *blobTargetOf(const QString &table, const QString &field)
{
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

// Builds the insert with one numbered parameter per column. Columns "OwnerId, ownertype" with
// values "5, 2" on blobs give "insert into blobs (data, ownerid, ownertype) values (:data, :v0,
// :v1)", with v0 = "5" and v1 = "2". The caller adds the data parameter later.
BlobStatement insertForm(const BlobTarget &target, const QStringList &columns, const QStringList &values)
{
    if (target.insertColumns.isEmpty() || columns.size() != values.size())
        return {};
    BlobStatement statement;
    // The blob's own field is entered first, so the duplicate test below also refuses a client
    // that names it among the columns.
    QStringList names{target.field};
    QStringList markers{QStringLiteral(":data")};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A column name goes into the SQL text only after matching the target's list; a name given
        // twice is refused, in whatever case. One bad column drops the whole request, not just
        // that column.
        if (!target.insertColumns.contains(columns[i], Qt::CaseInsensitive)
            || names.contains(columns[i], Qt::CaseInsensitive))
            return {};
        names.append(columns[i].toLower());
        markers.append(QStringLiteral(":v%1").arg(i));
        statement.values.createParam(TFieldType::String, QStringLiteral("v%1").arg(i)).setValue(values[i]);
    }
    statement.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(target.table, names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    return statement;
}

// Refuses targets that have insert columns, so an existing row of blobs can't be overwritten
// through this form.
BlobStatement updateForm(const BlobTarget &target, int id, const QString &keyField)
{
    if (!target.insertColumns.isEmpty())
        return {};
    BlobStatement statement;
    statement.sql = QStringLiteral("update %1 set %2 = :data").arg(target.table, target.field);
    // With an id of zero or less no where clause is added and the client's key field is not looked
    // at. The update then reaches every row, which fits only a table that holds a single row.
    if (id > 0) {
        if (keyField.compare(target.keyField, Qt::CaseInsensitive) != 0)
            return {};
        // The key name is taken from the target, not from the client's spelling of it.
        statement.sql += QStringLiteral(" where %1 = :id").arg(target.keyField);
        statement.values.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    }
    return statement;
}

// Picks the insert only when there is no positive id and columns are named. Id 0 with columns
// "ownerid" is an insert; id 7 with the same columns is an update, and so is id 0 without columns.
// The chosen form may still refuse the target.
BlobStatement blobStatementOf(const BlobTarget &target, int id, const QString &keyField, const QString &columns,
                              const QString &values)
{
    return id <= 0 && !columns.isEmpty() ? insertForm(target, listOf(columns), listOf(values))
                                         : updateForm(target, id, keyField);
}

fb::ServiceParams serviceParams(const DbAccount &account, const SrvAdminSettings &settings)
{
    return fb::ServiceParams{account.user, account.password, settings.serviceTimeLimit};
}

// The number comes from the client; 0 or an unknown value such as 9 falls back to the plain copy.
TableCopyKind copyKindOf(int copyType)
{
    switch (copyType) {
    case 1: return TableCopyKind::PartnersWithBalances;
    case 2: return TableCopyKind::OwnEnterprisesOnly;
    default: return TableCopyKind::Plain;
    }
}

} // namespace

// The handlers capture this object, so it must live as long as they can be called. The argument
// kinds declared for a method must agree with the indexes its handler reads.
void AdminCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::db_Backup, Access::Admin, {ArgKind::Text, ArgKind::Int},
                [this](rpc::Call &c) { c.result = db_Backup(c.textArg(0), c.intArg(1)); });
    methods.add(M::db_Restore, Access::Admin, {ArgKind::Text, ArgKind::Int},
                [this](rpc::Call &c) { c.result = db_Restore(c.textArg(0), c.intArg(1)); });
    // The text argument stays in the signature but is not passed on, so the database id is read
    // from index 1.
    methods.add(M::db_Repair, Access::Admin, {ArgKind::Text, ArgKind::Int},
                [this](rpc::Call &c) { c.result = db_Repair(c.intArg(1)); });
    methods.add(M::db_UpdateStat, Access::Admin, {ArgKind::Int},
                [this](rpc::Call &c) { c.result = db_UpdateStat(c.intArg(0)); });
    methods.add(M::db_Copy, Access::Admin,
                {ArgKind::Int, ArgKind::Int, ArgKind::Text, ArgKind::Int, ArgKind::Int, ArgKind::DateTime, ArgKind::Text},
                [this](rpc::Call &c) {
                    c.result = db_Copy(c.intArg(0), c.intArg(1), c.textArg(2), c.intArg(3), c.intArg(4), c.arg(5).toDate(),
                                       c.textArg(6));
                });
    // A login is enough to reach this call, because usr_WriteBlob checks the right that belongs to
    // the blob itself. The argument at index 1 is not passed on, which is why the indexes go from
    // 0 to 2.
    methods.add(M::usr_WriteBlob, Access::LoggedIn,
                {ArgKind::Text, ArgKind::Int, ArgKind::Text, ArgKind::Text, ArgKind::Int, ArgKind::Text, ArgKind::Text,
                 ArgKind::Text},
                [this](rpc::Call &c) {
                    usr_WriteBlob(c.textArg(0), c.textArg(2), c.textArg(3), c.intArg(4), c.textArg(5), c.textArg(6),
                                  c.textArg(7));
                });
    // Changes no database: it leaves a trace line, clears the last error and answers -1.
    methods.add(M::db_SetDialect, Access::LoggedIn, {ArgKind::Int, ArgKind::Int}, [this](rpc::Call &c) {
        m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_SetDialect"), 10);
        m_state.ClearLastError();
        c.result = -1;
    });
    // Users live in the business database, written through providers.
    methods.add(M::usrs_Add, Access::LoggedIn, {ArgKind::Text, ArgKind::Text, ArgKind::Text},
                [](rpc::Call &c) { c.result = 0; });
    methods.add(M::usrs_Delete, Access::LoggedIn, {ArgKind::Int}, [](rpc::Call &c) { c.result = 0; });
    methods.add(M::usrs_Update, Access::LoggedIn, {ArgKind::Int, ArgKind::Text, ArgKind::Text, ArgKind::Text},
                [](rpc::Call &c) { c.result = 0; });
}

void AdminCalls::beginAdminCall(const QString &method)
{
    m_state.Trace(QStringLiteral("---trace---"), method, 10);
    m_state.ClearLastError();
}

// The session check comes before the path is looked up, so a refused id leaves dbid unchanged by
// the lookup. Callers take an empty path as the failure and answer -1.
QString AdminCalls::ownDatabasePath(int &dbid, const QString &mutexUser)
{
    if (!PasswordProof(m_state).isSessionDatabase(dbid, mutexUser))
        return QString();
    return adminDatabasePath(dbid, mutexUser);
}

// On success dbid is overwritten with the registered id. A call with -1 whose default database has
// id 4 goes on with 4, so later lock tests and comparisons with the session's database must come
// after this call.
QString AdminCalls::adminDatabasePath(int &dbid, const QString &mutexUser)
{
    const DatabaseRef database = PasswordProof(m_state).registeredDatabase(dbid, mutexUser);
    if (database.dbid == -1)
        return QString();
    const QString path = database.path.trimmed();
    if (path.isEmpty()) {
        m_state.LogError(QStringLiteral("Database ID: %1 is invalid").arg(dbid), true);
        return QString();
    }
    dbid = database.dbid;
    return path;
}

int AdminCalls::runServiceTask(const QString &errorPrefix, const std::function<int(QString &err)> &task)
{
    QString err;
    const int result = task(err);
    // The database password is masked before the service's text is recorded. Text in err is
    // ignored when the result is 0.
    if (result != 0)
        m_state.LogError(errorPrefix + m_state.hideDbPassword(err.trimmed()), true);
    return result;
}

// Expects an id already resolved by ownDatabasePath, since -1 would not match the session's real
// one. Answers -1 without running the task when the database can't be had alone, otherwise the
// task's own result.
int AdminCalls::withDatabaseToItself(int dbid, const QString &errorPrefix, const std::function<int()> &task)
{
    const bool isOurs = m_state.dbId == dbid;
    // Closing the connection would cut off a transaction the client still has open, so this is
    // refused before the lock is asked for.
    if (isOurs && m_state.clientTransaction) {
        m_state.LogError(errorPrefix + QStringLiteral("the session's transaction on the database is still open"), true);
        return -1;
    }
    const int othersOn = m_state.srvDB.sessions().sessionsOn(dbid, m_state.sessionId);
    // The scope object lives to the end of the method, so the maintenance lock covers both the
    // task and the reopening. When it isn't held, the method leaves before the connection is
    // touched.
    const MaintenanceScope maintenance(m_state.maintenance, dbid, m_state.sessionId, othersOn);
    if (!maintenance.held()) {
        m_state.LogError(errorPrefix + QStringLiteral("other sessions are on the database"), true);
        return -1;
    }
    // Remembers whether there was a connection to close, so that a session that had none doesn't
    // get one afterwards. Reopening happens whether or not the task succeeded.
    const bool reconnect = isOurs && m_state.connection->connected();
    if (reconnect)
        m_state.connection->disconnect();
    const int result = task();
    if (reconnect)
        reopenConnection();
    return result;
}

// The new connection knows nothing of the session's user, so a logged-in session announces the
// user again. Failure is not passed to the caller: the task's result stands.
void AdminCalls::reopenConnection()
{
    try {
        m_state.connection->connect();
        if (m_state.isLoggedIn())
            m_state.tellDatabaseTheUser();
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("TvtSrv.Connect: ") + exceptionText(e), true);
        // Without a connection the session counts as being on no database. Both its own id and the
        // entry in the shared session list are reset, so that the two agree.
        m_state.dbId = -1;
        m_state.srvDB.sessions().setSessionDatabase(m_state.sessionId, -1);
    }
}

int AdminCalls::db_Backup(const QString &backupFile, int dbid)
{
    beginAdminCall(QStringLiteral("db_Backup"));
    const QString path = ownDatabasePath(dbid, QStringLiteral("db_backup"));
    if (path.isEmpty())
        return -1;
    const SrvAdminSettings settings = currentAdminSettings();
    const QString file = settings.backupFilePath(backupFile);
    if (file.isEmpty()) {
        m_state.LogError(QStringLiteral("db_backup: error: not a file name of the backup folder: ") + backupFile, true);
        return -1;
    }
    // Tested after ownDatabasePath, because dbid may have been -1 until then. The database doesn't
    // have to be free of other sessions, only of another session's maintenance.
    if (m_state.maintenance.isHeldByOther(dbid, m_state.sessionId)) {
        m_state.LogError(QStringLiteral("db_backup: error: database %1 is under maintenance").arg(dbid), true);
        return -1;
    }
    m_state.Trace(QStringLiteral("#"), QStringLiteral("db_Backup: .fbk=%1; .?db=%2").arg(file, path), 1);
    // An online backup is consistent: the caller's connection stays as it is.
    return backupDatabase(path, file, QStringLiteral("db_backup: error: "));
}

// Creates the folder and the file with owner-only rights before the service writes to it, so the
// copy isn't readable by others while it grows. Answers -1 when the file can't be prepared,
// otherwise the service's result.
int AdminCalls::backupDatabase(const QString &path, const QString &file, const QString &errorPrefix)
{
    const SrvAdminSettings settings = currentAdminSettings();
    // A backup is a full copy of the business: its folder and files are the server's alone.
    QDir().mkpath(settings.backupDir);
    QFile::setPermissions(settings.backupDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    try {
        if (!ReplaceWithPrivateFile(file)) {
            // The recorded text gives the bare file name, not the folder's path on the server.
            const QString name = QFileInfo(file).fileName();
            m_state.LogError(errorPrefix + QStringLiteral("\"%1\" is not a plain file of the backup folder").arg(name),
                             true);
            return -1;
        }
    } catch (const std::exception &e) {
        m_state.LogError(errorPrefix + exceptionText(e), true);
        return -1;
    }
    const int result = runServiceTask(errorPrefix, [&](QString &err) {
        return IBDBBackup(QString(), path, file, err, serviceParams(m_state.dbAccount, settings));
    });
    // Set again after the service has run, whatever its result, so that the finished file has
    // owner-only rights too.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return result;
}

int AdminCalls::db_Restore(const QString &backupFile, int dbid)
{
    beginAdminCall(QStringLiteral("db_Restore"));
    const QString path = ownDatabasePath(dbid, QStringLiteral("db_restore"));
    if (path.isEmpty())
        return -1;
    const SrvAdminSettings settings = currentAdminSettings();
    const QString file = settings.backupFilePath(backupFile);
    // A link is not followed: the restore reads only the folder's own files.
    const QFileInfo backup(file);
    // isFile() is also true for a link that points to a file, so the link has to be asked about
    // separately.
    if (file.isEmpty() || backup.isSymLink() || !backup.isFile()) {
        m_state.LogError(QStringLiteral("db_restore: error: no backup \"%1\" in the backup folder").arg(backupFile), true);
        return -1;
    }
    const QString errorPrefix = QStringLiteral("db_restore: error: ");
    // Read before the restore, since afterwards the users' table may be another one. The value is
    // compared with a fresh reading below.
    const std::optional<QString> userHash = PasswordProof(m_state).sessionUserHash();
    const int result = withDatabaseToItself(dbid, errorPrefix, [&] {
        const int result = runServiceTask(errorPrefix, [&](QString &err) {
            return IBDBRestore(QString(), path, file, 0, err, serviceParams(m_state.dbAccount, settings));
        });
        // Done even when the restore failed, and still under the maintenance lock. Cached id
        // counters describe the old contents and could hand out ids that the restored tables
        // already use.
        m_state.forgetIdCountersOf(dbid, QStringLiteral("db_restore"));
        return result;
    });
    // A backup of another database brings that database's users: the login
    // checked against the users replaced holds no more.
    if (m_state.connection->connected() && PasswordProof(m_state).sessionUserHash() != userHash) {
        m_state.leaveDatabase();
        m_state.LogError(QStringLiteral("db_restore: the restored database knows the session's user otherwise: "
                                        "log in again"),
                         true);
    }
    return result;
}

int AdminCalls::db_Repair(int dbid)
{
    beginAdminCall(QStringLiteral("db_Repair"));
    const QString path = ownDatabasePath(dbid, QStringLiteral("db_repair"));
    if (path.isEmpty())
        return -1;
    const SrvAdminSettings settings = currentAdminSettings();
    const QString errorPrefix = QStringLiteral("db_repair: error: ");
    // The validation needs the database alone, so the two helpers are nested: the outer one
    // handles the lock and the connection, the inner one records the service's error.
    return withDatabaseToItself(dbid, errorPrefix, [&] {
        return runServiceTask(errorPrefix, [&](QString &err) {
            return IBDBRepair(QString(), path, 0, err, serviceParams(m_state.dbAccount, settings));
        });
    });
}

int AdminCalls::db_UpdateStat(int dbid)
{
    beginAdminCall(QStringLiteral("db_UpdateStat"));
    const QString path = ownDatabasePath(dbid, QStringLiteral("db_update_stat"));
    if (path.isEmpty())
        return -1;
    if (m_state.maintenance.isHeldByOther(dbid, m_state.sessionId)) {
        m_state.LogError(QStringLiteral("db_update_stat: database %1 is under maintenance").arg(dbid), true);
        return -1;
    }
    // A connection of its own: the caller's session stays on its database.
    try {
        fb::Attachment database = attachAs(m_state.dbAccount, path);
        fb::Transaction transaction(database);
        {
            // The running call can be stopped only while the procedure executes. The inner block
            // ends the arming before the commit, so a stop request doesn't fall into it.
            const RunningCall::Armed stoppable = m_state.runningCall->arm(database);
            fb::Statement(transaction, QStringLiteral("execute procedure sp_update_stat")).execute({});
        }
        transaction.commit();
        return 0;
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("db_update_stat: ") + exceptionText(e), true);
        // Comes after the logging, so the error is recorded whichever way the call is then
        // answered.
        answerIfStopped(e);
        return -1;
    }
}

// An empty answer means success; otherwise the text is the error, which is recorded too. The
// checks run from cheap to costly, and no database is attached until all of those on ids, password
// and maintenance have passed.
QString AdminCalls::db_Copy(int dbFrom, int dbTo, const QString &tables, int delData, int copyType, const QDate &onDate,
                            const QString &otherAdminPass)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_Copy(%1)").arg(tables), 5);
    m_state.ClearLastError();
    const auto failure = [this](const QString &text) {
        m_state.LogError(text, true);
        return text;
    };
    try {
        const QString targetPath = adminDatabasePath(dbTo, QStringLiteral("db_Copy"));
        if (targetPath.isEmpty())
            return m_state.lastError;
        const QString sourcePath = adminDatabasePath(dbFrom, QStringLiteral("db_Copy"));
        if (sourcePath.isEmpty())
            return m_state.lastError;
        // Compared only after both ids are resolved. With a default database of id 4, a copy from
        // -1 to 4 is recognized here as a copy onto itself.
        if (dbFrom == dbTo)
            return failure(QStringLiteral("db_Copy: the source and the target are the same database"));
        // One of the two is the session's; the other's administrator proves himself.
        if (dbFrom != m_state.dbId && dbTo != m_state.dbId)
            return failure(QStringLiteral("db_Copy: neither database is the session's"));
        // Asks for proof on the database that isn't the session's: with the session on 3 and a
        // copy from 3 to 5, the password must be that of 5's administrator. The tests above make
        // sure that exactly one of the two is the other.
        if (!PasswordProof(m_state).provesAdministratorOf(dbFrom == m_state.dbId ? dbTo : dbFrom, otherAdminPass,
                                                          QStringLiteral("db_Copy")))
            return m_state.lastError;
        for (const int dbid : {dbFrom, dbTo}) {
            if (m_state.maintenance.isHeldByOther(dbid, m_state.sessionId))
                return failure(QStringLiteral("db_Copy: database %1 is under maintenance").arg(dbid));
        }
        fb::Attachment source = attachAs(m_state.dbAccount, sourcePath);
        fb::Attachment target = attachAs(m_state.dbAccount, targetPath);
        TableCopier copier(source, target);
        // Every name is checked before anything is copied.
        QStringList relations;
        // Empty parts are skipped, so "a,,b" gives two names. The copier's stored name is kept for
        // the later steps, not the client's spelling.
        for (const QString &table : tables.split(u',', Qt::SkipEmptyParts)) {
            relations.append(copier.storedName(table));
            if (relations.last().isEmpty())
                return failure(QStringLiteral("db_Copy: refused table \"%1\": not a table of both databases").arg(table));
        }
        QString error;
        for (const QString &relation : std::as_const(relations)) {
            m_state.Trace(QStringLiteral("%"), QStringLiteral("   Processing table: ") + relation, 10);
            // Only a delData of exactly 1 asks for deletion; other numbers count as no.
            error = copier.copy(relation, copyKindOf(copyType), delData == 1, onDate);
            if (!error.isEmpty())
                return failure(error);
        }
        // Reached only when every table was copied, so a failure halfway returns without
        // committing. The target's id counters are dropped whether or not the commit succeeds,
        // since copied rows may have used ids beyond them.
        error = copier.commit();
        m_state.forgetIdCountersOf(dbTo, QStringLiteral("db_Copy"));
        return error.isEmpty() ? QString() : failure(error);
    } catch (const std::exception &e) {
        return failure(QStringLiteral("DBCopy Tables: %1; err: %2").arg(tables, exceptionText(e)));
    }
}

// Goes from the request's form to the user's right, then to decoding and writing, so a request
// that isn't allowed costs no decoding and no database lock.
void AdminCalls::usr_WriteBlob(const QString &data, const QString &table, const QString &field, int id,
                               const QString &keyField, const QString &columns, const QString &values)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("usr_WriteBlob"), 10);
    m_state.ClearLastError();
    const BlobTarget *target = blobTargetOf(table, field);
    BlobStatement statement = target ? blobStatementOf(*target, id, keyField, columns, values) : BlobStatement();
    // An unknown target and a form the target doesn't allow end here alike. Past this point target
    // is not null, because a statement is built only from a found one.
    if (statement.sql.isEmpty()) {
        m_state.LogError(
            QStringLiteral("usrWriteBlob: refused: %1.%2 (key %3; columns %4)").arg(table, field, keyField, columns), true);
        throw RemoteError(ErrorCategory::AccessDenied, m_state.lastError);
    }
    try {
        ProviderRunner(m_state).checkRight(target->right);
    } catch (const RemoteError &e) {
        // Logged with the target's names, then thrown on unchanged, so the client gets the error
        // that the right check raised.
        m_state.LogError(QStringLiteral("usrWriteBlob: %1.%2: %3").arg(target->table, target->field, e.message()),
                         true);
        throw;
    }
    const QByteArray blob = decodeBlob(data);
    TParam &blobParam = statement.values.createParam(TFieldType::Blob, QStringLiteral("data"));
    // Empty data leaves the parameter without a value instead of binding an empty blob; the
    // statement still runs.
    if (!blob.isEmpty())
        blobParam.setValue(blob);
    writeBlob(statement.sql, statement.values);
}

// Turns the decoder's exception into a bad-arguments answer, so that a client's mistake isn't
// reported as a server error.
QByteArray AdminCalls::decodeBlob(const QString &data)
{
    try {
        return HexToStream(data);
    } catch (const std::invalid_argument &e) {
        m_state.LogError(QStringLiteral("usrWriteBlob: ") + QString::fromStdString(e.what()), true);
        throw RemoteError(ErrorCategory::BadArguments, m_state.lastError);
    }
}

void AdminCalls::writeBlob(const QString &sql, const TParams &values)
{
    // The guard is held to the end of the method, so the lock covers the start of the transaction,
    // the statement and the commit or rollback.
    const DbLockGuard lock = m_state.lockDB();
    if (!lock.isHeld())
        throw RemoteError(ErrorCategory::Server, m_state.lastError);
    m_state.Trace(QStringLiteral("-"), QStringLiteral("usrWriteBlob SQL: \"%1\"").arg(sql), 6);
    try {
        m_state.InternalTrStart(QStringLiteral("usr_WriteBlob"));
        fb::Statement(m_state.connection->transaction(), sql).execute(values);
        m_state.InternalTrCommit();
    } catch (const std::exception &e) {
        // The error is logged before the rollback and answered after it, so the transaction is
        // ended by the time the client hears of the failure.
        m_state.LogError(QStringLiteral("usrWriteBlob SQL: \"%1\"; err: %2").arg(sql, exceptionText(e)), true);
        m_state.InternalTrRollback();
        answerFailure(e);
    }
}
