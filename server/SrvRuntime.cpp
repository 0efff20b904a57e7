#include "server/SrvRuntime.h"

#include "common/VersionInfo.h"
#include "platform/fb/FbMaster.h"
#include "server/PasswordHash.h"
#include "server/PrivateFiles.h"
#include "server/ServerFolders.h"
#include "server/SrvLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSettings>
#include <cerrno>
#include <stdexcept>

namespace {

const QString IniFile = QStringLiteral("vt_server.ini");
const QString AccountFile = QStringLiteral("dbadmin.conf");
const QString SecretKeyFile = QStringLiteral("secrets.key");
constexpr int GeneratedPasswordLength = 32;

QSemaphore provEditFree(1);

// Letters and digits from the system's random source.
QString randomPassword()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString password;
    for (int i = 0; i < GeneratedPasswordLength; ++i)
        password += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return password;
}

// The password is made at random on the first start and never shown; for a
// database on a Firebird server the administrator writes that server's
// password into the file. The console's password, which the server gives its
// user on a Firebird server, is made at random when the file lacks one.
DbAccount readDbAccount(const QString &path)
{
    // An existing file is never replaced.
    WriteNewPrivateFile(path, QStringLiteral("[database]\nUser=SYSDBA\nPassword=%1\n").arg(randomPassword()).toUtf8());
    CreatePrivateFile(path);
    QSettings settings(path, QSettings::IniFormat);
    DbAccount account;
    account.user = settings.value(QStringLiteral("database/User"), account.user).toString();
    account.password = settings.value(QStringLiteral("database/Password")).toString();
    const QString consolePasswordKey = QStringLiteral("database/ConsolePassword");
    if (!settings.contains(consolePasswordKey)) {
        settings.setValue(consolePasswordKey, randomPassword());
        settings.sync();
    }
    account.consolePassword = settings.value(consolePasswordKey).toString();
    return account;
}

QString attributeLetters(const QFileInfo &info)
{
    QString letters;
    letters += info.permissions() & QFileDevice::WriteOwner ? u'-' : u'R';
    letters += info.fileName().startsWith(u'.') ? u'H' : u'-';
    // Devices, pipes and sockets are what this system has of system files.
    letters += info.isFile() || info.isDir() ? u'-' : u'S';
    letters += u'-';
    letters += info.isDir() ? u'D' : u'-';
    letters += u'-';
    return letters;
}

QString fileLine(const QFileInfo &info)
{
    const QLocale locale = QLocale::system();
    const QDateTime modified = info.lastModified();
    return info.fileName() + u'|' + locale.toString(modified.date(), QLocale::ShortFormat) + u' '
           + locale.toString(modified.time(), QLocale::LongFormat) + u'|' + QString::number(info.isDir() ? 0 : info.size())
           + u'|' + attributeLetters(info) + QStringLiteral("\r\n");
}

constexpr int QueueCheckIntervalMs = 2000;
const QStringList DbDrivers{QStringLiteral("firebird-1.0"), QStringLiteral("firebird-2.0"), QStringLiteral("firebird-2.1")};

QString programVersion()
{
    quint32 mostSignificant = 0;
    quint32 leastSignificant = 0;
    if (!TVersionInfo().GetFileVersion(mostSignificant, leastSignificant))
        return QStringLiteral("1.0.0.0");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(mostSignificant >> 16)
        .arg(mostSignificant & 0xFFFF)
        .arg(leastSignificant >> 16)
        .arg(leastSignificant & 0xFFFF);
}

// A missing settings file reads as empty; one that cannot be read fails.
QString readIniFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    return QString::fromUtf8(file.readAll());
}

QString sysProvDirOf(const QString &serverDir, const QString &value)
{
    if (!value.isEmpty()) {
        if (QFileInfo(value).isDir())
            return value;
        WriteSrvError(QStringLiteral("invalid .ini xml dir: ") + value);
    }
    return QDir(serverDir).filePath(QStringLiteral("xml"));
}

QString dbDriverOf(const QString &value)
{
    if (value.isEmpty() || DbDrivers.contains(value))
        return value.isEmpty() ? ServerRuntime::DefaultDbDriver : value;
    WriteSrvError(QStringLiteral("invalid .ini DBDriver: ") + value + QStringLiteral("; using default"));
    return ServerRuntime::DefaultDbDriver;
}

