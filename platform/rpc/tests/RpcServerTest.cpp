/*
 * Checks both ends of the RPC connection over loopback sockets: results, the order of answers,
 * errors and the way connections end. Server tests call TestService through Client, or write raw
 * frames to a socket when requests must be pipelined or broken. Client tests turn this round and
 * point a Client at a canned server that replies with chosen bytes. The two parameterized suites
 * take their inputs from tables, where a case pairs bytes with the reaction expected. What
 * happened inside the services is read from m_sessions, with eventually() where the server reacts
 * in its own time.
 */
#include "RpcServerFixture.h"
#include "WireBytes.h"

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/rpc/ValueCodec.h"

#include <gtest/gtest.h>
#include <thread>

using namespace rpc;
using namespace rpctest;

namespace {

TEST_F(RpcServerTest, AnswersEveryCallOfAClientWithItsOwnResult)
{
    const auto client = connectedClient();
    DataPacket packet;
    packet.fields.append(FieldDef{QStringLiteral("QTY"), TFieldType::Decimal, 0, 15, 3, false, false});
    packet.rows.append(DataRow{QVariant::fromValue(Decimal(-2500, 3))});
    const QVariant mixed = QVariantList{QVariant::fromValue(packet), QDate(2024, 2, 29), QStringLiteral("ок")};
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(echo(*client, i), QVariant(i));
    const Answer answer = client->call(QStringLiteral("Echo"), {mixed}, WaitMs);
    EXPECT_TRUE(answer.result == mixed);
    EXPECT_TRUE(answer.out == QVariantList{mixed});
}

TEST_F(RpcServerTest, NumbersRequestsUpwardsFromOne)
{
    const auto client = connectedClient();
    for (quint64 id = 1; id <= 3; ++id) {
        echo(*client, 0);
        // handle() stores the id before the method runs and echo() returns after the answer, so
        // this reads the id of the call just made.
        EXPECT_EQ(m_sessions.lastRequestId.load(), id);
    }
}

TEST_F(RpcServerTest, AnswersPipelinedRequestsInTheOrderSent)
{
    QTcpSocket socket;
    connectRaw(socket);
    // One write puts all three requests on the way while the first blocks in Hold. An Echo that
    // overtook it would put id 2 at the front of the answers.
    socket.write(frame(encodeRequest(Request{1, QStringLiteral("Hold"), {}})) +
                 frame(encodeRequest(Request{2, QStringLiteral("Echo"), {2}})) +
                 frame(encodeRequest(Request{3, QStringLiteral("Echo"), {3}})));
    ASSERT_TRUE(socket.waitForBytesWritten(WaitMs));
    ASSERT_TRUE(m_sessions.holding.tryAcquire(1, WaitMs));
    m_sessions.release.release();
    const QList<Answer> answers = readAnswers(socket, 3);
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0].id, 1u);
    EXPECT_EQ(answers[0].result, QVariant(QStringLiteral("released")));
    EXPECT_EQ(answers[1].id, 2u);
    EXPECT_EQ(answers[2].id, 3u);
    EXPECT_EQ(answers[2].result, QVariant(3));
}

TEST_F(RpcServerTest, AnswersOneClientWhileAnotherClientsCallIsHeld)
{
    QVariant heldResult;
    std::thread held([&] {
        // An exception leaving the thread function would end the program, so a failure is recorded
        // here instead.
        try {
            const auto client = connectedClient();
            heldResult = client->call(QStringLiteral("Hold"), {}, WaitMs).result;
        } catch (const std::exception &error) {
            ADD_FAILURE() << error.what();
        }
    });
    // Kept in a variable rather than asserted: a fatal assertion would return while the thread is
    // still joinable, and its destructor would then terminate the program.
    const bool holding = m_sessions.holding.tryAcquire(1, WaitMs);
    EXPECT_TRUE(holding);
    if (holding) {
        const auto other = connectedClient();
        EXPECT_EQ(echo(*other, 5), QVariant(5));
    }
    m_sessions.release.release();
    held.join();
    EXPECT_EQ(heldResult, QVariant(QStringLiteral("released")));
}

TEST_F(RpcServerTest, ErrorAnswersLeaveTheConnectionUsable)
{
    const auto client = connectedClient();
    try {
        client->call(QStringLiteral("Crash"), {}, WaitMs);
        ADD_FAILURE() << "no error";
    } catch (const RemoteError &error) {
        EXPECT_EQ(error.category(), ErrorCategory::Server);
        EXPECT_EQ(error.message(), QStringLiteral("handler crashed"));
    }
    try {
        client->call(QStringLiteral("Missing"), {}, WaitMs);
        ADD_FAILURE() << "no error";
    } catch (const RemoteError &error) {
        EXPECT_EQ(error.category(), ErrorCategory::UnknownMethod);
    }
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(echo(*client, 8), QVariant(8));
}

