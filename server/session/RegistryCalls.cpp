/*
 * Answers the administrators' remote calls that list, create, register, change and drop databases
 * in the server's registry. A call first checks its arguments and the caller's standing, then
 * takes the registry's mtxDB, and only under that lock reads or changes the registry. Refusals and
 * exceptions are logged on the session and turned into the call's own result code, so the catch
 * blocks here let no standard exception of a registry change reach the client. Creating a file and
 * registering it share one lock, and so do the checks of a path and the change that relies on
 * them.
 */
#include "server/session/RegistryCalls.h"

#include "common/ServerMethods.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/PasswordHash.h"
#include "server/ServerFolders.h"
#include "server/SrvErrorText.h"
#include "server/SrvLog.h"
#include "server/TxMaintenance.h"
#include "server/session/PasswordProof.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using rpc::ArgKind;

namespace {

const QString DataSourceName = QStringLiteral("Data Source");

// Answers of DropDB and NewDB.
enum DropDBCode { Dropped = 0, DropRefused = -1, NoSuchDatabase = -2, FileNotDeleted = -3 };
// CopyFailed stands for more than the copy: CreateDBFile() also answers it for a bad file name, a
// refused password or a busy registry.
enum NewDBCode { CopyFailed = 0, Created = 1, FileExists = 2 };

// No registered database has it: a database about to be registered.
constexpr int UnregisteredId = 0;

// As long as the registry keeps a database's name.
constexpr qsizetype MaxDatabaseNameLength = 128;

// Case and surrounding spaces do not matter, so " PASSWORD " counts as well and its value is
// dropped.
bool isPasswordName(const QString &name)
{
    return name.trimmed().compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0;
}

// The "name=value" parts of a parameter text. A value keeps its text up to a
// further "=". The server connects with its own account, so a password sent
// along is not kept.
QList<std::pair<QString, QString>> storedParameters(const QString &text)
{
    // "Data Source=a.fdb;Password=abc" gives the pairs ("Data Source", "a.fdb") and ("Password",
    // ""). The password's name stays in the list with an empty value. A part without "=" also gets
    // an empty value, since value(1) is then past the end.
    QList<std::pair<QString, QString>> pairs;
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.split(u'=', Qt::SkipEmptyParts);
        const QString name = words.value(0);
        pairs.append({name, isPasswordName(name) ? QString() : words.value(1)});
    }
    return pairs;
}

