/*
 * Holds the registered databases and their parameters in two tables joined by dbid, both read from
 * files at construction. A change to names, defaults or parameters is prepared on copies and
 * handed to m_files.save, so an error before that leaves the tables as they were; ID counters kept
 * for the paths concerned are forgotten afterwards. Schedules are stored apart, in
 * ScheduleRegistry, and laid over the fields of the databases table. Of the methods here, only
 * forgetIdCounters takes mtxDB itself; the others use the tables without taking it.
 */
#include "server/tables/DatabaseRegistry.h"

#include "server/ServerFolders.h"
#include "server/SrvLog.h"
#include "server/tables/IdCounterTable.h"
#include "server/tables/PacketRows.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The parameter whose value is the database's path. Rows are found by this exact spelling, so
// changing it would cut registered databases off from their stored paths.
const QString DataSourceName = QStringLiteral("Data Source");

FieldDefs databaseFields()
{
    return {
        {QStringLiteral("dbid"), TFieldType::Integer},
        {QStringLiteral("desc"), TFieldType::String, 128},
        {QStringLiteral("def"), TFieldType::Integer},
        {QStringLiteral("fbackupdir"), TFieldType::String, 128},
        {QStringLiteral("fintervalvalue"), TFieldType::Integer},
        {QStringLiteral("fintervaltype"), TFieldType::String, 1},
        {QStringLiteral("fbackuptime"), TFieldType::DateTime},
        {QStringLiteral("fupdintervalvalue"), TFieldType::Integer},
        {QStringLiteral("fupdintervaltype"), TFieldType::String, 1},
        {QStringLiteral("fupdtime"), TFieldType::DateTime},
    };
}

// One row per parameter, so a database has as many rows here as it has parameters.
FieldDefs dbParamFields()
{
    return {
        {QStringLiteral("dbid"), TFieldType::Integer},
        {QStringLiteral("parname"), TFieldType::String, 64},
        {QStringLiteral("parvalue"), TFieldType::String, 255},
    };
}

// The databases table keeps each schedule in fields of its own.
void applySchedule(const DataPacket &databases, DataRow &row, ScheduleRegistry::Kind kind,
                   const MaintenanceSchedule &schedule)
{
    // Any kind but Backup is filed as statistics, which has no directory field, so backupDir is
    // ignored there.
    if (kind == ScheduleRegistry::Backup) {
        setCell(databases, row, u"fbackupdir", schedule.backupDir);
        setCell(databases, row, u"fintervalvalue", schedule.intervalValue);
        setCell(databases, row, u"fintervaltype", schedule.intervalType);
        setCell(databases, row, u"fbackuptime", fromOleDate(schedule.time));
    } else {
        setCell(databases, row, u"fupdintervalvalue", schedule.intervalValue);
        setCell(databases, row, u"fupdintervaltype", schedule.intervalType);
        setCell(databases, row, u"fupdtime", fromOleDate(schedule.time));
    }
}

} // namespace

// The order matters: LoadBackupInfo writes into the rows that readDatabases has just delivered. An
// exception from either file leaves no registry at all.
DatabaseRegistry::DatabaseRegistry(const SystemFiles &files, IdCounterTable &idCounters)
    : m_files(files)
    , m_idCounters(idCounters)
{
    m_databases = readDatabases();
    LoadBackupInfo();
    m_dbParams = files.readRegistry(files.names().dbParamsFile, dbParamFields());
}

// A file held for a moment by something else gets a second chance.
DataPacket DatabaseRegistry::readDatabases() const
{
    const QString file = m_files.names().databasesFile;
    try {
        return m_files.readRegistry(file, databaseFields());
    } catch (const std::runtime_error &) {
        try {
            return m_files.readRegistry(file, databaseFields());
        } catch (const std::runtime_error &e) {
            WriteSrvError(QStringLiteral("fatal problem w DBOpen on ") + file);
            throw;
        }
    }
}

// The index holds only until rows are added or removed; -1 means that the id is not registered.
qsizetype DatabaseRegistry::databaseRow(int dbid) const
{
    for (qsizetype i = 0; i < m_databases.rows.size(); ++i) {
        if (cell(m_databases, m_databases.rows[i], u"dbid").toInt() == dbid)
            return i;
    }
    return -1;
}

