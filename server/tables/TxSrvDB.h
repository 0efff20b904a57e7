#pragma once

#include "server/tables/CancelTickets.h"
#include "server/tables/ClientTable.h"
#include "server/tables/DatabaseRegistry.h"
#include "server/tables/DbLockTable.h"
#include "server/tables/DocLockTable.h"
#include "server/tables/IdCounterTable.h"
#include "server/tables/LoginThrottle.h"
#include "server/tables/ProviderTables.h"
#include "server/tables/ReservationTable.h"
#include "server/tables/SessionTable.h"
#include "server/tables/SystemFiles.h"

// The server-wide tables every session shares, held together for the run of
// the server. Sessions run on threads of their own; each table guards itself.
class TxSrvDB
{
public:
    // Loads the system files; throws std::runtime_error naming the file that failed.
    explicit TxSrvDB(const TxSrvDBStartup &startup);
    ~TxSrvDB();
    TxSrvDB(const TxSrvDB &) = delete;
    TxSrvDB &operator=(const TxSrvDB &) = delete;

    ProviderTables &providers() { return m_providers; }
    DatabaseRegistry &registry() { return m_registry; }
    ClientTable &clients() { return m_clients; }
    SessionTable &sessions() { return m_sessions; }
    DbLockTable &dbLocks() { return m_dbLocks; }
    DocLockTable &docLocks() { return m_docLocks; }
    ReservationTable &reservations() { return m_reservations; }
    IdCounterTable &idCounters() { return m_idCounters; }
    LoginThrottle &loginThrottle() { return m_loginThrottle; }
    CancelTickets &cancelTickets() { return m_cancelTickets; }

private:
    SystemFiles m_files;
    ClientTable m_clients;
    ProviderTables m_providers;
    IdCounterTable m_idCounters;
    DatabaseRegistry m_registry;
    SessionTable m_sessions;
    DbLockTable m_dbLocks;
    DocLockTable m_docLocks;
    ReservationTable m_reservations;
    LoginThrottle m_loginThrottle;
    CancelTickets m_cancelTickets;
};
