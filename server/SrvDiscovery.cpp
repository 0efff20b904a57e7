/*
 * Lets clients find the server over UDP. The settings come from vt_server.ini; the constructor
 * builds one fixed reply and binds the socket, and from then on each readyRead signal drains the
 * waiting datagrams and sends that reply to whoever sent a probe. Answering therefore needs a
 * running event loop in the object's thread.
 */
#include "server/SrvDiscovery.h"

#include "common/DiscoveryProtocol.h"
#include "server/SrvLog.h"
#include "server/SrvRuntime.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QSysInfo>

SrvDiscovery::Settings SrvDiscovery::Settings::of(const QString &serverDir)
{
    QFile file(QDir(serverDir).filePath(QStringLiteral("vt_server.ini")));
    const QString ini = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    Settings settings;
    settings.enabled = iniValue(ini, QStringLiteral("Discovery")) != u"0";
    bool isNumber = false;
    const uint port = iniValue(ini, QStringLiteral("DiscoveryPort")).toUInt(&isNumber);
    // The range is checked before the cast because quint16 would cut a larger number silently:
    // 70000 would become port 4464.
    settings.port = isNumber && port >= 1 && port <= 65535 ? quint16(port) : DiscoveryProtocol::DefaultPort;
    return settings;
}

SrvDiscovery::SrvDiscovery(const Settings &settings, quint16 serverPort, QObject *parent)
    : QObject(parent), m_answer(DiscoveryProtocol::answer(serverPort, QSysInfo::machineHostName()))
{
    if (!settings.enabled)
        return;
    if (!m_socket.bind(QHostAddress::AnyIPv4, settings.port)) {
        WriteSrvLog(QStringLiteral("! Discovery: cannot listen on UDP port %1: %2")
                        .arg(settings.port)
                        .arg(m_socket.errorString()),
                    0);
        return;
    }
    connect(&m_socket, &QUdpSocket::readyRead, this, &SrvDiscovery::answerProbes);
    WriteSrvLog(QStringLiteral("* Discovery: answering on UDP port %1").arg(settings.port), 0);
}

void SrvDiscovery::answerProbes()
{
    // One signal may stand for several datagrams, so the loop reads until none is left. Datagrams
    // that are not probes are taken off the queue too, without a reply.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram probe = m_socket.receiveDatagram();
        if (DiscoveryProtocol::isProbe(probe.data()))
            m_socket.writeDatagram(m_answer, probe.senderAddress(), quint16(probe.senderPort()));
    }
}
