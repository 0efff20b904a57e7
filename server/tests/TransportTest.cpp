// The server's listener: its own certificate, the settings of its connection
// limits, and what a real server does to connections that break them.

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/Fingerprint.h"
#include "platform/rpc/FrameCodec.h"
#include "platform/rpc/RpcServer.h"
#include "server/ServerCertificate.h"
#include "server/SrvTransport.h"
#include "testsupport/TestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using std::chrono::milliseconds;

constexpr mode_t OwnerReadWrite = 0600;

class OwnCertificate : public ::testing::Test
{
protected:
    ServerCertificateFiles ownFiles() const
    {
        return {m_dir.filePath(QStringLiteral("server.crt")), m_dir.filePath(QStringLiteral("server.key")), false};
    }

    // The mask drops the file type bits, so a regular file with mode 0100600 gives 0600. A failed
    // stat gives 0, so a missing file fails the comparison with OwnerReadWrite instead of passing
    // it.
    static mode_t permissionsOf(const QString &path)
    {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
    }

    // GoogleTest builds the fixture anew for each test, so each one starts in an empty directory
    // that is deleted with its files afterwards.
    QTemporaryDir m_dir;
};

TEST_F(OwnCertificate, IsMadeOnceWithFilesOnlyTheServersAccountCanRead)
{
    const ServerCertificateFiles files = ownFiles();
    const rpc::ServerIdentity made = loadServerIdentity(files);
    EXPECT_EQ(permissionsOf(files.key), OwnerReadWrite);
    EXPECT_EQ(permissionsOf(files.certificate), OwnerReadWrite);
    // The second load finds both files and has to read them: a newly made pair would have another
    // certificate and so another fingerprint.
    const rpc::ServerIdentity again = loadServerIdentity(files);
    EXPECT_EQ(rpc::certificateFingerprint(again.certificateChain.first()),
              rpc::certificateFingerprint(made.certificateChain.first()));
}

TEST_F(OwnCertificate, AnAdministratorsOwnPairIsUsedAsItIs)
{
    const rpc::PemIdentity pem = rpc::makeSelfSignedIdentity(QStringLiteral("office server"), {});
    const ServerCertificateFiles given{m_dir.filePath(QStringLiteral("office.pem")),
                                       m_dir.filePath(QStringLiteral("office.key")), true};
    // Each QFile is closed as its turn of the loop ends, which writes out the buffered bytes
    // before loadServerIdentity reads them.
    for (const auto &[path, bytes] : {std::pair{given.certificate, pem.certificate}, std::pair{given.key, pem.key}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const rpc::ServerIdentity identity = loadServerIdentity(given);
    EXPECT_EQ(identity.certificateChain.first(), QSslCertificate(pem.certificate, QSsl::Pem));
    EXPECT_FALSE(QFile::exists(ownFiles().certificate)) << "the server made a pair of its own all the same";
}

// One way to spoil an intact pair. breakThem runs between two loads, isGiven holds for the second
// load only, and mentions is a part of the text its exception must carry.
struct BrokenFiles
{
    std::string name;
    std::function<void(const ServerCertificateFiles &)> breakThem;
    bool isGiven;
    const char *mentions;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const BrokenFiles &b, std::ostream *os) { *os << b.name; }

class BrokenCertificateFiles : public OwnCertificate, public ::testing::WithParamInterface<BrokenFiles>
{
};

// The server never makes a pair over half of one, nor in place of files the administrator named.
TEST_P(BrokenCertificateFiles, StopTheStartWithTheirReason)
{
    const BrokenFiles &broken = GetParam();
    ServerCertificateFiles files = ownFiles();
    // Makes the intact pair while isGiven is still false, since files marked as given are not
    // made. The damage and the flag come after it.
    loadServerIdentity(files);
    broken.breakThem(files);
    files.isGiven = broken.isGiven;
    // Read after the damage, so that the comparison below covers the second load alone. A missing
    // key reads as empty both times, which also catches a key made anew where there was none.
    const QByteArray keyBefore = [&] {
        QFile key(files.key);
        return key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
    }();
    try {
        loadServerIdentity(files);
        ADD_FAILURE() << "the server would start";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1StringView(broken.mentions))) << e.what();
    }
    QFile key(files.key);
    EXPECT_EQ(key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray(), keyBefore) << "the key was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenCertificateFiles,
    ::testing::Values(
        BrokenFiles{"CertificateGone", [](const auto &f) { QFile::remove(f.certificate); }, false, "is missing"},
        BrokenFiles{"KeyGone", [](const auto &f) { QFile::remove(f.key); }, false, "is missing"},
        BrokenFiles{"GivenFilesMissing",
                    [](const auto &f) {
                        QFile::remove(f.certificate);
                        QFile::remove(f.key);
                    },
                    true, "is missing"},
        BrokenFiles{"KeyOfAnotherCertificate",
                    [](const auto &f) {
                        // Only the key is replaced. Both files can still be read, but the
                        // certificate from the first load belongs to a key that is no longer
                        // there.
                        QFile::remove(f.key);
                        QFile key(f.key);
                        key.open(QIODevice::WriteOnly);
                        key.write(rpc::makeSelfSignedIdentity(QStringLiteral("other"), {}).key);
                    },
                    true, "does not belong"}),
    [](const auto &info) { return info.param.name; });

