// The client's provider calls against a real server and database.

#include "core/data/ProviderCalls.h"
#include "platform/data/Decimal.h"
#include "platform/rpc/RpcError.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The server is started once for the suite and its rows outlive a test. Each test therefore
// inserts ids of its own (100 to 105, 200, 201), and the total of the list is only checked as at
// least 3.
class ClientServer : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer({}, IdleBeyondTheLockExpiry); }
    std::unique_ptr<TdnSocketConnection> admin() const
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }

    static void insertItem(TdnSocketConnection &connection, int id, const QString &name)
    {
        auto ins = dataSet(connection, QStringLiteral("pTestItems_Ins"));
        // Asks the server for the parameters, without which paramByName would have no id or name
        // to find. The execute waits for its answer, so a refusal is thrown to the caller, and
        // inside TrStart the row belongs to that transaction.
        ins->fetchParams();
        ins->params().paramByName(u"id").setValue(id);
        ins->params().paramByName(u"name").setValue(name);
        ins->execute();
    }
};

TEST_F(ClientServer, LoginAnswersTheUserIdOrARefusal)
{
    auto connection = connectTo(*server);
    // A wrong password and an unknown user get the same code, so the answer does not tell which of
    // the two was wrong.
    EXPECT_EQ(connection->login(TestServer::AdminLogin, QStringLiteral("wrong"), -1, 0), -5);
    EXPECT_FALSE(connection->DBConnected());
    EXPECT_EQ(connection->login(QStringLiteral("nobody"), QString(), -1, 0), -5);
    EXPECT_EQ(connection->login(TestServer::ViewerLogin, TestServer::ViewerPassword, -1, 0), TestServer::ViewerId);
    EXPECT_TRUE(connection->DBConnected());
    // The password is right, so the code is about the database alone. A negative answer leaves the
    // viewer's session state on the client as it was.
    EXPECT_EQ(connection->login(TestServer::AdminLogin, TestServer::AdminPassword, 77, 0), -6)
        << "a database that is not registered";
}

TEST_F(ClientServer, DataCallsBeforeLoginAreRefused)
{
    auto connection = connectTo(*server);
    auto list = dataSet(*connection, QStringLiteral("pTestItems_List"));
    EXPECT_EQ(categoryOfFailure([&] { list->open(); }), rpc::ErrorCategory::NotLoggedIn);
    // The start fails on the server, not on the client, which has a socket and would let it
    // through.
    EXPECT_EQ(categoryOfFailure([&] { connection->TrStart(); }), rpc::ErrorCategory::NotLoggedIn);

    // The list of databases is the exception, as a login has to choose from it; it answers before
    // login, but with three fields only.
    auto databases = dataSet(*connection, QStringLiteral("pSysDB_List"));
    databases->open();
    EXPECT_EQ(databases->recordCount(), 1);
    EXPECT_EQ(databases->fieldCount(), 3) << "no folders or schedules before login";
    EXPECT_EQ(databases->fieldByName(u"DESC")->asString(), "Test database");
}

TEST_F(ClientServer, AProviderOpensWithParametersTypedByTheServer)
{
    auto connection = admin();
    auto get = dataSet(*connection, QStringLiteral("pTestItems_Get"));
    // The type checked below comes from the server with this call; the client sets nothing but the
    // value.
    get->fetchParams();
    ASSERT_EQ(get->params().count(), 1);
    EXPECT_EQ(get->params()[0].dataType, TFieldType::Integer);
    get->params().paramByName(u"ID").setValue(2);
    get->open();
    ASSERT_EQ(get->recordCount(), 1);
    EXPECT_EQ(get->fieldByName(u"name")->asString(), "second");
    EXPECT_EQ(get->fieldByName(u"price")->asDecimal(), Decimal(1250, 4));
    EXPECT_EQ(get->fieldByName(u"ondate")->asDate(), QDate(2024, 3, 2));
}

TEST_F(ClientServer, AMacroLastsForOneCall)
{
    auto connection = admin();
    auto list = dataSet(*connection, QStringLiteral("pTestItems_List"));
    // Brings the provider's macro names, here the single m, so that paramByName finds it and only
    // the value is left to set.
    list->FetchMacros();
    ASSERT_EQ(list->Macros().count(), 1);
    list->Macros().paramByName(u"m").setValue(QStringLiteral("and i.price > 1 and i.id <= 3"));
    list->open();
    // The fragment narrows the list to ids up to 3 and then by price, which leaves two rows. The
    // same provider without it gives at least three below, so the macro did reach the query.
    EXPECT_EQ(list->recordCount(), 2);

    // A dataset without macros sends none, and the server forgot the last ones.
    auto plain = dataSet(*connection, QStringLiteral("pTestItems_List"));
    plain->open();
    EXPECT_GE(plain->recordCount(), 3);

    // The dataset keeps its macros and sends them again.
    DSRefresh(list.get(), QStringLiteral("id"));
    EXPECT_EQ(list->recordCount(), 2);
}