// For log texts, where the raw parameter text is quoted: "Password=abc;x=1" becomes
// "Password=***;x=1". The match ends at the next ";", so the parameters after it stay readable.
QString withoutPasswords(const QString &text)
{
    static const QRegularExpression password(QStringLiteral("(password\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    return QString(text).replace(password, QStringLiteral("\\1***"));
}

// Scheduled backups go where the server keeps its backups: empty names that
// folder, any other folder must be in it.
bool isAllowedBackupDir(const QString &dir)
{
    if (dir.trimmed().isEmpty())
        return true;
    const QString backup = serverFolders().backup;
    // Made before the comparison, so that the folder exists when isInsideFolder() looks at the two
    // paths.
    QDir().mkpath(backup);
    return isInsideFolder(dir.trimmed(), backup);
}

// A date-time argument as the schedules keep it; a missing one is day zero.
std::optional<double> oleDateOf(const QVariant &value)
{
    // Only date, time and number types are taken. Text and other types fall through to the empty
    // result, which the callers answer with -1 instead of storing a wrong time.
    switch (value.typeId()) {
    case QMetaType::QDateTime: return toOleDate(value.toDateTime());
    case QMetaType::QDate: return toOleDate(value.toDate().startOfDay());
    // A time alone is set on day zero, so only the fraction of a day remains: 18:00 becomes 0.75.
    case QMetaType::QTime: return toOleDate(QDateTime(fromOleDate(0).date(), value.toTime()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toDouble();
    }
    if (!value.isValid() || value.isNull())
        return 0.0;
    return std::nullopt;
}

} // namespace

// The argument kinds stand in the order in which the lambda reads them by index, so a changed
// signature needs both changed together. The lambdas keep this object's address, so it must live
// as long as `methods` may call them.
void RegistryCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::GetDBParams, Access::Admin, {ArgKind::Int},
                [this](rpc::Call &c) { c.result = GetDBParams(c.intArg(0)); });
    methods.add(M::AddDB, Access::Admin, {ArgKind::Int, ArgKind::Text, ArgKind::Int, ArgKind::Int},
                [this](rpc::Call &c) { c.result = AddDB(c.intArg(0), c.textArg(1), c.intArg(2), c.intArg(3)); });
    methods.add(M::AddDBParams, Access::Admin, {ArgKind::Int, ArgKind::Text, ArgKind::Int},
                [this](rpc::Call &c) { c.result = AddDBParams(c.intArg(0), c.textArg(1), c.intArg(2)); });
    methods.add(M::DropDB, Access::Admin, {ArgKind::Int, ArgKind::Int, ArgKind::Text},
                [this](rpc::Call &c) { c.result = DropDB(c.intArg(0), c.intArg(1), c.textArg(2)); });
    methods.add(M::NewDB, Access::Admin, {ArgKind::Text, ArgKind::Text},
                [this](rpc::Call &c) { c.result = CreateDBFile(c.textArg(0), c.textArg(1)); });
    methods.add(M::GetDBFileName, Access::Admin, {}, [this](rpc::Call &c) { c.result = GetDBFileName(); });
    methods.add(M::db_Create, Access::Admin, {ArgKind::Text, ArgKind::Text, ArgKind::Int, ArgKind::Text},
                [this](rpc::Call &c) { c.result = db_Create(c.textArg(0), c.textArg(1), c.intArg(2), c.textArg(3)); });
    methods.add(M::db_Register, Access::Admin, {ArgKind::Text, ArgKind::Text, ArgKind::Int},
                [this](rpc::Call &c) { c.result = db_Register(c.textArg(0), c.textArg(1), c.intArg(2)); });
    methods.add(M::db_TestConnect, Access::Admin, {ArgKind::Text},
                [this](rpc::Call &c) { c.result = db_TestConnect(c.textArg(0)); });
    methods.add(M::db_Update, Access::Admin, {ArgKind::Int, ArgKind::Text, ArgKind::Int, ArgKind::Text},
                [this](rpc::Call &c) { c.result = db_Update(c.intArg(0), c.textArg(1), c.intArg(2), c.textArg(3)); });
    // The time is declared as Any because it may come as a date, a time, a number or nothing;
    // oleDateOf() sorts that out later.
    methods.add(M::db_SaveBackupInfo, Access::Admin,
                {ArgKind::Int, ArgKind::Text, ArgKind::Int, ArgKind::Text, ArgKind::Any}, [this](rpc::Call &c) {
                    c.result = db_SaveBackupInfo(c.intArg(0), c.textArg(1), c.intArg(2), c.textArg(3), c.arg(4));
                });
    methods.add(
        M::db_SaveUpdateStatInfo, Access::Admin, {ArgKind::Int, ArgKind::Int, ArgKind::Text, ArgKind::Any},
        [this](rpc::Call &c) { c.result = db_SaveUpdateStatInfo(c.intArg(0), c.intArg(1), c.textArg(2), c.arg(3)); });
}

DatabaseRegistry &RegistryCalls::registry()
{
    return m_state.srvDB.registry();
}

// Decides by the path alone and does not ask whether a local file exists: a missing file in the
// userdb folder passes, a folder there does not. Callers that need the file must look for it
// themselves, as db_Register() does. A refusal is logged under the name of the calling method.
bool RegistryCalls::isAllowedDatabasePath(const QString &path, const QString &method)
{
    if (isRemoteDatabase(path) || (isInsideFolder(path, serverFolders().userDb) && !QFileInfo(path).isDir()))
        return true;
    m_state.LogError(
        QStringLiteral("%1: \"%2\" is neither a file in the server's userdb folder nor a database on a Firebird server")
            .arg(method, path),
        true);
    return false;
}

// An empty text is the answer both when the database is not the session's and when the registry is
// busy; the logged error tells them apart.
QString RegistryCalls::GetDBParams(int id)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("GetDBParams"), 10);
    m_state.ClearLastError();
    // Another database's connection is its administrator's business.
    if (!PasswordProof(m_state).isSessionDatabase(id, QStringLiteral("GetDBParams")))
        return QString();
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), QStringLiteral("GetDBParams: mtxDB - ")))
        return QString();
    return registry().dbParamsText(id);
}

