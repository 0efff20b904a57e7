#pragma once

#include "platform/rpc/ConnectionLimits.h"
#include "platform/rpc/FrameCodec.h"
#include "platform/rpc/RequestBudget.h"
#include "platform/rpc/RpcServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <memory>
#include <optional>

namespace rpc {

// What every connection of a server is given.
struct ConnectionSetup
{
    ServiceFactory factory;
    ConnectionLimits limits;
    // None when the server takes no encrypted connections.
    std::optional<QSslConfiguration> tls;
    EventLog log;
    // Shared by all connections of the server, which outlives them.
    RequestBudget *requestBudget = nullptr;
};

// One accepted connection, served on a thread of its own. Its first byte tells
// a TLS handshake from a plain frame; plain connections are taken from this
// computer only. Framed requests are then read and answered by the
// connection's Service one after the other. A protocol breach gets an error
// answer and closes the connection; so does a connection that stays silent or
// stalls longer than the limits allow, and a logged-in client that stops calling.
class Connection
{
public:
    // Returns when either side has closed the connection or the thread was told
    // to quit; the Service is gone by then. A connection given a refusal gets it
    // as an error answer in place of a session.
    static void serve(qintptr socketDescriptor, const ConnectionSetup &setup, const QString &refusal = {});

private:
    enum class Phase { ChoosingTransport, Handshake, Serving, Closing };

    Connection(const ConnectionSetup &setup, const QString &refusal);
    ~Connection();

    bool open(qintptr socketDescriptor);
    void onReadyRead();
    void chooseTransport();
    void startServing();
    bool startSession();
    void readRequests();
    void takeAvailableBytes();
    bool hasRoomForFrame();
    void giveBackRoom();
    void answer(const QByteArray &payload);
    RequestLimits requestLimits(qsizetype frameSize) const;
    void sendAnswer(const Answer &answer);
    void sendRowsAhead(quint64 id, const QList<QByteArray> &rows, qsizetype rowCount);
    void sendFrame(const QList<QByteArray> &pieces);
    Answer answerTo(const Request &request);
    static QList<QByteArray> encoded(const Answer &answer);
    void sendRefusal(quint64 id, ErrorCategory category, const QString &message);
    void refuse(quint64 id, const QString &message);
    void close(const QString &reason);

    bool isLoggedIn() const;
    bool hasTooMuchUnsent() const;
    void restartIdleTimer();
    void watchForStall(bool progressed);
    void onIdleTimeout();
    void checkForDeadClient();

    const ConnectionSetup &m_setup;
    const QString m_refusal;
    QEventLoop m_loop;
    QSslSocket m_socket;
    PeerInfo m_peer;
    bool m_isPeerLocal = false;
    Phase m_phase = Phase::ChoosingTransport;
    std::unique_ptr<Service> m_service;
    FrameReader m_frames;
    qint64 m_roomTaken = 0;
    bool m_isWaitingForAnswersToGo = false;
    QTimer m_idleTimer;
    QTimer m_deadClientTimer;
    QElapsedTimer m_sinceLastCall;
};

} // namespace rpc
