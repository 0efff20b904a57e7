#pragma once

#include "platform/data/IAppServer.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace rpc {
class Client;
}

// The client's connection to the application server: the socket, a database
// connection on top of it, a keep-alive that notices a lost server, the login
// call and client transactions nested on the client. Every dataset and server
// call of the client goes through one instance.
class TdnSocketConnection : public QObject, public IAppServer
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 211;
    static constexpr int KeepAliveMs = 5000;
    // Result codes of a database connect beyond the server's own.
    enum { ConnectRaised = -99, LoginRaised = -89 };

    explicit TdnSocketConnection(QObject *parent = nullptr);
    ~TdnSocketConnection() override;

    int DBID() const { return m_dbId; }
    void setDBID(int dbid);
    bool DBConnected() const { return m_dbConnected; }
    void setDBConnected(bool connected);
    bool DBConnectAtOnce() const { return m_dbConnectAtOnce; }
    void setDBConnectAtOnce(bool atOnce) { m_dbConnectAtOnce = atOnce; }
    const QString &Host() const { return m_host; }
    void setHost(const QString &host);
    quint16 Port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    const QString &SelfIP() const { return m_selfIp; }
    const QString &SelfName() const { return m_selfName; }

    // The socket: setting it to true runs DoConnect and then emits AfterConnect.
    bool Connected() const;
    void setConnected(bool connected);

    int LastConnectCode = 0;
    QString TrLastError;
    int TrLevel() const { return m_trLevel; }
    bool InTransaction() const { return m_trLevel > 0; }

    // A user id (0 or more), or a negative login code; -89 when the call failed here.
    int login(const QString &userName, const QString &password, int dbid, int mode);
    void TrStart();
    bool TrCommit();
    void TrRollback();

    // The server's methods, called by name. Throws rpc::TransportError when the
    // connection fails and rpc::RemoteError when the server answers an error.
    QVariant callServer(const QString &method, const QVariantList &args = {}, QVariantList *out = nullptr);

    // Provider calls of the client datasets.
    DataPacket AS_GetRecords(const QString &providerName, int count, int &recsOut, int options,
                             const QString &commandText, TParams &params, QVariant &ownerData) override;
    void AS_Execute(const QString &providerName, const QString &commandText, TParams &params,
                    QVariant &ownerData) override;
    TParams AS_GetParams(const QString &providerName, QVariant &ownerData) override;
    QStringList AS_GetProviderNames() override;
    TParams AS_GetMacros(const QString &providerName, QVariant &ownerData);
    void AS_SetMacros(const QString &providerName, const TParams &macros);

    // The keep-alive: a server that no longer answers closes the connection.
    void CheckConnection();

signals:
    // The socket is open; nothing of a database yet.
    void AfterConnect();
    // The database is connected (or, after a login, its session is ready).
    void AfterDBConnect();
    // A database connect failed with `code`. Without a receiver the failure is
    // thrown instead.
    void ConnectionError(int code);
    // The keep-alive found the server gone; the connection is closed.
    void LossConnect();
    // The outermost client transaction is over: committed, or rolled back (also
    // when the server refused the commit or a call failed on the way).
    void transactionEnded(bool committed);

protected:
    virtual void DoConnect();
    virtual void DoDisconnect();
    virtual void DBConnect();
    virtual void DBDisconnect();

private:
    void readSelfAddress();
    // Runs the calls that end the outermost transaction and tells how it ended.
    bool endTransaction(const std::function<bool()> &calls);

    std::unique_ptr<rpc::Client> m_client;
    QTimer m_keepAlive;
    int m_dbId = -1;
    bool m_dbConnected = false;
    bool m_dbConnectAtOnce = true;
    QString m_host = QStringLiteral("localhost");
    quint16 m_port = DefaultPort;
    QString m_selfIp;
    QString m_selfName;
    QString m_errorText;
    int m_trLevel = 0;
};
