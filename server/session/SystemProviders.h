#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"

#include <QString>
#include <functional>

class ProviderRunner;
class SessionState;
class TxMutex;

// The providers the server answers from its own tables rather than from a
// provider text: the provider tree, the database registry, the active users,
// the users without their password hashes and the reservations; and the
// generic delete of a row of a reference book, executed in the session's
// transaction.
class SystemProviders
{
public:
    SystemProviders(SessionState &state, ProviderRunner &runner) : m_state(state), m_runner(runner) {}

    static bool isBuiltIn(const QString &providerName);
    static bool isBuiltInExecuted(const QString &providerName);
    DataPacket run(const QString &providerName);
    // Runs an executed built-in provider in the open transaction.
    void execute(const QString &providerName, const TParams &params);

private:
    // Reads a server-wide table under its mutex; a failed wait throws.
    DataPacket guardedTable(TxMutex &mutex, const QString &mutexName, const std::function<DataPacket()> &read);
    DataPacket databaseList();
    DataPacket ownDatabaseParams();
    DataPacket activeUsers();
    DataPacket usersTable();
    // pDeleteData: the row `id` of `tablename`, when the table is one the
    // server deletes from and the user has the delete right of its list.
    void deleteData(const TParams &params);

    SessionState &m_state;
    ProviderRunner &m_runner;
};