int RegistryCalls::AddDB(int id, const QString &name, int def, int isNew)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AddDB"), 10);
    m_state.ClearLastError();
    // Only a new entry may carry an id other than the session's database. The test comes before
    // the lock, so a refused call does not wait for the registry.
    if (isNew != 1 && !PasswordProof(m_state).isSessionDatabase(id, QStringLiteral("addDB")))
        return -1;
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), QStringLiteral("addDB: mtxDB - ")))
        return -1;
    try {
        const int dbid = registry().AddDB(id, name, def, isNew == 1);
        // The registry answers -1 for an id it does not have. That is logged here, because no
        // exception reports it.
        if (dbid == -1)
            m_state.LogError(QStringLiteral("addDB Name: %1: no database %2").arg(name).arg(id), false);
        return dbid;
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("addDB Name: %1: %2").arg(name, exceptionText(e)), true);
        return -1;
    }
}

// Checks a new data source in two steps: whether the path is allowed at all, which needs no
// registry, and then, under the lock, whether this database may have it. Nothing is stored unless
// each data source in the text passes both, so a refused text leaves the entry as it was.
int RegistryCalls::AddDBParams(int id, const QString &dbParams, int isNew)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("AddDBParams"), 10);
    m_state.ClearLastError();
    const QList<std::pair<QString, QString>> params = storedParameters(dbParams);
    for (const auto &[name, value] : params) {
        if (name == DataSourceName && !isAllowedDatabasePath(value, QStringLiteral("AddDBParams")))
            return -1;
    }
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), QStringLiteral("AddDBParams: mtxDB - ")))
        return -1;
    // This has to be asked under the same lock as the change below; otherwise another call could
    // register the file in between.
    for (const auto &[name, value] : params) {
        if (name == DataSourceName && !mayPointAt(id, value, QStringLiteral("AddDBParams")))
            return -1;
    }
    try {
        registry().AddDBParams(id, params, isNew == 1);
        return 0;
    } catch (const std::exception &e) {
        m_state.LogError(
            QStringLiteral("AddDBParams; Params: %1; err: %2").arg(withoutPasswords(dbParams), exceptionText(e)), true);
        return -1;
    }
}

// Runs from the weakest step to the final one: proof, lock, existence, maintenance, file, registry
// entry. The entry goes last, so when the file cannot be deleted the database stays registered and
// the call can be repeated.
int RegistryCalls::DropDB(int id, int delFile, const QString &adminPass)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("DropDB"), 10);
    m_state.ClearLastError();
    // dropNeedsProof() takes mtxDB for itself and releases it on return, so this stands before the
    // lock below.
    if (dropNeedsProof(id) && !PasswordProof(m_state).provesAdministratorOf(id, adminPass, QStringLiteral("DropDB")))
        return DropRefused;
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), QStringLiteral("DropDB: mtxDB - ")))
        return DropRefused;
    if (!registry().hasDatabase(id)) {
        m_state.LogError(QStringLiteral("DropDB: no database %1").arg(id), false);
        return NoSuchDatabase;
    }
    // Nobody may work on a database while it goes, this session neither.
    const MaintenanceScope maintenance(m_state.maintenance, id, m_state.sessionId,
                                       m_state.srvDB.sessions().sessionsOn(id, 0));
    if (!maintenance.held()) {
        m_state.LogError(QStringLiteral("DropDB: database %1 is in use").arg(id), true);
        return DropRefused;
    }
    const std::optional<QString> path = registry().dataSource(id);
    // With any other delFile, or without a data source, only the registry entry goes and the file
    // stays where it is.
    if (delFile == 1 && path) {
        const int deleted = deleteDatabaseFile(id, *path);
        if (deleted != Dropped)
            return deleted;
    }
    try {
        registry().DropDB(id);
        return Dropped;
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("DropDB: ") + exceptionText(e), true);
        return DropRefused;
    }
}

