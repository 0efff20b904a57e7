/*
 * Tracks which database each session is on and which session works alone, each under its own
 * mutex.
 */
#include "server/tables/SessionTable.h"

#include "server/tables/ClientTable.h"

void SessionTable::setSessionDatabase(int session, int dbid)
{
    QMutexLocker lock(&m_sessionDatabasesMutex);
    // A negative id drops the entry, so the table doesn't grow with sessions that have left.
    if (dbid < 0)
        m_sessionDatabases.remove(session);
    else
        m_sessionDatabases.insert(session, dbid);
}

int SessionTable::sessionsOn(int dbid, int exceptSession) const
{
    QMutexLocker lock(&m_sessionDatabasesMutex);
    int count = 0;
    for (auto it = m_sessionDatabases.constBegin(); it != m_sessionDatabases.constEnd(); ++it) {
        if (it.value() == dbid && it.key() != exceptSession)
            ++count;
    }
    return count;
}

int SessionTable::SetExclusiveSession(int session, bool take)
{
    QMutexLocker lock(&m_exclusiveMutex);
    // Only the holder gets past here while the mode is taken, to release it or take it again.
    if (m_exclusiveSession != 0 && m_exclusiveSession != session)
        return 1;
    if (take) {
        // mtxClients is taken inside m_exclusiveMutex; taking them the other way round elsewhere
        // could deadlock. A failed wait also answers 2.
        TxMutexLocker clients(m_clients.mtxClients);
        if (!clients.acquired() || m_clients.list().count() != 1)
            return 2;
    }
    m_exclusiveSession = take ? session : 0;
    return 0;
}

int SessionTable::exclusiveSession() const
{
    QMutexLocker lock(&m_exclusiveMutex);
    return m_exclusiveSession;
}
