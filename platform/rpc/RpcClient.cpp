/*
 * Runs the client side of a connection, blocking on a QSslSocket until each step is done or its
 * deadline passes. A request is encoded, framed and written under a rising id; answers are cut out
 * of the byte stream, decoded and matched to the expected id in the order the requests were
 * written. Ids of requests sent without waiting stay in a queue, and their answers have to be read
 * off before a newer one can be. A failure of the stream closes the socket and becomes a
 * TransportError, while an error the server answers leaves the connection usable.
 */
#include "platform/rpc/FrameCodec.h"
#include "platform/rpc/KeepAlive.h"
#include "platform/rpc/PacketMemory.h"
#include "platform/rpc/RpcServer.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSslSocket>
#include <deque>
#include <limits>
#include <utility>

namespace rpc {

namespace {

// A deadline made from -1 never expires and reports -1, which the socket's wait functions take as
// no limit. Longer times are cut to what an int holds: 3000000000 ms becomes 2147483647.
int remainingMs(const QDeadlineTimer &deadline)
{
    const qint64 ms = deadline.remainingTime();
    return ms < 0 ? -1 : int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

QHostAddress plainAddress(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

} // namespace

struct Client::Impl
{
    QSslSocket socket;
    FrameReader frames{DefaultMaxFrameSize};
    quint64 lastRequestId = 0;
    // Requests written whose answers are still to be read, oldest first.
    std::deque<quint64> unanswered;
    std::optional<ErrorInfo> sentError;
    CertificateCheck checkCertificate;
    bool encryptLoopback = false;
    QString localAddress;

    [[noreturn]] void failConnect(const QString &host, quint16 port, const QString &reason)
    {
        socket.abort();
        throw TransportError(QStringLiteral("Cannot connect to %1:%2: %3").arg(host).arg(port).arg(reason));
    }

    bool needsEncryption() const
    {
        return encryptLoopback || !plainAddress(socket.peerAddress()).isLoopback();
    }

    // The server's certificate is judged by the check alone: a server's own
    // certificate is signed by nobody the system knows.
    void encrypt(const QString &host, quint16 port, const QDeadlineTimer &deadline)
    {
        if (!checkCertificate)
            failConnect(host, port, QStringLiteral("an encrypted connection needs a check of the server's certificate"));
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setProtocol(QSsl::TlsV1_2OrLater);
        socket.startClientEncryption();
        if (!socket.waitForEncrypted(remainingMs(deadline)))
            failConnect(host, port, QStringLiteral("no encrypted connection: %1").arg(failureReason(deadline)));
        // Runs after the handshake, when the peer's certificate is known, but before any request
        // is written, so a refused server receives none.
        try {
            checkCertificate(socket.peerCertificate());
        } catch (const TransportError &) {
            socket.abort();
            throw;
        }
    }

    // Closes the connection: after a broken exchange the stream cannot be trusted.
    [[noreturn]] void breakDown(const QString &message)
    {
        socket.abort();
        throw TransportError(message);
    }

    void send(const QByteArray &bytes, const QDeadlineTimer &deadline)
    {
        if (socket.write(bytes) != bytes.size())
            breakDown(QStringLiteral("Cannot send the request: %1").arg(socket.errorString()));
        // Under TLS, written bytes move from the plain buffer into an encrypted one; both must be
        // empty before the request has left the socket's buffers.
        while (socket.bytesToWrite() + socket.encryptedBytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(remainingMs(deadline)))
                breakDown(QStringLiteral("Cannot send the request: %1").arg(failureReason(deadline)));
        }
    }

    QByteArray nextPayload(const QDeadlineTimer &deadline)
    {
        // One read may bring several frames or part of one. Frames left over from an earlier read
        // are handed out without waiting; the socket is waited on only when no whole frame is
        // buffered.
        for (;;) {
            frames.append(socket.readAll());
            try {
                if (std::optional<QByteArray> payload = frames.next())
                    return *payload;
            } catch (const RemoteError &error) {
                breakDown(QStringLiteral("Broken answer frame: %1").arg(error.message()));
            }
            if (!socket.waitForReadyRead(remainingMs(deadline)))
                breakDown(QStringLiteral("No answer: %1").arg(failureReason(deadline)));
        }
    }

    ServerMessage nextMessage(const QDeadlineTimer &deadline)
    {
        const QByteArray payload = nextPayload(deadline);
        try {
            return decodeServerMessage(payload);
        } catch (const RemoteError &error) {
            breakDown(QStringLiteral("Malformed answer: %1").arg(error.message()));
        }
    }

    // The rows sent ahead of the answer are read as they arrive, while the
    // server reads the next ones; those of an error answer are dropped.
    Answer receive(quint64 requestId, const QDeadlineTimer &deadline)
    {
        QList<QVariantList> rowsAhead;
        ServerMessage message = nextMessage(deadline);
        for (; message.rowsAhead; message = nextMessage(deadline)) {
            if (message.rowsAhead->id != requestId)
                breakDown(QStringLiteral("Rows of answer %1 arrived for request %2").arg(message.rowsAhead->id).arg(requestId));
            rowsAhead.append(std::move(message.rowsAhead->rows));
        }
        Answer &answer = message.answer;
        // An error under another id is told apart first, so that the server's own message reaches
        // the caller and not just a mismatch of ids.
        if (answer.id != requestId && answer.error)
            breakDown(QStringLiteral("The server refused the request: %1").arg(answer.error->message));
        if (answer.id != requestId)
            breakDown(QStringLiteral("Answer %1 arrived for request %2").arg(answer.id).arg(requestId));
        if (!rowsAhead.isEmpty() && !answer.error) {
            try {
                placeRowsAhead(answer, std::move(rowsAhead));
            } catch (const RemoteError &error) {
                breakDown(QStringLiteral("Malformed answer: %1").arg(error.message()));
            }
        }
        return std::move(answer);
    }

    quint64 write(const QString &method, const QVariantList &args, const QDeadlineTimer &deadline)
    {
        // The id is used up even when sending fails. With lastRequestId at 4 the request goes out
        // as 5, the number nextRequestId gave beforehand.
        const Request request{++lastRequestId, method, args};
        send(frame(encodeRequest(request)), deadline);
        return request.id;
    }

    void readUnanswered(const QDeadlineTimer &deadline)
    {
        while (!unanswered.empty()) {
            // The id leaves the queue only once its answer is in; if receive throws, the
            // connection is closed and the next connectToHost clears the queue.
            const Answer answer = receive(unanswered.front(), deadline);
            unanswered.pop_front();
            if (answer.error && !sentError)
                sentError = answer.error;
        }
    }

    QString failureReason(const QDeadlineTimer &deadline) const
    {
        return deadline.hasExpired() ? QStringLiteral("timed out") : socket.errorString();
    }
};

Client::Client() : d(std::make_unique<Impl>())
{
    keepFreedMemoryForPackets();
}

Client::~Client() = default;

void Client::setCertificateCheck(CertificateCheck check)
{
    d->checkCertificate = std::move(check);
}

void Client::setEncryptLoopback(bool encrypt)
{
    d->encryptLoopback = encrypt;
}

void Client::setLocalAddress(const QString &address)
{
    d->localAddress = address;
}

void Client::connectToHost(const QString &host, quint16 port, int timeoutMs)
{
    // Bytes, ids and errors of an earlier connection must not mix with the new one; only
    // lastRequestId is kept, so ids go on rising. One deadline covers connecting and handshake: if
    // connecting takes 4 of 10 seconds, 6 are left to encrypt.
    d->socket.abort();
    d->frames = FrameReader(DefaultMaxFrameSize);
    d->unanswered.clear();
    d->sentError.reset();
    const QDeadlineTimer deadline(timeoutMs);
    if (!d->localAddress.isEmpty() && !d->socket.bind(QHostAddress(d->localAddress)))
        d->failConnect(host, port, d->socket.errorString());
    d->socket.connectToHost(host, port);
    if (!d->socket.waitForConnected(remainingMs(deadline)))
        d->failConnect(host, port, d->failureReason(deadline));
    enableKeepAlive(d->socket);
    if (d->needsEncryption())
        d->encrypt(host, port, deadline);
}

void Client::disconnectFromHost()
{
    // Nothing is left to write between calls, so closing at once loses nothing.
    d->socket.abort();
}

bool Client::isConnected() const
{
    return d->socket.state() == QAbstractSocket::ConnectedState;
}

bool Client::isEncrypted() const
{
    return d->socket.isEncrypted();
}

QString Client::peerAddress() const
{
    return d->socket.peerAddress().toString();
}

QString Client::localAddress() const
{
    return d->socket.localAddress().toString();
}

Answer Client::call(const QString &method, const QVariantList &args, int timeoutMs)
{
    if (!isConnected())
        throw TransportError(QStringLiteral("Not connected"));
    const QDeadlineTimer deadline(timeoutMs);
    // Answers come in the order of the requests, so older ones stand in the stream before this
    // one. Reading them uses up time of the same deadline.
    d->readUnanswered(deadline);
    const quint64 id = d->write(method, args, deadline);
    Answer answer = d->receive(id, deadline);
    if (answer.error)
        throw RemoteError(answer.error->category, answer.error->message);
    return answer;
}

QList<Answer> Client::callEach(const QString &method, const QList<QVariantList> &argsList, int timeoutMs)
{
    if (!isConnected())
        throw TransportError(QStringLiteral("Not connected"));
    const QDeadlineTimer deadline(timeoutMs);
    d->readUnanswered(deadline);
    QList<quint64> ids;
    for (const QVariantList &args : argsList)
        ids.append(d->write(method, args, deadline));
    QList<Answer> answers;
    std::optional<ErrorInfo> firstError;
    // Every answer is read even after an error; stopping early would leave the rest in the stream,
    // and the next call would meet an id it does not expect. An empty argsList gives an empty
    // list.
    for (const quint64 id : ids) {
        answers.append(d->receive(id, deadline));
        if (answers.last().error && !firstError)
            firstError = answers.last().error;
    }
    if (firstError)
        throw RemoteError(firstError->category, firstError->message);
    return answers;
}

quint64 Client::nextRequestId() const
{
    return d->lastRequestId + 1;
}

void Client::send(const QString &method, const QVariantList &args, int timeoutMs)
{
    if (!isConnected())
        throw TransportError(QStringLiteral("Not connected"));
    // Queued only after the write went through, so no answer is awaited for a request that failed
    // to go out.
    d->unanswered.push_back(d->write(method, args, QDeadlineTimer(timeoutMs)));
}

void Client::readSentAnswers(int timeoutMs)
{
    // With nothing to read, a closed connection is no error here.
    if (!d->unanswered.empty() && !isConnected())
        throw TransportError(QStringLiteral("Not connected"));
    d->readUnanswered(QDeadlineTimer(timeoutMs));
}

std::optional<ErrorInfo> Client::takeSentError()
{
    return std::exchange(d->sentError, std::nullopt);
}

} // namespace rpc