// An entry whose local file is gone, or which has no data source, can be dropped without the
// password, since there is no database left to prove it against.
bool RegistryCalls::dropNeedsProof(int id)
{
    TxMutexLocker lock(registry().mtxDB);
    // Without the lock the entry cannot be read, so the stricter answer is given.
    if (!lock.acquired())
        return true;
    const std::optional<QString> path = registry().dataSource(id);
    return path && (isRemoteDatabase(*path) || QFileInfo(*path).isFile());
}

// Needs mtxDB held, as it asks the registry who else uses the file. Dropped means that nothing
// stands in the way of removing the entry, not that a file was deleted: a remote database or a
// missing file gives it too.
int RegistryCalls::deleteDatabaseFile(int id, const QString &path)
{
    QFile file(path);
    if (isRemoteDatabase(path) || !file.exists())
        return Dropped;
    // The order matters, because the last condition is the deletion itself: it runs only when the
    // file is in the userdb folder and no second entry uses it. The count includes the database
    // being dropped, so 1 is allowed and 2 is refused.
    QString refusal;
    if (!isInsideFolder(path, serverFolders().userDb))
        refusal = QStringLiteral("the server deletes files only in its userdb folder");
    else if (registry().databasesOn(path).size() > 1)
        refusal = QStringLiteral("other databases are registered on it");
    else if (!file.remove())
        refusal = file.errorString();
    if (refusal.isEmpty())
        return Dropped;
    m_state.LogError(QStringLiteral("DropDB: the file of database %1 stays: %2").arg(id).arg(refusal), true);
    return FileNotDeleted;
}

int RegistryCalls::CreateDBFile(const QString &fileName, const QString &adminPass)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("CreateDBFile"), 10);
    m_state.ClearLastError();
    // The empty function means that the file is made but not registered.
    switch (makeNewDatabase(QStringLiteral("CreateDBFile(\"%1\")").arg(fileName), fileName, adminPass, [] {})) {
    case NewDatabase::Made: return Created;
    case NewDatabase::FileExists: return FileExists;
    case NewDatabase::Failed: break;
    }
    return CopyFailed;
}

// Makes the file and registers it as one step: the registration runs inside makeNewDatabase(),
// under its lock. If it throws, the new file is removed again and the call fails.
int RegistryCalls::db_Create(const QString &name, const QString &fileName, int def, const QString &adminPass)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_Create"), 10);
    m_state.ClearLastError();
    const QString call = QStringLiteral("db_Create(\"%1\", \"%2\")").arg(name, fileName);
    if (!isAcceptedDatabaseName(name, call))
        return ServerMethods::ndFailed;
    // Set by the function below, and so a real id only once makeNewDatabase() answers Made.
    int dbid = ServerMethods::ndFailed;
    const QString path = QDir(serverFolders().userDb).filePath(fileName);
    switch (makeNewDatabase(call, fileName, adminPass,
                            [&] { dbid = registry().registerDatabase(name.trimmed(), path, def == 1); })) {
    case NewDatabase::Made:
        WriteSrvLog(QStringLiteral("* (%1) db_Create: database %2 made in %3").arg(m_state.sessionId).arg(dbid).arg(path),
                    0);
        return dbid;
    case NewDatabase::FileExists: return ServerMethods::ndFileExists;
    case NewDatabase::Failed: break;
    }
    return ServerMethods::ndFailed;
}