// The rows of a long packet go ahead of the answer, frame by frame, and arrive as
// one packet in their order; those ahead of an error answer are dropped.
TEST_F(RpcServerTest, RowsSentAheadOfTheAnswerArriveAsOnePacket)
{
    const auto client = connectedClient();
    // No rows must still bring the two fields; 5000 rows of about 2.4 kB are some 12 MB.
    for (const int rowCount : {0, 10, 1000, 5000}) {
        const DataPacket packet = client->call(QStringLiteral("Rows"), {rowCount, false}, WaitMs).result.value<DataPacket>();
        ASSERT_EQ(packet.fields.size(), 2);
        ASSERT_EQ(packet.rows.size(), rowCount);
        for (int row = 0; row < rowCount; ++row) {
            ASSERT_EQ(packet.rows[row], (DataRow{row, rowText(row)})) << row;
        }
    }
    try {
        // All 5000 rows are written before the handler throws, so the Echo that follows checks
        // that none of them spoil the next answer.
        client->call(QStringLiteral("Rows"), {5000, true}, WaitMs);
        ADD_FAILURE() << "no error";
    } catch (const RemoteError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("failed after the rows"));
    }
    EXPECT_EQ(echo(*client, 7), QVariant(7));
    // The result of this call is not asked for; the next one must still return its own 2000 rows,
    // not 3000 or 5000.
    client->send(QStringLiteral("Rows"), {3000, false}, WaitMs);
    EXPECT_EQ(client->call(QStringLiteral("Rows"), {2000, false}, WaitMs).result.value<DataPacket>().rows.size(), 2000);
}

TEST_F(RpcServerTest, TellsTheServiceThePeerAddressAsTheSocketSeesIt)
{
    const auto client = connectedClient();
    EXPECT_EQ(client->call(QStringLiteral("Peer"), {}, WaitMs).result, QVariant(client->localAddress()));
    EXPECT_EQ(client->peerAddress(), QStringLiteral("127.0.0.1"));
}

TEST_F(RpcServerTest, EndsTheSessionOnItsOwnThreadWhenTheClientDisconnects)
{
    const auto client = connectedClient();
    echo(*client, 1);
    EXPECT_EQ(m_server->connectionCount(), 1);
    client->disconnectFromHost();
    // The disconnect reaches the server's threads after this one has moved on, hence the polling.
    EXPECT_TRUE(eventually([&] { return m_sessions.destroyed == 1; }));
    EXPECT_TRUE(eventually([&] { return m_server->connectionCount() == 0; }));
    EXPECT_EQ(m_sessions.created, 1);
    EXPECT_FALSE(m_sessions.usedOffTheirThread);
}

TEST_F(RpcServerTest, ShutdownClosesConnectedClientsAndReturns)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(connectedClient());
        echo(*clients.back(), i);
    }
    onServerThread([this] { m_server->shutdown(); });
    // Checked without polling: shutdown() must have ended all three sessions by the time it
    // returns.
    EXPECT_EQ(m_sessions.destroyed, 3);
    EXPECT_EQ(m_server->connectionCount(), 0);
    EXPECT_FALSE(m_sessions.usedOffTheirThread);
    EXPECT_THROW(echo(*clients.front(), 1), TransportError);
    EXPECT_FALSE(clients.front()->isConnected());
    EXPECT_THROW(connectedClient(), TransportError);
}

TEST_F(RpcServerTest, ClosesAConnectionWhoseFrameIsOverTheLimit)
{
    // Set before the client connects, so the new limit is in force for its connection. A request
    // with 512 bytes fits in 1024, one with 2048 cannot.
    onServerThread([this] {
        ConnectionLimits limits;
        limits.maxFrameSize = 1024;
        m_server->setLimits(limits);
    });
    const auto client = connectedClient();
    EXPECT_EQ(echo(*client, QByteArray(512, 'x')), QVariant(QByteArray(512, 'x')));
    try {
        echo(*client, QByteArray(2048, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const TransportError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1StringView("exceeds"))) << qPrintable(error.message());
    }
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(echo(*connectedClient(), 1), QVariant(1));
}

