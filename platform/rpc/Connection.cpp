#include "platform/rpc/Connection.h"

#include "platform/rpc/KeepAlive.h"
#include "platform/rpc/ValueReader.h"

#include <algorithm>
#include <unistd.h>

namespace rpc {

namespace {

// A TLS connection starts with a handshake record; a plain one with the high
// byte of a frame length, which no allowed frame has at this value.
constexpr char TlsHandshakeRecord = 0x16;
// What the socket buffers of a request that is not being read yet.
constexpr qint64 ReadBufferBytes = 256 * 1024;
// A small request's arguments may take more than its few bytes.
constexpr qint64 MinRequestMemory = 1024 * 1024;

// Shows an IPv4 peer of a dual-stack listener as 127.0.0.1, not ::ffff:127.0.0.1.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

// The id of a request that failed to decode, so that its error answer can name it;
// 0 when the id cannot be read either.
quint64 readableRequestId(const QByteArray &payload)
{
    ValueReader reader(payload);
    reader.setMaxItems(maxRequestItems(payload.size()));
    quint64 id = 0;
    try {
        reader.readMap("a request", [&](const QString &key) {
            if (key == u"id")
                id = reader.readUnsigned("the request id");
            else
                reader.skipValue();
            return true;
        });
    } catch (const RemoteError &) {
        // Whatever broke the request, an id read before it is still the one to answer.
    }
    return id;
}

} // namespace

void Connection::serve(qintptr socketDescriptor, const ConnectionSetup &setup, const QString &refusal)
{
    Connection connection(setup, refusal);
    if (connection.open(socketDescriptor))
        connection.m_loop.exec();
}

Connection::Connection(const ConnectionSetup &setup, const QString &refusal)
    : m_setup(setup), m_refusal(refusal), m_frames(setup.limits.maxFrameSizeBeforeLogin)
{
}

Connection::~Connection()
{
    // The session goes before its socket.
    m_service.reset();
    giveBackRoom();
}

bool Connection::open(qintptr socketDescriptor)
{
    if (!m_socket.setSocketDescriptor(socketDescriptor)) {
        qWarning("Cannot take over an accepted connection: %s", qPrintable(m_socket.errorString()));
        ::close(int(socketDescriptor));
        return false;
    }
    enableKeepAlive(m_socket);
    m_socket.setReadBufferSize(ReadBufferBytes);
    const QHostAddress peer = plainAddress(m_socket.peerAddress());
    m_peer = PeerInfo{peer.toString(), m_socket.peerPort()};
    m_isPeerLocal = peer.isLoopback();

    QObject::connect(&m_socket, &QSslSocket::disconnected, &m_loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QSslSocket::readyRead, &m_socket, [this] { onReadyRead(); });
    QObject::connect(&m_socket, &QSslSocket::encrypted, &m_socket, [this] { startServing(); });
    QObject::connect(&m_socket, &QSslSocket::errorOccurred, &m_socket, [this] {
        if (m_phase == Phase::Handshake)
            close(QStringLiteral("the TLS handshake failed: ") + m_socket.errorString());
    });
    // Sent answers make room for reading again.
    const auto answersWent = [this] {
        if (m_isWaitingForAnswersToGo)
            readRequests();
    };
    QObject::connect(&m_socket, &QSslSocket::bytesWritten, &m_socket, answersWent);
    QObject::connect(&m_socket, &QSslSocket::encryptedBytesWritten, &m_socket, answersWent);

    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(m_setup.limits.idleTimeout);
    QObject::connect(&m_idleTimer, &QTimer::timeout, &m_socket, [this] { onIdleTimeout(); });
    m_idleTimer.start();
    m_deadClientTimer.setInterval(m_setup.limits.deadClientCheckInterval);
    QObject::connect(&m_deadClientTimer, &QTimer::timeout, &m_socket, [this] { checkForDeadClient(); });
    return true;
}

void Connection::onReadyRead()
{
    if (m_phase == Phase::ChoosingTransport)
        chooseTransport();
    else if (m_phase == Phase::Serving)
        readRequests();
}

void Connection::chooseTransport()
{
    char first = 0;
    if (m_socket.peek(&first, 1) != 1)
        return;
    if (first == TlsHandshakeRecord) {
        if (!m_setup.tls) {
            close(QStringLiteral("it asked for encryption, which this server does not offer"));
            return;
        }
        m_phase = Phase::Handshake;
        m_socket.setSslConfiguration(*m_setup.tls);
        m_socket.startServerEncryption();
        return;
    }
    if (!m_isPeerLocal) {
        sendRefusal(0, ErrorCategory::Protocol,
                    QStringLiteral("This server takes plain connections from its own computer only: "
                                   "connect with encryption"));
        m_setup.log(QStringLiteral("Connection from %1 refused: a plain connection from another computer")
                        .arg(m_peer.address));
        return;
    }
    startServing();
}

void Connection::startServing()
{
    m_phase = Phase::Serving;
    if (!m_refusal.isEmpty()) {
        sendRefusal(0, ErrorCategory::Server, m_refusal);
        return;
    }
    if (!startSession()) {
        close(QStringLiteral("no session could be started for it"));
        return;
    }
    m_sinceLastCall.start();
    restartIdleTimer();
    if (m_setup.limits.deadClientTimeout.count() > 0)
        m_deadClientTimer.start();
    readRequests();
}

bool Connection::startSession()
{
    try {
        m_service = m_setup.factory(m_peer);
    } catch (const std::exception &error) {
        qWarning("Cannot start a session for %s: %s", qPrintable(m_peer.address), error.what());
    }
    return m_service != nullptr;
}

// Takes no more from the socket than the frame being read needs, so that a
// client cannot queue more than one request's bytes in the server.
void Connection::readRequests()
{
    bool progressed = false;
    while (m_phase == Phase::Serving) {
        m_isWaitingForAnswersToGo = hasTooMuchUnsent();
        if (m_isWaitingForAnswersToGo)
            return;
        const ConnectionLimits &limits = m_setup.limits;
        m_frames.setMaxFrameSize(isLoggedIn() ? limits.maxFrameSize
                                              : std::min(limits.maxFrameSize, limits.maxFrameSizeBeforeLogin));
        std::optional<QByteArray> payload;
        try {
            payload = m_frames.next();
        } catch (const RemoteError &error) {
            refuse(0, error.message());
            return;
        }
        if (payload) {
            answer(*payload);
            giveBackRoom();
            continue;
        }
        if (m_socket.bytesAvailable() == 0)
            break;
        if (!hasRoomForFrame())
            return;
        takeAvailableBytes();
        progressed = true;
    }
    watchForStall(progressed);
}

// A frame's bytes are read and decoded within twice its size, taken from the
// server's budget once its length is known and given back once it is answered.
bool Connection::hasRoomForFrame()
{
    const std::optional<quint32> length = m_frames.announcedLength();
    if (!length || m_roomTaken > 0 || !m_setup.requestBudget)
        return true;
    const qint64 room = 2 * qint64(*length);
    if (!m_setup.requestBudget->take(room)) {
        refuse(0, QStringLiteral("The server has no room for a request of %1 bytes now; try again later").arg(*length));
        return false;
    }
    m_roomTaken = room;
    return true;
}

void Connection::giveBackRoom()
{
    if (m_roomTaken > 0 && m_setup.requestBudget)
        m_setup.requestBudget->giveBack(m_roomTaken);
    m_roomTaken = 0;
}

void Connection::takeAvailableBytes()
{
    const qint64 wanted = std::min<qint64>(m_socket.bytesAvailable(), m_frames.missingBytes());
    m_frames.append(m_socket.read(wanted));
}

void Connection::answer(const QByteArray &payload)
{
    m_sinceLastCall.start();
    Request request;
    try {
        request = decodeRequest(payload, requestLimits(payload.size()));
    } catch (const RemoteError &error) {
        if (error.category() == ErrorCategory::Protocol) {
            refuse(readableRequestId(payload), error.message());
            return;
        }
        // The frame was whole: the connection can go on.
        sendAnswer(Answer::failure(readableRequestId(payload), error.category(), error.message()));
        return;
    }
    request.sendRowsAhead = [this, id = request.id](const QList<QByteArray> &rows, qsizetype rowCount) {
        sendRowsAhead(id, rows, rowCount);
    };
    sendAnswer(answerTo(request));
}

RequestLimits Connection::requestLimits(qsizetype frameSize) const
{
    RequestLimits limits;
    limits.memoryBytes = std::max<qint64>(frameSize, MinRequestMemory);
    limits.valuesOutsidePackets = m_setup.limits.maxValuesOutsidePackets;
    if (const MethodTable *methods = m_service->methods())
        limits.argumentCount = [methods](const QString &method) { return methods->argumentCount(method); };
    return limits;
}

void Connection::sendAnswer(const Answer &answer)
{
    sendFrame(encoded(answer));
    // A long call is no silence of the client's.
    m_sinceLastCall.start();
    restartIdleTimer();
}

// The client reads rows sent ahead while the call reads the rest.
void Connection::sendRowsAhead(quint64 id, const QList<QByteArray> &rows, qsizetype rowCount)
{
    sendFrame(QList<QByteArray>{rowsAheadHead(id, rowCount)} + rows);
}

// A long frame goes out piece by piece, each copied once, into the socket.
void Connection::sendFrame(const QList<QByteArray> &pieces)
{
    qsizetype payloadSize = 0;
    for (const QByteArray &piece : pieces)
        payloadSize += piece.size();
    m_socket.write(frameLength(payloadSize));
    for (const QByteArray &piece : pieces)
        m_socket.write(piece);
    // Sending starts before a large frame's memory is given back, not after.
    m_socket.flush();
}

Answer Connection::answerTo(const Request &request)
{
    Answer answer;
    try {
        answer = m_service->handle(request);
    } catch (const RemoteError &error) {
        answer = Answer::failure(request.id, error.category(), error.message());
    } catch (const std::exception &error) {
        answer = Answer::failure(request.id, ErrorCategory::Server, QString::fromUtf8(error.what()));
    } catch (...) {
        answer = Answer::failure(request.id, ErrorCategory::Server,
                                 QStringLiteral("%1 failed with an unknown exception").arg(request.method));
    }
    answer.id = request.id;
    return answer;
}

QList<QByteArray> Connection::encoded(const Answer &answer)
{
    try {
        return encodeAnswerPieces(answer);
    } catch (const RemoteError &error) {
        // A result that has no wire form is the server's fault, not the caller's.
        return encodeAnswerPieces(Answer::failure(answer.id, ErrorCategory::Server, error.message()));
    }
}

// The connection ends once the answer is sent, or when the peer does not take
// it within the idle time-out.
void Connection::sendRefusal(quint64 id, ErrorCategory category, const QString &message)
{
    m_phase = Phase::Closing;
    m_deadClientTimer.stop();
    m_socket.write(frame(encodeAnswer(Answer::failure(id, category, message))));
    m_socket.disconnectFromHost();
    m_idleTimer.start();
}

void Connection::refuse(quint64 id, const QString &message)
{
    sendRefusal(id, ErrorCategory::Protocol, message);
}

void Connection::close(const QString &reason)
{
    m_phase = Phase::Closing;
    m_setup.log(QStringLiteral("Connection from %1:%2 closed: %3").arg(m_peer.address).arg(m_peer.port).arg(reason));
    m_socket.abort();
    m_loop.quit();
}

bool Connection::isLoggedIn() const
{
    return m_service && m_service->isLoggedIn();
}

bool Connection::hasTooMuchUnsent() const
{
    return m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite() > m_setup.limits.maxUnsentAnswerBytes;
}

// Before the login the time runs from the last request, whatever arrives of the next.
void Connection::restartIdleTimer()
{
    if (isLoggedIn())
        m_idleTimer.stop();
    else
        m_idleTimer.start();
}

// Once logged in, only a frame that stops arriving midway is a stall.
void Connection::watchForStall(bool progressed)
{
    if (!isLoggedIn())
        return;
    if (!m_frames.hasPartialFrame())
        m_idleTimer.stop();
    else if (progressed || !m_idleTimer.isActive())
        m_idleTimer.start();
}

void Connection::onIdleTimeout()
{
    const qint64 ms = m_setup.limits.idleTimeout.count();
    switch (m_phase) {
    case Phase::ChoosingTransport:
    case Phase::Handshake:
        close(QStringLiteral("no handshake within %1 ms").arg(ms));
        return;
    case Phase::Serving:
        close(isLoggedIn() ? QStringLiteral("a request stopped arriving for %1 ms").arg(ms)
                           : QStringLiteral("no request for %1 ms before a login").arg(ms));
        return;
    case Phase::Closing:
        close(QStringLiteral("its refusal was not taken within %1 ms").arg(ms));
        return;
    }
}

void Connection::checkForDeadClient()
{
    const qint64 timeout = m_setup.limits.deadClientTimeout.count();
    if (m_phase == Phase::Serving && isLoggedIn() && m_sinceLastCall.elapsed() > timeout)
        close(QStringLiteral("no call from the client for %1 ms").arg(timeout));
}

} // namespace rpc