TEST_F(ClientServer, MacroValuesOutsideTheirKindAreRefused)
{
    auto connection = admin();
    auto list = dataSet(*connection, QStringLiteral("pTestItems_List"));
    // Created by hand, without FetchMacros, since only the value matters. The open sends the
    // macros before it asks for records, so whichever of the two calls is refused, the failure
    // comes out of open.
    list->Macros().createParam(TFieldType::String, QStringLiteral("m"))
        .setValue(QStringLiteral("and 1=1; delete from vt_test_items"));
    EXPECT_EQ(categoryOfFailure([&] { list->open(); }), rpc::ErrorCategory::BadArguments);

    auto sorted = dataSet(*connection, QStringLiteral("pTestItems_Sorted"));
    sorted->Macros().createParam(TFieldType::String, QStringLiteral("ids")).setValue(QStringLiteral("1) or (1=1"));
    sorted->Macros().createParam(TFieldType::String, QStringLiteral("d")).setValue(QStringLiteral("desc"));
    EXPECT_EQ(categoryOfFailure([&] { sorted->open(); }), rpc::ErrorCategory::BadArguments);

    // The same dataset is used again, which shows that a refusal does not spoil the session. The
    // macro d still holds desc from above, so of the rows 1 and 3 the first is 3.
    sorted->Macros().paramByName(u"ids").setValue(QStringLiteral("1, 3"));
    sorted->open();
    ASSERT_EQ(sorted->recordCount(), 2);
    EXPECT_EQ(sorted->fieldByName(u"id")->asInteger(), 3) << "sorted descending";
    EXPECT_EQ(itemIds(*connection).size() >= 3, true) << "nothing was deleted";
}

TEST_F(ClientServer, RightsAreCheckedOnTheServer)
{
    auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    // Reading works for the viewer, so the refusal of the insert is about the right to change and
    // not about the login.
    EXPECT_FALSE(itemIds(*viewer).isEmpty());
    EXPECT_EQ(categoryOfFailure([&] { insertItem(*viewer, 50, QStringLiteral("not allowed")); }),
              rpc::ErrorCategory::AccessDenied);

    auto sql = dataSet(*viewer, QStringLiteral("pSQL"));
    sql->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
        .setValue(QStringLiteral("select name from users"));
    EXPECT_EQ(categoryOfFailure([&] { sql->open(); }), rpc::ErrorCategory::AccessDenied);

    auto admin = this->admin();
    auto adminSql = dataSet(*admin, QStringLiteral("pSQL"));
    // The same macros under another user: the statement is proved good by the administrator's two
    // rows, so the viewer was refused for the rights alone.
    adminSql->setMacros(sql->Macros());
    adminSql->open();
    EXPECT_EQ(adminSql->recordCount(), 2);
}

TEST_F(ClientServer, SessionParametersComeFromTheSessionNotTheClient)
{
    auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    auto session = dataSet(*viewer, QStringLiteral("pTestSession_Get"));
    session->fetchParams();
    EXPECT_TRUE(session->params().isEmpty()) << "session parameters are not offered to the client";
    // The client claims to be user 0 under the name of a session parameter; the row must still
    // carry the viewer's id.
    session->params().createParam(TFieldType::Integer, QStringLiteral("session_userid")).setValue(0);
    session->open();
    EXPECT_EQ(session->fieldByName(u"userid")->asInteger(), TestServer::ViewerId);
}

TEST_F(ClientServer, ACommittedTransactionIsSeenByOtherSessions)
{
    // Both sessions log in as the same user, so what separates them is the session and not the
    // rights.
    auto writer = admin();
    auto reader = admin();
    writer->TrStart();
    insertItem(*writer, 100, QStringLiteral("committed"));
    EXPECT_FALSE(itemIds(*reader).contains(100)) << "read committed: not before the commit";
    EXPECT_TRUE(writer->TrCommit()) << writer->TrLastError.toStdString();
    EXPECT_TRUE(itemIds(*reader).contains(100));
}

