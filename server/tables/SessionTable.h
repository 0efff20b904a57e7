#pragma once

#include <QHash>
#include <QMutex>
#include <atomic>

class ClientTable;

// The live sessions: their ids, the database each is connected to, and the
// one that works alone (the exclusive mode).
class SessionTable
{
public:
    explicit SessionTable(ClientTable &clients) : m_clients(clients) {}

    // Ids unique among the live sessions.
    int newSessionId() { return m_nextSessionId++; }
    void sessionStarted() { ++m_liveSessions; }
    void sessionEnded() { --m_liveSessions; }
    int liveSessionCount() const { return m_liveSessions; }

    // The database each live session is connected to, registered or not (-1: none).
    void setSessionDatabase(int session, int dbid);
    // Sessions other than `exceptSession` (0: none) that are connected to the database.
    int sessionsOn(int dbid, int exceptSession) const;

    // 0 done, 1 another session holds it, 2 taking it with a client count other than 1.
    int SetExclusiveSession(int session, bool take);
    int exclusiveSession() const;

private:
    ClientTable &m_clients;
    std::atomic<int> m_nextSessionId{1};
    std::atomic<int> m_liveSessions{0};

    mutable QMutex m_sessionDatabasesMutex;
    QHash<int, int> m_sessionDatabases;

    mutable QMutex m_exclusiveMutex;
    int m_exclusiveSession = 0;
};
