#pragma once

#include "common/TxMutex.h"
#include "platform/data/DataPacket.h"
#include "server/ScheduleRegistry.h"
#include "server/TxClients.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <optional>
#include <unordered_map>

// The names of the server's system files and the folder that holds them.
struct TxSrvDBStartup
{
    QString sysDir;
    QString provGroupsFile = QStringLiteral("provgroups.xml");
    QString provTextFile = QStringLiteral("provtext.xml");
    QString databasesFile = QStringLiteral("databases.xml");
    QString dbParamsFile = QStringLiteral("dbparams.xml");
    QString usersFile = QStringLiteral("users.xml");
};

// A registered database resolved for connecting: -1 when none was found.
struct DatabaseRef
{
    int dbid = -1;
    QString path;
};

// How often the server looks for clients that stopped calling, and when a
// client counts as gone. Kept for the server window's properties; sessions of
// vanished clients end when their connection closes.
struct ClientCheckSettings
{
    int interval = 600000;
    int timeout = 60000;
    bool checkForDeadConnections = true;
};

// Server-wide state shared by every session: the system files (provider tree and
// texts, database registry), the client list, reservations, document locks, id
// counters, the database locks and the exclusive mode. Sessions run on threads
// of their own; each table is read and changed only under its mutex.
class TxSrvDB
{
public:
    static constexpr int MutexWaitMs = 10000;
    static constexpr int DbLockTimeoutMs = 10000;

    // What the operations on the tables answer.
    enum Result { Done = 0, MutexAbandoned = 1, MutexTimedOut = 2, NotFound = 3, Held = 4 };
    // What a change of the provider tree answers besides Done.
    enum class ProviderChange { Done, NameTaken, NoSuchProvider, IdTaken };
    // Done when the wait for the mutex succeeded, else what went wrong.
    static int waitResult(const TxMutexLocker &lock);

    // Loads the system files; throws std::runtime_error naming the file that failed.
    explicit TxSrvDB(const TxSrvDBStartup &startup);
    ~TxSrvDB();

    TxMutex mtxDB{MutexWaitMs};
    TxMutex mtxIDs{MutexWaitMs};
    TxMutex mtxClients{MutexWaitMs};
    TxMutex mtxReserved{MutexWaitMs};
    TxMutex mtxDocLocked{MutexWaitMs};
    TxMutex mtxUsers{MutexWaitMs};

    const ClientCheckSettings &clientCheckSettings() const { return m_clientCheck; }

    // Provider tables: copies for a session's first data call.
    DataPacket provTree() const;
    DataPacket provText() const;
    // Changes of the provider tables, written to their files at once. Throw
    // std::runtime_error when a file cannot be written; nothing changes then.
    int GetMaxProvID() const;
    ProviderChange AddProvider(int id, const QString &name, int pid, int isGroup, bool isNew);
    // False when there was nothing of the provider to drop.
    bool DropProvider(int id);
    void ModifyProvText(int id, const QString &text);
    // The provider's lines in order, each followed by CR LF.
    QString GetProvText(int id) const;

    // Database registry, read and changed under mtxDB, which the caller holds.
    // Changes are written to the files at once; they throw std::runtime_error
    // when a file cannot be written, and nothing changes then.
    const DataPacket &databases() const { return m_databases; }
    const DataPacket &dbParams() const { return m_dbParams; }
    // -1 picks the database marked default; the path is its "Data Source"
    // without line breaks.
    DatabaseRef GetConnString(int dbid) const;
    // Appends a database (a new id, optionally the only default) and its data
    // source, and saves both files. Answers the new id.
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

    // Temporary reservations of all sessions, guarded by mtxReserved.
    const DataPacket &reservations() const { return m_reservations; }
    // Answer Done with the new reservation's id, or a failed wait.
    int AddReservation(int session, int posId, int matId, int wid, int visible, double amount, int &id);
    // -1 removes every reservation of the session; any other id only the session's own.
    int DeleteReservation(int id, int session);

    // Document locks, one holder per document. Held (with the holder's text)
    // when the document is locked already, by this session or another.
    int AddDocLock(int session, int id, int docType, const QString &holderText, QString &heldBy);
    // -1 removes every lock of the session; any other id only the session's own.
    int DeleteDocLock(int session, int id, int docType);
    // Done with the holder's text, empty when the document is free.
    int CheckDocLock(int id, int docType, QString &holderText);

