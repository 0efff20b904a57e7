/*
 * Gathers the server settings from two places and writes them back as one set. current() takes the
 * dead-connection check from the session list in memory but reads the log limits from stored
 * values, and store() writes all of them under the server's key.
 */
#include "server/forms/SrvProperties.h"

#include "common/RegistryValues.h"
#include "platform/settings/SettingsStore.h"
#include "server/SrvLog.h"
#include "server/SrvMain.h"

namespace {

int storedOr(const QString &name, int fallback)
{
    int value = fallback;
    // A failed read gives the fallback; a stored 0 or negative number counts as read and is
    // returned unchanged.
    return ReadFromRegInt(SrvMain::ServerKey, name, value, RegRoot::HKLM) ? value : fallback;
}

} // namespace

SrvProperties SrvProperties::current(const ClientTable &clients)
{
    SrvProperties properties;
    properties.clientCheck = clients.clientCheckSettings();
    properties.maxLogSize = storedOr(QStringLiteral("MaxLogSize"), DefaultMaxLogSize);
    properties.maxLogBackups = storedOr(QStringLiteral("MaxLogBackups"), DefaultMaxLogBackups);
    return properties;
}

bool SrvProperties::store() const
{
    SettingsStore settings(SettingsScope::System);
    const QString &key = SrvMain::ServerKey;
    settings.setValue(key, QStringLiteral("CheckForDeadConnections"), clientCheck.checkForDeadConnections ? 1 : 0);
    settings.setValue(key, QStringLiteral("ClientCheckInterval"), clientCheck.interval);
    settings.setValue(key, QStringLiteral("ClientCheckTimeOut"), clientCheck.timeout);
    settings.setValue(key, QStringLiteral("MaxLogSize"), maxLogSize);
    settings.setValue(key, QStringLiteral("MaxLogBackups"), maxLogBackups);
    // The values count as stored only when sync() succeeds.
    if (settings.sync())
        return true;
    WriteSrvError(QStringLiteral("cannot store the server's properties: ") + settings.lastError());
    return false;
}