TEST_F(RpcServerTest, ACallThatTimesOutClosesTheConnection)
{
    const auto client = connectedClient();
    // Nothing releases Hold before TearDown, so the 100 ms run out. Closing the connection means
    // that a late answer can't be taken for that of a later call.
    EXPECT_THROW(client->call(QStringLiteral("Hold"), {}, 100), TransportError);
    EXPECT_FALSE(client->isConnected());
    EXPECT_THROW(echo(*client, 1), TransportError);
}

struct Misbehaviour
{
    std::string name;
    QByteArray bytes;
    bool answered;        // false: the client goes away without waiting
    // Id in the expected error answer; 0 stands for a request whose id could not be read.
    quint64 answerId = 0;
};

// GoogleTest finds this through the parameter's namespace and prints the name in place of raw
// bytes.
void PrintTo(const Misbehaviour &m, std::ostream *os) { *os << m.name; }

class MisbehavingClient : public RpcServerTest, public ::testing::WithParamInterface<Misbehaviour>
{
};

TEST_P(MisbehavingClient, IsClosedWhileAWellBehavedClientIsStillServed)
{
    const Misbehaviour &m = GetParam();
    const auto good = connectedClient();
    EXPECT_EQ(echo(*good, 1), QVariant(1));

    QTcpSocket bad;
    connectRaw(bad);
    bad.write(m.bytes);
    ASSERT_TRUE(bad.waitForBytesWritten(WaitMs));
    if (m.answered) {
        const QList<Answer> answers = readAnswers(bad, 1);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers[0].id, m.answerId);
        ASSERT_TRUE(answers[0].error.has_value());
        EXPECT_EQ(answers[0].error->category, ErrorCategory::Protocol);
        // waitForDisconnected() returns false on a socket that is already closed, so the state is
        // looked at first.
        EXPECT_TRUE(bad.state() == QAbstractSocket::UnconnectedState || bad.waitForDisconnected(WaitMs));
    } else {
        bad.disconnectFromHost();
    }

    // The good client stays connected throughout, so one destroyed session and one remaining
    // connection together mean that the bad one alone was ended.
    EXPECT_TRUE(eventually([&] { return m_sessions.destroyed == 1; }));
    EXPECT_TRUE(eventually([&] { return m_server->connectionCount() == 1; }));
    EXPECT_EQ(echo(*good, 2), QVariant(2));
}

// A request whose id can be read but whose method name is not valid UTF-8.
QByteArray requestWithABrokenMethodName()
{
    QByteArray bytes = encodeRequest(Request{12, QStringLiteral("Echo"), {1}});
    // One byte replaces one byte, so the text keeps its length and the rest of the request, its id
    // 12 included, can still be read.
    bytes[bytes.indexOf("Echo")] = '\xff';
    return bytes;
}

// The HTTP text puts letters where a length prefix belongs. The last case announces 100 bytes and
// sends 3, so the server has nothing to answer. Names become part of the test names, so they must
// be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MisbehavingClient,
    ::testing::Values(Misbehaviour{"OversizeLengthPrefix", lengthPrefix(0x7fffffff), true},
                      Misbehaviour{"HttpRequest", "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n", true},
                      Misbehaviour{"ZeroLengthFrame", lengthPrefix(0), true},
                      Misbehaviour{"GarbageInAFrame", frame("\xff\xfe\xfd"), true},
                      Misbehaviour{"RequestWithABrokenMethodName", frame(requestWithABrokenMethodName()), true, 12},
                      Misbehaviour{"TruncatedFrameThenGone", lengthPrefix(100) + "abc", false}),
    [](const auto &info) { return info.param.name; });

// A peer that answers whatever it is sent with fixed bytes, or closes when they are empty.
class CannedServerTest : public RpcServerTest
{
protected:
    quint16 startCannedServer(const QByteArray &reply)
    {
        quint16 port = 0;
        // The blocking call lets the outer lambda use locals by reference; the signal handlers
        // outlive it and therefore hold copies of the pointer and the reply.
        onServerThread([&] {
            m_canned = std::make_unique<QTcpServer>();
            m_canned->listen(QHostAddress::LocalHost, 0);
            port = m_canned->serverPort();
            QTcpServer *const server = m_canned.get();
            QObject::connect(server, &QTcpServer::newConnection, server, [server, reply] {
                // The socket is a child of the server, so it goes when m_canned is reset.
                QTcpSocket *const socket = server->nextPendingConnection();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, reply] {
                    socket->readAll();
                    if (reply.isEmpty())
                        socket->disconnectFromHost();
                    else
                        socket->write(reply);
                });
            });
        });
        return port;
    }

    void TearDown() override
    {
        // Must come before the base TearDown, which stops the loop: after that the blocking call
        // would never return.
        onServerThread([this] { m_canned.reset(); });
        RpcServerTest::TearDown();
    }

    std::unique_ptr<QTcpServer> m_canned;
};

