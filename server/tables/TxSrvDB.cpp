/*
 * Builds the shared tables in the order the class declares them, so tables handed to another's
 * constructor already exist.
 */
#include "server/tables/TxSrvDB.h"

#include "server/SrvLog.h"

TxSrvDB::TxSrvDB(const TxSrvDBStartup &startup)
    : m_files(startup)
    , m_providers(m_files)
    , m_registry(m_files, m_idCounters)
    , m_sessions(m_clients)
    , m_dbLocks(m_clients)
{
}

TxSrvDB::~TxSrvDB()
{
    WriteSrvLog(QStringLiteral("********************************* Server shutdown ********************************"), 0);
}