struct TransportIni
{
    std::string name;
    QString ini;
    ClientCheckSettings check;
    rpc::ConnectionLimits expected;
    bool givesCertificate;
};

void PrintTo(const TransportIni &t, std::ostream *os) { *os << t.name; }

class TransportSettingsFromIni : public ::testing::TestWithParam<TransportIni>
{
};

TEST_P(TransportSettingsFromIni, GiveTheListenersLimits)
{
    const TransportIni &t = GetParam();
    QTemporaryDir dir;
    QFile ini(QDir(dir.path()).filePath(QStringLiteral("vt_server.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(t.ini.toUtf8());
    ini.close();
    const SrvTransportSettings settings = SrvTransportSettings::of(dir.path(), t.check);
    EXPECT_EQ(settings.limits.maxConnections, t.expected.maxConnections);
    EXPECT_EQ(settings.limits.idleTimeout, t.expected.idleTimeout);
    EXPECT_EQ(settings.limits.deadClientTimeout, t.expected.deadClientTimeout);
    EXPECT_EQ(settings.limits.deadClientCheckInterval, t.expected.deadClientCheckInterval);
    EXPECT_EQ(settings.certificateFiles.isGiven, t.givesCertificate);
    const QString certificateName = QFileInfo(settings.certificateFiles.certificate).fileName();
    EXPECT_EQ(certificateName, t.givesCertificate ? QStringLiteral("mine.pem") : SrvTransportSettings::OwnCertificateFile);
}

// The dead client timeout comes before the check interval here, the other way round than in
// ClientCheckSettings: {2000, 5000, true} is expected as a timeout of 5000 and an interval of
// 2000.
rpc::ConnectionLimits limits(int maxConnections, int idleMs, int deadMs, int intervalMs)
{
    rpc::ConnectionLimits l;
    l.maxConnections = maxConnections;
    l.idleTimeout = milliseconds(idleMs);
    l.deadClientTimeout = milliseconds(deadMs);
    l.deadClientCheckInterval = milliseconds(intervalMs);
    return l;
}

// Values that cannot be used fall back to the defaults: -4 becomes 1000 and "soon" becomes 30000
// ms. Switching the check off sets only the timeout to 0 and leaves the interval at 600000 ms. An
// interval of 0 is raised to 100 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, TransportSettingsFromIni,
    ::testing::Values(
        TransportIni{"Defaults", QString(), ClientCheckSettings(), limits(1000, 30000, 60000, 600000), false},
        TransportIni{"Given", "[main]\nMaxConnections=3\nIdleTimeOut=1500\nCertificateFile=mine.pem\nKeyFile=mine.key\n",
                     ClientCheckSettings{2000, 5000, true}, limits(3, 1500, 5000, 2000), true},
        TransportIni{"NonsenseKeepsDefaults", "[main]\nMaxConnections=-4\nIdleTimeOut=soon\n", ClientCheckSettings(),
                     limits(1000, 30000, 60000, 600000), false},
        TransportIni{"DeadClientsNotLookedFor", QString(), ClientCheckSettings{600000, 60000, false},
                     limits(1000, 30000, 0, 600000), false},
        TransportIni{"CheckNoMoreOftenThanTenTimesASecond", QString(), ClientCheckSettings{0, 60000, true},
                     limits(1000, 30000, 60000, 100), false}),
    [](const auto &info) { return info.param.name; });

// --- A real server ---

std::unique_ptr<rpc::Client> registered(const TestServer &server, const QString &host)
{
    auto client = std::make_unique<rpc::Client>();
    client->connectToHost(QStringLiteral("127.0.0.1"), server.port());
    // The round trip proves that the server serves the connection. If it refuses, this function
    // throws rpc::TransportError, on which RefusesConnectionsOverItsLimit relies.
    client->call(QStringLiteral("SetClientInfo"), {QString(), host, QVariant()});
    return client;
}

// toInt gives 0 for a result that is no number, so an expected 0 says something only of methods
// that answer with a number.
int result(rpc::Client &client, const QString &method, const QVariantList &args = {})
{
    return client.call(method, args).result.toInt();
}

// The call takes dbid before smode, the reverse of the parameters here. The tests below read 0 or
// more as a login and -3 as a refusal while another session works alone.
int checkLogin(rpc::Client &client, const QString &login, const QString &password, int smode = 0, int dbid = -1)
{
    return result(client, QStringLiteral("CheckLogin"), {login, password, dbid, smode});
}

TEST(ServerListener, LogsTheFingerprintOfTheCertificateItMade)
{
    TestServer server;
    server.start();
    const QString certificate = QDir(server.home()).filePath(SrvTransportSettings::OwnCertificateFile);
    const QList<QSslCertificate> made = QSslCertificate::fromPath(certificate);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(server.log().contains(rpc::certificateFingerprint(made.first())));
}

TEST(ServerListener, TakesOnlySmallFramesBeforeALogin)
{
    TestServer server;
    server.start();
    // 102,400 characters in one argument: too large for a frame before a login, but accepted
    // afterwards. The same list is sent in both states, so only the login can make the difference.
    const QVariantList tooLargeBeforeLogin{QString(100 * 1024, u'x')};
    auto anonymous = registered(server, QStringLiteral("anonymous"));
    EXPECT_THROW(anonymous->call(QStringLiteral("Clnt_Check"), tooLargeBeforeLogin), rpc::TransportError);
    EXPECT_FALSE(anonymous->isConnected());

    auto admin = registered(server, QStringLiteral("admin"));
    ASSERT_EQ(checkLogin(*admin, TestServer::AdminLogin, TestServer::AdminPassword), 0);
    // Clnt_Check takes no such argument, so BadArguments proves that the frame was read and
    // reached the call. The session survives it, as the plain Clnt_Check after it shows.
    try {
        admin->call(QStringLiteral("Clnt_Check"), tooLargeBeforeLogin);
        ADD_FAILURE() << "no error";
    } catch (const rpc::RemoteError &e) {
        EXPECT_EQ(e.category(), rpc::ErrorCategory::BadArguments) << "the frame is read once logged in";
    }
    EXPECT_EQ(result(*admin, QStringLiteral("Clnt_Check")), 0);
}

TEST(ServerListener, RefusesARequestOfManySmallItemsBeforeALogin)
{
    TestServer server;
    server.start();
    auto anonymous = registered(server, QStringLiteral("anonymous"));
    try {
        // An argument that takes anything, so that the items are read.
        anonymous->call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("anonymous"), QVariantList(20000, QVariant(1))});
        ADD_FAILURE() << "the request was read";
    } catch (const rpc::RemoteError &e) {
        // Unlike with a frame that is too large, the server answers with the reason before it
        // closes the connection: the first call gets a RemoteError, the next one a TransportError.
        EXPECT_EQ(e.category(), rpc::ErrorCategory::Protocol);
        EXPECT_TRUE(e.message().startsWith(QLatin1StringView("More items than a frame of"))) << e.what();
    }
    EXPECT_THROW(anonymous->call(QStringLiteral("Clnt_Check")), rpc::TransportError);
}

