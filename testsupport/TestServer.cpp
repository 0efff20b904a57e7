#include "testsupport/TestServer.h"

#include "platform/data/XmlPacket.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "server/PasswordHash.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

void copyFile(const QString &from, const QString &to)
{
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

void execute(fb::Transaction &transaction, const QString &sql, const TParams &values = {})
{
    fb::Statement(transaction, sql).execute(values);
}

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

TestServer::TestServer()
{
    if (!m_home.isValid())
        fail(QStringLiteral("cannot create a temporary folder"));
    prepareHome();
    prepareDatabase();
}

TestServer::~TestServer()
{
    if (isRunning())
        stop();
}

QString TestServer::databasePath() const
{
    return QDir(home()).filePath(QStringLiteral("userdb/workdb1.gdb"));
}

void TestServer::prepareHome()
{
    const QDir home(m_home.path());
    const QDir testData(QDir(stageDir()).filePath(QStringLiteral("testdata")));
    home.mkpath(QStringLiteral("xml"));
    home.mkpath(QStringLiteral("userdb"));
    for (const QString &name : {QStringLiteral("provgroups.xml"), QStringLiteral("provtext.xml")})
        copyFile(testData.filePath(QStringLiteral("xml/") + name), home.filePath(QStringLiteral("xml/") + name));
    copyFile(testData.filePath(QStringLiteral("testdb.gdb")), home.filePath(QStringLiteral("emptydb.gdb")));
    copyFile(testData.filePath(QStringLiteral("testdb.gdb")), databasePath());

    const FieldDefs databaseFields{{QStringLiteral("dbid"), TFieldType::Integer},
                                   {QStringLiteral("desc"), TFieldType::String, 128},
                                   {QStringLiteral("def"), TFieldType::Integer}};
    writePacket(home.filePath(QStringLiteral("xml/databases.xml")),
                {databaseFields, {{1, QStringLiteral("Test database"), 1}}});
    const FieldDefs paramFields{{QStringLiteral("dbid"), TFieldType::Integer},
                                {QStringLiteral("parname"), TFieldType::String, 64},
                                {QStringLiteral("parvalue"), TFieldType::String, 255}};
    writePacket(home.filePath(QStringLiteral("xml/dbparams.xml")),
                {paramFields, {{1, QStringLiteral("Data Source"), databasePath()}}});
}

void TestServer::prepareDatabase()
{
    fb::ConnectParams params;
    params.database = databasePath();
    fb::Attachment db = fb::Attachment::attach(params);
    fb::Transaction transaction(db);
    TParams values;
    values.createParam(TFieldType::String, QStringLiteral("pass")).setValue(hashPassword(AdminPassword));
    execute(transaction, QStringLiteral("update users set pass = :pass where userid = 0"), values);
    values[0].setValue(hashPassword(ViewerPassword));
    execute(transaction, QStringLiteral("update users set pass = :pass where userid = %1").arg(ViewerId), values);
    transaction.commit();
}

void TestServer::start(int debugLevel)
{
    m_process.setProgram(serverProgram());
    m_process.setArguments({QStringLiteral("--home"), home(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                            QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("-d"), QString::number(debugLevel)});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        fail(QStringLiteral("cannot start %1: %2").arg(serverProgram(), m_process.errorString()));
    static const QRegularExpression listening(QStringLiteral("listening on [^\\n]*:(\\d+)"));
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())) && m_process.state() != QProcess::Running)
            break;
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

void TestServer::stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void TestServer::kill()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool TestServer::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

QString TestServer::log() const
{
    QFile file(QDir(home()).filePath(QStringLiteral("vt-server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
