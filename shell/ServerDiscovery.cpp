/*
 * Finds servers by sending one UDP probe to a set of addresses and gathering the valid answers
 * until the time is up. The two public functions differ in the addresses they probe and in whether
 * the first answer ends the wait. Both block the calling thread, and both turn each answer into
 * the host text that the login takes.
 */
#include "shell/ServerDiscovery.h"

#include "common/DiscoveryProtocol.h"
#include "core/data/dnSocketConnection.h"
#include "platform/settings/SettingsStore.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {

quint16 discoveryPort()
{
    const SettingsStore settings(SettingsScope::User);
    bool isNumber = false;
    const uint port = settings.value(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("DiscoveryPort"))
                          .toUInt(&isNumber);
    // Text that is no number, 0 and values such as 70000 all fall back to the protocol's port.
    return isNumber && port >= 1 && port <= 65535 ? quint16(port) : DiscoveryProtocol::DefaultPort;
}

QList<QHostAddress> probedAddresses()
{
    QList<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::Broadcast)};
    for (const QNetworkInterface &network : QNetworkInterface::allInterfaces()) {
        const auto flags = network.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanBroadcast))
            continue;
        for (const QNetworkAddressEntry &entry : network.addressEntries()) {
            if (!entry.broadcast().isNull() && !addresses.contains(entry.broadcast()))
                addresses.append(entry.broadcast());
        }
    }
    return addresses;
}

QString hostTextOf(const QHostAddress &sender, quint16 port)
{
    bool isIPv4 = false;
    const quint32 ipv4 = sender.toIPv4Address(&isIPv4);
    const QHostAddress address = isIPv4 ? QHostAddress(ipv4) : sender;
    const QString host = address.isLoopback() ? QStringLiteral("localhost") : address.toString();
    return port == TdnSocketConnection::DefaultPort ? host : host + u':' + QString::number(port);
}

// Sends the probe to `addresses` and collects the answers until `waitMs` have
// passed, or until the first answer with `firstOnly`.
QList<DiscoveredServer> askServers(const QList<QHostAddress> &addresses, int waitMs, bool firstOnly)
{
    QUdpSocket socket;
    // Port 0 lets the system choose a free port, to which the answers return. A failed bind looks
    // to the caller like a search without answers.
    if (!socket.bind(QHostAddress::AnyIPv4, 0))
        return {};
    const quint16 port = discoveryPort();
    for (const QHostAddress &address : addresses)
        socket.writeDatagram(DiscoveryProtocol::probe(), address, port);
    QList<DiscoveredServer> servers;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < waitMs && !(firstOnly && !servers.isEmpty())) {
        // A datagram already queued is read at once. Time can run out between the loop's test and
        // this call; the lower limit of 1 matters because a negative timeout would wait without
        // end.
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(std::max(1, int(waitMs - waited.elapsed()))))
            continue;
        const QNetworkDatagram datagram = socket.receiveDatagram();
        const std::optional<DiscoveryProtocol::Answer> answer = DiscoveryProtocol::parseAnswer(datagram.data());
        // A datagram that is no valid answer is dropped and the wait goes on for the time left.
        if (!answer)
            continue;
        const DiscoveredServer server{hostTextOf(datagram.senderAddress(), answer->port), answer->name};
        // One server can answer several probes, through loopback and broadcast for instance; equal
        // host text and name count once.
        if (!servers.contains(server))
            servers.append(server);
    }
    return servers;
}

} // namespace

QList<DiscoveredServer> DiscoverServers(int waitMs)
{
    return askServers(probedAddresses(), waitMs, false);
}

std::optional<QString> LocalServerHostText(int waitMs)
{
    // Only loopback is probed, and the first answer ends the wait, so waitMs is spent in full only
    // when nothing answers.
    const QList<DiscoveredServer> servers = askServers({QHostAddress(QHostAddress::LocalHost)}, waitMs, true);
    if (servers.isEmpty())
        return std::nullopt;
    return servers.first().hostText;
}
