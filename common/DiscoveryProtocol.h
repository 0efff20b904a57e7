#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// How a client finds the application servers of its local network: it sends
// the probe to the discovery port (UDP) of the broadcast addresses, and every
// server that answers tells the port its clients connect to and its name.
namespace DiscoveryProtocol {

inline constexpr quint16 DefaultPort = 21102;

QByteArray probe();
bool isProbe(const QByteArray &datagram);

struct Answer
{
    quint16 port = 0;
    QString name;
};
QByteArray answer(quint16 serverPort, const QString &serverName);
// Nothing when the datagram is no answer of a server.
std::optional<Answer> parseAnswer(const QByteArray &datagram);

} // namespace DiscoveryProtocol