TEST(ServerListener, ClosesAConnectionThatSendsNothingBeforeALogin)
{
    TestServer server;
    // Set before the start, and short, because the default of 30000 ms would hold the test up.
    server.setIniValue(QStringLiteral("IdleTimeOut"), QStringLiteral("500"));
    server.start();
    // A bare TCP connection that never begins the handshake, the first of two stages the timeout
    // covers. The client below gets past it with its first request and then falls silent without a
    // login, which the log words differently.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(silent.waitForConnected(5000));
    EXPECT_TRUE(silent.waitForDisconnected(10000));
    EXPECT_TRUE(server.log().contains(QLatin1StringView("closed: no handshake within 500 ms")));
    auto anonymous = registered(server, QStringLiteral("anonymous"));
    QThread::msleep(1000);
    EXPECT_THROW(anonymous->call(QStringLiteral("Clnt_Check")), rpc::TransportError);
    EXPECT_TRUE(server.log().contains(QLatin1StringView("closed: no request for 500 ms before a login")));
}

// 50,000 requests whose answers the client never reads.
TEST(ServerListener, StopsReadingTheRequestsOfAClientThatReadsNoAnswers)
{
    constexpr int Requests = 50000;
    TestServer server;
    server.start();
    const QVariantList providerTree{QStringLiteral("pSysProviders_Get"), -1, 0, QString(),
                                    QVariant::fromValue(TParams()), QVariant()};
    auto probe = registered(server, QStringLiteral("probe"));
    ASSERT_EQ(checkLogin(*probe, TestServer::AdminLogin, TestServer::AdminPassword), 0);
    const qsizetype answerSize = rpc::encodeAnswer(probe->call(QStringLiteral("AS_GetRecords"), providerTree)).size();
    // Half of the answers must exceed 32 MiB: 25,000 answers of 1,343 bytes make 33,575,000 bytes,
    // just over the 33,554,432 needed. With smaller ones the buffers could take them all and the
    // server would have no reason to stop.
    ASSERT_GT(answerSize * Requests / 2, 32 * 1024 * 1024) << "the answers are too small to fill the buffers";

    // rpc::Client waits for the answer to each call, so the frames are built by hand and written
    // to a bare socket in one go.
    QTcpSocket flooding;
    flooding.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(flooding.waitForConnected(5000));
    // The login has to be the first frame, because the requests after it run in the session it
    // opens. Its id is 1, and the loop numbers the other 49,999 from 2.
    QByteArray requests = rpc::frame(rpc::encodeRequest(
        {1, QStringLiteral("CheckLogin"), {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0}}));
    for (int id = 2; id <= Requests; ++id)
        requests += rpc::frame(rpc::encodeRequest({quint64(id), QStringLiteral("AS_GetRecords"), providerTree}));
    flooding.write(requests);
    const auto answered = [&] { return server.log().count(QLatin1StringView("AS_GetRecords(pSysProviders_Get) starting")); };
    // No count is -1, so the loop runs at least once. It ends when a wait has brought no new log
    // line, the sign that the server has stopped taking requests.
    qsizetype seen = -1;
    while (seen != answered()) {
        seen = answered();
        flooding.waitForBytesWritten(1000);
    }
    EXPECT_LT(seen, Requests / 2) << "the server went on answering a client that reads nothing";
    flooding.abort();
    EXPECT_EQ(result(*probe, QStringLiteral("Clnt_Check")), 0);
}