qsizetype DatabaseRegistry::paramRow(int dbid, const QString &name) const
{
    for (qsizetype i = 0; i < m_dbParams.rows.size(); ++i) {
        const DataRow &row = m_dbParams.rows[i];
        if (cell(m_dbParams, row, u"dbid").toInt() == dbid && cell(m_dbParams, row, u"parname").toString() == name)
            return i;
    }
    return -1;
}

// A dbid of -1 asks for the default database. With rows 1 (def 0) and 2 (def 1), -1 finds 2 and 1
// finds 1, while 7 returns the untouched reference. The test after the loop relies on a new
// DatabaseRef carrying dbid -1.
DatabaseRef DatabaseRegistry::GetConnString(int dbid) const
{
    DatabaseRef ref;
    for (const DataRow &row : m_databases.rows) {
        const int id = cell(m_databases, row, u"dbid").toInt();
        if ((dbid == -1 && cell(m_databases, row, u"def").toInt() == 1) || (dbid != -1 && id == dbid)) {
            ref.dbid = id;
            break;
        }
    }
    if (ref.dbid == -1) {
        if (dbid == -1)
            WriteSrvError(QStringLiteral("GetConnString: no default DB"));
        return ref;
    }
    // A registered database without a data source still returns its dbid, with an empty path.
    ref.path = dataSource(ref.dbid).value_or(QString());
    ref.connStr = dbParamsText(ref.dbid).remove(u'\n').remove(u'\r');
    WriteSrvLog(QStringLiteral("+ GetConnString: ID=%1; Path = \"%2\"").arg(ref.dbid).arg(ref.path), 10);
    return ref;
}

// Both files are written together, so that no database is ever registered
// without its data source.
int DatabaseRegistry::registerDatabase(const QString &desc, const QString &path, bool isDefault)
{
    DataPacket databases = m_databases;
    const int dbid = appendDatabase(databases);
    // appendDatabase has already added the row, so the last index is the new one.
    setDatabaseRow(databases, databases.rows.size() - 1, dbid, desc, isDefault ? 1 : 0);
    DataPacket params = m_dbParams;
    setParam(params, -1, dbid, DataSourceName, path);
    m_files.save({{&m_databases, m_files.names().databasesFile, databases},
                  {&m_dbParams, m_files.names().dbParamsFile, params}});
    // Several ids may share one file, as databasesOn shows, so counters may already exist for this
    // path.
    m_idCounters.forgetDatabase(path);
    return dbid;
}

// The new id is the highest one plus 1: ids 1, 2 and 5 give 6, and an empty table gives 1. Gaps
// are not filled, but the id of a dropped last database is given out again.
int DatabaseRegistry::appendDatabase(DataPacket &databases)
{
    int dbid = 0;
    for (const DataRow &row : databases.rows)
        dbid = std::max(dbid, cell(databases, row, u"dbid").toInt());
    appendRow(databases);
    return dbid + 1;
}

void DatabaseRegistry::setDatabaseRow(DataPacket &databases, qsizetype index, int dbid, const QString &name, int def)
{
    const qsizetype defCol = databases.fieldIndex(u"def");
    // The other defaults are cleared before this row gets its own value, which keeps a single
    // default. With def 0 no other row is promoted.
    if (def == 1) {
        for (DataRow &row : databases.rows)
            row[defCol] = 0;
    }
    DataRow &row = databases.rows[index];
    setCell(databases, row, u"dbid", dbid);
    setCell(databases, row, u"desc", name);
    row[defCol] = def;
}

// A negative index, such as paramRow's answer for a missing parameter, appends a new row; any
// other index overwrites that row.
void DatabaseRegistry::setParam(DataPacket &params, qsizetype index, int dbid, const QString &name, const QString &value)
{
    if (index < 0) {
        appendRow(params);
        index = params.rows.size() - 1;
    }
    DataRow &row = params.rows[index];
    setCell(params, row, u"dbid", dbid);
    setCell(params, row, u"parname", name);
    setCell(params, row, u"parvalue", value);
}

// Joins the rows in table order, for example "Data Source=a.fdb;", and gives an empty text for a
// database without parameters.
QString DatabaseRegistry::dbParamsText(int dbid) const
{
    QString text;
    for (const DataRow &row : m_dbParams.rows) {
        if (cell(m_dbParams, row, u"dbid").toInt() == dbid)
            text += cell(m_dbParams, row, u"parname").toString() + u'=' + cell(m_dbParams, row, u"parvalue").toString()
                    + u';';
    }
    return text;
}