// Calls `then` with mtxDB held, after the file is complete. Whatever `then` throws counts as a
// failure of the whole, so work that must stand or fall with the file belongs in it. It must not
// wait for mtxDB on another thread.
RegistryCalls::NewDatabase RegistryCalls::makeNewDatabase(const QString &call, const QString &fileName,
                                                          const QString &adminPass, const std::function<void()> &then)
{
    // A bare name cannot lead out of the userdb folder, so the joined path needs no further check.
    if (!isBareDatabaseName(fileName)) {
        m_state.LogError(call + QStringLiteral(": name a file of letters, digits, \"_\" and \"-\" ending in .gdb or .fdb"),
                         true);
        return NewDatabase::Failed;
    }
    // A new database never opens to its administrator without a password.
    if (const QString refusal = passwordRefusal(adminPass); !refusal.isEmpty()) {
        m_state.LogError(call + QStringLiteral(": ") + refusal, true);
        return NewDatabase::Failed;
    }
    const QString path = QDir(serverFolders().userDb).filePath(fileName);
    // The slow hash is made before the registry is held.
    const QString adminHash = hashPassword(adminPass);
    // One new file at a time, so that two calls cannot both make it.
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), call + QStringLiteral(": mtxDB - ")))
        return NewDatabase::Failed;
    const QFileInfo existing(path);
    // exists() follows a link and is false when its target is missing, so a dangling link has to
    // be asked for separately. Both tests also keep the removal in the catch block below from
    // reaching a file that was there before.
    if (existing.exists() || existing.isSymLink()) {
        m_state.LogError(call + QStringLiteral(": the file exists"), false);
        return NewDatabase::FileExists;
    }
    try {
        makeDatabaseFile(path, adminHash);
        then();
        return NewDatabase::Made;
    } catch (const std::exception &e) {
        // Nothing of a database that was not made stays behind.
        QFile::remove(path);
        m_state.LogError(call + QStringLiteral(": ") + exceptionText(e), true);
        return NewDatabase::Failed;
    }
}

// Copies the template and gives its administrator, the user with id 0, the hashed password. Throws
// at the first step that fails and leaves the cleaning up to makeNewDatabase(), which runs after
// the attachment made here is gone.
void RegistryCalls::makeDatabaseFile(const QString &path, const QString &adminHash)
{
    QFile templateFile(serverFolders().templateDatabase());
    if (!templateFile.copy(path))
        throw std::runtime_error((QStringLiteral("Emptydb copy error; ") + templateFile.errorString()).toStdString());
    // The copy takes over the template's permissions; a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fb::Attachment database = attachAs(m_state.dbAccount, path);
    fb::Transaction transaction(database);
    fb::Statement update(transaction, QStringLiteral("update users set pass = :pass where userid = 0"));
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("pass")).setValue(adminHash);
    update.execute(values);
    // An update that matches no row is no error in SQL, so the count is checked before the commit;
    // otherwise the database would keep the template's password.
    if (update.affectedRows() != 1)
        throw std::runtime_error("the template has no administrator");
    transaction.commit();
}

