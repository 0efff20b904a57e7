#pragma once

#include <QString>

// The certificate fingerprints of the servers this user's client has met,
// remembered on first contact, one value per "host:port" under
// Software\Fenwald\Dorna\KnownServers of the user's settings.
namespace KnownServers {

inline const QString Key = QStringLiteral("Software\\Fenwald\\Dorna\\KnownServers");

// How a server is named there: the host in lower case and the port.
QString serverName(const QString &host, quint16 port);
// Empty for a server never met.
QString fingerprintOf(const QString &server);
// False when the settings cannot be written.
bool remember(const QString &server, const QString &fingerprint);

} // namespace KnownServers
