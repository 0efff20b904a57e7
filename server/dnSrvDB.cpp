/*
 * Holds the state that the server's sessions share: provider texts, registered databases with
 * their parameters, reservations, document and database locks, id counters and clients. Changes to
 * the provider, database and parameter tables are made on a copy and passed to saveTables, so
 * memory follows only after the files are written; schedules go to ScheduleRegistry instead.
 * Provider tables have a read-write lock, while reservations, document locks, clients and id
 * counters use mutexes whose failed wait comes back as a result code. Methods on the database and
 * parameter tables do not lock those tables, except forgetIdCounters, so their callers must
 * serialise them.
 */
#include "server/dnSrvDB.h"

#include "platform/data/DataError.h"
#include "platform/data/XmlPacket.h"
#include "platform/settings/SettingsStore.h"
#include "server/ScheduleRegistry.h"
#include "server/ServerFolders.h"
#include "server/SrvLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <limits>
#include <stdexcept>

namespace {

// How long lockDB and unlockDB wait for the list of locks itself, not for a database to become
// free.
constexpr int LockListWaitMs = 2000;
const QString ServerKey = QStringLiteral("Software\\Fenwald\\Server");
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

// AddReservation fills its row by position, so a change of this order must be made there too.
FieldDefs reservationFields()
{
    return {
        {QStringLiteral("id"), TFieldType::Integer},      {QStringLiteral("addr"), TFieldType::Integer},
        {QStringLiteral("posid"), TFieldType::Integer},   {QStringLiteral("matid"), TFieldType::Integer},
        {QStringLiteral("wid"), TFieldType::Integer},     {QStringLiteral("amount"), TFieldType::Float},
        {QStringLiteral("at_time"), TFieldType::DateTime}, {QStringLiteral("visible"), TFieldType::Integer},
    };
}

FieldDefs dbParamFields()
{
    return {
        {QStringLiteral("dbid"), TFieldType::Integer},
        {QStringLiteral("parname"), TFieldType::String, 64},
        {QStringLiteral("parvalue"), TFieldType::String, 255},
    };
}

DataPacket readPacketFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()).toStdString());
    // A parse error is rethrown with the file's path, and as the same exception type as a failed
    // open, so that callers handle one kind.
    try {
        return readXmlPacket(file.readAll());
    } catch (const EDatabaseError &e) {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, e.message()).toStdString());
    }
}

// A registry file that does not exist yet starts empty (first start of a server).
DataPacket readRegistryFile(const QString &path, const FieldDefs &fields)
{
    if (!QFile::exists(path))
        return DataPacket{fields, {}};
    // The server defines the structure; values are taken over by field name.
    const DataPacket stored = readPacketFile(path);
    // A field the file lacks stays an empty value, and a stored field the server does not define
    // is dropped. Columns may therefore stand in another order in the file, and new ones can be
    // added to the definition without converting old files.
    DataPacket packet{fields, {}};
    for (const DataRow &storedRow : stored.rows) {
        DataRow row(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const qsizetype from = stored.fieldIndex(fields[i].name);
            if (from >= 0)
                row[i] = coerceValue(storedRow.value(from), fields[i].type);
        }
        packet.rows.append(row);
    }
    return packet;
}

