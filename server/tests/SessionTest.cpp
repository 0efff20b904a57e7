// The session object through the wire, on a real server: what the client
// datasets do not show directly.

#include "common/ServerMethods.h"
#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"

#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class Session : public SharedTestServer
{
protected:
    // Answers a connection that has introduced itself but not logged in. The caller owns it, and
    // destroying it ends the session on the server.
    static std::unique_ptr<rpc::Client> client(const QString &host = QStringLiteral("session-test"))
    {
        auto c = std::make_unique<rpc::Client>();
        c->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        // The claimed address differs from the loopback address of the socket, so a test can tell
        // which of the two the server lists.
        c->call(QStringLiteral("SetClientInfo"), {QStringLiteral("10.9.8.7"), host, QVariant()});
        return c;
    }

    // Logs in on a connection from client(). The administrator's user id is 0, so 0 is success
    // here and refusals are negative. The check is EXPECT because a fatal ASSERT cannot be used in
    // a function that returns a value.
    static std::unique_ptr<rpc::Client> admin()
    {
        auto c = client();
        const int userId = c->call(QStringLiteral("CheckLogin"),
                                   {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0}).result.toInt();
        EXPECT_EQ(userId, 0);
        return c;
    }

    // Hands back only the result. A refusal by the server arrives as rpc::RemoteError, which fails
    // a test that does not expect it.
    static QVariant call(rpc::Client &c, const QString &method, const QVariantList &args = {})
    {
        return c.call(method, args).result;
    }

    // The fourth argument is the place of a command text, left empty here because the server
    // refuses one. A result of another type would convert to a default-built DataPacket, so tests
    // check rows or fields and not just the absence of an exception.
    static DataPacket records(rpc::Client &c, const QString &provider, const TParams &params = {})
    {
        return call(c, QStringLiteral("AS_GetRecords"),
                    {provider, -1, 0, QString(), QVariant::fromValue(params), QVariant()})
            .value<DataPacket>();
    }

    static void execute(rpc::Client &c, const QString &provider, const TParams &params)
    {
        call(c, QStringLiteral("AS_Execute"), {provider, QString(), QVariant::fromValue(params), QVariant()});
    }

    static TParams item(int id, const QString &name)
    {
        TParams params;
        params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
        params.createParam(TFieldType::String, QStringLiteral("name")).setValue(name);
        return params;
    }
};

// Sends each listed method more arguments than it takes and expects BadArguments. Any other
// category fails, so a listed name that the server answers with a different error is caught too.
TEST_F(Session, EveryMethodOfTheWireContractIsAnswered)
{
    auto c = admin();
    // Twenty invalid QVariants. A method that took twenty arguments would need a longer list here.
    const QVariantList tooManyArguments(20);
    for (const QLatin1StringView method : ServerMethods::all) {
        try {
            c->call(method, tooManyArguments);
            // ADD_FAILURE does not leave the test, so one bad method does not hide those after it.
            ADD_FAILURE() << method.data() << " took any arguments";
        } catch (const rpc::RemoteError &e) {
            EXPECT_EQ(e.category(), rpc::ErrorCategory::BadArguments) << method.data() << ": " << e.message().toStdString();
        }
    }
}

// Sends SetClientInfo a second time, after the login: the session must get a positive id and still
// be listed under its login.
TEST_F(Session, SetClientInfoAnswersTheSessionIdAndTheSocketsAddressIsListed)
{
    auto c = admin();
    const int sessionId = call(*c, QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("renamed"), QVariant()}).toInt();
    EXPECT_GT(sessionId, 0);
    const DataPacket users = records(*c, QStringLiteral("pSysActiveUsers_List"));
    bool found = false;
    for (const DataRow &row : users.rows) {
        // The server is shared, so other sessions may be listed as well; the row is searched for
        // and not taken by position.
        if (row[users.fieldIndex(u"ip")].toString() == u"127.0.0.1" && row[users.fieldIndex(u"login")].toString() == u"admin")
            found = true;
        EXPECT_NE(row[users.fieldIndex(u"ip")].toString(), "10.9.8.7") << "the address a client claims is not used";
    }
    EXPECT_TRUE(found);
}

// Follows one failed statement into both records: stat_lastError must begin with the error itself
// and also contain the list kept for the open transaction.
TEST_F(Session, LastErrorCarriesTheTransactionErrors)
{
    auto c = admin();
    EXPECT_EQ(call(*c, QStringLiteral("stat_lastError")).toString(), QString());
    call(*c, QStringLiteral("Start"));
    // The row with id 1 is already in the table, so the insert breaks the key inside the
    // transaction opened above.
    EXPECT_THROW(execute(*c, QStringLiteral("pTestItems_Ins"), item(1, QStringLiteral("duplicate key"))), rpc::RemoteError);
    const QString lastError = call(*c, QStringLiteral("stat_lastError")).toString();
    EXPECT_TRUE(lastError.startsWith(QStringLiteral("AS_Execute; Prov: pTestItems_Ins; cmd:; err: "))) << lastError.toStdString();
    EXPECT_TRUE(lastError.contains(QStringLiteral("(Transaction: AS_Execute; Prov: pTestItems_Ins"))) << lastError.toStdString();
    // Ends the failed transaction, so that it is not left open on the shared server.
    call(*c, QStringLiteral("Rollback"));
}

