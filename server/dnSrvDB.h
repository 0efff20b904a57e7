#pragma once

#include "core/TxMutex.h"
#include "platform/data/DataPacket.h"
#include "server/TxClients.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <atomic>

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

// Server-wide state shared by every session: the system files (provider tree and
// texts, database registry), the client list, the database locks and the
// exclusive mode. Sessions run on threads of their own; each table is read and
// changed only under its mutex.
class TxSrvDB
{
public:
    static constexpr int MutexWaitMs = 10000;
    static constexpr int DbLockTimeoutMs = 10000;

    // Loads the system files; throws std::runtime_error naming the file that failed.
    explicit TxSrvDB(const TxSrvDBStartup &startup);
    ~TxSrvDB();

    TxMutex mtxDB{MutexWaitMs};
    TxMutex mtxIDs{MutexWaitMs};
    TxMutex mtxClients{MutexWaitMs};
    TxMutex mtxReserved{MutexWaitMs};
    TxMutex mtxDocLocked{MutexWaitMs};
    TxMutex mtxUsers{MutexWaitMs};

    // Provider tables as loaded; copies for a session's first data call.
    DataPacket provTree() const;
    DataPacket provText() const;

    // Database registry; read under mtxDB by the callers that need it consistent.
    const DataPacket &databases() const { return m_databases; }
    const DataPacket &dbParams() const { return m_dbParams; }
    // -1 picks the database marked default; the path is its "Data Source"
    // without line breaks.
    DatabaseRef GetConnString(int dbid) const;
    // Appends a database (a new id, optionally the only default) and its data
    // source, and saves both files. Answers the new id.
    int registerDatabase(const QString &desc, const QString &path, bool isDefault);

    // Temporary reservations of all sessions, guarded by mtxReserved.
    const DataPacket &reservations() const { return m_reservations; }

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
    bool hasClient(int session);
    // The database each live session is connected to, registered or not (-1: none).
    void setSessionDatabase(int session, int dbid);
    // Sessions other than `session` that are connected to the database.
    int sessionsOn(int dbid, int exceptSession) const;
    // Records who logged in on the session; false when it has no record.
    bool setClientUser(int session, int userId, const QString &userName, const QString &login);
    // " [<session>] <host>/<ip>", or " [no client info (nil)]".
    QString clientText(int session);

    // Database locks: one attempt each; see TvtSrv::lockDB for the waiting.
    bool lockDB(int dbid, int session);
    bool unlockDB(int dbid, int session);
    // Waits until a lock is released somewhere, or `ms` passed.
    void waitForUnlock(int ms);

    // Exclusive mode: 0 done, 1 another session holds it, 2 taking it with a
    // client count other than 1.
    int SetExclusiveSession(int session, bool take);
    int exclusiveSession() const;

private:
    struct DbLock
    {
        int dbid;
        int session;
        QDateTime time;
    };

    void CheckDBLocks();
    void saveRegistry();
    QString filePath(const QString &name) const;

    TxSrvDBStartup m_startup;
    DataPacket m_provTree;
    DataPacket m_provText;
    DataPacket m_databases;
    DataPacket m_dbParams;
    DataPacket m_users;
    DataPacket m_reservations;

    std::atomic<int> m_nextSessionId{1};
    std::atomic<int> m_liveSessions{0};
    TxClients m_clients;

    std::timed_mutex m_lockListBusy;
    QMutex m_unlockSignalMutex;
    QWaitCondition m_unlocked;
    QList<DbLock> m_dbLocks;

    mutable QMutex m_sessionDatabasesMutex;
    QHash<int, int> m_sessionDatabases;

    mutable QMutex m_exclusiveMutex;
    int m_exclusiveSession = 0;
};
