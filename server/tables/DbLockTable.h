#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <mutex>
#include <unordered_map>

class ClientTable;

// The database locks: at most one session holds a database at a time. The
// holder may take its lock again (a call inside its transaction): the lock
// counts the takes and goes with the last release. A lock whose session has
// no client record no longer counts, nor one that no call of its session has
// taken or released for DbLockTimeoutMs; a call that runs longer keeps it.
// DbLockGuard takes and releases them for a scope.
class DbLockTable
{
public:
    static constexpr int DbLockTimeoutMs = 10000;

    // What a take holds the lock for: a call while it runs, or a client
    // transaction from its start to its end.
    enum class Hold { Call, Transaction };

    explicit DbLockTable(ClientTable &clients) : m_clients(clients) {}

    // One attempt each. A waiting call says a refusal once: it retries at every release.
    bool lockDB(int dbid, int session, bool logRefusal = true, Hold hold = Hold::Call);
    bool unlockDB(int dbid, int session, Hold hold = Hold::Call);
    // Counts the releases of database `dbid`, so that a waiter misses none
    // between its attempt and its wait.
    quint64 unlockCount(int dbid);
    // Waits until database `dbid` is released after the release `seen`, or
    // `ms` passed. Each release wakes one waiter of that database: the others
    // could not take it anyway.
    void waitForUnlock(int dbid, quint64 seen, int ms);

private:
    struct DbLock
    {
        int dbid;
        int session;
        int holds;
        // The takes of calls still running.
        int calls;
        QDateTime time;
    };

    struct DbReleases
    {
        QWaitCondition released;
        quint64 count = 0;
    };

    void CheckDBLocks();
    void signalRelease(int dbid);

    ClientTable &m_clients;
    std::timed_mutex m_lockListBusy;
    QList<DbLock> m_dbLocks;
    QMutex m_unlockSignalMutex;
    std::unordered_map<int, DbReleases> m_releases;
};
