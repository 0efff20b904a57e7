// Logins, data calls and transactions on a database the server opens with its
// embedded engine, and on one that lives on a Firebird server process.

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/FirebirdServer.h"
#include "testsupport/TestServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Location tag for the typed suite. It carries no state; the flag decides whether a Firebird
// process is started and which address the login test looks for in the log.
struct Embedded
{
    static constexpr bool onFirebirdServer = false;
};

struct OnAFirebirdServer
{
    static constexpr bool onFirebirdServer = true;
};

// Each Location gives its own class and so its own pair of static pointers. The tests of one
// Location share one server and one database, so rows written by one test stay for the next; that
// is why the tests insert under different ids (8001, 8101 to 8103, 8201).
template<typename Location>
class DatabaseLocation : public ::testing::Test
{
protected:
    // Runs once per Location, before its first test. With Embedded, firebird stays null and
    // TestServer is built with that null pointer.
    static void SetUpTestSuite()
    {
        if (Location::onFirebirdServer)
            firebird = new FirebirdServer;
        // The Firebird process has to exist first, because its pointer is handed over here.
        server = new TestServer(firebird);
        server->start();
    }

    static void TearDownTestSuite()
    {
        // Deleted in reverse order of creation, as the server was given the pointer to the
        // Firebird process. For Embedded the second delete gets null and does nothing.
        delete server;
        delete firebird;
        // The statics outlive the suite, so they are cleared rather than left dangling.
        server = nullptr;
        firebird = nullptr;
    }

    // A connected session that has introduced itself but not logged in. Tests that need rights use
    // admin(); the login test starts from here.
    static std::unique_ptr<rpc::Client> client()
    {
        auto c = std::make_unique<rpc::Client>();
        c->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        c->call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("location-test"), QVariant()});
        return c;
    }

    static std::unique_ptr<rpc::Client> admin()
    {
        // An EXPECT, since an ASSERT cannot return from a function with a result. A failed login
        // is therefore reported with the end of the server log, and the caller still gets its
        // client.
        auto c = client();
        EXPECT_EQ(c->call(QStringLiteral("CheckLogin"), {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0})
                      .result.toInt(),
                  0)
            << server->log().right(3000).toStdString();
        return c;
    }

    static DataPacket records(rpc::Client &c, const QString &provider, const TParams &params = {})
    {
        // The parameters travel inside a QVariant, and so does the answer. A result that holds no
        // DataPacket becomes a default-constructed one instead of an error.
        return c
            .call(QStringLiteral("AS_GetRecords"),
                  {provider, -1, 0, QString(), QVariant::fromValue(params), QVariant()})
            .result.value<DataPacket>();
    }

    static void insert(rpc::Client &c, int id, const QString &name)
    {
        TParams params;
        params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
        params.createParam(TFieldType::String, QStringLiteral("name")).setValue(name);
        c.call(QStringLiteral("AS_Execute"), {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(params),
                                              QVariant()});
    }

    // The answer of the console's statement provider, or its error.
    static QString console(rpc::Client &c, const QString &sql)
    {
        // The statement is not an argument of the fetch: it is set as the macro "sql" of pSQL
        // first, and the fetch on the same client then runs it.
        TParams macros;
        macros.createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        c.call(QStringLiteral("AS_SetMacros"), {QStringLiteral("pSQL"), QVariant::fromValue(macros)});
        // Just the fetch is inside the try. An error of the statement becomes the returned text,
        // while an error in setting the macro escapes and fails the test.
        try {
            return records(c, QStringLiteral("pSQL")).rows.value(0).value(0).toString().trimmed();
        } catch (const rpc::RemoteError &e) {
            return e.message();
        }
    }

    static bool hasItem(rpc::Client &c, int id)
    {
        // Reads through the session that is passed in, so a transaction must be ended before the
        // answer tells what was kept.
        TParams params;
        params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
        return !records(c, QStringLiteral("pTestItems_Get"), params).rows.isEmpty();
    }

    static inline FirebirdServer *firebird = nullptr;
    static inline TestServer *server = nullptr;
};

