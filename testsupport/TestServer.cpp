/*
 * Builds a home folder for a server, runs the server as a child process and finds out which port
 * it took. The constructor fills the folder with database copies, registry files and server files;
 * runScript, addDatabase and the setters then adjust it until start() writes the settings and the
 * ini file and launches the program. Values kept in m_iniValues and m_databases are the source
 * from which the ini and registry files are rewritten whole. The port is read from the server's
 * standard output and kept, so that restart() can ask for the same one.
 */
#include "testsupport/TestServer.h"

#include "testsupport/ChildProcess.h"
#include "testsupport/FirebirdServer.h"
#include "testsupport/TestPasswords.h"

#include "platform/data/XmlPacket.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/settings/SettingsStore.h"
#include "server/PasswordHash.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

void copyFile(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so an earlier file goes first. It also carries over the
    // source's permissions, so a copy of a read-only staged file has to be made writable for the
    // server.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        fail(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void writePacket(const QString &path, const DataPacket &packet)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeXmlPacket(packet)) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
}

// A store of the settings in another file, for the time it lives.
class SettingsFileIn
{
public:
    // The old value is read in the initializer list, before the body replaces it. m_wasSet keeps
    // an unset variable apart from an empty one, so that the destructor restores the right state.
    SettingsFileIn(const char *variable, const QString &path)
        : m_variable(variable), m_wasSet(qEnvironmentVariableIsSet(variable)), m_previous(qgetenv(variable))
    {
        qputenv(m_variable, path.toLocal8Bit());
    }
    ~SettingsFileIn()
    {
        if (m_wasSet)
            qputenv(m_variable, m_previous);
        else
            qunsetenv(m_variable);
    }
    SettingsFileIn(const SettingsFileIn &) = delete;
    SettingsFileIn &operator=(const SettingsFileIn &) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object; the callers pass string
    // literals.
    const char *m_variable;
    bool m_wasSet;
    QByteArray m_previous;
};

const QString ServerKey = QStringLiteral("Software\\Fenwald\\Server");

} // namespace

QString TestServer::stageDir()
{
    const QString dir = qEnvironmentVariable("VT_STAGE_DIR");
    if (dir.isEmpty())
        fail(QStringLiteral("VT_STAGE_DIR is not set: run the tests through ctest"));
    return dir;
}

QString TestServer::serverProgram()
{
    return QDir(stageDir()).filePath(QStringLiteral("server/Velto_Server"));
}

QString TestServer::templateDatabase()
{
    return QDir(stageDir()).filePath(QStringLiteral("testdata/testdb.gdb"));
}

QString TestServer::passwordHash(const QString &password)
{
    return hashPassword(password, PasswordHashCost::Least);
}

TestServer::TestServer(const FirebirdServer *firebird) : m_firebird(firebird)
{
    if (!m_home.isValid())
        fail(QStringLiteral("cannot create a temporary folder"));
    // Comes after m_firebird is set, because databasePath() depends on it to choose where the
    // working database goes.
    prepareHome();
    // The template's passwords are hashed at the least cost; so are the ones the tests set.
    setIniValue(QStringLiteral("LightPasswordHashes"), QStringLiteral("1"));
    if (m_firebird)
        writeDbAccount(*m_firebird);
}

TestServer::~TestServer()
{
    // The process has to be gone before m_home deletes the folder it works in.
    if (isRunning())
        stop();
}

QString TestServer::databasePath() const
{
    // With a Firebird server the file lies in that server's data folder, which goes into the
    // registry under the server's name for it. This path is the plain file, for copying and for
    // scripts.
    if (m_firebird)
        return QDir(m_firebird->dataFolder()).filePath(QStringLiteral("workdb1.gdb"));
    return userDbPath(QStringLiteral("workdb1.gdb"));
}

QString TestServer::userDbPath(const QString &fileName) const
{
    return QDir(home()).filePath(QStringLiteral("userdb/") + fileName);
}

QString TestServer::systemSettingsPath() const
{
    return QDir(home()).filePath(QStringLiteral("system-settings.ini"));
}

QString TestServer::userSettingsPath() const
{
    return QDir(home()).filePath(QStringLiteral("user-settings.ini"));
}

void TestServer::runScript(const QString &script, const QString &database) const
{
    fb::ConnectParams params;
    params.database = database.isEmpty() ? databasePath() : database;
    fb::Attachment attachment = fb::Attachment::attach(params);
    fb::runScript(attachment, script);
    // The embedded engine holds the file until it is detached.
    attachment.detach();
}