void writePacketFile(const QString &path, const DataPacket &packet)
{
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the previous file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeXmlPacket(packet)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

QVariant cell(const DataPacket &packet, const DataRow &row, QStringView field)
{
    return row.value(packet.fieldIndex(field));
}

// The field must exist in the packet, because the row is indexed directly.
void setCell(const DataPacket &packet, DataRow &row, QStringView field, const QVariant &value)
{
    row[packet.fieldIndex(field)] = value;
}

// The reference is good only until the packet's rows are next added to or removed.
DataRow &appendRow(DataPacket &packet)
{
    packet.rows.append(DataRow(packet.fields.size()));
    return packet.rows.last();
}

// A missing or non-numeric setting leaves `target` as it was, so the caller's initial value serves
// as the default.
void readSetting(const SettingsStore &settings, const QString &name, int &target)
{
    bool isNumber = false;
    const int value = settings.value(ServerKey, name).toInt(&isNumber);
    if (isNumber)
        target = value;
}

// The databases table keeps each schedule in fields of its own.
void applySchedule(const DataPacket &databases, DataRow &row, ScheduleRegistry::Kind kind, const MaintenanceSchedule &schedule)
{
    // Only the backup schedule has a folder; the one for statistics ignores `backupDir`, which
    // SaveUpdateStatInfo leaves empty.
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

// A text ending with a line break has no empty last line.
QStringList textLines(const QString &text)
{
    // The pair \r\n comes first in the pattern, so that it counts as one break and not as two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // "a\r\nb\r\n" splits into "a", "b" and "", and the last is dropped. An empty text gives one
    // empty piece and so ends as no lines at all, while "a\n\n" keeps one empty line after "a".
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The two provider files must exist, or the constructor throws. The databases and parameters files
// may be missing and then start empty, and a missing users file leaves m_users untouched.
// LoadBackupInfo has to follow the reading of the databases, because it fills in their rows.
TxSrvDB::TxSrvDB(const TxSrvDBStartup &startup) : m_startup(startup)
{
    readClientCheckSettings();
    m_provTree = readPacketFile(filePath(startup.provGroupsFile));
    m_provText = readPacketFile(filePath(startup.provTextFile));
    m_databases = readRegistryFile(filePath(startup.databasesFile), databaseFields());
    LoadBackupInfo();
    m_dbParams = readRegistryFile(filePath(startup.dbParamsFile), dbParamFields());
    if (QFile::exists(filePath(startup.usersFile)))
        m_users = readPacketFile(filePath(startup.usersFile));
    m_reservations.fields = reservationFields();
}

TxSrvDB::~TxSrvDB()
{
    WriteSrvLog(QStringLiteral("********************************* Server shutdown ********************************"), 0);
}

void TxSrvDB::readClientCheckSettings()
{
    const SettingsStore settings(SettingsScope::System);
    readSetting(settings, QStringLiteral("ClientCheckInterval"), m_clientCheck.interval);
    readSetting(settings, QStringLiteral("ClientCheckTimeOut"), m_clientCheck.timeout);
    int checkForDead = m_clientCheck.checkForDeadConnections ? 1 : 0;
    readSetting(settings, QStringLiteral("CheckForDeadConnections"), checkForDead);
    // Only the number 1 switches the check on; any other stored number switches it off.
    m_clientCheck.checkForDeadConnections = checkForDead == 1;
}

int TxSrvDB::waitResult(const TxMutexLocker &lock)
{
    if (lock.acquired())
        return Done;
    // Called only for a lock that was not acquired or to confirm one that was; everything but an
    // abandoned mutex is reported as a timeout.
    return lock.result() == TxMutex::Abandoned ? MutexAbandoned : MutexTimedOut;
}

// QDir::filePath returns an absolute `name` unchanged, so a startup file name may also point
// outside sysDir.
QString TxSrvDB::filePath(const QString &name) const
{
    return QDir(m_startup.sysDir).filePath(name);
}

// Writes every changed table to its file and only then takes the changes into memory, so that an
// exception leaves memory untouched. If the second of two files fails, `written` is 1: the first
// file is written again from memory, and the second still has its old content because its commit
// did not happen. A failure during this restoring is only logged, and the caller gets the first
// exception.
void TxSrvDB::saveTables(const QList<TableChange> &changes)
{
    qsizetype written = 0;
    try {
        for (; written < changes.size(); ++written)
            writePacketFile(filePath(changes[written].file), changes[written].changed);
    } catch (const std::exception &) {
        // Files written so far go back to what memory still holds.
        for (qsizetype i = 0; i < written; ++i) {
            try {
                writePacketFile(filePath(changes[i].file), *changes[i].table);
            } catch (const std::exception &e) {
                WriteSrvError(QStringLiteral("TxSrvDB: ") + QString::fromStdString(e.what()));
            }
        }
        throw;
    }
    for (const TableChange &change : changes)
        *change.table = change.changed;
}

// Hands out a copy, so the caller can go through it after the lock is released.
DataPacket TxSrvDB::provTree() const
{
    QReadLocker lock(&m_provLock);
    return m_provTree;
}

DataPacket TxSrvDB::provText() const
{
    QReadLocker lock(&m_provLock);
    return m_provText;
}

int TxSrvDB::GetMaxProvID() const
{
    QReadLocker lock(&m_provLock);
    if (m_provTree.rows.isEmpty())
        return 0;
    // Starts from the first row rather than from 0, so that a table with only negative ids answers
    // its greatest: -5 and -3 give -3.
    int greatest = cell(m_provTree, m_provTree.rows.first(), u"id").toInt();
    for (const DataRow &row : m_provTree.rows)
        greatest = std::max(greatest, cell(m_provTree, row, u"id").toInt());
    return greatest;
}

// Adds a provider or edits an existing one, after one pass that looks for both the id and the
// name. A name in use is reported before an id in use, since the pass returns at once on it. The
// write lock is held from the check to the save, so no other call can take the name or id in
// between.
TxSrvDB::ProviderChange TxSrvDB::AddProvider(int id, const QString &name, int pid, int isGroup, bool isNew)
{
    QWriteLocker lock(&m_provLock);
    qsizetype rowOfId = -1;
    for (qsizetype i = 0; i < m_provTree.rows.size(); ++i) {
        const bool hasId = cell(m_provTree, m_provTree.rows[i], u"id").toInt() == id;
        if (hasId)
            rowOfId = i;
        // An edited provider may keep its own name.
        if (cell(m_provTree, m_provTree.rows[i], u"name").toString() == name && (isNew || !hasId))
            return ProviderChange::NameTaken;
    }
    if (isNew && rowOfId >= 0)
        return ProviderChange::IdTaken;
    if (!isNew && rowOfId < 0)
        return ProviderChange::NoSuchProvider;
    DataPacket changed = m_provTree;
    DataRow &row = isNew ? appendRow(changed) : changed.rows[rowOfId];
    setCell(changed, row, u"id", id);
    setCell(changed, row, u"pid", pid);
    setCell(changed, row, u"name", name);
    // An edit ignores `isGroup`: the kind of a row is settled when it is added.
    if (isNew)
        setCell(changed, row, u"isgroup", isGroup);
    saveTables({{&m_provTree, m_startup.provGroupsFile, changed}});
    return ProviderChange::Done;
}

bool TxSrvDB::DropProvider(int id)
{
    QWriteLocker lock(&m_provLock);
    // Lines and tree row are removed from copies and saved in one call, so that a failed write
    // brings back both. Finding either of them is enough for success, so lines without a tree row
    // can be dropped too.
    DataPacket text = m_provText;
    const qsizetype textIdCol = text.fieldIndex(u"id");
    const qsizetype droppedLines = text.rows.removeIf([&](const DataRow &row) { return row.value(textIdCol).toInt() == id; });
    DataPacket tree = m_provTree;
    const qsizetype treeIdCol = tree.fieldIndex(u"id");
    const qsizetype droppedRows = tree.rows.removeIf([&](const DataRow &row) { return row.value(treeIdCol).toInt() == id; });
    if (droppedLines == 0 && droppedRows == 0)
        return false;
    saveTables({{&m_provText, m_startup.provTextFile, text}, {&m_provTree, m_startup.provGroupsFile, tree}});
    return true;
}

// Replaces all lines of the provider instead of comparing old and new. Lines are numbered from 0,
// and an empty text leaves the provider without lines. The id is not looked up in the tree.
void TxSrvDB::ModifyProvText(int id, const QString &text)
{
    // Splitting needs no shared data, so it is done before the lock is taken.
    const QStringList lines = textLines(text);
    QWriteLocker lock(&m_provLock);
    DataPacket changed = m_provText;
    const qsizetype idCol = changed.fieldIndex(u"id");
    changed.rows.removeIf([&](const DataRow &row) { return row.value(idCol).toInt() == id; });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        DataRow &row = appendRow(changed);
        setCell(changed, row, u"id", id);
        setCell(changed, row, u"lineid", int(i));
        setCell(changed, row, u"textstr", lines[i]);
    }
    saveTables({{&m_provText, m_startup.provTextFile, changed}});
}

QString TxSrvDB::GetProvText(int id) const
{
    QReadLocker lock(&m_provLock);
    QList<std::pair<int, QString>> lines;
    for (const DataRow &row : m_provText.rows) {
        if (cell(m_provText, row, u"id").toInt() == id)
            lines.append({cell(m_provText, row, u"lineid").toInt(), cell(m_provText, row, u"textstr").toString()});
    }
    // Rows may stand in any order in the table; lineid decides, and lines with equal numbers keep
    // their stored order.
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString text;
    // Each line gets a break, the last one too: a text saved as "a\nb" comes back as "a\r\nb\r\n".
    // Saving that again gives the same two lines, because textLines drops the empty end.
    for (const auto &line : lines)
        text += line.second + QStringLiteral("\r\n");
    return text;
}

// The index holds for m_databases and for an unchanged copy of it; removing a row shifts the ones
// behind it.
qsizetype TxSrvDB::databaseRow(int dbid) const
{
    for (qsizetype i = 0; i < m_databases.rows.size(); ++i) {
        if (cell(m_databases, m_databases.rows[i], u"dbid").toInt() == dbid)
            return i;
    }
    return -1;
}

qsizetype TxSrvDB::paramRow(int dbid, const QString &name) const
{
    for (qsizetype i = 0; i < m_dbParams.rows.size(); ++i) {
        const DataRow &row = m_dbParams.rows[i];
        if (cell(m_dbParams, row, u"dbid").toInt() == dbid && cell(m_dbParams, row, u"parname").toString() == name)
            return i;
    }
    return -1;
}

DatabaseRef TxSrvDB::GetConnString(int dbid) const
{
    DatabaseRef ref;
    for (const DataRow &row : m_databases.rows) {
        const int id = cell(m_databases, row, u"dbid").toInt();
        // -1 asks for the default database, the first row whose def is 1; any other number must
        // match a dbid. With no match `ref` keeps its initial values.
        if ((dbid == -1 && cell(m_databases, row, u"def").toInt() == 1) || (dbid != -1 && id == dbid)) {
            ref.dbid = id;
            break;
        }
    }
    // A database without a data source answers its dbid with an empty path.
    if (ref.dbid != -1)
        ref.path = dataSource(ref.dbid).value_or(QString());
    return ref;
}

int TxSrvDB::registerDatabase(const QString &desc, const QString &path, bool isDefault)
{
    // The parameter row refers to the database by number, so the database has to be added first.
    const int dbid = AddDB(0, desc, isDefault ? 1 : 0, true);
    AddDBParams(dbid, {{DataSourceName, path}}, true);
    return dbid;
}

QString TxSrvDB::dbParamsText(int dbid) const
{
    QString text;
    for (const DataRow &row : m_dbParams.rows) {
        // Gives "name=value;" for each parameter in stored order, for example "Data
        // Source=/data/shop.fdb;".
        if (cell(m_dbParams, row, u"dbid").toInt() == dbid)
            text += cell(m_dbParams, row, u"parname").toString() + u'=' + cell(m_dbParams, row, u"parvalue").toString() + u';';
    }
    return text;
}

// Adds a database or edits one, and answers its number, or -1 when the one to edit does not exist.
// For a new one the given `id` is ignored.
int TxSrvDB::AddDB(int id, const QString &name, int def, bool isNew)
{
    DataPacket changed = m_databases;
    int dbid = id;
    // For a new database this is the position that appendRow fills below; for an edited one the
    // index found in m_databases also fits the copy.
    qsizetype index = isNew ? changed.rows.size() : databaseRow(id);
    if (index < 0)
        return -1;
    if (isNew) {
        // One above the greatest number in use: 1, 2 and 5 give 6, and an empty table gives 1.
        // After database 5 is dropped the next one becomes 3, so a number can return; this is why
        // DropDB also clears parameters and schedules.
        dbid = 0;
        for (const DataRow &row : changed.rows)
            dbid = std::max(dbid, cell(changed, row, u"dbid").toInt());
        ++dbid;
        appendRow(changed);
    }
    const qsizetype defCol = changed.fieldIndex(u"def");
    // At most one database may be the default, so a new default first clears the mark everywhere.
    if (def == 1) {
        for (DataRow &row : changed.rows)
            row[defCol] = 0;
    }
    DataRow &row = changed.rows[index];
    setCell(changed, row, u"dbid", dbid);
    setCell(changed, row, u"desc", name);
    row[defCol] = def;
    saveTables({{&m_databases, m_startup.databasesFile, changed}});
    if (!isNew) {
        if (const std::optional<QString> path = dataSource(dbid))
            forgetIdCountersAt(*path);
    }
    return dbid;
}

// With `isNew` each pair becomes a row of its own without a search for an existing one; otherwise
// a parameter that is present is overwritten and a missing one is added.
void TxSrvDB::AddDBParams(int id, const QList<std::pair<QString, QString>> &params, bool isNew)
{
    DataPacket changed = m_dbParams;
    for (const auto &[name, value] : params) {
        // The search runs on m_dbParams, but its index also fits the copy, because new rows are
        // only added at the end.
        qsizetype index = isNew ? -1 : paramRow(id, name);
        if (index < 0) {
            appendRow(changed);
            index = changed.rows.size() - 1;
        }
        DataRow &row = changed.rows[index];
        setCell(changed, row, u"dbid", id);
        setCell(changed, row, u"parname", name);
        setCell(changed, row, u"parvalue", value);
    }
    saveTables({{&m_dbParams, m_startup.dbParamsFile, changed}});
    // Id counters are kept by database path, so a path newly assigned here must have its counters
    // seeded from the tables again before they are used.
    for (const auto &[name, value] : params) {
        if (name == DataSourceName)
            forgetIdCountersAt(value);
    }
}

std::optional<QString> TxSrvDB::dataSource(int dbid) const
{
    const qsizetype index = paramRow(dbid, DataSourceName);
    if (index < 0)
        return std::nullopt;
    // Line breaks are taken out of the stored path. No parameter row gives nullopt, while a row
    // with an empty value gives an empty path; callers tell the two apart.
    return cell(m_dbParams, m_dbParams.rows[index], u"parvalue").toString().remove(u'\n').remove(u'\r');
}

// Several registered databases may share one path. Both sides are compared as databaseKey makes
// them, parameter rows without a database row are passed over, and a database is listed once even
// if it has two data source rows.
QList<int> TxSrvDB::databasesOn(const QString &path) const
{
    const QString wanted = databaseKey(path);
    QList<int> found;
    for (const DataRow &row : m_dbParams.rows) {
        const int dbid = cell(m_dbParams, row, u"dbid").toInt();
        if (cell(m_dbParams, row, u"parname").toString() == DataSourceName && databaseRow(dbid) >= 0
            && databaseKey(dataSource(dbid).value_or(QString())) == wanted && !found.contains(dbid))
            found.append(dbid);
    }
    return found;
}

bool TxSrvDB::DropDB(int dbid)
{
    const qsizetype index = databaseRow(dbid);
    if (index < 0)
        return false;
    // The path is read now, because its parameter row is gone by the time the counters are
    // forgotten.
    const std::optional<QString> path = dataSource(dbid);
    DataPacket databases = m_databases;
    const qsizetype defCol = databases.fieldIndex(u"def");
    const bool wasDefault = databases.rows[index].value(defCol).toInt() == 1;
    databases.rows.removeAt(index);
    // The row that takes the dropped one's place becomes the default.
    if (wasDefault && !databases.rows.isEmpty())
        databases.rows[std::min(index, databases.rows.size() - 1)][defCol] = 1;
    DataPacket params = m_dbParams;
    const qsizetype dbidCol = params.fieldIndex(u"dbid");
    params.rows.removeIf([&](const DataRow &row) { return row.value(dbidCol).toInt() == dbid; });
    saveTables({{&m_databases, m_startup.databasesFile, databases}, {&m_dbParams, m_startup.dbParamsFile, params}});
    if (path)
        forgetIdCountersAt(*path);
    ScheduleRegistry schedules;
    // The tables are already saved without the database at this point, so the exception reports
    // only that its schedules remain.
    if (!schedules.remove(dbid))
        throw std::runtime_error(QStringLiteral("the schedules of database %1 stay: %2").arg(dbid).arg(schedules.lastError()).toStdString());
    return true;
}

bool TxSrvDB::db_Update(int dbid, const QString &name, int def, const QString &path)
{
    const qsizetype index = databaseRow(dbid);
    // Unlike AddDB, this needs an existing data source row too, which also makes the dereference
    // of dataSource() below valid.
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
    saveTables({{&m_databases, m_startup.databasesFile, databases}, {&m_dbParams, m_startup.dbParamsFile, params}});
    // Both paths are affected: the old one loses this database and the new one may point to a file
    // with other keys in it.
    forgetIdCountersAt(oldPath);
    forgetIdCountersAt(path);
    return true;
}

// Takes the schedules from ScheduleRegistry into the rows in memory, over whatever the databases
// file held; nothing is written. A database without an entry is skipped, and a schedule that
// cannot be read is logged and leaves its fields as they were, so one bad entry does not stop the
// others.
void TxSrvDB::LoadBackupInfo()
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

bool TxSrvDB::SaveBackupInfo(int dbid, const QString &backupDir, double backupTime, int intervalValue,
                             const QString &intervalType)
{
    return saveSchedule(ScheduleRegistry::Backup, dbid, {backupDir, intervalValue, intervalType, backupTime});
}

bool TxSrvDB::SaveUpdateStatInfo(int dbid, const QString &intervalType, double updTime, int intervalValue)
{
    return saveSchedule(ScheduleRegistry::Statistics, dbid, {QString(), intervalValue, intervalType, updTime});
}

bool TxSrvDB::saveSchedule(ScheduleRegistry::Kind kind, int dbid, const MaintenanceSchedule &schedule)
{
    const qsizetype index = databaseRow(dbid);
    if (index < 0)
        return false;
    // The registry is written first and memory follows only on success, so the two agree after an
    // exception. The databases file is not written here, since LoadBackupInfo reads the schedules
    // from the registry at the next start.
    ScheduleRegistry schedules;
    if (!schedules.write(kind, dbid, schedule))
        throw std::runtime_error(QStringLiteral("cannot write the schedule of database %1: %2")
                                     .arg(dbid).arg(schedules.lastError()).toStdString());
    applySchedule(m_databases, m_databases.rows[index], kind, schedule);
    return true;
}

int TxSrvDB::AddReservation(int session, int posId, int matId, int wid, int visible, double amount, int &id)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    // Counted up under the mutex, so two sessions cannot get the same number. If the wait fails,
    // `id` is left unset.
    id = ++m_lastReservationId;
    // The session goes into the field addr, by which DeleteReservation recognises the owner.
    // Reservations live in memory only and end with the server.
    m_reservations.rows.append({id, session, posId, matId, wid, amount, QDateTime::currentDateTime(), visible});
    return Done;
}

int TxSrvDB::DeleteReservation(int id, int session)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    const qsizetype idCol = m_reservations.fieldIndex(u"id");
    const qsizetype addrCol = m_reservations.fieldIndex(u"addr");
    m_reservations.rows.removeIf([&](const DataRow &row) {
        // An id of -1 removes all reservations of the session. Those of other sessions stay even
        // if the id matches, and Done is answered also when nothing was removed.
        return row.value(addrCol).toInt() == session && (id == -1 || row.value(idCol).toInt() == id);
    });
    return Done;
}