TEST(ServerListener, RefusesConnectionsOverItsLimit)
{
    TestServer server;
    server.setIniValue(QStringLiteral("MaxConnections"), QStringLiteral("1"));
    server.start();
    // The client has to stay in scope: its destruction would free the only place and the second
    // connection could be served.
    auto first = registered(server, QStringLiteral("first"));
    try {
        registered(server, QStringLiteral("second"));
        ADD_FAILURE() << "a second connection was served";
    } catch (const rpc::TransportError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1StringView("as many connections as it may (1)"))) << e.what();
    }
    EXPECT_TRUE(server.log().contains(QLatin1StringView("A connection was refused")));
}

// A session that only connected to a database stands in nobody's way.
TEST(ServerListener, ADatabaseConnectedBeforeALoginIsNeitherHeldNorCountedAsASessionOnIt)
{
    TestServer server;
    const int other = server.addDatabase(QStringLiteral("other.gdb"), QStringLiteral("Other"));
    server.start();
    auto anonymous = registered(server, QStringLiteral("anonymous"));
    ASSERT_EQ(result(*anonymous, QStringLiteral("Connect"), {other}), 0);
    auto admin = registered(server, QStringLiteral("admin"));
    ASSERT_EQ(checkLogin(*admin, TestServer::AdminLogin, TestServer::AdminPassword, 0, other), 0);
    // The repair needs the database free of other sessions, and the admin's own login on it does
    // not count. The text after << is built only when the check fails, so stat_lastError is not
    // called otherwise.
    EXPECT_EQ(result(*admin, QStringLiteral("db_Repair"), {QString(), other}), 0)
        << admin->call(QStringLiteral("stat_lastError")).result.toString().toStdString();

    auto user = registered(server, QStringLiteral("user"));
    ASSERT_GE(checkLogin(*user, TestServer::ViewerLogin, TestServer::ViewerPassword, 0, other), 0);
    EXPECT_EQ(result(*admin, QStringLiteral("db_Repair"), {QString(), other}), -1) << "a logged-in user is counted";
}