// The four calls depend on their order. The second Start is ignored but marks the transaction as
// failed, the first Commit therefore rolls back and closes it, and the second Commit finds none.
// None of these calls throws: the errors are only recorded, and the test has to ask for them.
TEST_F(Session, NestedStartIsRecordedAndCommitWithoutTransactionIsLost)
{
    auto c = admin();
    call(*c, QStringLiteral("Start"));
    call(*c, QStringLiteral("Start"));
    EXPECT_TRUE(call(*c, QStringLiteral("stat_lastError")).toString().startsWith(QStringLiteral("TvtSrv.Start: nested attempt ignored")));
    call(*c, QStringLiteral("Commit"));
    EXPECT_TRUE(call(*c, QStringLiteral("stat_lastTrErrors")).toString().contains(QStringLiteral("TvtSrv.Commit: rolled back")))
        << "the nested Start was an error of the transaction";
    call(*c, QStringLiteral("Commit"));
    EXPECT_TRUE(call(*c, QStringLiteral("stat_lastError")).toString().startsWith(QStringLiteral("TvtSrv.Commit: lost transaction")));
}

// Both reads use the same provider on the same session. If the failed one left its provider open
// or half prepared, the good read could not be relied on to answer its single row.
TEST_F(Session, AFailedReadLeavesNoProviderBehind)
{
    auto c = admin();
    TParams bad;
    bad.createParam(TFieldType::String, QStringLiteral("id")).setValue(QStringLiteral("not a number"));
    EXPECT_THROW(records(*c, QStringLiteral("pTestItems_Get"), bad), rpc::RemoteError);
    EXPECT_TRUE(call(*c, QStringLiteral("stat_lastError")).toString().startsWith(QStringLiteral("AS_GetRecords: exception")));
    TParams good;
    good.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(1);
    EXPECT_EQ(records(*c, QStringLiteral("pTestItems_Get"), good).rows.size(), 1);
}

// Three refusals: a name that does not exist, an update through a provider that was never
// prepared, and a read that brings its own command text.
TEST_F(Session, UnknownProvidersAndUpdateCallsAreErrors)
{
    auto c = admin();
    EXPECT_THROW(records(*c, QStringLiteral("pNoSuchThing")), rpc::RemoteError);
    try {
        call(*c, QStringLiteral("AS_ApplyUpdates"), {QStringLiteral("pTestItems_List"), QVariant(), 0, QVariant()});
        // FAIL returns from the test and throws nothing, so the handler below sees only the
        // server's error.
        FAIL();
    } catch (const rpc::RemoteError &e) {
        EXPECT_EQ(e.message(), "ApplyUpdates; Prov: pTestItems_List; err: provider not prepared");
    }
    // The text is a valid Firebird query, so the refusal cannot be blamed on its syntax.
    EXPECT_THROW(call(*c, QStringLiteral("AS_GetRecords"), {QStringLiteral("pTestItems_List"), -1, 0,
                                                            QStringLiteral("select 1 from rdb$database"),
                                                            QVariant(), QVariant()}),
                 rpc::RemoteError)
        << "no command texts";
}

TEST_F(Session, ProviderNamesAndMacrosAreListed)
{
    auto c = admin();
    const QVariantList names = call(*c, QStringLiteral("AS_GetProviderNames")).toList();
    EXPECT_TRUE(names.contains(QStringLiteral("pTestItems_List")));
    EXPECT_FALSE(names.contains(QStringLiteral("pSysDB_List"))) << "built-in providers are not listed";
    EXPECT_FALSE(names.contains(QStringLiteral("test"))) << "groups are not providers";
    // A provider without macros answers null, not an empty TParams.
    const QVariant none = call(*c, QStringLiteral("AS_GetMacros"), {QStringLiteral("pTestItems_Get"), QVariant()});
    EXPECT_TRUE(none.isNull());
    const TParams macros =
        call(*c, QStringLiteral("AS_GetMacros"), {QStringLiteral("pTestItems_Sorted"), QVariant()}).value<TParams>();
    // Fatal, because the two lines below index into the list.
    ASSERT_EQ(macros.count(), 2);
    EXPECT_EQ(macros[0].name, "ids");
    EXPECT_EQ(macros[1].name, "d");
}

// The value would break the statement if it were put into the text. The server must accept the
// call, record no error and leave the provider readable.
TEST_F(Session, AnUnknownMacroNameChangesNothing)
{
    auto c = admin();
    TParams macros;
    macros.createParam(TFieldType::String, QStringLiteral("zz")).setValue(QStringLiteral("anything at all; drop"));
    call(*c, QStringLiteral("AS_SetMacros"), {QStringLiteral("pTestItems_List"), QVariant::fromValue(macros)});
    EXPECT_EQ(call(*c, QStringLiteral("stat_lastError")).toString(), QString());
    // A lower bound, so rows added to the shared table do not break the test.
    EXPECT_GE(records(*c, QStringLiteral("pTestItems_List")).rows.size(), 3);
}

