#pragma once

#include "common/TxMutex.h"
#include "platform/data/DataPacket.h"
#include "server/tables/ScheduleRegistry.h"
#include "server/tables/SystemFiles.h"
#include "server/tables/TableResult.h"

#include <QList>
#include <QString>
#include <optional>

class IdCounterTable;

// A registered database resolved for connecting: -1 when none was found. The
// connection string is "name=value;" of every parameter, without line breaks.
struct DatabaseRef
{
    int dbid = -1;
    QString path;
    QString connStr;
};

// The registered databases with their parameters and maintenance schedules.
// Read and changed under mtxDB, which the caller holds. Changes are written
// to the files at once; they throw std::runtime_error when a file cannot be
// written, and nothing changes then. A change that may put other keys behind
// a database file has its id counters seeded again.
class DatabaseRegistry
{
public:
    // Loads the registry files and the schedules; throws std::runtime_error
    // naming the file that failed.
    DatabaseRegistry(const SystemFiles &files, IdCounterTable &idCounters);

    TxMutex mtxDB{TableMutexWaitMs};

    const DataPacket &databases() const { return m_databases; }
    const DataPacket &dbParams() const { return m_dbParams; }
    // -1 picks the database marked default; the path is its "Data Source"
    // without line breaks.
    DatabaseRef GetConnString(int dbid) const;
    // Appends a database (a new id, optionally the only default) and its data
    // source, and saves both files together: neither changes when one cannot
    // be written. Answers the new id.
    int registerDatabase(const QString &desc, const QString &path, bool isDefault);
    bool hasDatabase(int dbid) const { return databaseRow(dbid) >= 0; }
    // "name=value;" for every parameter of the database, in table order.
    QString dbParamsText(int dbid) const;
    // A new database (isNew) or new name and default flag of database `id`.
    // Answers the database's id, or -1 when `id` is not registered.
    int AddDB(int id, const QString &name, int def, bool isNew);
    // Stores the parameters of a database: appended (isNew), or each replacing
    // the parameter of the same name.
    void AddDBParams(int id, const QList<std::pair<QString, QString>> &params, bool isNew);
    // The "Data Source" of a database; nothing when it has none.
    std::optional<QString> dataSource(int dbid) const;
    // The registered databases whose data source is the file `path`.
    QList<int> databasesOn(const QString &path) const;
    // Removes the database, its parameters and its schedules. False when it is not registered.
    bool DropDB(int dbid);
    // Name, default flag and data source of a registered database that has a
    // data source; false, with nothing changed, for any other.
    bool db_Update(int dbid, const QString &name, int def, const QString &path);

    // Maintenance schedules: kept with the database in memory and in the
    // system settings for the maintenance service. LoadBackupInfo reads them at start.
    void LoadBackupInfo();
    // False (nothing written) when the database is not registered; throws
    // std::runtime_error when the settings cannot be written.
    bool SaveBackupInfo(int dbid, const QString &backupDir, double backupTime, int intervalValue,
                        const QString &intervalType);
    bool SaveUpdateStatInfo(int dbid, const QString &intervalType, double updTime, int intervalValue);

    // The database's file may hold other keys now (restored, replaced,
    // upgraded): its id counters are seeded again at their next use. Takes
    // mtxDB itself; false when a wait failed.
    bool forgetIdCounters(int dbid);

private:
    // Reads databases.xml, trying once more when the first read fails.
    DataPacket readDatabases() const;
    qsizetype databaseRow(int dbid) const;
    qsizetype paramRow(int dbid, const QString &name) const;
    // A new row at the end of `databases`; answers the id it is to get.
    static int appendDatabase(DataPacket &databases);
    // Name and default flag of row `index`; a default takes the flag from every other row.
    static void setDatabaseRow(DataPacket &databases, qsizetype index, int dbid, const QString &name, int def);
    // Parameter `name` of a database in row `index`, or in a new row when it is below 0.
    static void setParam(DataPacket &params, qsizetype index, int dbid, const QString &name, const QString &value);
    bool saveSchedule(ScheduleRegistry::Kind kind, int dbid, const MaintenanceSchedule &schedule);

    const SystemFiles &m_files;
    IdCounterTable &m_idCounters;
    DataPacket m_databases;
    DataPacket m_dbParams;
};
