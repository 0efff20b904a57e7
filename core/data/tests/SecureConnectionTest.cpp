// The connection's side of encryption and time limits, against a real server:
// servers met for the first time, remembered and changed certificates, and a
// server that stops answering.

#include "common/LangText.h"
#include "common/ServerMethods.h"
#include "common/TxLngManager.h"
#include "core/data/KnownServers.h"
#include "core/data/dnSocketConnection.h"
#include "platform/rpc/Fingerprint.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Stops the process and waits until the kernel has stopped it.
bool stopProcess(qint64 pid)
{
    ::kill(pid_t(pid), SIGSTOP);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Up to 500 looks, 10 ms apart, give the process about five seconds. The file is opened anew
    // each time to read the current state.
    for (int i = 0; i < 500; ++i) {
        stat.open(QIODevice::ReadOnly);
        const QByteArray state = stat.readAll();
        stat.close();
        // The state follows the program's name in parentheses.
        if (state.mid(state.lastIndexOf(')') + 2, 1) == "T")
            return true;
        QThread::msleep(10);
    }
    // The process did not stop in time, or its state could not be read.
    return false;
}

// Gives each test its own server, settings folder and list of questions, so no test starts with a
// server that another one came to trust.
class SecureConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        // Points the user settings into the temporary folder, so remembered servers do not mix
        // with those of the person running the tests.
        qputenv("VT_USER_SETTINGS", m_settings.filePath(QStringLiteral("user.ini")).toLocal8Bit());
        m_languages.setCfgFile(QDir(TestServer::stageDir()).filePath(QStringLiteral("client/LNG/lng.ini")));
        m_languages.setDefaultSection(QStringLiteral("Common"));
        m_languages.setActive(true);
        SetLangManager(&m_languages);
        m_server.start();
    }

    void TearDown() override
    {
        // A test that stopped the server lets it go on, so that it can end.
        if (m_server.isRunning())
            ::kill(pid_t(m_server.processId()), SIGCONT);
        // The manager is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        SetLangManager(nullptr);
        qunsetenv("VT_USER_SETTINGS");
    }

    // An encrypting connection whose question is answered `trust`, counting the questions.
    std::unique_ptr<TdnSocketConnection> encryptingConnection(bool trust)
    {
        auto connection = std::make_unique<TdnSocketConnection>();
        connection->setHost(QStringLiteral("127.0.0.1"));
        connection->setPort(m_server.port());
        connection->setDBConnectAtOnce(false);
        // The tests connect over loopback, so encryption is asked for here explicitly; the
        // certificate checks depend on it.
        connection->setEncryptLoopback(true);
        // The question is noted before it is answered, so refusals count too. The handler keeps a
        // pointer to the fixture, so the connection must not outlive it.
        connection->setNewServerQuestion([this, trust](const QString &server, const QString &fingerprint) {
            m_questions.append(server + u' ' + fingerprint);
            return trust;
        });
        return connection;
    }

    // The message of the refusal; empty when the connection was made.
    static QString refusalOf(TdnSocketConnection &connection)
    {
        // Only a transport error counts as a refusal. Any other exception passes through and fails
        // the test.
        try {
            connection.setConnected(true);
        } catch (const rpc::TransportError &e) {
            return e.message();
        }
        return QString();
    }

    // The host and port under which the server is remembered, and the name its question carries.
    QString serverName() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.port()); }

    QString serverFingerprint() const
    {
        // Reads the file on every call, so after a replacement the new fingerprint is returned. An
        // empty result means that no certificate was found.
        const QList<QSslCertificate> certificates =
            QSslCertificate::fromPath(QDir(m_server.home()).filePath(QStringLiteral("server.crt")));
        return certificates.isEmpty() ? QString() : rpc::certificateFingerprint(certificates.first());
    }

    // The server's next start makes a new key and certificate.
    void replaceServerCertificate()
    {
        // The server is stopped before its files go, and both are removed so that key and
        // certificate are made anew as a pair. The server has to come back on the same port, or it
        // would count as a new one.
        m_server.stop();
        const QDir home(m_server.home());
        ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("server.crt"))));
        ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("server.key"))));
        m_server.restart();
    }

    QTemporaryDir m_settings;
    TxLngManager m_languages;
    TestServer m_server;
    QStringList m_questions;
};