// Compares the two roles on the same server: the viewer is refused the parameters but may list the
// databases, while the administrator reads the path.
TEST_F(Session, PathsAndUsersAreTheAdministratorsOnly)
{
    auto viewer = client();
    // Fatal, because the refusal below proves nothing unless the viewer is really logged in.
    ASSERT_EQ(call(*viewer, QStringLiteral("CheckLogin"),
                   {TestServer::ViewerLogin, TestServer::ViewerPassword, -1, 0}).toInt(),
              TestServer::ViewerId);
    EXPECT_THROW(records(*viewer, QStringLiteral("pSysDBParams_List")), rpc::RemoteError);
    // The exact number of fields matters: a further column, such as a path, would fail here.
    EXPECT_EQ(records(*viewer, QStringLiteral("pSysDB_List")).fields.size(), 3);

    auto c = admin();
    const DataPacket params = records(*c, QStringLiteral("pSysDBParams_List"));
    ASSERT_EQ(params.rows.size(), 1);
    EXPECT_EQ(params.rows[0][params.fieldIndex(u"parvalue")].toString(), server->databasePath());
    const DataPacket users = records(*c, QStringLiteral("pSysUsers_List"));
    // fieldIndex answers -1 for a field that the packet does not have.
    EXPECT_EQ(users.fieldIndex(u"pass"), -1) << "no password hashes leave the server";
    EXPECT_EQ(users.rows.size(), 2);
}

// The session starts as a working administrator, so the refused read shows that a wrong password
// takes away the earlier login. The connection stays open and still gets answers.
TEST_F(Session, AFailedLoginLogsTheSessionOut)
{
    auto c = admin();
    EXPECT_EQ(call(*c, QStringLiteral("CheckLogin"), {TestServer::AdminLogin, QStringLiteral("wrong"), -1, 0}).toInt(), -5);
    try {
        records(*c, QStringLiteral("pTestItems_List"));
        FAIL();
    } catch (const rpc::RemoteError &e) {
        EXPECT_EQ(e.category(), rpc::ErrorCategory::NotLoggedIn);
    }
}

TEST_F(Session, WhileOneSessionWorksAloneNobodyElseLogsIn)
{
    auto alone = admin();
    // Taking it needs this to be the only registered client: wait for other tests' sessions to end.
    for (int attempt = 0; attempt < 50 && records(*alone, QStringLiteral("pSysActiveUsers_List")).rows.size() > 1; ++attempt)
        QThread::msleep(100);
    // The last argument, 1, asks to work alone; the other logins in these tests pass 0.
    ASSERT_EQ(call(*alone, QStringLiteral("CheckLogin"),
                   {TestServer::AdminLogin, TestServer::AdminPassword, -1, 1}).toInt(),
              0);
    auto other = client();
    // Name and password are right, so -3 comes from the exclusive mode; a wrong password answers
    // -5.
    EXPECT_EQ(call(*other, QStringLiteral("CheckLogin"),
                   {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0}).toInt(),
              -3);
    // Closing the connection is the only release here. The server may notice it a little later, so
    // the login is retried for about 5 seconds, on the connection that was refused.
    alone.reset();
    // The mode ends with its session.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (call(*other, QStringLiteral("CheckLogin"), {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0}).toInt() == 0)
            return;
        QThread::msleep(100);
    }
    FAIL() << "the exclusive mode outlived its session";
}

TEST_F(Session, ABadFrameClosesOnlyThatConnection)
{
    auto good = admin();
    QTcpSocket rogue;
    rogue.connectToHost(QStringLiteral("127.0.0.1"), server->port());
    ASSERT_TRUE(rogue.waitForConnected(5000));
    // The length is given because the data begins with zero bytes, which would end a C string: 4
    // bytes and then the 7 of "garbage" make 11.
    rogue.write(QByteArray("\x00\x00\x00\x05garbage", 11));
    rogue.waitForBytesWritten(5000);
    // The result is not checked, since the wait also answers false when the socket is already
    // closed. The state below decides.
    rogue.waitForDisconnected(5000);
    EXPECT_EQ(rogue.state(), QAbstractSocket::UnconnectedState);
    EXPECT_GE(records(*good, QStringLiteral("pTestItems_List")).rows.size(), 3);
}

// The first session only has to be alive, so that the trace has several to tell apart. The line
// must carry the host name given by the second client and the address of its socket, not the
// claimed one.
TEST_F(Session, TraceLinesNameTheSessionWhenSeveralAreLive)
{
    auto first = admin();
    auto second = client(QStringLiteral("second-host"));
    call(*second, QStringLiteral("Disconnect"));
    EXPECT_TRUE(server->log().contains(QStringLiteral("/second-host/127.0.0.1); Disconnect")))
        << server->log().right(2000).toStdString();
}

} // namespace
