// Encrypted connections: the server's own certificate, the client's check of
// it, and plain connections only between programs of one computer.

#include "RpcServerFixture.h"

#include "platform/rpc/Fingerprint.h"
#include "platform/rpc/ServerIdentity.h"

#include <QNetworkInterface>

using namespace rpc;
using namespace rpctest;

namespace {

// Gives the server of the base fixture a fresh self-signed identity, so tests here run against a
// server that can encrypt, while tests on plain RpcServerTest run against one that was given none.
class EncryptionTest : public RpcServerTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first. The identity is then set through onServerThread, because
        // the server lives on another thread than the test body.
        RpcServerTest::SetUp();
        m_identity = identityFromPem(makeSelfSignedIdentity(QStringLiteral("test server"), {QStringLiteral("localhost")}));
        onServerThread([this] { m_server->setIdentity(m_identity); });
    }

    // A client that encrypts on this computer too and keeps what the server showed.
    std::unique_ptr<Client> encryptingClient(const std::function<void(const QString &)> &check)
    {
        auto client = std::make_unique<Client>();
        client->setEncryptLoopback(true);
        // The callback gets the whole certificate, but the tests compare only its fingerprint. A
        // check that throws refuses the server.
        client->setCertificateCheck(
            [check](const QSslCertificate &certificate) { check(certificateFingerprint(certificate)); });
        return client;
    }

    // The server's own certificate stands first in the chain; first() needs a chain that is not
    // empty.
    QString serverFingerprint() const { return certificateFingerprint(m_identity.certificateChain.first()); }

    ServerIdentity m_identity;
};

TEST_F(EncryptionTest, ServesAnEncryptedConnectionAfterTheCheckAcceptedTheServersCertificate)
{
    // Declared before the client, since the client's check holds a reference to it.
    QString seen;
    const auto client = encryptingClient([&](const QString &fingerprint) { seen = fingerprint; });
    client->connectToHost(QStringLiteral("127.0.0.1"), m_port, WaitMs);
    EXPECT_TRUE(client->isEncrypted());
    EXPECT_EQ(seen, serverFingerprint());
    // 32 * 3 - 1 is 95 characters, the length of 32 two-character groups with a single separator
    // between neighbours.
    EXPECT_EQ(seen.size(), 32 * 3 - 1);
    EXPECT_EQ(echo(*client, QStringLiteral("over TLS")), QVariant(QStringLiteral("over TLS")));
}

TEST_F(EncryptionTest, ACertificateTheCheckRefusesEndsTheConnectionBeforeAnySession)
{
    // The exception thrown inside the check has to come out of connectToHost with its own message,
    // which is what the catch block compares.
    const auto client = encryptingClient([](const QString &) { throw TransportError(QStringLiteral("not this one")); });
    try {
        client->connectToHost(QStringLiteral("127.0.0.1"), m_port, WaitMs);
        ADD_FAILURE() << "the refused server was kept";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("not this one"));
    }
    EXPECT_FALSE(client->isConnected());
    // The server notices the closed connection on its own thread, a little later than the client,
    // so the count is polled.
    EXPECT_TRUE(eventually([&] { return m_server->connectionCount() == 0; }));
    EXPECT_EQ(m_sessions.created, 0);
}

TEST_F(EncryptionTest, AClientWithoutACheckKeepsNoEncryptedConnection)
{
    // The server could encrypt here; the connection fails because no one has judged its
    // certificate.
    Client client;
    client.setEncryptLoopback(true);
    EXPECT_THROW(client.connectToHost(QStringLiteral("127.0.0.1"), m_port, WaitMs), TransportError);
    EXPECT_FALSE(client.isConnected());
}

TEST_F(EncryptionTest, APlainConnectionFromThisComputerIsServedUnencrypted)
{
    // The server has an identity, yet a client not told to encrypt on the loopback still gets a
    // plain connection.
    const auto client = connectedClient();
    EXPECT_FALSE(client->isEncrypted());
    EXPECT_EQ(echo(*client, 1), QVariant(1));
}

TEST_F(RpcServerTest, AServerWithoutACertificateRefusesEncryption)
{
    Client client;
    client.setEncryptLoopback(true);
    // This check accepts whatever it is shown, so the failure cannot come from the client refusing
    // a certificate.
    client.setCertificateCheck([](const QSslCertificate &) {});
    EXPECT_THROW(client.connectToHost(QStringLiteral("127.0.0.1"), m_port, WaitMs), TransportError);
    EXPECT_EQ(m_sessions.created, 0);
}

std::optional<QHostAddress> ownNetworkAddress()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    }
    return std::nullopt;
}

// A connection to the computer's network address comes from that address, not
// from the loopback: as another computer's would.
TEST_F(RpcServerTest, APlainConnectionFromTheNetworkIsRefused)
{
    const std::optional<QHostAddress> address = ownNetworkAddress();
    if (!address)
        GTEST_SKIP() << "this computer has no network address";
    // Port 0 lets the system pick a free port, which is read back on the server's thread after
    // listen().
    quint16 port = 0;
    onServerThread([&] {
        m_server->close();
        m_server->listen(*address, 0);
        port = m_server->serverPort();
    });
    // A bare socket sends the request unencrypted, without Client deciding how to connect.
    QTcpSocket socket;
    socket.connectToHost(*address, port);
    ASSERT_TRUE(socket.waitForConnected(WaitMs));
    socket.write(frame(encodeRequest(Request{1, QStringLiteral("Echo"), {1}})));
    const QList<Answer> answers = readAnswers(socket, 1);
    ASSERT_EQ(answers.size(), 1);
    ASSERT_TRUE(answers[0].error.has_value());
    EXPECT_TRUE(answers[0].error->message.contains(QLatin1StringView("plain connections from its own computer only")));
    // waitForDisconnected returns false on a socket that is already closed, so the state is looked
    // at first.
    EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(WaitMs));
    EXPECT_EQ(m_sessions.created, 0);
}

TEST(ServerIdentity, RefusesAKeyThatDoesNotBelongToTheCertificate)
{
    const PemIdentity first = makeSelfSignedIdentity(QStringLiteral("first"), {});
    const PemIdentity second = makeSelfSignedIdentity(QStringLiteral("second"), {});
    EXPECT_NO_THROW(identityFromPem(first));
    // Both halves are valid PEM by themselves; only their pairing is wrong.
    EXPECT_THROW(identityFromPem({first.certificate, second.key}), std::runtime_error);
    EXPECT_THROW(identityFromPem({QByteArray("not a certificate"), first.key}), std::runtime_error);
    EXPECT_NE(certificateFingerprint(identityFromPem(first).certificateChain.first()),
              certificateFingerprint(identityFromPem(second).certificateChain.first()));
}

} // namespace