int TxSrvDB::AddDocLock(int session, int id, int docType, const QString &holderText, QString &heldBy)
{
    TxMutexLocker lock(mtxDocLocked);
    if (!lock.acquired())
        return waitResult(lock);
    for (const DocLock &held : m_docLocks) {
        // Any lock on the document refuses a new one, even a lock of the same session. `heldBy` is
        // set only in this case.
        if (held.id == id && held.docType == docType) {
            heldBy = held.holderText;
            return Held;
        }
    }
    m_docLocks.append({id, session, docType, holderText});
    return Done;
}

int TxSrvDB::DeleteDocLock(int session, int id, int docType)
{
    TxMutexLocker lock(mtxDocLocked);
    if (!lock.acquired())
        return waitResult(lock);
    m_docLocks.removeIf([&](const DocLock &held) {
        // An id of -1 releases every document of the session, and docType is then ignored. A lock
        // of another session stays.
        return held.session == session && (id == -1 || (held.id == id && held.docType == docType));
    });
    return Done;
}

int TxSrvDB::CheckDocLock(int id, int docType, QString &holderText)
{
    TxMutexLocker lock(mtxDocLocked);
    if (!lock.acquired())
        return waitResult(lock);
    // With Done an empty text means that no lock was found. When the wait fails, `holderText`
    // keeps its old content, so the result has to be checked first.
    holderText.clear();
    for (const DocLock &held : m_docLocks) {
        if (held.id == id && held.docType == docType) {
            holderText = held.holderText;
            break;
        }
    }
    return Done;
}