TEST(ServerListener, ClosesASessionWhoseClientStoppedCallingAndReleasesWhatItHeld)
{
    TestServer server;
    // Sessions without a call for 1000 ms are looked for every 200 ms, so the vanishing one goes
    // within about 1200 ms of its last call.
    server.setSystemSetting(QStringLiteral("ClientCheckInterval"), 200);
    server.setSystemSetting(QStringLiteral("ClientCheckTimeOut"), 1000);
    server.start();
    auto vanishing = registered(server, QStringLiteral("vanishing"));
    // The last argument, smode 1, makes the session work alone. With the document lock, the
    // reservation and the database lock taken below it holds four things, and each is tested for
    // release further down.
    ASSERT_EQ(checkLogin(*vanishing, TestServer::AdminLogin, TestServer::AdminPassword, 1), 0);
    ASSERT_EQ(result(*vanishing, QStringLiteral("doclck_Add"), {701, 30}), 0);
    ASSERT_GT(result(*vanishing, QStringLiteral("Rsv_Add"), {10, 20, 1, 0, -2.5}), 0);
    vanishing->call(QStringLiteral("Start"));
    // A change inside the transaction takes the database lock for it.
    TParams item;
    item.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(701);
    item.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("vanishing"));
    vanishing->call(QStringLiteral("AS_Execute"),
                    {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(item), QVariant()});

    auto waiting = registered(server, QStringLiteral("waiting"));
    // This has to come before the timeout of the vanishing session runs out; -3 proves that the
    // exclusive mode was in force at all.
    EXPECT_EQ(checkLogin(*waiting, TestServer::ViewerLogin, TestServer::ViewerPassword), -3)
        << "the vanishing session works alone";
    // Repeated until the vanishing session is closed. The attempts are calls themselves and keep
    // the waiting session from being closed as well.
    ASSERT_TRUE(eventually([&] { return checkLogin(*waiting, TestServer::ViewerLogin, TestServer::ViewerPassword) >= 0; }))
        << "the exclusive mode was never released";
    EXPECT_EQ(result(*waiting, QStringLiteral("doclck_Add"), {701, 30}), 0) << "the document lock was kept";
    waiting->call(QStringLiteral("Start"));
    EXPECT_EQ(waiting->call(QStringLiteral("stat_lastError")).result.toString(), QString()) << "the database lock was kept";
    waiting->call(QStringLiteral("Rollback"));
    EXPECT_TRUE(server.log().contains(QLatin1StringView("closed: no call from the client for 1000 ms")));
    EXPECT_THROW(vanishing->call(QStringLiteral("Clnt_Check")), rpc::TransportError);

    auto admin = registered(server, QStringLiteral("admin"));
    ASSERT_EQ(checkLogin(*admin, TestServer::AdminLogin, TestServer::AdminPassword), 0);
    item.paramByName(u"id").setValue(702);
    EXPECT_NO_THROW(admin->call(QStringLiteral("AS_Execute"),
                                {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(item), QVariant()}))
        << "the database lock was kept";
    const DataPacket reservations =
        admin->call(QStringLiteral("AS_GetRecords"),
                    {QStringLiteral("pSysRsv_List"), -1, 0, QString(), QVariant::fromValue(TParams()), QVariant()})
            .result.value<DataPacket>();
    EXPECT_TRUE(reservations.rows.isEmpty()) << "the reservation was kept";
}

} // namespace
