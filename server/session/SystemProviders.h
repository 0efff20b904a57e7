#pragma once

#include "platform/data/DataPacket.h"

#include <QString>
#include <functional>

class ProviderRunner;
class SessionState;
class TxMutex;

// The providers the server answers from its own tables rather than from a
// provider text: the provider tree, the database registry, the active users,
// the users without their password hashes and the reservations.
class SystemProviders
{
public:
    SystemProviders(SessionState &state, ProviderRunner &runner) : m_state(state), m_runner(runner) {}

    static bool isBuiltIn(const QString &providerName);
    DataPacket run(const QString &providerName);

private:
    // Reads a server-wide table under its mutex; a failed wait throws.
    DataPacket guardedTable(TxMutex &mutex, const QString &mutexName, const std::function<DataPacket()> &read);
    DataPacket databaseList();
    DataPacket activeUsers();
    DataPacket usersTable();

    SessionState &m_state;
    ProviderRunner &m_runner;
};
