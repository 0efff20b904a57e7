#pragma once

#include "core/data/OpenTransaction.h"
#include "platform/rpc/Message.h"

#include <QObject>
#include <QSslCertificate>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class CallStop;

namespace rpc {
class Client;
}

// The socket of a client connection (TLS and frames included) on a thread of
// its own, so that waiting for the server never stops the program's windows.
// Every operation is a job that thread runs in the order the jobs were asked
// for. The caller gets the outcome as a return value or as the job's exception
// once the job is done, and waits meanwhile in a local event loop: windows
// repaint, timers tick, and a call made from them queues behind the calls
// before it and waits for its own answer (CallWaitScope); in a
// BlockingWaitScope it waits without the loop. A request sent
// without waiting for its answer is a job nobody waits for. Between jobs the
// thread sends the keep-alive call, and reports a server that stopped
// answering it by `lost`. A call that waits may be stopped (CallStop): the
// stop goes to the server on a connection of its own beside the link's.
//
// Inside a client transaction (beginTransaction to endTransaction) a call
// made from a wait nested in the transaction's own calls would run inside the
// transaction: the waits hold back what could make one (WaitHold), and one
// made all the same is refused before it reaches the server.
class ServerLink : public QObject
{
    Q_OBJECT
public:
    // Throws rpc::TransportError to refuse the server's certificate; asked on
    // the thread of this object.
    using CertificateCheck = std::function<void(const QSslCertificate &certificate)>;

    struct KeepAlive
    {
        QString method;
        int intervalMs = 0;
        int timeoutMs = 0;
    };

    explicit ServerLink(QObject *parent = nullptr);
    // Waits for the job that runs, if any.
    ~ServerLink() override;

    // These apply from the next connect on.
    void setCertificateCheck(CertificateCheck check) { m_certificateCheck = std::move(check); }
    void setEncryptLoopback(bool encrypt) { m_encryptLoopback = encrypt; }
    void setKeepAlive(const KeepAlive &keepAlive) { m_keepAlive = keepAlive; }

    // Throws rpc::TransportError when the server cannot be reached.
    void connectToHost(const QString &host, quint16 port);
    void disconnectFromHost();
    // Whether the connection was open after the last job, and not found lost since.
    bool isConnected() const { return m_isConnected; }
    // Throws rpc::TransportError (the connection is closed then) or
    // rpc::RemoteError. With `stop` the call does not go out once stopped
    // (CallCancelled), and records the id of its request.
    rpc::Answer call(const QString &method, const QVariantList &args, int timeoutMs, CallStop *stop = nullptr);
    // rpc::Client's calls of one method with many argument lists; throws as call does.
    QList<rpc::Answer> callEach(const QString &method, const QList<QVariantList> &argsList, int timeoutMs);
    // A request sent after the jobs before it, without waiting: the caller
    // goes on at once. A failure to send it is raised by the next call,
    // callEach or takeSentError; an error answered to it is kept for
    // takeSentError.
    void send(const QString &method, const QVariantList &args, int timeoutMs);
    // Reads the answers still due and takes the first error among them.
    std::optional<rpc::ErrorInfo> takeSentError(int timeoutMs);
    // Waits `ms` milliseconds in turn with the calls.
    void pause(int ms);
    // A call on a connection of its own to the link's server, which must show
    // the certificate the link's did, made on a thread of its own while the
    // link's calls wait: this returns at once, and the call's failure is
    // written to the log. Nothing is called while the link is not connected.
    void callBeside(const QString &method, const QVariantList &args, int timeoutMs);

    // The calls from the one to the other are a client transaction, opened
    // at the depth of waits of the first. A call made deeper, from a wait of
    // the transaction's calls, is refused; where the application has the
    // property "abortsNestedCalls" set (tests do), it ends the program with
    // a message that names the method.
    void beginTransaction();
    void endTransaction();

signals:
    // The keep-alive call failed; the connection is closed.
    void lost();

private:
    class Worker;
    struct Job;
    // Where the link is connected, for the calls beside it.
    struct Peer
    {
        QString host;
        quint16 port = 0;
        bool encryptLoopback = false;
        // The null certificate of a plain connection.
        QSslCertificate certificate;
    };

    // Runs `work` on the link's thread after the jobs before it and waits for it.
    void run(std::function<void(rpc::Client &client)> work);
    // The same for a job on the open connection: a transport failure marks it closed.
    void runConnected(const std::function<void(rpc::Client &client)> &work);
    void refuseNestedCall(const QString &method) const;
    void waitFor(Job &job);
    void checkCertificate(const QSslCertificate &certificate);
    void serverLost(int connectionNumber);

    QThread m_thread;
    Worker *m_worker;
    QThread m_besideThread;
    QObject *m_besideWorker;
    Peer m_peer;
    CertificateCheck m_certificateCheck;
    bool m_encryptLoopback = false;
    KeepAlive m_keepAlive;
    bool m_isConnected = false;
    // Tells a loss report of an earlier connection from one of the current.
    int m_connectionNumber = 0;
    std::optional<OpenTransaction> m_transaction;
};
