/*
 * Gathers the folders and limits of database maintenance and builds paths in the backup folder.
 * The ini text is read once per call of of(), and each limit is looked up in that text. An edited
 * file therefore shows in the next settings object, not in one already made.
 */
#include "server/SrvAdminSettings.h"

#include "server/SrvRuntime.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

constexpr qsizetype MaxFileNameLength = 200;

QString iniText(const QString &serverDir)
{
    // A file that cannot be opened counts as an empty text and raises no error.
    QFile file(QDir(serverDir).filePath(QStringLiteral("vt_server.ini")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool isBareFileName(const QString &name)
{
    // The test for a leading dot also catches "." and "..", which hold no separator and would pass
    // the check below.
    if (name.isEmpty() || name.size() > MaxFileNameLength || name.startsWith(u'.'))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control; });
}

// A positive whole number of the ini text, else `fallback`.
int positiveValue(const QString &ini, const QString &key, int fallback)
{
    bool ok = false;
    const int value = iniValue(ini, key).toInt(&ok);
    // Both "0" and "3000000000" give the fallback: the first is not positive, the second overflows
    // int and clears ok.
    return ok && value > 0 ? value : fallback;
}

} // namespace

SrvAdminSettings SrvAdminSettings::of(const ServerFolders &folders)
{
    SrvAdminSettings settings;
    settings.backupDir = folders.backup;
    settings.updDir = QDir(folders.server).filePath(QStringLiteral("upd"));
    const QString ini = iniText(folders.server);
    settings.serviceTimeLimit = std::chrono::seconds(
        positiveValue(ini, QStringLiteral("ServiceTimeLimit"), int(DefaultServiceTimeLimit.count())));
    settings.consoleRowLimit = positiveValue(ini, QStringLiteral("ConsoleRowLimit"), DefaultConsoleRowLimit);
    settings.consoleByteLimit = positiveValue(ini, QStringLiteral("ConsoleByteLimit"), DefaultConsoleByteLimit);
    settings.consoleTimeLimit = std::chrono::seconds(
        positiveValue(ini, QStringLiteral("ConsoleTimeLimit"), int(DefaultConsoleTimeLimit.count())));
    return settings;
}

QString SrvAdminSettings::backupFilePath(const QString &name) const
{
    // filePath() returns an absolute name unchanged, so the check has to come before the join.
    return isBareFileName(name) ? QDir(backupDir).filePath(name) : QString();
}

SrvAdminSettings currentAdminSettings()
{
    return SrvAdminSettings::of(serverFolders());
}
