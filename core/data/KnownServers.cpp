/*
 * Keeps one certificate fingerprint per server in the user's registry values, under the name
 * serverName builds.
 */
#include "core/data/KnownServers.h"

#include "common/RegistryValues.h"

namespace KnownServers {

QString serverName(const QString &host, quint16 port)
{
    // "Main" with port 5000 gives "main:5000", so differently typed capitals find the same entry.
    return host.toLower() + u':' + QString::number(port);
}

QString fingerprintOf(const QString &server)
{
    QString fingerprint;
    return ReadFromRegStr(Key, server, fingerprint, RegRoot::HKCU) ? fingerprint : QString();
}

bool remember(const QString &server, const QString &fingerprint)
{
    return WriteToRegStr(Key, server, fingerprint, RegRoot::HKCU);
}

} // namespace KnownServers