    // Id counters per database file (databaseKey) and counter name. takeNextId
    // answers NotFound when the counter must first be seeded from the database.
    int takeNextId(const QString &database, const QString &counter, int &id);
    // Seeds the counter with the greatest key stored, never going back below
    // what it handed out, and takes the next id. NotFound: keys are exhausted.
    int seedNextId(const QString &database, const QString &counter, qint64 greatestStored, int &id);
    // The database's file may hold other keys now (restored, replaced,
    // re-registered): its counters are seeded again at their next use.
    // False when a wait failed.
    bool forgetIdCounters(int dbid);

    // Sessions: ids unique among the live ones, and how many live.
    int newSessionId();
    void sessionStarted() { ++m_liveSessions; }
    void sessionEnded() { --m_liveSessions; }
    int liveSessionCount() const { return m_liveSessions; }

    // Client list, guarded by mtxClients.
    TxClients &clients() { return m_clients; }
    // Answers 0 done, 1 abandoned, 2 timed out, 3 no record.
    int TouchClient(int session);
    int DeleteClient(int session);
    int SetclientActivity(int funId, int session);
    // The server window's copy of the list.
    int CopyClients(TxClients &target);
    bool hasClient(int session);
    // The database each live session is connected to, registered or not (-1: none).
    void setSessionDatabase(int session, int dbid);
    // Sessions other than `exceptSession` (0: none) that are connected to the database.
    int sessionsOn(int dbid, int exceptSession) const;
    // Records who logged in on the session; false when it has no record.
    bool setClientUser(int session, int userId, const QString &userName, const QString &login);
    // " [<session>] <host>/<ip>", or " [no client info (nil)]".
    QString clientText(int session);

    // Database locks: one attempt each; see TvtSrv::lockDB for the waiting.
    // A waiting call says a refusal once: it retries at every release.
    bool lockDB(int dbid, int session, bool logRefusal = true);
    bool unlockDB(int dbid, int session);
    // Counts the releases of database `dbid`, so that a waiter misses none
    // between its attempt and its wait.
    quint64 unlockCount(int dbid);
    // Waits until database `dbid` is released after the release `seen`, or
    // `ms` passed. Each release wakes one waiter of that database: the others
    // could not take it anyway.
    void waitForUnlock(int dbid, quint64 seen, int ms);

    // Exclusive mode: 0 done, 1 another session holds it, 2 taking it with a
    // client count other than 1.
    int SetExclusiveSession(int session, bool take);
    int exclusiveSession() const;

private:
    // Changes the record of client `session` under the client-list mutex:
    // Done, NotFound, or the mutex's wait result.
    int changeClient(int session, const std::function<void(TxClientInfo &)> &change);

    struct DbLock
    {
        int dbid;
        int session;
        QDateTime time;
    };

    struct DocLock
    {
        int id;
        int session;
        int docType;
        QString holderText;
    };

    struct IdCounter
    {
        qint64 last = 0;
        bool seeded = false;
    };

    // A table with its changed content, to be written to its file.
    struct TableChange
    {
        DataPacket *table;
        QString file;
        DataPacket changed;
    };

    static int nextIdOf(IdCounter &counter, int &id);

    void readClientCheckSettings();
    void CheckDBLocks();
    // Writes the changed tables to their files, then takes the changes over;
    // when a file cannot be written, those already written get their old
    // content back and the exception passes on.
    void saveTables(const QList<TableChange> &changes);
    QString filePath(const QString &name) const;
    qsizetype databaseRow(int dbid) const;
    qsizetype paramRow(int dbid, const QString &name) const;
    bool forgetIdCountersAt(const QString &path);
    bool saveSchedule(ScheduleRegistry::Kind kind, int dbid, const MaintenanceSchedule &schedule);

    TxSrvDBStartup m_startup;
    ClientCheckSettings m_clientCheck;
    mutable QReadWriteLock m_provLock;
    DataPacket m_provTree;
    DataPacket m_provText;
    DataPacket m_databases;
    DataPacket m_dbParams;
    DataPacket m_users;
    DataPacket m_reservations;
    int m_lastReservationId = 0;
    QList<DocLock> m_docLocks;
    QHash<std::pair<QString, QString>, IdCounter> m_idCounters;

    std::atomic<int> m_nextSessionId{1};
    std::atomic<int> m_liveSessions{0};
    TxClients m_clients;

    std::timed_mutex m_lockListBusy;
    struct DbReleases
    {
        QWaitCondition released;
        quint64 count = 0;
    };
    DbReleases &releasesOf(int dbid);
    QMutex m_unlockSignalMutex;
    std::unordered_map<int, DbReleases> m_releases;
    QList<DbLock> m_dbLocks;

    mutable QMutex m_sessionDatabasesMutex;
    QHash<int, int> m_sessionDatabases;

    mutable QMutex m_exclusiveMutex;
    int m_exclusiveSession = 0;
};
