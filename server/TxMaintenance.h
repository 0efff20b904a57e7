#pragma once

#include <QHash>
#include <QMutex>

// Maintenance of a database (upgrade, restore, repair, drop) needs it to
// itself: while one session holds a database's maintenance, no other session
// connects to it, and it is taken only when no other session is on it.
class TxMaintenance
{
public:
    // `sessionsOn` is the number of sessions other than `session` connected to
    // the database. False when another session holds it or is on the database.
    bool begin(int dbid, int session, int otherSessionsOn);
    void end(int dbid, int session);
    // Another session than `session` holds the database's maintenance.
    bool isHeldByOther(int dbid, int session) const;
    // Gives up everything the session holds (its end).
    void endAll(int session);

private:
    mutable QMutex m_mutex;
    QHash<int, int> m_holders;  // dbid -> session
};

// Holds a database's maintenance for a scope.
class MaintenanceScope
{
public:
    MaintenanceScope(TxMaintenance &maintenance, int dbid, int session, int otherSessionsOn)
        : m_maintenance(maintenance), m_dbid(dbid), m_session(session),
          m_held(maintenance.begin(dbid, session, otherSessionsOn))
    {
    }
    ~MaintenanceScope()
    {
        if (m_held)
            m_maintenance.end(m_dbid, m_session);
    }
    MaintenanceScope(const MaintenanceScope &) = delete;
    MaintenanceScope &operator=(const MaintenanceScope &) = delete;

    bool held() const { return m_held; }

private:
    TxMaintenance &m_maintenance;
    int m_dbid;
    int m_session;
    bool m_held;
};