TEST_F(ClientServer, ARolledBackTransactionLeavesNothing)
{
    auto writer = admin();
    // The free functions stand in for the connection's own methods here; the level checked below
    // shows that they work on the same count.
    TrStart(*writer);
    insertItem(*writer, 101, QStringLiteral("rolled back"));
    TrRollback(*writer);
    EXPECT_EQ(writer->TrLevel(), 0);
    EXPECT_FALSE(itemIds(*writer).contains(101));
}

TEST_F(ClientServer, AFailedCallMakesTheCommitRollBackAndReport)
{
    auto writer = admin();
    writer->TrStart();
    insertItem(*writer, 102, QStringLiteral("before the failure"));
    // Id 103 is free, so it is the name that clashes. insertItem waits for the answer, so the
    // error is thrown at once, but the transaction stays open on the client.
    EXPECT_EQ(categoryOfFailure([&] { insertItem(*writer, 103, QStringLiteral("first")); }),
              rpc::ErrorCategory::UniqueKey);
    // Accepted without an error, although the transaction can no longer be committed; only the
    // commit tells.
    insertItem(*writer, 104, QStringLiteral("after the failure"));
    EXPECT_FALSE(TrCommit(*writer, false, false));
    // No call was sent without waiting, so the text is the server's own list, which names the
    // method and the provider that failed.
    EXPECT_TRUE(writer->TrLastError.contains(QStringLiteral("AS_Execute; Prov: pTestItems_Ins")))
        << writer->TrLastError.toStdString();
    const QList<int> ids = itemIds(*writer);
    // One row from before the failure and one from after it: both are gone, so the whole
    // transaction went back and not just a part.
    EXPECT_FALSE(ids.contains(102));
    EXPECT_FALSE(ids.contains(104));
}

TEST_F(ClientServer, NestedTransactionsReachTheServerOnlyAtTheOutermostLevel)
{
    auto writer = admin();
    writer->TrStart();
    // The level goes 1, 2, then 1 at the first commit and 0 at the second, the only one that
    // reaches the server. The third finds 0 and answers false without a call, its message opening
    // with the connection's objectName.
    writer->TrStart();
    insertItem(*writer, 105, QStringLiteral("nested"));
    EXPECT_TRUE(writer->TrCommit());
    EXPECT_EQ(writer->TrLevel(), 1);
    auto reader = admin();
    EXPECT_FALSE(itemIds(*reader).contains(105)) << "the inner commit sends nothing";
    EXPECT_TRUE(writer->TrCommit());
    EXPECT_TRUE(itemIds(*reader).contains(105));
    EXPECT_FALSE(writer->TrCommit());
    EXPECT_EQ(writer->TrLastError, "SConnection: TrCommit W/O transaction");
}

TEST_F(ClientServer, AStartTheServerRefusesOpensNoTransaction)
{
    auto connection = connectTo(*server);
    EXPECT_THROW(connection->TrStart(), rpc::RemoteError) << "no transaction before login";
    // TrStart counts a level only after the server has agreed, so after the exception there is
    // nothing to roll back.
    EXPECT_EQ(connection->TrLevel(), 0);
    EXPECT_FALSE(connection->InTransaction());
}

TEST_F(ClientServer, ServerLastErrorTellsWhatFailed)
{
    auto connection = admin();
    // Checked first on a fresh session, so that the text found below is known to come from the
    // failed open.
    EXPECT_EQ(GetServerLastError(*connection, true), QString());
    auto get = dataSet(*connection, QStringLiteral("pNoSuchProvider"));
    EXPECT_THROW(get->open(), rpc::RemoteError);
    EXPECT_TRUE(GetServerLastError(*connection, true).contains(QStringLiteral("pNoSuchProvider")));
}

TEST_F(ClientServer, AKilledClientsTransactionLeavesTheDatabaseAsBefore)
{
    QProcess crashClient;
    // A process of its own, because it must vanish without a word: a connection in this process
    // would still send Disconnect from its destructor. The last argument is the item id looked for
    // below.
    crashClient.start(QDir(TestServer::stageDir()).filePath(QStringLiteral("testdata/vt_crash_client")),
                      {QString::number(server->port()), TestServer::AdminLogin, TestServer::AdminPassword,
                       QStringLiteral("200")});
    // The kill has to wait for this output; sooner, there might be no row yet whose absence proves
    // anything.
    ASSERT_TRUE(crashClient.waitForReadyRead(30000));
    ASSERT_TRUE(crashClient.readAllStandardOutput().contains("inserted"));
    crashClient.kill();
    crashClient.waitForFinished();

    auto reader = admin();
    EXPECT_FALSE(itemIds(*reader).contains(200));
    // The database is not left locked by the vanished session.
    insertItem(*reader, 201, QStringLiteral("after the crash"));
    EXPECT_TRUE(itemIds(*reader).contains(201));
}