// The client library is linked to the program; its entry point proves it is there.
void loadClientLibrary()
{
    if (!fb::master())
        throw std::runtime_error("the Firebird client library cannot be loaded");
}

// Applies to the log from now on; an absent value changes nothing.
void readDebugLevel(const QString &value, ServerRuntime &runtime)
{
    if (value.isEmpty())
        return;
    bool isNumber = false;
    runtime.debugLevel = value.toInt(&isNumber);
    if (!isNumber)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(value).toStdString());
    SetSrvDebugLevel(runtime.debugLevel);
}

void readListener(const QString &ini, ServerRuntime &runtime)
{
    bool portOk = false;
    const int port = iniValue(ini, QStringLiteral("Port")).toInt(&portOk);
    if (portOk && port > 0 && port < 65536)
        runtime.port = quint16(port);
    runtime.listenAddress = iniValue(ini, QStringLiteral("ListenAddress"));
}

// Light hashes make the logins of test servers cheap; every other server
// hashes at the interactive cost.
void readPasswordHashCost(const QString &value)
{
    const bool light = value == QStringLiteral("1");
    setPasswordHashCost(light ? PasswordHashCost::Least : PasswordHashCost::Interactive);
    if (light)
        WriteSrvLog(QStringLiteral("! LightPasswordHashes=1: new passwords are hashed at the least cost, "
                                   "which only a test server may use"),
                    0);
}

std::unique_ptr<TxQueue> actionQueue()
{
    auto queue = std::make_unique<TxQueue>();
    queue->setCheckInterval(QueueCheckIntervalMs);
    queue->OnAction = [](const TxQueueAction &) {};
    return queue;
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
    runtime.serverVersion = programVersion();
    const QString iniPath = QDir(serverDir).filePath(IniFile);
    QString step = QStringLiteral("Opening ") + iniPath;
    try {
        const QString ini = readIniFile(iniPath);
        step = QStringLiteral("ini: sysprovdir");
        runtime.sysProvDir = sysProvDirOf(runtime.serverDir, iniValue(ini, QStringLiteral("SysProvDir")));
        step = QStringLiteral("ini: dbdriver");
        runtime.dbDriver = dbDriverOf(iniValue(ini, QStringLiteral("DBdriver")));
        loadClientLibrary();
        WriteSrvLog(QStringLiteral("Using DB driver: ") + runtime.dbDriver, 0);
        step = QStringLiteral("ini: debuglevel");
        readDebugLevel(iniValue(ini, QStringLiteral("DebugLevel")), runtime);
        readListener(ini, runtime);
        runtime.transactionLimits = ClientTransactionLimits::fromIni(ini);
        readPasswordHashCost(iniValue(ini, QStringLiteral("LightPasswordHashes")));
        runtime.dbAccount = readDbAccount(QDir(serverDir).filePath(AccountFile));
        runtime.secrets = SecretBox::fromKeyFile(QDir(serverDir).filePath(SecretKeyFile));
        setServerFolders(ServerFolders::of(runtime.serverDir, iniValue(ini, QStringLiteral("BackupDir"))));
        WriteSrvLog(QStringLiteral(".ini read and understood"), 0);
        step = QStringLiteral("srvDB");
        runtime.srvDB = std::make_unique<TxSrvDB>(TxSrvDBStartup{runtime.sysProvDir});
        step = QStringLiteral("xQueue");
        runtime.queue = actionQueue();
        WriteSrvLog(QStringLiteral("Server Initialized Successfully"), 0);
    } catch (const std::exception &e) {
        runtime.errorText = step + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    return runtime;
}

int GetFileList(const QString &mask, QString &text)
{
    text.clear();
    const QFileInfo maskInfo(mask);
    const QDir folder = maskInfo.absoluteDir();
    if (!folder.exists())
        return ENOENT;
    const QFileInfoList found = folder.entryInfoList({maskInfo.fileName()},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (const QFileInfo &info : found)
        text += fileLine(info);
    return found.isEmpty() ? ENOENT : 0;
}

QString SysErrorMessage(int code)
{
    const int error = code == 0 ? errno : code;
    return error == 0 ? QString() : qt_error_string(error);
}

bool SetProvEditBusy(int waitMs)
{
    return provEditFree.tryAcquire(1, waitMs);
}

void ClearProvEditBusy()
{
    provEditFree.release();
}