TEST_F(SecureConnection, RemembersAServerTheUserTrustsAndRefusesItOnceItsCertificateChanged)
{
    const QString fingerprint = serverFingerprint();
    ASSERT_FALSE(fingerprint.isEmpty());
    auto first = encryptingConnection(true);
    EXPECT_EQ(refusalOf(*first), QString());
    // A call that gets through shows that the encrypted connection works beyond the handshake.
    first->callServer(ServerMethods::Clnt_Check);
    EXPECT_EQ(m_questions, QStringList{serverName() + u' ' + fingerprint});
    EXPECT_EQ(KnownServers::fingerprintOf(serverName()), fingerprint);

    auto again = encryptingConnection(true);
    EXPECT_EQ(refusalOf(*again), QString());
    EXPECT_EQ(m_questions.size(), 1) << "a known server is not asked about again";

    first.reset();
    again.reset();
    replaceServerCertificate();
    // Without a new certificate the refusal below would prove nothing. This also ends the test if
    // the replacement failed, since a failed ASSERT in the helper only leaves the helper.
    ASSERT_NE(serverFingerprint(), fingerprint);
    // This connection would answer yes if asked, so the refusal comes from the remembered
    // fingerprint alone.
    auto changed = encryptingConnection(true);
    const QString refusal = refusalOf(*changed);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The certificate of the server %1 has changed").arg(serverName())))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(fingerprint) && refusal.contains(serverFingerprint())) << refusal.toStdString();
    EXPECT_FALSE(changed->Connected());
    EXPECT_EQ(m_questions.size(), 1) << "a changed certificate is refused without a question";
    // The refused certificate must not take the place of the remembered one.
    EXPECT_EQ(KnownServers::fingerprintOf(serverName()), fingerprint);
}

TEST_F(SecureConnection, AServerNobodyTrustsIsRefusedAndNotRemembered)
{
    auto declined = encryptingConnection(false);
    EXPECT_TRUE(refusalOf(*declined).contains(QStringLiteral("was not accepted")));
    EXPECT_EQ(m_questions.size(), 1);
    // Built by hand because the helper would install a question; the other settings are the same.
    TdnSocketConnection unasked;
    unasked.setHost(QStringLiteral("127.0.0.1"));
    unasked.setPort(m_server.port());
    unasked.setDBConnectAtOnce(false);
    unasked.setEncryptLoopback(true);
    EXPECT_FALSE(refusalOf(unasked).isEmpty()) << "without a question no server is trusted";
    EXPECT_FALSE(declined->Connected());
    EXPECT_EQ(KnownServers::fingerprintOf(serverName()), QString());
}

TEST_F(SecureConnection, AServerThatStopsAnsweringLosesTheConnectionWithinTheCallsTimeLimit)
{
    auto connection = encryptingConnection(true);
    ASSERT_EQ(refusalOf(*connection), QString());
    ASSERT_GE(connection->login(TestServer::AdminLogin, TestServer::AdminPassword, -1, 0), 0);
    // Set after the login, which may take longer on a busy machine.
    connection->setCallTimeOut(500);
    int losses = 0;
    QObject::connect(connection.get(), &TdnSocketConnection::LossConnect, [&] { ++losses; });
    // A stopped process keeps its sockets open, so the client meets silence and not a closed
    // connection. Only the time limit can end the call.
    ASSERT_TRUE(stopProcess(m_server.processId()));
    QElapsedTimer timer;
    timer.start();
    QString failure;
    try {
        connection->callServer(ServerMethods::stat_lastError);
    } catch (const rpc::TransportError &e) {
        failure = e.message();
    }
    // Shows that the call waited and did not fail at once, with 50 ms of slack below the limit of
    // 500.
    EXPECT_GE(timer.elapsed(), 450);
    EXPECT_TRUE(failure.endsWith(QStringLiteral("timed out"))) << "ended by its time limit: " << failure.toStdString();
    EXPECT_FALSE(connection->Connected());
    EXPECT_FALSE(connection->DBConnected());
    EXPECT_EQ(losses, 0) << "the caller hears of the failure first";
    // The loss is reported from the event loop, so it arrives only here, after the caller has
    // caught the exception.
    QCoreApplication::processEvents();
    EXPECT_EQ(losses, 1);
}

} // namespace
