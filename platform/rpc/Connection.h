#pragma once

#include "platform/rpc/FrameCodec.h"
#include "platform/rpc/RpcServer.h"

#include <QTcpSocket>
#include <memory>

namespace rpc {

// One accepted connection, served on a thread of its own: framed requests are read,
// answered by the connection's Service one after the other, and a protocol breach
// gets an error answer and closes the connection.
class Connection
{
public:
    // Returns when either side has closed the connection or the thread was told to quit;
    // the Service is gone by then.
    static void serve(qintptr socketDescriptor, const ServiceFactory &factory, quint32 maxFrameSize);

private:
    explicit Connection(quint32 maxFrameSize) : m_frames(maxFrameSize) {}
    ~Connection();

    bool open(qintptr socketDescriptor, const ServiceFactory &factory);
    void readRequests();
    void answer(const QByteArray &payload);
    Answer answerTo(const Request &request);
    static QByteArray encoded(const Answer &answer);
    void refuse(quint64 id, const QString &message);

    QTcpSocket m_socket;
    std::unique_ptr<Service> m_service;
    FrameReader m_frames;
    bool m_refused = false;
};

} // namespace rpc
