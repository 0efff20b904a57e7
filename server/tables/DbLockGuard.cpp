/*
 * Ties a database lock to a scope: the constructor retries lockDB until it succeeds or
 * DbLockTimeoutMs has passed, and isHeld() tells which.
 */
#include "server/tables/DbLockGuard.h"

#include <QElapsedTimer>

namespace {

// Short, because locks that CheckDBLocks drops signal no release; only another try finds them
// gone.
constexpr int ReleaseWaitMs = 100;

} // namespace

DbLockGuard::DbLockGuard(DbLockTable &locks, int dbid, int session, DbLockTable::Hold hold)
    : m_locks(&locks)
    , m_dbid(dbid)
    , m_session(session)
    , m_hold(hold)
    , m_held(take())
{
}

DbLockGuard::DbLockGuard(DbLockGuard &&other) noexcept
    : m_locks(other.m_locks)
    , m_dbid(other.m_dbid)
    , m_session(other.m_session)
    , m_hold(other.m_hold)
    , m_held(other.m_held)
{
    other.m_held = false;
}

DbLockGuard::~DbLockGuard()
{
    if (m_held && m_dbid != -1)
        m_locks->unlockDB(m_dbid, m_session, m_hold);
}

bool DbLockGuard::take()
{
    if (m_dbid == -1)
        return true;
    QElapsedTimer waited;
    waited.start();
    // Read before each try: a release between the refusal and the wait changes the count, so
    // waitForUnlock returns at once.
    quint64 releases = m_locks->unlockCount(m_dbid);
    for (bool firstTry = true; !m_locks->lockDB(m_dbid, m_session, firstTry, m_hold); firstTry = false) {
        if (waited.elapsed() > DbLockTable::DbLockTimeoutMs)
            return false;
        m_locks->waitForUnlock(m_dbid, releases, ReleaseWaitMs);
        releases = m_locks->unlockCount(m_dbid);
    }
    return true;
}