// Called with mtxIDs held. `last` is wider than int, so the limit can be tested before counting:
// at the greatest int no number is given out, instead of wrapping to a negative one.
int TxSrvDB::nextIdOf(IdCounter &counter, int &id)
{
    if (counter.last >= std::numeric_limits<int>::max())
        return NotFound;
    id = int(++counter.last);
    return Done;
}

// Gives the next number from memory without reading the database. NotFound means the counter is
// unknown or has to be seeded, which seedNextId does with the greatest stored key, or that its
// numbers are used up. `database` must have the form databaseKey gives, because forgetIdCountersAt
// compares with that.
int TxSrvDB::takeNextId(const QString &database, const QString &counter, int &id)
{
    TxMutexLocker lock(mtxIDs);
    if (!lock.acquired())
        return waitResult(lock);
    const auto found = m_idCounters.find({database, counter});
    if (found == m_idCounters.end() || !found->seeded)
        return NotFound;
    return nextIdOf(*found, id);
}

int TxSrvDB::seedNextId(const QString &database, const QString &counter, qint64 greatestStored, int &id)
{
    TxMutexLocker lock(mtxIDs);
    if (!lock.acquired())
        return waitResult(lock);
    // Keys handed out but not yet committed are above the stored ones: never go below them.
    IdCounter &found = m_idCounters[{database, counter}];
    // If 120 was handed out but only 100 is stored, the counter stays at 120 and answers 121. This
    // also covers two sessions that seed the same counter one after the other.
    found.last = std::max(found.last, greatestStored);
    found.seeded = true;
    return nextIdOf(found, id);
}

