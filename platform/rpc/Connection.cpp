#include "platform/rpc/Connection.h"

#include "platform/rpc/ValueReader.h"

#include <QEventLoop>
#include <unistd.h>

namespace rpc {

namespace {

// Shows an IPv4 peer of a dual-stack listener as 127.0.0.1, not ::ffff:127.0.0.1.
QString addressText(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

// The id of a request that failed to decode, so that its error answer can name it;
// 0 when the id cannot be read either.
quint64 readableRequestId(const QByteArray &payload)
{
    ValueReader reader(payload);
    quint64 id = 0;
    try {
        reader.readMap("a request", [&](const QString &key) {
            if (key == u"id")
                id = reader.readUnsigned("the request id");
            else
                reader.readValue();
            return true;
        });
    } catch (const RemoteError &) {
        // Whatever broke the request, an id read before it is still the one to answer.
    }
    return id;
}

} // namespace

void Connection::serve(qintptr socketDescriptor, const ServiceFactory &factory, quint32 maxFrameSize)
{
    Connection connection(maxFrameSize);
    if (!connection.open(socketDescriptor, factory))
        return;
    QEventLoop loop;
    QObject::connect(&connection.m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    loop.exec();
}

Connection::~Connection()
{
    // The session goes before its socket.
    m_service.reset();
}

bool Connection::open(qintptr socketDescriptor, const ServiceFactory &factory)
{
    if (!m_socket.setSocketDescriptor(socketDescriptor)) {
        qWarning("Cannot take over an accepted connection: %s", qPrintable(m_socket.errorString()));
        ::close(int(socketDescriptor));
        return false;
    }
    const PeerInfo peer{addressText(m_socket.peerAddress()), m_socket.peerPort()};
    try {
        m_service = factory(peer);
    } catch (const std::exception &error) {
        qWarning("Cannot start a session for %s: %s", qPrintable(peer.address), error.what());
    }
    if (!m_service)
        return false;
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { readRequests(); });
    return true;
}

void Connection::readRequests()
{
    m_frames.append(m_socket.readAll());
    while (!m_refused) {
        std::optional<QByteArray> payload;
        try {
            payload = m_frames.next();
        } catch (const RemoteError &error) {
            refuse(0, error.message());
            return;
        }
        if (!payload)
            return;
        answer(*payload);
    }
}

void Connection::answer(const QByteArray &payload)
{
    Request request;
    try {
        request = decodeRequest(payload);
    } catch (const RemoteError &error) {
        refuse(readableRequestId(payload), error.message());
        return;
    }
    const Answer answer = answerTo(request);
    m_socket.write(frame(encoded(answer)));
    // Sending starts before a large answer's memory is given back, not after.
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

QByteArray Connection::encoded(const Answer &answer)
{
    try {
        return encodeAnswer(answer);
    } catch (const RemoteError &error) {
        // A result that has no wire form is the server's fault, not the caller's.
        return encodeAnswer(Answer::failure(answer.id, ErrorCategory::Server, error.message()));
    }
}

void Connection::refuse(quint64 id, const QString &message)
{
    m_refused = true;
    m_socket.write(frame(encodeAnswer(Answer::failure(id, ErrorCategory::Protocol, message))));
    m_socket.disconnectFromHost();
}

} // namespace rpc
