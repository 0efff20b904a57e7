#include "server/SrvAdminSettings.h"

#include "server/SrvRuntime.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

constexpr qsizetype MaxFileNameLength = 200;

QString iniText(const QString &serverDir)
{
    QFile file(QDir(serverDir).filePath(QStringLiteral("vt_server.ini")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > MaxFileNameLength || name.startsWith(u'.'))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control; });
}

} // namespace

SrvAdminSettings SrvAdminSettings::of(const ServerFolders &folders)
{
    SrvAdminSettings settings;
    settings.backupDir = folders.backup;
    settings.updDir = QDir(folders.server).filePath(QStringLiteral("upd"));
    bool ok = false;
    const int seconds = iniValue(iniText(folders.server), QStringLiteral("ServiceTimeLimit")).toInt(&ok);
    if (ok && seconds > 0)
        settings.serviceTimeLimit = std::chrono::seconds(seconds);
    return settings;
}

QString SrvAdminSettings::backupFilePath(const QString &name) const
{
    return isBareFileName(name) ? QDir(backupDir).filePath(name) : QString();
}

SrvAdminSettings currentAdminSettings()
{
    return SrvAdminSettings::of(serverFolders());
}