// Registers a database that exists already. The checks that touch the disk or a Firebird server
// run before the registry is locked, so a slow connection does not hold up other calls;
// registerDatabase() then takes the lock.
int RegistryCalls::db_Register(const QString &name, const QString &path, int def)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_Register"), 10);
    m_state.ClearLastError();
    const QString call = QStringLiteral("db_Register(\"%1\", \"%2\")").arg(name, path);
    if (!isAcceptedDatabaseName(name, call))
        return ServerMethods::ndFailed;
    // A bare file name is one in the userdb folder.
    const QString database = isBareDatabaseName(path) ? QDir(serverFolders().userDb).filePath(path) : path;
    if (!isAllowedDatabasePath(database, QStringLiteral("db_Register")))
        return ServerMethods::ndFailed;
    // Only a local path can be looked up here; whether a remote database exists shows when it is
    // opened below.
    if (!isRemoteDatabase(database) && !QFileInfo::exists(database)) {
        m_state.LogError(call + QStringLiteral(": there is no such file"), false);
        return ServerMethods::ndNoSuchFile;
    }
    try {
        // Opened only to see that it can be: the attachment is not kept, and a failure throws.
        attachAs(m_state.dbAccount, database);
    } catch (const std::exception &e) {
        m_state.LogError(call + QStringLiteral(": the database does not open: ") + exceptionText(e), true);
        return ServerMethods::ndFailed;
    }
    return registerDatabase(call, name, database, def);
}

int RegistryCalls::registerDatabase(const QString &call, const QString &name, const QString &path, int def)
{
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), call + QStringLiteral(": mtxDB - ")))
        return ServerMethods::ndFailed;
    // Under UnregisteredId no entry is left out of the search, so a file that already belongs to a
    // database is refused.
    if (!mayPointAt(UnregisteredId, path, call))
        return ServerMethods::ndFailed;
    try {
        return registry().registerDatabase(name.trimmed(), path, def == 1);
    } catch (const std::exception &e) {
        m_state.LogError(call + QStringLiteral(": ") + exceptionText(e), true);
        return ServerMethods::ndFailed;
    }
}

// Call with mtxDB held, and keep it until the change is made. For example, a session on database 5
// may not move database 3 to another file, and may not move its own to a file that database 7 has.
bool RegistryCalls::mayPointAt(int id, const QString &path, const QString &call)
{
    const std::optional<QString> current = registry().dataSource(id);
    // Naming the present file again changes nothing, so it passes for other databases than the
    // session's too.
    if (current && *current == path)
        return true;
    QList<int> others = registry().databasesOn(path);
    // The database's own entry is no conflict.
    others.removeAll(id);
    QString refusal;
    if (current && id != m_state.dbId)
        refusal = QStringLiteral("database %1 is not the session's: it keeps its file").arg(id);
    else if (!others.isEmpty())
        refusal = QStringLiteral("the file is database %1's").arg(others.first());
    if (refusal.isEmpty())
        return true;
    m_state.LogError(call + QStringLiteral(": ") + refusal, true);
    return false;
}

// The length counts without surrounding spaces: 128 characters with a space on each side pass. The
// callers trim the name again when they register it.
bool RegistryCalls::isAcceptedDatabaseName(const QString &name, const QString &call)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && trimmed.size() <= MaxDatabaseNameLength)
        return true;
    m_state.LogError(call + QStringLiteral(": a database needs a name of 1 to %1 characters").arg(MaxDatabaseNameLength),
                     true);
    return false;
}

// Only a proposal: makeNewDatabase() checks again, under the lock, whether the file exists.
QString RegistryCalls::GetDBFileName()
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("GetDBFileName"), 10);
    m_state.ClearLastError();
    return proposedDatabaseFile(serverFolders().userDb);
}

// Answers 0 when the path opens with the server's account and -1 otherwise. Nothing is registered,
// so mtxDB is not taken.
int RegistryCalls::db_TestConnect(const QString &path)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_TestConnect"), 10);
    m_state.ClearLastError();
    if (!isAllowedDatabasePath(path, QStringLiteral("db_TestConnect")))
        return -1;
    if (!InitConnection(path, true, m_state.dbAccount)) {
        m_state.LogError(QStringLiteral("db_TestConnect: \"%1\" does not open").arg(path), false);
        return -1;
    }
    return 0;
}