bool TxSrvDB::forgetIdCounters(int dbid)
{
    // Held while forgetIdCountersAt takes mtxIDs, so code that holds mtxIDs must not wait for
    // mtxDB, or the two could block each other.
    TxMutexLocker registry(mtxDB);
    if (!registry.acquired())
        return false;
    const std::optional<QString> path = dataSource(dbid);
    // Without a data source there are no counters to find, which counts as success.
    return !path || forgetIdCountersAt(*path);
}

bool TxSrvDB::forgetIdCountersAt(const QString &path)
{
    TxMutexLocker lock(mtxIDs);
    if (!lock.acquired()) {
        WriteSrvError(QStringLiteral("TxSrvDB: the id counters of %1 are not seeded again: mtxIDs is busy").arg(path));
        return false;
    }
    const QString database = databaseKey(path);
    for (auto it = m_idCounters.begin(); it != m_idCounters.end(); ++it) {
        // Only the mark is cleared and `last` stays, so that the next seeding still cannot go
        // below numbers already handed out.
        if (it.key().first == database)
            it->seeded = false;
    }
    return true;
}

int TxSrvDB::newSessionId()
{
    return m_nextSessionId++;
}

// Runs `change` on the client's own record with mtxClients held, so it should be short and must
// not keep the reference. NotFound means the session has no client, and `change` was not called.
int TxSrvDB::changeClient(int session, const std::function<void(TxClientInfo &)> &change)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return waitResult(lock);
    TxClientInfo *client = m_clients.GetClientByAddr(session);
    if (!client)
        return NotFound;
    change(*client);
    return Done;
}

