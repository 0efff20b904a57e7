/*
 * Runs a private Firebird server out of a temporary folder that takes the place of the
 * installation folder. The constructor picks a port and a password, fills the folder with links
 * and configuration, builds the security database with isql, and only then starts the server and
 * polls its port. That order matters: isql and the server both find the configuration through the
 * variables environment() sets, and the administrator is created before the server runs. Detected
 * failures throw through failToStart, and the destructor ends the process before the folder is
 * removed.
 */
#include "testsupport/FirebirdServer.h"
#include "testsupport/ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <stdexcept>

namespace {

const QString ServerProgram = QStringLiteral("/usr/sbin/firebird");
const QString IsqlProgram = QStringLiteral("/usr/bin/isql-fb");
const QString SecurityScript = QStringLiteral("/usr/share/firebird/3.0/security.sql");
// What the server needs of its installation folder besides its configuration.
const QStringList InstalledParts{QStringLiteral("plugins"), QStringLiteral("intl"), QStringLiteral("UDF"),
                                 QStringLiteral("lib"), QStringLiteral("firebird.msg"), QStringLiteral("plugins.conf")};

// A throw out of the constructor skips ~FirebirdServer, but the members already built are still
// destroyed: QProcess then kills a server that was started, and QTemporaryDir removes the folder.
[[noreturn]] void failToStart(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// The installation folder, under the library folder of the computer's architecture.
QString installationFolder()
{
    const QDir libraries(QStringLiteral("/usr/lib"));
    for (const QString &entry : libraries.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = libraries.filePath(entry + QStringLiteral("/firebird/3.0"));
        // The engine plugin marks the right folder, since /usr/lib can hold several architecture
        // folders. Without a match the answer is empty, which isInstalled() takes as not
        // installed.
        if (QFile::exists(folder + QStringLiteral("/plugins/libEngine12.so")))
            return folder;
    }
    return {};
}

quint16 freePort()
{
    // Listening on port 0 makes the system choose a free port. The probe closes on return, which
    // frees the number for the server to bind.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        failToStart(QStringLiteral("no free port: %1").arg(probe.errorString()));
    return probe.serverPort();
}

QString madePassword()
{
    // Twenty letters from a to z: nothing in them needs escaping in the quoted SQL literal or in a
    // configuration file.
    QString password;
    for (int i = 0; i < 20; ++i)
        password += QChar(u'a' + char16_t(QRandomGenerator::global()->bounded(26)));
    return password;
}

} // namespace

bool FirebirdServer::isInstalled()
{
    return QFile::exists(ServerProgram) && QFile::exists(IsqlProgram) && QFile::exists(SecurityScript)
           && !installationFolder().isEmpty();
}

FirebirdServer::FirebirdServer() : m_port(freePort()), m_password(madePassword())
{
    if (!m_root.isValid())
        failToStart(QStringLiteral("cannot create a temporary folder"));
    if (!isInstalled())
        failToStart(QStringLiteral("the Firebird server is not installed (package firebird3.0-server)"));
    writeConfiguration();
    createSecurityDatabase();
    m_process.setProgram(ServerProgram);
    m_process.setProcessEnvironment(environment());
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    EndWithTest(m_process);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        failToStart(QStringLiteral("cannot start %1: %2").arg(ServerProgram, m_process.errorString()));
    waitUntilListening();
}

FirebirdServer::~FirebirdServer()
{
    // The server gets 15 seconds to close its databases in good order before it is killed. Waiting
    // here matters because m_root deletes the folder right after this body.
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString FirebirdServer::dataFolder() const
{
    return m_root.filePath(QStringLiteral("data"));
}

QString FirebirdServer::databaseName(const QString &fileName) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(QDir(dataFolder()).filePath(fileName));
}

void FirebirdServer::writeConfiguration()
{
    const QDir root(m_root.path());
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("lock"));
    const QDir installed(installationFolder());
    // The program parts are linked, not copied, while firebird.conf and databases.conf are written
    // fresh below, so the installed configuration is not used.
    for (const QString &part : InstalledParts) {
        if (!QFile::link(installed.filePath(part), root.filePath(part)))
            failToStart(QStringLiteral("cannot link %1 into %2").arg(installed.filePath(part), root.path()));
    }
    QFile configuration(root.filePath(QStringLiteral("firebird.conf")));
    if (!configuration.open(QIODevice::WriteOnly))
        failToStart(QStringLiteral("cannot write %1").arg(configuration.fileName()));
    // Both places marked %1 take the port, so the IPC name differs between servers too: port 40000
    // gives VeltoTestFirebird40000.
    configuration.write(QStringLiteral("RemoteServicePort = %1\n"
                                       "RemoteBindAddress = 127.0.0.1\n"
                                       "SecurityDatabase = %2\n"
                                       "ServerMode = Super\n"
                                       "IpcName = VeltoTestFirebird%1\n")
                            .arg(m_port)
                            .arg(root.filePath(QStringLiteral("security3.fdb")))
                            .toUtf8());
    // Opening the file for writing is enough to create it; it stays empty, with no database
    // aliases.
    QFile databases(root.filePath(QStringLiteral("databases.conf")));
    if (!databases.open(QIODevice::WriteOnly))
        failToStart(QStringLiteral("cannot write %1").arg(databases.fileName()));
}

// An empty security database with the server's own tables and the
// administrator, made the way the package makes the system's one.
void FirebirdServer::createSecurityDatabase()
{
    // Three runs that build on each other: create the file, fill it from the script, then add the
    // user. The plain path names no host, so isql opens the file itself, as no server is running
    // yet.
    const QString security = m_root.filePath(QStringLiteral("security3.fdb"));
    runIsql({QStringLiteral("-q")}, QStringLiteral("create database '%1';\n").arg(security).toUtf8());
    runIsql({QStringLiteral("-q"), QStringLiteral("-user"), User, QStringLiteral("-i"), SecurityScript, security}, {});
    runIsql({QStringLiteral("-q"), QStringLiteral("-user"), User, security},
            QStringLiteral("create user %1 password '%2';\ncommit;\n").arg(User, m_password).toUtf8());
}

void FirebirdServer::runIsql(const QStringList &arguments, const QByteArray &input)
{
    QProcess isql;
    isql.setProcessEnvironment(environment());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(IsqlProgram, arguments);
    if (!isql.waitForStarted(10000))
        failToStart(QStringLiteral("cannot start %1: %2").arg(IsqlProgram, isql.errorString()));
    isql.write(input);
    // Ends isql's input, which is how it knows to finish; otherwise it would wait for more until
    // the time-out below.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        failToStart(QStringLiteral("%1 %2 failed: %3")
                 .arg(IsqlProgram, arguments.join(u' '), QString::fromLocal8Bit(isql.readAll())));
}

QProcessEnvironment FirebirdServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the programs at the temporary folder in place of the installed one, and keeps their
    // lock files apart from those of a system server.
    environment.insert(QStringLiteral("FIREBIRD"), m_root.path());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

void FirebirdServer::waitUntilListening()
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(500))
            return;
        // Checked after each failed try, so a server that ends at once is reported with its exit
        // code instead of after the full 20 seconds.
        if (m_process.state() != QProcess::Running)
            failToStart(QStringLiteral("the Firebird server ended at its start (exit code %1)").arg(m_process.exitCode()));
        QThread::msleep(100);
    }
    failToStart(QStringLiteral("the Firebird server did not listen on port %1").arg(m_port));
}
