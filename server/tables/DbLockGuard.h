#pragma once

#include "server/tables/DbLockTable.h"

// Holds the lock of one database for one session while it lives, however the
// scope ends. Taking it waits up to DbLockTimeoutMs for the holder's release
// without stopping other sessions. No database (-1) needs no lock: the guard
// holds it at once and releases nothing.
class DbLockGuard
{
public:
    DbLockGuard(DbLockTable &locks, int dbid, int session, DbLockTable::Hold hold = DbLockTable::Hold::Call);
    ~DbLockGuard();
    DbLockGuard(DbLockGuard &&other) noexcept;
    DbLockGuard(const DbLockGuard &) = delete;
    DbLockGuard &operator=(const DbLockGuard &) = delete;
    DbLockGuard &operator=(DbLockGuard &&) = delete;

    bool isHeld() const { return m_held; }

private:
    bool take();

    DbLockTable *m_locks;
    int m_dbid;
    int m_session;
    DbLockTable::Hold m_hold;
    bool m_held;
};