int TxSrvDB::TouchClient(int session)
{
    return changeClient(session, [](TxClientInfo &client) { client.checkTime = QDateTime::currentDateTime(); });
}

int TxSrvDB::DeleteClient(int session)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return waitResult(lock);
    // Taken before the removal, since clientText looks the client up in the list.
    const QString text = clientText(session);
    if (!m_clients.Delete(session)) {
        WriteSrvLog(QStringLiteral("! Warning: TxClient.Delete for missing client: %1").arg(session), 0);
        return NotFound;
    }
    WriteSrvLog(QStringLiteral("= TxClients.Delete: Client is beind deleted: ") + text, 0);
    return Done;
}

int TxSrvDB::SetclientActivity(int funId, int session)
{
    return changeClient(session, [funId](TxClientInfo &client) {
        client.funId = funId;
        client.activityTime = QDateTime::currentDateTime();
    });
}

int TxSrvDB::CopyClients(TxClients &target)
{
    TxMutexLocker lock(mtxClients);
    if (!lock.acquired())
        return waitResult(lock);
    // Copies the whole list, so the caller can go through it without holding up other sessions.
    target = m_clients;
    return Done;
}

bool TxSrvDB::hasClient(int session)
{
    TxMutexLocker lock(mtxClients);
    // Also false when mtxClients cannot be taken in time.
    return lock.acquired() && m_clients.GetClientByAddr(session) != nullptr;
}