int DatabaseRegistry::AddDB(int id, const QString &name, int def, bool isNew)
{
    DataPacket changed = m_databases;
    // For a new database this is the index its row will have once appendDatabase has added it; the
    // given id is ignored then.
    const qsizetype index = isNew ? changed.rows.size() : databaseRow(id);
    if (index < 0)
        return -1;
    const int dbid = isNew ? appendDatabase(changed) : id;
    setDatabaseRow(changed, index, dbid, name, def);
    m_files.save({{&m_databases, m_files.names().databasesFile, changed}});
    // A new database gets its data source through AddDBParams, which forgets the counters of that
    // path itself.
    if (!isNew) {
        if (const std::optional<QString> path = dataSource(dbid))
            m_idCounters.forgetDatabase(*path);
    }
    return dbid;
}

void DatabaseRegistry::AddDBParams(int id, const QList<std::pair<QString, QString>> &params, bool isNew)
{
    // Row indexes come from m_dbParams but are used on this copy. They fit because the copy only
    // grows at its end.
    DataPacket changed = m_dbParams;
    for (const auto &[name, value] : params)
        setParam(changed, isNew ? -1 : paramRow(id, name), id, name, value);
    m_files.save({{&m_dbParams, m_files.names().dbParamsFile, changed}});
    for (const auto &[name, value] : params) {
        if (name == DataSourceName)
            m_idCounters.forgetDatabase(value);
    }
}

// No value means that there is no such row, which differs from a stored path that is empty.
std::optional<QString> DatabaseRegistry::dataSource(int dbid) const
{
    const qsizetype index = paramRow(dbid, DataSourceName);
    if (index < 0)
        return std::nullopt;
    return cell(m_dbParams, m_dbParams.rows[index], u"parvalue").toString().remove(u'\n').remove(u'\r');
}

QList<int> DatabaseRegistry::databasesOn(const QString &path) const
{
    const QString wanted = databaseKey(path);
    QList<int> found;
    for (const DataRow &row : m_dbParams.rows) {
        const int dbid = cell(m_dbParams, row, u"dbid").toInt();
        // Parameters left without a row in the databases table do not count. Both paths are
        // compared by databaseKey, not by their text, and an id is listed once even if it has two
        // data source rows.
        if (cell(m_dbParams, row, u"parname").toString() == DataSourceName && databaseRow(dbid) >= 0
            && databaseKey(dataSource(dbid).value_or(QString())) == wanted && !found.contains(dbid))
            found.append(dbid);
    }
    return found;
}

bool DatabaseRegistry::DropDB(int dbid)
{
    const qsizetype index = databaseRow(dbid);
    if (index < 0)
        return false;
    // Read now, because the save below takes the parameter rows away and the path would no longer
    // be found.
    const std::optional<QString> path = dataSource(dbid);
    DataPacket databases = m_databases;
    const qsizetype defCol = databases.fieldIndex(u"def");
    // Read before the row goes. Of three rows, dropping a default at index 1 promotes the former
    // third row; dropping one at index 2 gives min(2, 1) and promotes the row before it.
    const bool wasDefault = databases.rows[index].value(defCol).toInt() == 1;
    databases.rows.removeAt(index);
    // The row that takes the dropped one's place becomes the default.
    if (wasDefault && !databases.rows.isEmpty())
        databases.rows[std::min(index, databases.rows.size() - 1)][defCol] = 1;
    DataPacket params = m_dbParams;
    const qsizetype dbidCol = params.fieldIndex(u"dbid");
    // All of the database's parameters go, since appendDatabase may give the same id to another
    // database, which would inherit them.
    params.rows.removeIf([&](const DataRow &row) { return row.value(dbidCol).toInt() == dbid; });
    m_files.save(
        {{&m_databases, m_files.names().databasesFile, databases}, {&m_dbParams, m_files.names().dbParamsFile, params}});
    if (path)
        m_idCounters.forgetDatabase(*path);
    // The drop is already saved here, so the exception reports schedules that stayed behind, not a
    // database that is still registered.
    ScheduleRegistry schedules;
    if (!schedules.remove(dbid))
        throw std::runtime_error(
            QStringLiteral("the schedules of database %1 stay: %2").arg(dbid).arg(schedules.lastError()).toStdString());
    return true;
}

