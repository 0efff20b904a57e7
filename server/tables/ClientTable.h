#pragma once

#include "common/TxMutex.h"
#include "server/tables/TableResult.h"
#include "server/tables/TxClients.h"

#include <functional>

// How often the server looks for logged-in clients that stopped calling, and
// when a client counts as gone: its connection is closed then, which ends its
// session with all it held.
struct ClientCheckSettings
{
    int interval = 600000;
    int timeout = 60000;
    bool checkForDeadConnections = true;
};

// The records of the connected clients. The list itself is read and changed
// under mtxClients, which its caller holds; the other operations take it.
class ClientTable
{
public:
    // Reads the client check settings from the system settings.
    ClientTable();

    TxMutex mtxClients{TableMutexWaitMs};

    TxClients &list() { return m_clients; }
    const ClientCheckSettings &clientCheckSettings() const { return m_clientCheck; }

    // Done, NotFound when the session has no record, or a failed wait.
    TableResult TouchClient(int session);
    TableResult DeleteClient(int session);
    TableResult SetclientActivity(int funId, int session);
    // The server window's copy of the list.
    TableResult CopyClients(TxClients &target);
    bool hasClient(int session);
    // Records who logged in on the session; false when it has no record.
    bool setClientUser(int session, int userId, const QString &userName, const QString &login);
    // " [<session>] <host>/<ip>", or " [no client info (nil)]".
    QString clientText(int session);

private:
    // Changes the record of client `session` under mtxClients.
    TableResult changeClient(int session, const std::function<void(TxClientInfo &)> &change);

    ClientCheckSettings m_clientCheck;
    TxClients m_clients;
};
