#include "server/SrvTransport.h"

#include "server/SrvRuntime.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// A check that ran more often would only cost time.
constexpr std::chrono::milliseconds ShortestCheckInterval{100};

QString iniText(const QString &serverDir)
{
    QFile file(QDir(serverDir).filePath(QStringLiteral("vt_server.ini")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

ServerCertificateFiles certificateFilesOf(const QDir &serverDir, const QString &ini)
{
    const QString certificate = iniValue(ini, QStringLiteral("CertificateFile"));
    const QString key = iniValue(ini, QStringLiteral("KeyFile"));
    if (certificate.isEmpty() && key.isEmpty())
        return {serverDir.filePath(SrvTransportSettings::OwnCertificateFile),
                serverDir.filePath(SrvTransportSettings::OwnKeyFile), false};
    const auto pathOf = [&](const QString &name) { return name.isEmpty() ? QString() : serverDir.filePath(name); };
    return {pathOf(certificate), pathOf(key), true};
}

} // namespace

SrvTransportSettings SrvTransportSettings::of(const QString &serverDir, const ClientCheckSettings &clientCheck)
{
    const QString ini = iniText(serverDir);
    SrvTransportSettings settings;
    settings.certificateFiles = certificateFilesOf(QDir(serverDir), ini);
    rpc::ConnectionLimits &limits = settings.limits;
    readPositive(ini, QStringLiteral("MaxConnections"), limits.maxConnections);
    readPositive(ini, QStringLiteral("MaxConnectionsPerAddress"), limits.maxConnectionsPerAddress);
    readPositive(ini, QStringLiteral("IdleTimeOut"), limits.idleTimeout);
    int requestMemoryMiB = int(limits.requestMemoryBudget / MiB);
    readPositive(ini, QStringLiteral("RequestMemoryMiB"), requestMemoryMiB);
    limits.requestMemoryBudget = requestMemoryMiB * MiB;
    const bool checksForDead = clientCheck.checkForDeadConnections && clientCheck.timeout > 0;
    limits.deadClientTimeout = std::chrono::milliseconds(checksForDead ? clientCheck.timeout : 0);
    limits.deadClientCheckInterval = std::max(std::chrono::milliseconds(clientCheck.interval), ShortestCheckInterval);
    return settings;
}
