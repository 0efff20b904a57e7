// The calls of a client transaction sent without waiting for each answer, and
// keys asked many at once: the same outcome as calls made one by one.

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Each test logs in anew and keeps to item ids of its own (200 to 202, 210 and 211, 220 and 221,
// 230), because what one test commits stays in the database that the others read.
class SentCalls : public SharedTestServer
{
protected:
    void SetUp() override { writer = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    // Returns without the server's answer, so a refused insert shows up only in the result of the
    // later TrCommit. It needs an open client transaction on writer.
    void sendItem(int id, const QString &name)
    {
        SendProvider(*writer, QStringLiteral("pTestItems_Ins"), {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    }
    // A call that waits for its answer, which the tests place between sends. An empty string
    // stands for a missing item, so items must be given names that are not empty.
    QString nameOf(int id)
    {
        auto item = OpenProvider(*writer, QStringLiteral("pTestItems_Get"), {{QStringLiteral("id"), id}});
        return item->isEmpty() ? QString() : item->fieldByName(u"name")->asString();
    }
    // What the server answers to inserting item `id` twice, made one call at a time.
    QString duplicateRefusal(int id)
    {
        TrStart(*writer);
        ExecuteProvider(*writer, QStringLiteral("pTestItems_Ins"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("kept once")}});
        // Stays empty if the second insert is accepted. The caller asserts that it is not empty
        // before comparing anything with it.
        QString refusal;
        try {
            ExecuteProvider(*writer, QStringLiteral("pTestItems_Ins"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("kept twice")}});
        } catch (const rpc::RemoteError &e) {
            refusal = e.message();
        }
        // Takes back the first insert as well, so the caller can use the same id again from a
        // clean start.
        TrRollback(*writer);
        return refusal;
    }

    std::unique_ptr<TdnSocketConnection> writer;
};

TEST_F(SentCalls, RunInOrderSoThatReadsBetweenThemSeeWhatWasSentAndCommitTogether)
{
    TrStart(*writer);
    sendItem(200, QStringLiteral("sent 200"));
    sendItem(201, QStringLiteral("sent 201"));
    // Nothing is committed yet: the read finds 201 because it travels on the same connection,
    // behind the two inserts.
    EXPECT_EQ(nameOf(201), QStringLiteral("sent 201"));
    sendItem(202, QStringLiteral("sent 202"));
    EXPECT_EQ(nameOf(202), QStringLiteral("sent 202"));
    EXPECT_TRUE(TrCommit(*writer, false, false)) << writer->TrLastError.toStdString();
    // A second connection sees only committed rows, so it proves more than another read by writer
    // would.
    auto reader = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    const QList<int> ids = itemIds(*reader);
    for (const int id : {200, 201, 202})
        EXPECT_TRUE(ids.contains(id)) << id;
}

TEST_F(SentCalls, AFailureInTheMiddleCommitsNothingAndTheCommitReportsTheFirstFailure)
{
    // Learned beforehand from waited calls, so that the commit's error can be compared with the
    // server's exact words.
    const QString refusal = duplicateRefusal(210);
    ASSERT_FALSE(refusal.isEmpty());
    TrStart(*writer);
    sendItem(210, QStringLiteral("before"));
    sendItem(210, QStringLiteral("the first failure"));
    EXPECT_EQ(nameOf(210), QStringLiteral("before")) << "a read after the failure still answers";
    sendItem(211, QStringLiteral("after"));
    // A second failure with another cause. If the last failure were kept instead of the first,
    // TrLastError would differ from the refusal.
    SendProvider(*writer, QStringLiteral("pNoSuchProvider"));
    EXPECT_FALSE(TrCommit(*writer, false, false));
    EXPECT_EQ(writer->TrLastError, refusal);
    // The failed commit has also closed the transaction, so the read of the ids below runs outside
    // it and shows what was really stored.
    EXPECT_EQ(writer->TrLevel(), 0);
    const QList<int> ids = itemIds(*writer);
    EXPECT_FALSE(ids.contains(210));
    EXPECT_FALSE(ids.contains(211));
}

TEST_F(SentCalls, AFailureOfARolledBackTransactionIsNotReportedByTheNext)
{
    TrStart(*writer);
    sendItem(220, QStringLiteral("kept"));
    // Its failure belongs to the transaction rolled back next; left behind, it would make the
    // commit of 221 fail.
    sendItem(220, QStringLiteral("refused"));
    TrRollback(*writer);
    TrStart(*writer);
    sendItem(221, QStringLiteral("next"));
    EXPECT_TRUE(TrCommit(*writer, false, false)) << writer->TrLastError.toStdString();
    EXPECT_EQ(nameOf(221), QStringLiteral("next"));
    EXPECT_TRUE(nameOf(220).isEmpty());
}

TEST_F(SentCalls, AreRefusedOutsideAClientTransaction)
{
    // The exception is a std::logic_error, the program's own kind, and the read that follows shows
    // that no row was stored.
    EXPECT_THROW(sendItem(230, QStringLiteral("alone")), std::logic_error);
    EXPECT_TRUE(nameOf(230).isEmpty());
}

TEST_F(SentCalls, KeysAskedTogetherAreFreeAndDistinct)
{
    const QList<int> ids = GetMaxIDs(*writer, QStringLiteral("measures"), QStringLiteral("mid"), 50);
    ASSERT_EQ(ids.size(), 50);
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), 50);
    // No row is inserted in between, so a greater next id shows that asking for the fifty already
    // used them up.
    const int next = GetMaxID(*writer, QStringLiteral("measures"), QStringLiteral("mid"));
    for (const int id : ids)
        EXPECT_LT(id, next);
    EXPECT_TRUE(GetMaxIDs(*writer, QStringLiteral("measures"), QStringLiteral("mid"), 0).isEmpty());
}

} // namespace