struct BrokenAnswer
{
    std::string name;
    QByteArray reply;
    const char *mentions;
};

void PrintTo(const BrokenAnswer &b, std::ostream *os) { *os << b.name; }

class ClientFacingABrokenAnswer : public CannedServerTest, public ::testing::WithParamInterface<BrokenAnswer>
{
};

TEST_P(ClientFacingABrokenAnswer, RaisesATransportErrorAndCloses)
{
    const BrokenAnswer &b = GetParam();
    Client client;
    client.connectToHost(QStringLiteral("127.0.0.1"), startCannedServer(b.reply), WaitMs);
    try {
        // This is the client's first call, so its id is 1; the table's answers rely on that.
        client.call(QStringLiteral("Echo"), {1}, WaitMs);
        ADD_FAILURE() << "no error";
    } catch (const TransportError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1StringView(b.mentions))) << qPrintable(error.message());
    }
    EXPECT_FALSE(client.isConnected());
}

Answer answerWithId(quint64 id)
{
    Answer answer;
    answer.id = id;
    return answer;
}

// One row of `values` ahead of the answer to `id`.
QByteArray rowAhead(quint64 id, const QVariantList &values)
{
    return frame(rowsAheadHead(id, 1) + encodeValue(values));
}

Answer answerWithPacketOfTwoFields()
{
    // The packet has columns but no rows, so rows sent ahead have to match its two fields: two
    // values fit, one does not.
    Answer answer = answerWithId(1);
    DataPacket packet;
    packet.fields = {{QStringLiteral("a"), TFieldType::Integer}, {QStringLiteral("b"), TFieldType::Integer}};
    answer.result = QVariant::fromValue(packet);
    return answer;
}

// A case isolates one fault by keeping the rest valid: rows for id 99 precede a proper answer to
// id 1, and a row of one value precedes a packet of two fields. The empty reply makes the canned
// server close the connection.
INSTANTIATE_TEST_SUITE_P(
    Table, ClientFacingABrokenAnswer,
    ::testing::Values(BrokenAnswer{"AnswerToAnotherRequest", frame(encodeAnswer(answerWithId(99))), "99"},
                      BrokenAnswer{"UndecodableAnswer", frame("\xff\xff"), "Malformed answer"},
                      BrokenAnswer{"OversizeFrame", lengthPrefix(0xffffffff), "exceeds"},
                      BrokenAnswer{"ProtocolRefusal",
                                   frame(encodeAnswer(Answer::failure(0, ErrorCategory::Protocol, QStringLiteral("bad")))),
                                   "refused the request: bad"},
                      BrokenAnswer{"ClosedWithoutAnswer", QByteArray(), "No answer"},
                      BrokenAnswer{"RowsAheadOfAnotherRequest",
                                   rowAhead(99, {1, 2}) + frame(encodeAnswer(answerWithPacketOfTwoFields())), "99"},
                      BrokenAnswer{"RowsAheadOfAnAnswerWithoutAPacket",
                                   rowAhead(1, {1, 2}) + frame(encodeAnswer(answerWithId(1))), "without a data packet"},
                      BrokenAnswer{"RowsAheadThatDoNotFitThePacket",
                                   rowAhead(1, {1}) + frame(encodeAnswer(answerWithPacketOfTwoFields())),
                                   "A row of 1 values"},
                      BrokenAnswer{"RowsAheadCarryingAResult",
                                   frame(QByteArray::fromHex("a36269640164726f777380") + QByteArray::fromHex("66726573756c74f6")),
                                   "carry a result"}),
    [](const auto &info) { return info.param.name; });

TEST(Client, CannotConnectToAPortNobodyListensOn)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // The port was free to listen on a moment ago and is closed again below, so a connection to it
    // should be refused.
    const quint16 port = probe.serverPort();
    probe.close();
    Client client;
    EXPECT_THROW(client.connectToHost(QStringLiteral("127.0.0.1"), port, WaitMs), TransportError);
    EXPECT_FALSE(client.isConnected());
    EXPECT_THROW(client.call(QStringLiteral("Echo")), TransportError);
}

} // namespace
