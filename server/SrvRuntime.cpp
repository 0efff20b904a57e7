#include "server/SrvRuntime.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

const QString IniFile = QStringLiteral("vt_server.ini");
const QString AccountFile = QStringLiteral("dbadmin.conf");
const QString DefaultDbPassword = QStringLiteral("quillbird");

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

DbAccount readDbAccount(const QString &path)
{
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write(QStringLiteral("[database]\nUser=SYSDBA\nPassword=%1\n").arg(DefaultDbPassword).toUtf8());
        }
    }
    QSettings settings(path, QSettings::IniFormat);
    DbAccount account;
    account.user = settings.value(QStringLiteral("database/User"), account.user).toString();
    account.password = settings.value(QStringLiteral("database/Password"), DefaultDbPassword).toString();
    return account;
}

} // namespace

QString iniValue(const QString &iniText, const QString &key)
{
    bool inMain = false;
    for (const QString &rawLine : iniText.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            inMain = line.compare(QStringLiteral("[main]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const QStringList words = line.split(u'=');
        if (inMain && words.size() > 1 && words[0].trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return words[1].trimmed();
    }
    return QString();
}

ServerRuntime InitServerRuntime(const QString &serverDir)
{
    ServerRuntime runtime;
    runtime.serverDir = QDir(serverDir).absolutePath();
    const QString ini = readText(QDir(serverDir).filePath(IniFile));
    const QString sysProvDir = iniValue(ini, QStringLiteral("SysProvDir"));
    runtime.sysProvDir = sysProvDir.isEmpty() ? QDir(serverDir).filePath(QStringLiteral("xml")) : sysProvDir;
    runtime.debugLevel = iniValue(ini, QStringLiteral("DebugLevel")).toInt();
    bool portOk = false;
    const int port = iniValue(ini, QStringLiteral("Port")).toInt(&portOk);
    if (portOk && port > 0 && port < 65536)
        runtime.port = quint16(port);
    runtime.listenAddress = iniValue(ini, QStringLiteral("ListenAddress"));
    runtime.dbAccount = readDbAccount(QDir(serverDir).filePath(AccountFile));
    return runtime;
}