// A negative dbid takes the session off its database; otherwise the new one replaces the earlier,
// so a session counts for one database at a time in sessionsOn.
void TxSrvDB::setSessionDatabase(int session, int dbid)
{
    QMutexLocker lock(&m_sessionDatabasesMutex);
    if (dbid < 0)
        m_sessionDatabases.remove(session);
    else
        m_sessionDatabases.insert(session, dbid);
}

int TxSrvDB::sessionsOn(int dbid, int exceptSession) const
{
    QMutexLocker lock(&m_sessionDatabasesMutex);
    int count = 0;
    for (auto it = m_sessionDatabases.constBegin(); it != m_sessionDatabases.constEnd(); ++it) {
        if (it.value() == dbid && it.key() != exceptSession)
            ++count;
    }
    return count;
}

// Folds the result codes into one answer: false for a failed wait as well as for an unknown
// session.
bool TxSrvDB::setClientUser(int session, int userId, const QString &userName, const QString &login)
{
    return changeClient(session, [&](TxClientInfo &client) {
               client.userId = userId;
               client.userName = userName;
               client.login = login;
           })
           == Done;
}

QString TxSrvDB::clientText(int session)
{
    TxMutexLocker lock(mtxClients);
    const TxClientInfo *client = lock.acquired() ? m_clients.GetClientByAddr(session) : nullptr;
    if (!client)
        return QStringLiteral(" [no client info (nil)]");
    // The text begins with a space, so that log lines can append it directly, as in " [12]
    // host/ip". Host and ip are filled in by one call, so a percent sign in the host name is not
    // taken for a placeholder.
    return QStringLiteral(" [%1] %2/%3").arg(session).arg(client->host, client->ip);
}

// Drops locks whose session is no longer found and those not renewed within DbLockTimeoutMs. It
// changes m_dbLocks without locking, so the caller must hold m_lockListBusy, as lockDB and
// unlockDB do.
void TxSrvDB::CheckDBLocks()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_dbLocks.removeIf([&](const DbLock &lock) {
        if (!hasClient(lock.session))
            return true;
        if (lock.time.msecsTo(now) > DbLockTimeoutMs) {
            WriteSrvLog(QStringLiteral("? TxSrvDB.CheckDBLocks: DB lock of %1 timed out").arg(clientText(lock.session)), 10);
            return true;
        }
        return false;
    });
}

// Takes the database for a session, or answers false at once when another one has it; waiting is
// left to the caller, through unlockCount and waitForUnlock. False also comes when the list of
// locks stays busy.
bool TxSrvDB::lockDB(int dbid, int session, bool logRefusal)
{
    std::unique_lock busy(m_lockListBusy, std::chrono::milliseconds(LockListWaitMs));
    if (!busy.owns_lock()) {
        WriteSrvError(QStringLiteral("TxSrvDB.lockDB: WaitForLock timeout"));
        return false;
    }
    // Stale locks go first, so that an ended session or an expired lock does not refuse the
    // request.
    CheckDBLocks();
    for (DbLock &lock : m_dbLocks) {
        if (lock.dbid != dbid)
            continue;
        if (lock.session == session) {
            // Locking again renews the time and so puts off the expiry. No count is kept: one
            // unlockDB releases the database however often it was locked.
            lock.time = QDateTime::currentDateTime();
            return true;
        }
        if (logRefusal)
            WriteSrvLog(QStringLiteral("TxSrvDB.lockDB: DB %1 is still locked by %2").arg(dbid).arg(clientText(lock.session)), 0);
        return false;
    }
    m_dbLocks.append({dbid, session, QDateTime::currentDateTime()});
    WriteSrvLog(QStringLiteral("= (%1) TxSrvDB.lockDB: id: %2%3").arg(session).arg(dbid).arg(clientText(session)), 15);
    return true;
}