// Measures to delete: one free, one a goods item uses; the viewer may only look at them.
class ReferenceRows : public WithSharedTestServer<>
{
protected:
    static void SetUpTestSuite()
    {
        // Each row has its part: 30 is deleted by one test and 32 by another, while 31 stays
        // because goods item 310 refers to it. The view right lets the viewer see measures, so a
        // refused delete is down to the missing right.
        SeedBuilder seed;
        seed.measure(30, QStringLiteral("Box"), QStringLiteral("box"));
        seed.measure(31, QStringLiteral("Kilogram"), QStringLiteral("kg"));
        seed.measure(32, QStringLiteral("Litre"), QStringLiteral("l"));
        seed.goods(310, QStringLiteral("Flour")).with(QStringLiteral("mid"), 31);
        seed.grant(TestServer::ViewerId, QStringLiteral("TfmMeasures"), SeedBuilder::View);
        startSharedServer(seed);
    }

    // Read by the administrator's console provider.
    static bool hasMeasure(TdnSocketConnection &connection, int mid)
    {
        // The connection has to be the administrator's, as pSQL is refused to the viewer.
        auto list = dataSet(connection, QStringLiteral("pSQL"));
        list->FetchMacros();
        list->Macros().paramByName(u"sql").setValue(QStringLiteral("select mid from measures where mid = %1").arg(mid));
        list->open();
        return !list->isEmpty();
    }
};

TEST_F(ReferenceRows, GetMaxIDGivesAFreeKeyOrRaises)
{
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // 32 is the highest key seeded, so a greater one is free. An unknown table raises instead of
    // answering some number.
    EXPECT_GT(GetMaxID(*admin, QStringLiteral("measures"), QStringLiteral("mid")), 32);
    EXPECT_THROW(GetMaxID(*admin, QStringLiteral("nothing"), QStringLiteral("id")), std::runtime_error);
}

TEST_F(ReferenceRows, DeleteDataAnswersWhetherTheRowWent)
{
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    // Each refusal has one cause: row 30 is free, so the viewer fails on the right alone; the
    // administrator has the right, so row 31 fails on its use.
    EXPECT_FALSE(DeleteData(*viewer, QStringLiteral("measures"), 30)) << "without the delete right";
    EXPECT_FALSE(DeleteData(*admin, QStringLiteral("measures"), 31)) << "a goods item uses it";
    EXPECT_FALSE(DeleteData(*admin, QStringLiteral("users"), TestServer::ViewerId))
        << "not a table of the generic delete";
    // The rows are read back, as false by itself would not show that nothing was deleted. Row 30
    // then goes for the administrator, the same row the viewer was refused.
    EXPECT_TRUE(hasMeasure(*admin, 30));
    EXPECT_TRUE(hasMeasure(*admin, 31));
    EXPECT_TRUE(DeleteData(*admin, QStringLiteral("measures"), 30));
    EXPECT_FALSE(hasMeasure(*admin, 30));
}

TEST_F(ReferenceRows, DeleteDataExChecksItsNamesAndRaisesTheServersReason)
{
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // A name with more SQL behind it, one that starts with a digit and an empty one.
    // invalid_argument is no runtime_error, so this check of the names is told apart from the
    // server's refusal below.
    for (const QString &name : {QStringLiteral("measures where 1=1 --"), QStringLiteral("1measures"), QString()})
        EXPECT_THROW(DeleteDataEx(*admin, name, QStringLiteral("mid"), 32), std::invalid_argument)
            << name.toStdString();
    EXPECT_THROW(DeleteDataEx(*admin, QStringLiteral("measures"), QStringLiteral("mid'"), 32), std::invalid_argument);
    try {
        // The name column is well formed and passes the check of names, so this refusal comes from
        // the server and carries its provider's name.
        DeleteDataEx(*admin, QStringLiteral("measures"), QStringLiteral("name"), 32);
        FAIL() << "a key the table is not deleted by";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("pDeleteData"))) << e.what();
    }
    EXPECT_TRUE(hasMeasure(*admin, 32));
    // The table name is accepted in capitals too, and row 32, left alone by the refused calls, now
    // goes.
    EXPECT_TRUE(DeleteDataEx(*admin, QStringLiteral("MEASURES"), QStringLiteral("mid"), 32));
    EXPECT_FALSE(hasMeasure(*admin, 32));
    EXPECT_FALSE(AddToRecycleBin(*admin, QStringLiteral("TfmMeasures"), 31, QStringLiteral("Kilogram"), true, 0));
}

} // namespace
