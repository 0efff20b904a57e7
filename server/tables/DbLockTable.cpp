/*
 * Keeps one record per locked database, with its owner and two counts: all takes, and those of
 * running calls. Taking and releasing both run under m_lockListBusy and first drop the records
 * that no longer count. The last release then raises a per-database counter under a second mutex
 * and wakes a waiter, which must call lockDB again, since waking hands over nothing. The two
 * mutexes are never held together.
 */
#include "server/tables/DbLockTable.h"

#include "server/SrvLog.h"
#include "server/tables/ClientTable.h"

namespace {

// Running out of this wait makes lockDB answer false just as a refusal does, so DbLockGuard simply
// tries again.
constexpr int LockListWaitMs = 2000;

} // namespace

void DbLockTable::CheckDBLocks()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_dbLocks.removeIf([&](const DbLock &lock) {
        if (!m_clients.hasClient(lock.session))
            return true;
        // A lock with a running call has `calls` above 0 and so does not expire, however long the
        // call takes.
        if (lock.calls == 0 && lock.time.msecsTo(now) > DbLockTimeoutMs) {
            WriteSrvLog(
                QStringLiteral("? TxSrvDB.CheckDBLocks: DB lock of %1 timed out").arg(m_clients.clientText(lock.session)),
                10);
            return true;
        }
        return false;
    });
}

bool DbLockTable::lockDB(int dbid, int session, bool logRefusal, Hold hold)
{
    std::unique_lock busy(m_lockListBusy, std::chrono::milliseconds(LockListWaitMs));
    if (!busy.owns_lock()) {
        WriteSrvError(QStringLiteral("TxSrvDB.lockDB: WaitForLock timeout"));
        return false;
    }
    CheckDBLocks();
    for (DbLock &lock : m_dbLocks) {
        if (lock.dbid != dbid)
            continue;
        if (lock.session == session) {
            // A transaction that takes the lock and then makes a call has holds 2 and calls 1;
            // when the call ends, 1 and 0 remain, and the idle time starts from there.
            ++lock.holds;
            lock.calls += hold == Hold::Call ? 1 : 0;
            lock.time = QDateTime::currentDateTime();
            return true;
        }
        if (logRefusal)
            WriteSrvLog(QStringLiteral("TxSrvDB.lockDB: DB %1 is still locked by %2")
                            .arg(dbid)
                            .arg(m_clients.clientText(lock.session)),
                        0);
        return false;
    }
    m_dbLocks.append({dbid, session, 1, hold == Hold::Call ? 1 : 0, QDateTime::currentDateTime()});
    WriteSrvLog(QStringLiteral("= (%1) TxSrvDB.lockDB: id: %2%3").arg(session).arg(dbid).arg(m_clients.clientText(session)),
                15);
    return true;
}

bool DbLockTable::unlockDB(int dbid, int session, Hold hold)
{
    std::unique_lock busy(m_lockListBusy, std::chrono::milliseconds(LockListWaitMs));
    if (!busy.owns_lock()) {
        WriteSrvError(QStringLiteral("TxSrvDB.unLockDB: WaitForLock timeout"));
        return false;
    }
    CheckDBLocks();
    const QString text = m_clients.clientText(session);
    // The locks of a session without a client record are dropped by CheckDBLocks, so there is
    // nothing to count down here.
    if (!m_clients.hasClient(session)) {
        WriteSrvLog(
            QStringLiteral("! (%1) TxSrvDB.unlockDB: DB id: %2 locked by dead client. Overrided").arg(session).arg(dbid), 5);
        return true;
    }
    bool released = false;
    bool removed = false;
    for (qsizetype i = 0; i < m_dbLocks.size();) {
        DbLock &lock = m_dbLocks[i];
        if (lock.dbid == dbid && lock.session == session) {
            released = true;
            lock.calls -= hold == Hold::Call ? 1 : 0;
            // A transaction's lock lasts from the end of its last call.
            lock.time = QDateTime::currentDateTime();
            removed = --lock.holds == 0;
            if (removed) {
                // The next record moves into index i, and `lock` no longer refers to this one, so
                // the loop goes on without ++i.
                m_dbLocks.removeAt(i);
                continue;
            }
        } else if (lock.dbid == dbid) {
            WriteSrvError(
                QStringLiteral("TxSrvDB.unlockDB: non-owner: %1 tried to unlock DB id: %2").arg(text).arg(dbid));
        }
        ++i;
    }
    busy.unlock();
    if (released && !removed)
        return true;
    if (removed) {
        WriteSrvLog(QStringLiteral("= (%1) TxSrvDB.unlockDB: DB id: %2 UN-locked%3").arg(session).arg(dbid).arg(text), 15);
        signalRelease(dbid);
    } else {
        WriteSrvError(QStringLiteral("! (%1) TxSrvDB.unlockDB: DB id: %2 UN-lock fails%3").arg(session).arg(dbid).arg(text));
    }
    return removed;
}

void DbLockTable::signalRelease(int dbid)
{
    QMutexLocker signal(&m_unlockSignalMutex);
    DbReleases &releases = m_releases[dbid];
    ++releases.count;
    releases.released.wakeOne();
}

quint64 DbLockTable::unlockCount(int dbid)
{
    QMutexLocker signal(&m_unlockSignalMutex);
    return m_releases[dbid].count;
}

void DbLockTable::waitForUnlock(int dbid, quint64 seen, int ms)
{
    QMutexLocker signal(&m_unlockSignalMutex);
    // The reference stays valid while the wait lets go of the mutex: an unordered_map does not
    // move its elements when others are inserted.
    DbReleases &releases = m_releases[dbid];
    if (releases.count == seen)
        releases.released.wait(&m_unlockSignalMutex, ms);
}
