#pragma once

#include "core/data/ServerLink.h"
#include "platform/data/IAppServer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSslCertificate;

// The client's connection to the application server: the socket, a database
// connection on top of it, a keep-alive that notices a lost server, the login
// call and client transactions nested on the client. Every dataset and server
// call of the client goes through one instance.
//
// The connection to another computer is encrypted. On first contact with a
// server the user is asked whether to trust its certificate, whose fingerprint
// is then remembered (KnownServers); a server that shows another certificate
// later is refused. Every call has a time limit; a call that gets no answer in
// time closes the connection as a lost server does.
//
// The socket lives on a thread of its own (ServerLink): a call still returns
// its result to its caller, but the caller's windows repaint and its timers
// tick while it waits, and the keep-alive runs there between calls. Inside a
// client transaction the program's timers wait for its end instead, so that
// no call of theirs runs inside it.
class TdnSocketConnection : public QObject, public IAppServer
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 211;
    static constexpr int KeepAliveMs = 5000;
    // The time limits of calls, unless the user's settings (CallTimeOut and
    // LongCallTimeOut under Software\Fenwald\Dorna, milliseconds) say otherwise.
    static constexpr int DefaultCallTimeOutMs = 120000;
    static constexpr int DefaultLongCallTimeOutMs = 6 * 3600 * 1000;
    // Result codes of a database connect beyond the server's own.
    enum { ConnectRaised = -99, LoginRaised = -89 };
    // Whether to trust the server `server` ("host:port") met for the first
    // time, whose certificate has the SHA-256 fingerprint `fingerprint`.
    using NewServerQuestion = std::function<bool(const QString &server, const QString &fingerprint)>;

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

    // Without a question no new server is trusted.
    void setNewServerQuestion(NewServerQuestion question) { m_newServerQuestion = std::move(question); }
    // A connection to this computer is plain unless this asks for encryption there too.
    void setEncryptLoopback(bool encrypt);
    // The limit of an ordinary call, and of the database maintenance calls
    // (backup, restore, repair, copy, upgrade, scripts, new databases).
    int CallTimeOut() const { return m_callTimeOutMs; }
    void setCallTimeOut(int ms) { m_callTimeOutMs = ms; }
    int LongCallTimeOut() const { return m_longCallTimeOutMs; }
    void setLongCallTimeOut(int ms) { m_longCallTimeOutMs = ms; }

    // The socket: setting it to true runs DoConnect and then emits AfterConnect.
    bool Connected() const;
    void setConnected(bool connected);

    int LastConnectCode = 0;
    QString TrLastError;
    // TrLastError is a refusal of the database already in the user's words.
    bool TrLastErrorInWords = false;
    int TrLevel() const { return m_trLevel; }
    bool InTransaction() const { return m_trLevel > 0; }

    // A user id (0 or more), or a negative login code; -89 when the call failed here.
    int login(const QString &userName, const QString &password, int dbid, int mode);
    void TrStart();
    bool TrCommit();
    void TrRollback();

    // The server's methods, called by name, each within its time limit. Throws
    // rpc::TransportError when the connection fails (which closes it; with a
    // database connected, LossConnect follows from the event loop) and
    // rpc::RemoteError when the server answers an error. A call that `stop`
    // stopped before it went out throws CallCancelled.
    QVariant callServer(const QString &method, const QVariantList &args = {}, QVariantList *out = nullptr,
                        CallStop *stop = nullptr);
    // Calls `method` once for each list of arguments in one round trip; the
    // results in order. Throws as callServer does, the first error answered.
    QVariantList callServerEach(const QString &method, const QList<QVariantList> &argsList);
    // Sends a call of the open client transaction and returns at once,
    // without waiting for its answer: the calls after it run after it, a
    // failure to send it is raised by the next call that waits, and its
    // failure on the server fails the transaction; TrCommit then answers
    // false with the first failure in TrLastError. Throws std::logic_error
    // outside a client transaction.
    void sendServer(const QString &method, const QVariantList &args);
    // A provider executed that way.
    void AS_ExecuteSent(const QString &providerName, const TParams &params);

    // Provider calls of the client datasets.
    DataPacket AS_GetRecords(const QString &providerName, int count, int &recsOut, int options,
                             const QString &commandText, TParams &params, QVariant &ownerData) override;
    void AS_Execute(const QString &providerName, const QString &commandText, TParams &params,
                    QVariant &ownerData) override;
    TParams AS_GetParams(const QString &providerName, QVariant &ownerData) override;
    QStringList AS_GetProviderNames() override;
    TParams AS_GetMacros(const QString &providerName, QVariant &ownerData);
    void AS_SetMacros(const QString &providerName, const TParams &macros);

    // The keep-alive's check, made at once: a server that no longer answers
    // closes the connection.
    void CheckConnection();

    // The ticket with which a connection of its own stops the session's
    // calls (CancelCall); asked of the server once per connection.
    QByteArray cancelTicket();
    // Asks the server, on a connection of its own, to stop the session's call
    // of `requestId`; returns at once (ServerLink::callBeside).
    void stopCallBeside(const QByteArray &ticket, quint64 requestId);

signals:
    // The socket is open; nothing of a database yet.
    void AfterConnect();
    // The database is connected (or, after a login, its session is ready).
    void AfterDBConnect();
    // A database connect failed with `code`. Without a receiver the failure is
    // thrown instead.
    void ConnectionError(int code);
    // The keep-alive or a call found the server gone; the connection is closed.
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
    void readCallTimeOuts();
    void checkServerCertificate(const QSslCertificate &certificate);
    int timeOutOf(const QString &method) const;
    // The server is gone: the connection closes.
    void connectionLost();
    // LossConnect, on a later turn of the event loop.
    void tellLossLater();
    // Runs a call of the link: a lost server closes the connection, a refusal
    // is raised in the user's words.
    void onLink(const std::function<void()> &call);
    // The first failure of the calls sent without waiting; a refusal of the
    // database in the user's words.
    struct SentFailure
    {
        QString text;
        bool inWords = false;
    };
    std::optional<SentFailure> takeSentError();
    // Runs the calls that end the outermost transaction and tells how it ended.
    bool endTransaction(const std::function<bool()> &calls);

    ServerLink m_link;
    int m_dbId = -1;
    bool m_dbConnected = false;
    bool m_dbConnectAtOnce = true;
    QString m_host = QStringLiteral("localhost");
    quint16 m_port = DefaultPort;
    QString m_selfIp;
    QString m_selfName;
    QString m_errorText;
    int m_trLevel = 0;
    NewServerQuestion m_newServerQuestion;
    int m_callTimeOutMs = DefaultCallTimeOutMs;
    int m_longCallTimeOutMs = DefaultLongCallTimeOutMs;
    QByteArray m_cancelTicket;
};