using Locations = ::testing::Types<Embedded, OnAFirebirdServer>;
// Instantiates the tests below once per Location. Inside them the fixture is a dependent base,
// hence the this-> before its members.
TYPED_TEST_SUITE(DatabaseLocation, Locations);

// Both passwords go through one session, so a refused login must leave it able to log in.
TYPED_TEST(DatabaseLocation, ALoginChecksThePasswordOnTheDatabase)
{
    auto c = this->client();
    EXPECT_EQ(c->call(QStringLiteral("Connect"), {1}).result.toInt(), 0)
        << this->server->log().right(3000).toStdString();
    const auto login = [&](const QString &password) {
        return c->call(QStringLiteral("CheckLogin"), {TestServer::ViewerLogin, password, 1, 0}).result.toInt();
    };
    EXPECT_EQ(login(QStringLiteral("wrong")), -5);
    EXPECT_EQ(login(TestServer::ViewerPassword), TestServer::ViewerId);
    const QString connectedTo = QStringLiteral("Connected to: \"%1").arg(TypeParam::onFirebirdServer ? "127.0.0.1/" : "/");
    EXPECT_TRUE(this->server->log().contains(connectedTo)) << "the database is where the test put it";
}

TYPED_TEST(DatabaseLocation, DataCallsReadAndWrite)
{
    auto c = this->admin();
    // A lower bound, as other tests add rows to the same table.
    EXPECT_GE(this->records(*c, QStringLiteral("pTestItems_List")).rows.size(), 3);
    this->insert(*c, 8001, QStringLiteral("written"));
    EXPECT_TRUE(this->hasItem(*c, 8001));
    EXPECT_GT(c->call(QStringLiteral("GetMaxID"), {QStringLiteral("users"), QStringLiteral("userid")}).result.toInt(),
              TestServer::ViewerId);
}

// Three transactions on one session, each started after the one before has ended: rolled back,
// committed, and committed after a failed call.
TYPED_TEST(DatabaseLocation, ATransactionEndsAsAWhole)
{
    auto c = this->admin();
    c->call(QStringLiteral("Start"));
    this->insert(*c, 8101, QStringLiteral("rolled back"));
    c->call(QStringLiteral("Rollback"));
    EXPECT_FALSE(this->hasItem(*c, 8101));

    c->call(QStringLiteral("Start"));
    this->insert(*c, 8102, QStringLiteral("committed"));
    c->call(QStringLiteral("Commit"));
    EXPECT_TRUE(this->hasItem(*c, 8102));

    c->call(QStringLiteral("Start"));
    this->insert(*c, 8103, QStringLiteral("with a failed call after it"));
    // Key 1 is already in the table, so this insert raises an error. The Commit that follows must
    // not throw, yet 8103 has to be gone.
    EXPECT_THROW(this->insert(*c, 1, QStringLiteral("a key that exists")), rpc::RemoteError);
    c->call(QStringLiteral("Commit"));
    EXPECT_FALSE(this->hasItem(*c, 8103)) << "a failed call leaves nothing of its transaction";
}

// The console runs under its own user wherever the database is, which may
// read and write the data but write no kept stock figure.
TYPED_TEST(DatabaseLocation, TheConsoleRunsUnderItsOwnUser)
{
    auto c = this->admin();
    // Inserted without Start, so the console's user must see the row with no Commit from the test.
    this->insert(*c, 8201, QStringLiteral("seen by the console"));
    EXPECT_EQ(this->console(*c, QStringLiteral("select current_user from rdb$database")), QStringLiteral("VT_CONSOLE"));
    EXPECT_EQ(this->console(*c, QStringLiteral("select name from vt_test_items where id = 8201")),
              QStringLiteral("seen by the console"));
    // console() returns the refusal as text, which is why no exception is expected here.
    EXPECT_TRUE(this->console(*c, QStringLiteral("delete from wmatbatch")).contains(QStringLiteral("no permission")));
}

} // namespace