bool DatabaseRegistry::db_Update(int dbid, const QString &name, int def, const QString &path)
{
    // Both rows must exist before anything is touched; the data source row found here is also what
    // lets oldPath be taken without a check.
    const qsizetype index = databaseRow(dbid);
    const qsizetype source = paramRow(dbid, DataSourceName);
    if (index < 0 || source < 0)
        return false;
    const QString oldPath = *dataSource(dbid);
    DataPacket databases = m_databases;
    const qsizetype defCol = databases.fieldIndex(u"def");
    if (def == 1) {
        for (DataRow &row : databases.rows)
            row[defCol] = 0;
    }
    databases.rows[index][defCol] = def;
    setCell(databases, databases.rows[index], u"desc", name);
    DataPacket params = m_dbParams;
    setCell(params, params.rows[source], u"parvalue", path);
    m_files.save(
        {{&m_databases, m_files.names().databasesFile, databases}, {&m_dbParams, m_files.names().dbParamsFile, params}});
    // The database may have moved to another file, so the counters of the path it left and of the
    // one it now uses both go.
    m_idCounters.forgetDatabase(oldPath);
    m_idCounters.forgetDatabase(path);
    return true;
}

// Changes the table in memory only. A database without stored schedules keeps the field values its
// file had, and a schedule that cannot be read is logged without stopping the others.
void DatabaseRegistry::LoadBackupInfo()
{
    const ScheduleRegistry schedules;
    for (DataRow &row : m_databases.rows) {
        const int dbid = cell(m_databases, row, u"dbid").toInt();
        if (!schedules.exists(dbid))
            continue;
        QString error;
        if (const std::optional<MaintenanceSchedule> backup = schedules.read(ScheduleRegistry::Backup, dbid, error))
            applySchedule(m_databases, row, ScheduleRegistry::Backup, *backup);
        else
            WriteSrvError(QStringLiteral("TxSrvDB.LoadBackupInfo: ") + error);
        if (const std::optional<MaintenanceSchedule> statistics = schedules.read(ScheduleRegistry::Statistics, dbid, error))
            applySchedule(m_databases, row, ScheduleRegistry::Statistics, *statistics);
        else
            WriteSrvLog(QStringLiteral("= TxSrvDB.LoadBackupInfo: ") + error, 0);
    }
}

bool DatabaseRegistry::SaveBackupInfo(int dbid, const QString &backupDir, double backupTime, int intervalValue,
                                      const QString &intervalType)
{
    // The braces follow the member order of MaintenanceSchedule, which is not the order of this
    // method's parameters.
    return saveSchedule(ScheduleRegistry::Backup, dbid, {backupDir, intervalValue, intervalType, backupTime});
}

bool DatabaseRegistry::SaveUpdateStatInfo(int dbid, const QString &intervalType, double updTime, int intervalValue)
{
    return saveSchedule(ScheduleRegistry::Statistics, dbid, {QString(), intervalValue, intervalType, updTime});
}

bool DatabaseRegistry::saveSchedule(ScheduleRegistry::Kind kind, int dbid, const MaintenanceSchedule &schedule)
{
    const qsizetype index = databaseRow(dbid);
    if (index < 0)
        return false;
    ScheduleRegistry schedules;
    // The stored schedule is written first, so a failure leaves the table showing the old one. The
    // databases file is not written here; LoadBackupInfo brings the schedule back at the next
    // construction.
    if (!schedules.write(kind, dbid, schedule))
        throw std::runtime_error(QStringLiteral("cannot write the schedule of database %1: %2")
                                     .arg(dbid).arg(schedules.lastError()).toStdString());
    applySchedule(m_databases, m_databases.rows[index], kind, schedule);
    return true;
}

// False means that the mutex was not acquired or the counter table refused; a database without a
// data source has nothing to forget and answers true.
bool DatabaseRegistry::forgetIdCounters(int dbid)
{
    TxMutexLocker registry(mtxDB);
    if (!registry.acquired())
        return false;
    const std::optional<QString> path = dataSource(dbid);
    return !path || m_idCounters.forgetDatabase(*path);
}