int TestServer::addDatabase(const QString &fileName, const QString &description, const QString &source)
{
    // An existing file of that name is replaced, so each added database needs a file name of its
    // own.
    copyFile(source.isEmpty() ? templateDatabase() : source, userDbPath(fileName));
    // Only the test template comes with the known passwords.
    if (!source.isEmpty())
        giveTestPasswords(userDbPath(fileName));
    // prepareHome has already registered database 1, so the list is never empty here and the first
    // added database gets id 2.
    const int dbid = m_databases.last().dbid + 1;
    m_databases.append({dbid, description, userDbPath(fileName)});
    writeRegistry();
    return dbid;
}

void TestServer::prepareHome()
{
    const QDir home(m_home.path());
    const QDir testData(QDir(stageDir()).filePath(QStringLiteral("testdata")));
    home.mkpath(QStringLiteral("xml"));
    home.mkpath(QStringLiteral("userdb"));
    for (const QString &name : {QStringLiteral("provgroups.xml"), QStringLiteral("provtext.xml")})
        copyFile(testData.filePath(QStringLiteral("xml/") + name), home.filePath(QStringLiteral("xml/") + name));
    copyFile(templateDatabase(), home.filePath(QStringLiteral("emptydb.gdb")));
    // Needs the userdb folder made above, since without a Firebird server databasePath() lies
    // inside it.
    copyFile(templateDatabase(), databasePath());
    copyServerFiles();
    const QString dataSource = m_firebird ? m_firebird->databaseName(QStringLiteral("workdb1.gdb")) : databasePath();
    m_databases.append({1, QStringLiteral("Test database"), dataSource});
    writeRegistry();
}

// The language files, the bundles, and the upgrade steps with the code of the
// schema that the server reads from its folder.
void TestServer::copyServerFiles()
{
    const QDir home(m_home.path());
    const QDir staged(QDir(stageDir()).filePath(QStringLiteral("server")));
    for (const QString &folder : {QStringLiteral("LNG"), QStringLiteral("upd")}) {
        home.mkpath(folder);
        // Takes only the files directly in the folder. A staged folder that is missing lists as
        // empty and passes unnoticed, while a missing bundle below stops the set-up in copyFile.
        for (const QString &name : QDir(staged.filePath(folder)).entryList(QDir::Files))
            copyFile(staged.filePath(folder + u'/' + name), home.filePath(folder + u'/' + name));
    }
    for (const QString &name : {QStringLiteral("soapmgr32.rcc"), QStringLiteral("CountryFlags.rcc")})
        copyFile(staged.filePath(name), home.filePath(name));
}

// The server takes its log level from the user's settings.
void TestServer::writeDebugLevel(int debugLevel) const
{
    // Has to be declared before the store: the variable must be set when the store is made, and is
    // put back only after the store is destroyed.
    const SettingsFileIn scope("VT_USER_SETTINGS", userSettingsPath());
    SettingsStore settings(SettingsScope::User);
    settings.setValue(ServerKey, QStringLiteral("DebugLevel"), debugLevel);
    if (!settings.sync())
        fail(QStringLiteral("cannot write %1: %2").arg(userSettingsPath(), settings.lastError()));
}

void TestServer::setSystemSetting(const QString &name, const QVariant &value) const
{
    const SettingsFileIn scope("VT_SYSTEM_SETTINGS", systemSettingsPath());
    SettingsStore settings(SettingsScope::System);
    settings.setValue(ServerKey, name, value);
    if (!settings.sync())
        fail(QStringLiteral("cannot write %1: %2").arg(systemSettingsPath(), settings.lastError()));
}

void TestServer::setIniValue(const QString &key, const QString &value)
{
    m_iniValues.insert(key, value);
}

void TestServer::hashPasswordsAsInUse()
{
    // The setting governs hashes the server makes from its next start; the two already stored in
    // the database are replaced by the script below.
    setIniValue(QStringLiteral("LightPasswordHashes"), QStringLiteral("0"));
    const QString update = QStringLiteral("update users set pass = '%1' where userid = %2;\n");
    runScript(update.arg(hashPassword(AdminPassword, PasswordHashCost::Interactive)).arg(0)
              + update.arg(hashPassword(ViewerPassword, PasswordHashCost::Interactive)).arg(ViewerId));
}