bool TxSrvDB::unlockDB(int dbid, int session)
{
    std::unique_lock busy(m_lockListBusy, std::chrono::milliseconds(LockListWaitMs));
    if (!busy.owns_lock()) {
        WriteSrvError(QStringLiteral("TxSrvDB.unLockDB: WaitForLock timeout"));
        return false;
    }
    CheckDBLocks();
    const QString text = clientText(session);
    // CheckDBLocks has just removed whatever such a session held, so there is nothing left to
    // release and the call succeeds.
    if (!hasClient(session)) {
        WriteSrvLog(QStringLiteral("! (%1) TxSrvDB.unlockDB: DB id: %2 locked by dead client. Overrided").arg(session).arg(dbid), 5);
        return true;
    }
    bool removed = false;
    m_dbLocks.removeIf([&](const DbLock &lock) {
        if (lock.dbid != dbid)
            return false;
        if (lock.session == session) {
            removed = true;
            return true;
        }
        // Another session's lock stays in place, and the call answers false.
        WriteSrvError(QStringLiteral("TxSrvDB.unlockDB: non-owner: %1 tried to unlock DB id: %2").arg(text).arg(dbid));
        return false;
    });
    // The list is freed before the signal, so that a woken session can call lockDB without waiting
    // for this one to finish logging.
    busy.unlock();
    if (removed) {
        WriteSrvLog(QStringLiteral("= (%1) TxSrvDB.unlockDB: DB id: %2 UN-locked%3").arg(session).arg(dbid).arg(text), 15);
        QMutexLocker signal(&m_unlockSignalMutex);
        DbReleases &releases = releasesOf(dbid);
        // The count is raised under the mutex that waitForUnlock checks it with, so a release
        // cannot slip in between its check and its wait. One waiter is woken, since only one
        // session can take the database.
        ++releases.count;
        releases.released.wakeOne();
    } else {
        WriteSrvError(QStringLiteral("! (%1) TxSrvDB.unlockDB: DB id: %2 UN-lock fails%3").arg(session).arg(dbid).arg(text));
    }
    return removed;
}

// Creates the entry on first use, so the caller must hold m_unlockSignalMutex. waitForUnlock keeps
// the reference through a wait in which other threads may add entries, so the container must not
// move its elements.
TxSrvDB::DbReleases &TxSrvDB::releasesOf(int dbid)
{
    return m_releases[dbid];
}

// To be read before trying lockDB, and passed to waitForUnlock if that is refused.
quint64 TxSrvDB::unlockCount(int dbid)
{
    QMutexLocker signal(&m_unlockSignalMutex);
    return releasesOf(dbid).count;
}

void TxSrvDB::waitForUnlock(int dbid, quint64 seen, int ms)
{
    QMutexLocker signal(&m_unlockSignalMutex);
    DbReleases &releases = releasesOf(dbid);
    // If the count was 4 before lockDB was refused and the holder released the database meanwhile,
    // it is now 5 and there is no wait. Nothing tells whether a release or the time limit ended
    // the wait, so the caller has to try lockDB again.
    if (releases.count == seen)
        releases.released.wait(&m_unlockSignalMutex, ms);
}

// Answers 0 when done, 1 when another session is exclusive, and 2 when the number of clients is
// not exactly one or could not be read. Giving up needs no look at the clients.
int TxSrvDB::SetExclusiveSession(int session, bool take)
{
    QMutexLocker lock(&m_exclusiveMutex);
    if (m_exclusiveSession != 0 && m_exclusiveSession != session)
        return 1;
    if (take) {
        // Taken while m_exclusiveMutex is held, so code under mtxClients must not call back into
        // this method or exclusiveSession.
        TxMutexLocker clients(mtxClients);
        if (!clients.acquired() || m_clients.count() != 1)
            return 2;
    }
    // 0 stands for no exclusive session, so it cannot serve as a session's number here.
    m_exclusiveSession = take ? session : 0;
    return 0;
}

int TxSrvDB::exclusiveSession() const
{
    QMutexLocker lock(&m_exclusiveMutex);
    return m_exclusiveSession;
}