// Changes name, default and file of the session's own database. The path is checked only when one
// is given, because an empty one stands for the file already registered.
int RegistryCalls::db_Update(int id, const QString &name, int def, const QString &path)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_Update"), 10);
    m_state.ClearLastError();
    if (!path.isEmpty() && !isAllowedDatabasePath(path, QStringLiteral("db_Update")))
        return -1;
    if (!PasswordProof(m_state).isSessionDatabase(id, QStringLiteral("db_Update")))
        return -1;
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), QStringLiteral("db_Update: mtxDB - ")))
        return -1;
    // An empty path keeps the file: only the name and the default change.
    const QString newPath = path.isEmpty() ? registry().dataSource(id).value_or(QString()) : path;
    // When the path was empty this compares the registered file with itself and passes.
    if (!mayPointAt(id, newPath, QStringLiteral("db_Update")))
        return -1;
    try {
        // False means that no entry was changed; it falls through to the same -1 as an exception,
        // with a log text of its own.
        if (registry().db_Update(id, name, def, newPath))
            return 0;
        m_state.LogError(QStringLiteral("db_Update: no database %1 with a data source").arg(id), false);
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("db_Update: Name: %1; Path:%2; err: %3").arg(name, path, exceptionText(e)), true);
    }
    return -1;
}

// Checks the time and the folder first and leaves the rest to saveSchedule(), so a bad argument is
// reported before the registry is locked.
int RegistryCalls::db_SaveBackupInfo(int dbid, const QString &backupDir, int intervalValue, const QString &intervalType,
                                     const QVariant &backupTime)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_SaveBackupInfo"), 10);
    m_state.ClearLastError();
    const std::optional<double> time = oleDateOf(backupTime);
    if (!time) {
        m_state.LogError(QStringLiteral("db_savebackupinfo: BackupTime is no date-time"), false);
        return -1;
    }
    if (!isAllowedBackupDir(backupDir)) {
        m_state.LogError(QStringLiteral("db_savebackupinfo: BackupDir \"%1\" is neither the server's backup folder "
                                        "nor a folder in it")
                             .arg(backupDir),
                         true);
        return -1;
    }
    return saveSchedule(QStringLiteral("db_savebackupinfo"), dbid, [&] {
        return registry().SaveBackupInfo(dbid, backupDir, *time, intervalValue, intervalType);
    });
}

// Works as db_SaveBackupInfo() does, without a folder to check.
int RegistryCalls::db_SaveUpdateStatInfo(int dbid, int intervalValue, const QString &intervalType, const QVariant &updTime)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_SaveUpdateStatInfo"), 10);
    m_state.ClearLastError();
    const std::optional<double> time = oleDateOf(updTime);
    if (!time) {
        m_state.LogError(QStringLiteral("db_saveupdatestatinfo: UpdTime is no date-time"), false);
        return -1;
    }
    return saveSchedule(QStringLiteral("db_saveupdatestatinfo"), dbid, [&] {
        return registry().SaveUpdateStatInfo(dbid, intervalType, *time, intervalValue);
    });
}

// The common end of both schedule calls. `save` runs with mtxDB held and tells by false that the
// database is not registered; that and an exception are both logged and answered with -1. The
// logged texts begin with `method`, so it should name the remote call.
int RegistryCalls::saveSchedule(const QString &method, int dbid, const std::function<bool()> &save)
{
    if (!PasswordProof(m_state).isSessionDatabase(dbid, method))
        return -1;
    TxMutexLocker lock(registry().mtxDB);
    if (m_state.reportBusy(waitResult(lock), method + QStringLiteral(": mtxDB - ")))
        return -1;
    try {
        if (save())
            return 0;
        m_state.LogError(QStringLiteral("%1: no database %2").arg(method).arg(dbid), false);
    } catch (const std::exception &e) {
        m_state.LogError(method + QStringLiteral(": ") + exceptionText(e), true);
    }
    return -1;
}
