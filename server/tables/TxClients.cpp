/*
 * Finds, removes and counts client records by scanning one list; a pointer from the lookup points
 * into that list, so adding or removing records can invalidate it.
 */
#include "server/tables/TxClients.h"

TxClientInfo *TxClients::GetClientByAddr(int session)
{
    for (TxClientInfo &c : m_clients) {
        if (c.session == session)
            return &c;
    }
    return nullptr;
}

bool TxClients::Delete(int session)
{
    return m_clients.removeIf([session](const TxClientInfo &c) { return c.session == session; }) > 0;
}

int TxClients::count() const
{
    return int(std::count_if(m_clients.begin(), m_clients.end(),
                             [](const TxClientInfo &c) { return !c.host.isEmpty(); }));
}
