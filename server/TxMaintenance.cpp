/*
 * Keeps at most one holding session per database in a hash, with each check and change made under
 * one mutex.
 */
#include "server/TxMaintenance.h"

bool TxMaintenance::begin(int dbid, int session, int otherSessionsOn)
{
    QMutexLocker lock(&m_mutex);
    const auto holder = m_holders.constFind(dbid);
    // The holder may begin again, but holds are not counted: a single end() releases the database.
    if (holder != m_holders.constEnd() && *holder != session)
        return false;
    if (otherSessionsOn > 0)
        return false;
    m_holders.insert(dbid, session);
    return true;
}

void TxMaintenance::end(int dbid, int session)
{
    QMutexLocker lock(&m_mutex);
    // A session that is not the holder changes nothing here.
    if (m_holders.value(dbid, 0) == session)
        m_holders.remove(dbid);
}

bool TxMaintenance::isHeldByOther(int dbid, int session) const
{
    QMutexLocker lock(&m_mutex);
    const auto holder = m_holders.constFind(dbid);
    return holder != m_holders.constEnd() && *holder != session;
}

void TxMaintenance::endAll(int session)
{
    QMutexLocker lock(&m_mutex);
    m_holders.removeIf([session](auto it) { return it.value() == session; });
}
