#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One registered session: who the client is and when it was last heard of.
struct TxClientInfo
{
    int session = 0;
    QString ip;    // the peer address of the socket
    QString host;  // the computer name the client gives, a label only
    QDateTime connectTime;
    QDateTime checkTime;
    int funId = 0;
    QDateTime activityTime;
    // The user logged in on the session: id, full name and login.
    int userId = -1;
    QString userName;
    QString login;
};

// The server's list of client records. Guarded by the caller's mutex.
class TxClients
{
public:
    void add(const TxClientInfo &client) { m_clients.append(client); }
    TxClientInfo *GetClientByAddr(int session);
    // Removes every record of the session; false when it had none.
    bool Delete(int session);
    void clear() { m_clients.clear(); }
    // Records whose host is not empty.
    int count() const;
    const QList<TxClientInfo> &all() const { return m_clients; }

private:
    QList<TxClientInfo> m_clients;
};