void TestServer::writeIni() const
{
    QString text = QStringLiteral("[main]\n");
    // The map holds one value for each key, so a later setIniValue replaces an earlier one, and
    // the lines come out sorted by key, for example LightPasswordHashes=1.
    for (auto it = m_iniValues.cbegin(); it != m_iniValues.cend(); ++it)
        text += it.key() + u'=' + it.value() + u'\n';
    QFile file(QDir(home()).filePath(QStringLiteral("vt_server.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
}

qint64 TestServer::processId() const
{
    return m_process.processId();
}

void TestServer::writeRegistry() const
{
    const FieldDefs databaseFields{{QStringLiteral("dbid"), TFieldType::Integer},
                                   {QStringLiteral("desc"), TFieldType::String, 128},
                                   {QStringLiteral("def"), TFieldType::Integer}};
    const FieldDefs paramFields{{QStringLiteral("dbid"), TFieldType::Integer},
                                {QStringLiteral("parname"), TFieldType::String, 64},
                                {QStringLiteral("parvalue"), TFieldType::String, 255}};
    DataPacket databases{databaseFields, {}};
    DataPacket params{paramFields, {}};
    // Each database gives one row in each packet, joined by dbid: its description in one, its path
    // as "Data Source" in the other. Database 1 alone is marked as the default.
    for (const Database &database : m_databases) {
        databases.rows.append({database.dbid, database.description, database.dbid == 1 ? 1 : 0});
        params.rows.append({database.dbid, QStringLiteral("Data Source"), database.path});
    }
    const QDir xml(QDir(home()).filePath(QStringLiteral("xml")));
    writePacket(xml.filePath(QStringLiteral("databases.xml")), databases);
    writePacket(xml.filePath(QStringLiteral("dbparams.xml")), params);
}

void TestServer::writeDbAccount(const FirebirdServer &firebird) const
{
    QFile account(QDir(home()).filePath(QStringLiteral("dbadmin.conf")));
    if (!account.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(account.fileName()));
    // Access is narrowed to the owner before the password is written, not after.
    account.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    account.write(QStringLiteral("[database]\nUser=%1\nPassword=%2\n")
                      .arg(FirebirdServer::User, firebird.password())
                      .toUtf8());
}

void TestServer::start(int debugLevel)
{
    launch(debugLevel, 0);
}

void TestServer::restart(int debugLevel)
{
    // stop() leaves m_port as it was, so the new process is asked for the port clients already
    // know. After kill() there is nothing to wait for: stop() answers -1 at once and the launch
    // goes on.
    stop();
    launch(debugLevel, m_port);
}

void TestServer::launch(int debugLevel, quint16 port)
{
    m_process.setProgram(serverProgram());
    // Both files are written anew at each launch and must be there before the process starts,
    // since it takes its log level and ini values from them.
    writeDebugLevel(debugLevel);
    writeIni();
    m_process.setArguments({QStringLiteral("--home"), home(), QStringLiteral("--listen"), m_listenAddress,
                            QStringLiteral("--port"), QString::number(port), QStringLiteral("--headless")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone, so the server uses the files in its home while the test process
    // keeps its own settings.
    environment.insert(QStringLiteral("VT_SYSTEM_SETTINGS"), systemSettingsPath());
    environment.insert(QStringLiteral("VT_USER_SETTINGS"), userSettingsPath());
    m_process.setProcessEnvironment(environment);
    // Error output goes straight to the test's own, while standard output stays readable here for
    // the line that names the port.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTest(m_process);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        fail(QStringLiteral("cannot start %1: %2").arg(serverProgram(), m_process.errorString()));
    // The match runs to the last colon followed by digits on the line, so an address with colons
    // of its own works too: "listening on [::1]:40123" gives 40123.
    static const QRegularExpression listening(QStringLiteral("listening on [^\\n]*:(\\d+)"));
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // A wait without output is no failure while the process runs; the loop goes on until the
        // deadline. A process that ended with nothing to read breaks out to the error below.
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())) && m_process.state() != QProcess::Running)
            break;
        // Output is gathered over the reads, for matching across pieces and for the error message.
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return;
        }
    }
    m_process.kill();
    m_process.waitForFinished();
    fail(QStringLiteral("the server did not start listening; it said: %1").arg(QString::fromUtf8(output)));
}

int TestServer::stop()
{
    m_process.terminate();
    // A server that doesn't end within 30 seconds is killed and counts as a failure, even though
    // it is gone afterwards.
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void TestServer::kill()
{
    m_process.kill();
    // Waits until the process is really gone, so that a restart or a look at its files doesn't
    // overlap with it.
    m_process.waitForFinished();
}

bool TestServer::isRunning() const
{
    // A process still starting counts as running.
    return m_process.state() != QProcess::NotRunning;
}

QString TestServer::log() const
{
    const QString current = QDir(home()).filePath(QStringLiteral("vt-server.log"));
    QString text;
    // The rotated file is named by adding bak1 to the whole name: vt-server.logbak1. A file that
    // can't be opened is skipped, so without a log the text is empty.
    for (const QString &path : {current + QStringLiteral("bak1"), current}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

bool eventually(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tried before the deadline is looked at, so it runs at least once even with
    // a time-out of 0, and once more after each sleep. Its own running time is not limited.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}
