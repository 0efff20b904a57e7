// Attacks on a running server through the protocol, as a client that knows
// the protocol would make them: each is refused and changes nothing.

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QSslCertificate>
#include <QThread>
#include <gtest/gtest.h>
#include <future>
#include <optional>

namespace {

using rpc::ErrorCategory;

// Drives a real TestServer over connections of its own and compares the category, result or log
// line each call leads to. The helper functions pack values into TParams or a DataPacket, Client
// puts them into protocol calls, and its refusal methods turn a thrown RemoteError into a category
// that can be compared. Tests on SessionSecurity share one server per suite, seeded before it
// starts, so what one test stores stays for the next, and they use accounts and item ids of their
// own where they change something. Tests on LoginAttempts get a new server each, because they
// count failed logins.
const QString OtherAdminPassword = QStringLiteral("other-admin-pw");
const QString ManagerPassword = QStringLiteral("manager-pw");
// The ids serve twice: the seed creates the accounts with them, and a successful CheckLogin
// returns the id of the account, which the tests compare.
constexpr int NewcomerId = 6;
constexpr int FirstTimerId = 7;
constexpr int ManagerId = 8;
constexpr int ChangerId = 9;

// One connection to the server, registered as a client.
class Client
{
public:
    explicit Client(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
    {
        // From another computer the connection is encrypted: any certificate of the test's server will do.
        m_client.setCertificateCheck([](const QSslCertificate &) {});
        // The certificate check has to be set before this line, since an encrypted connection
        // checks the certificate while it is being set up.
        m_client.connectToHost(host, port);
        call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("security-test"), QVariant()});
    }

    // An error answer arrives as a thrown rpc::RemoteError, not as a return value. A test that
    // calls this or result() directly therefore fails by itself when the server refuses.
    rpc::Answer call(const QString &method, const QVariantList &args = {}) { return m_client.call(method, args); }
    QVariant result(const QString &method, const QVariantList &args = {}) { return call(method, args).result; }

    // Returns the user's id, which is 0 for the administrator, so success is tested with >= 0.
    // Negative numbers are refusals: -5 for a wrong password, -7 for an account that has no
    // password yet and is asked for from this computer. Neither is thrown as an error.
    int login(const QString &login, const QString &password, int dbid = -1)
    {
        return result(QStringLiteral("CheckLogin"), {login, password, dbid, 0}).toInt();
    }

    // The category of the error the call is answered with; nothing when it succeeds.
    std::optional<ErrorCategory> refusal(const QString &method, const QVariantList &args = {})
    {
        // Only an error the server answered with becomes a category. Another exception passes
        // through and fails the test, so it cannot be taken for a refusal.
        try {
            call(method, args);
            return std::nullopt;
        } catch (const rpc::RemoteError &e) {
            return e.category();
        }
    }

    // A refusal throws, so an empty packet is not a sign of a missing right. A result that holds
    // no DataPacket would also come back as an empty one, because QVariant::value then returns a
    // default-constructed object.
    DataPacket records(const QString &provider, const TParams &params = {})
    {
        return result(QStringLiteral("AS_GetRecords"),
                      {provider, -1, 0, QString(), QVariant::fromValue(params), QVariant()})
            .value<DataPacket>();
    }

    // Sends no parameters: the tests that use it ask only whether the provider may be read, not
    // what it returns.
    std::optional<ErrorCategory> readRefusal(const QString &provider)
    {
        return refusal(QStringLiteral("AS_GetRecords"), {provider, -1, 0, QString(), QVariant(), QVariant()});
    }

    void execute(const QString &provider, const TParams &params)
    {
        call(QStringLiteral("AS_Execute"), {provider, QString(), QVariant::fromValue(params), QVariant()});
    }

    // The counterpart of execute() with the same arguments: there a refusal ends the test, here it
    // is the value to compare, with nullopt for success.
    std::optional<ErrorCategory> executeRefusal(const QString &provider, const TParams &params)
    {
        return refusal(QStringLiteral("AS_Execute"), {provider, QString(), QVariant::fromValue(params), QVariant()});
    }

private:
    rpc::Client m_client;
};

// Macros travel as a TParams too: the parameter's name is the macro's name and its value the text
// to put in.
TParams macro(const QString &name, const QString &value)
{
    TParams macros;
    macros.createParam(TFieldType::String, name).setValue(value);
    return macros;
}

// The password goes out as plain text, while the seeds write TestServer::passwordHash of it into
// the table directly.
TParams password(const QString &text)
{
    TParams params;
    params.createParam(TFieldType::String, QStringLiteral("pass")).setValue(text);
    return params;
}

// The parameters of the users list's update of an account.
TParams account(int userid, const QString &name, const QString &pass)
{
    // Starts from password(), so "pass" is there even when it is empty; the server then keeps the
    // stored password. The name is used for the full name as well, so an update through this
    // helper overwrites both.
    TParams params = password(pass);
    params.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(userid);
    params.createParam(TFieldType::String, QStringLiteral("name")).setValue(name);
    params.createParam(TFieldType::String, QStringLiteral("fullname")).setValue(name);
    return params;
}

TParams item(int id, const QString &name)
{
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    params.createParam(TFieldType::String, QStringLiteral("name")).setValue(name);
    return params;
}

// The reader needs the right to run pTestItems_Get; without it records() throws instead of
// returning false. It sees what its own session sees, so another session's uncommitted row counts
// as absent.
bool hasItem(Client &reader, int id)
{
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
    return !reader.records(QStringLiteral("pTestItems_Get"), params).rows.isEmpty();
}

// The arguments of AS_ExecuteRows: test items (id and name) as rows of `provider`.
QVariantList itemRows(const QString &provider, std::initializer_list<std::pair<int, const char *>> items)
{
    DataPacket packet;
    packet.fields = {FieldDef{.name = QStringLiteral("id"), .type = TFieldType::Integer},
                     FieldDef{.name = QStringLiteral("name"), .type = TFieldType::String, .size = 40}};
    // The values of a row follow the order of the fields above: {7401, "one of three rows"}
    // becomes a row with id 7401 first and the name second.
    for (const auto &[id, name] : items)
        packet.rows.append({id, QString::fromLatin1(name)});
    return QVariantList{provider, QVariant::fromValue(TParams()), QVariant::fromValue(packet)};
}

// A second database whose administrator has a password of its own, and an
// account in the first whose password was never set.
class SessionSecurity : public SharedTestServer
{
protected:
    // Everything is written to the databases before start(), so the server finds the accounts and
    // rights in place at the first login. DatabaseLock inherits this function, and gtest runs it
    // again for that suite, with a new TestServer.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        otherDatabase = server->addDatabase(QStringLiteral("other.gdb"), QStringLiteral("Other"));
        // User 0 is the administrator. With a hash of its own here, OtherAdminPassword opens the
        // second database but is not the administrator's password in the first.
        server->runScript(QStringLiteral("update users set pass = '%1' where userid = 0")
                              .arg(TestServer::passwordHash(OtherAdminPassword)),
                          server->userDbPath(QStringLiteral("other.gdb")));
        SeedBuilder seed;
        // No "pass" is written for these two, which makes CheckLogin answer -7. There are two
        // because one test gives firsttimer a password, while newcomer has to stay without one
        // whatever order the tests run in.
        seed.user(NewcomerId, QStringLiteral("newcomer"));
        seed.user(FirstTimerId, QStringLiteral("firsttimer"));
        seed.user(ManagerId, QStringLiteral("manager"))
            .with(QStringLiteral("pass"), TestServer::passwordHash(ManagerPassword));
        seed.grant(ManagerId, QStringLiteral("TfmUsers"), SeedBuilder::View | SeedBuilder::Modify);
        // Has the same password and rights as manager, but its password is changed by a test.
        // Other tests log in as manager with ManagerPassword, so that account must stay as it is.
        seed.user(ChangerId, QStringLiteral("changer"))
            .with(QStringLiteral("pass"), TestServer::passwordHash(ManagerPassword));
        seed.grant(ChangerId, QStringLiteral("TfmUsers"), SeedBuilder::View | SeedBuilder::Modify);
        // This grant is the one row the manager later reads for newcomer. It also makes the
        // refusals of newcomer's calls depend on the login and not on a missing right to view the
        // items.
        seed.grant(NewcomerId, QStringLiteral("TfmTestItems"), SeedBuilder::View);
        server->runScript(seed.script());
        server->start();
    }

    static std::unique_ptr<Client> client() { return std::make_unique<Client>(server->port()); }

    static std::unique_ptr<Client> loggedIn(const QString &login, const QString &password, int dbid = -1)
    {
        auto c = client();
        // An EXPECT, since the ASSERT macros work only in functions that return void. After a
        // failed login the test goes on with a client that is connected but not logged in.
        EXPECT_GE(c->login(login, password, dbid), 0) << login.toStdString();
        return c;
    }

    // Each call opens a connection of its own. In admin()->records(...) the client lives until the
    // end of the full expression, and the packet is returned by value, so it can be used
    // afterwards.
    static std::unique_ptr<Client> admin() { return loggedIn(TestServer::AdminLogin, TestServer::AdminPassword); }
    static std::unique_ptr<Client> viewer() { return loggedIn(TestServer::ViewerLogin, TestServer::ViewerPassword); }

    static inline int otherDatabase = 0;
};

TEST_F(SessionSecurity, ALoginDoesNotFollowTheSessionToAnotherDatabase)
{
    // The password is valid for the second database only. Connect to database 1 then succeeds with
    // 0, but the session arrives there without a login, so even the administrator's calls answer
    // NotLoggedIn.
    auto intruder = loggedIn(TestServer::AdminLogin, OtherAdminPassword, otherDatabase);
    ASSERT_EQ(intruder->result(QStringLiteral("Connect"), {1}).toInt(), 0);
    EXPECT_EQ(intruder->readRefusal(QStringLiteral("pSysUsers_List")), ErrorCategory::NotLoggedIn);
    EXPECT_EQ(intruder->executeRefusal(QStringLiteral("pSQL"), {}), ErrorCategory::NotLoggedIn);
    EXPECT_EQ(intruder->refusal(QStringLiteral("GetDBParams"), {1}), ErrorCategory::NotLoggedIn);
    EXPECT_EQ(intruder->refusal(QStringLiteral("AS_SetMacros"),
                                {QStringLiteral("pSQL"), QVariant::fromValue(macro(QStringLiteral("sql"),
                                                                                   QStringLiteral("delete from users")))}),
              ErrorCategory::NotLoggedIn);
    // Counted through a session that is logged in on database 1, because the intruder's own
    // session can no longer read the list.
    EXPECT_EQ(admin()->records(QStringLiteral("pSysUsers_List")).rows.size(), 6) << "nothing changed";

    auto v = viewer();
    ASSERT_EQ(v->result(QStringLiteral("Connect"), {otherDatabase}).toInt(), 0);
    EXPECT_EQ(v->readRefusal(QStringLiteral("pTestItems_List")), ErrorCategory::NotLoggedIn)
        << "the viewer has no account there";
}

TEST_F(SessionSecurity, StayingOnTheDatabaseKeepsTheLoginAndLeavingItEndsIt)
{
    auto v = viewer();
    // The default login put the viewer on database 1, so this Connect names the database the
    // session is already on and the login stays. After Disconnect the same Connect starts without
    // one.
    ASSERT_EQ(v->result(QStringLiteral("Connect"), {1}).toInt(), 0);
    EXPECT_EQ(v->readRefusal(QStringLiteral("pTestItems_List")), std::nullopt);
    v->call(QStringLiteral("Disconnect"));
    ASSERT_EQ(v->result(QStringLiteral("Connect"), {1}).toInt(), 0);
    EXPECT_EQ(v->readRefusal(QStringLiteral("pTestItems_List")), ErrorCategory::NotLoggedIn);
}

TEST_F(SessionSecurity, AdministratorStatusComesFromTheDatabaseTheSessionIsOn)
{
    auto c = loggedIn(TestServer::AdminLogin, TestServer::AdminPassword);
    // A second login on the same connection replaces the first. The answer below is AccessDenied
    // and not NotLoggedIn, because the session is still logged in, now as the viewer.
    ASSERT_EQ(c->login(TestServer::ViewerLogin, TestServer::ViewerPassword), TestServer::ViewerId);
    EXPECT_EQ(c->refusal(QStringLiteral("GetDBParams"), {1}), ErrorCategory::AccessDenied)
        << "the administrator's login ended with the next one";
}

TEST_F(SessionSecurity, PreparingOrDescribingAProvidersTextNeedsTheRightToRunIt)
{
    auto v = viewer();
    const QVariant statement = QVariant::fromValue(macro(QStringLiteral("sql"), QStringLiteral("select * from users")));
    // None of these calls runs a statement; they only set macros or describe a text. The viewer
    // may read pTestItems_List but may not run pSQL or pTestItems_Ins, and that right already
    // decides here.
    const QList<std::pair<QString, QVariantList>> calls{
        {QStringLiteral("AS_SetMacros"), {QStringLiteral("pSQL"), statement}},
        {QStringLiteral("AS_GetParams"), {QStringLiteral("pSQL"), QVariant()}},
        {QStringLiteral("AS_GetMacros"), {QStringLiteral("pSQL"), QVariant()}},
        {QStringLiteral("AS_GetParams"), {QStringLiteral("pTestItems_Ins"), QVariant()}},
    };
    for (const auto &[method, args] : calls)
        EXPECT_EQ(v->refusal(method, args), ErrorCategory::AccessDenied)
            << method.toStdString() << " " << args.first().toString().toStdString();
    // Setting the macro succeeds, since the viewer may run this provider; call() would throw
    // otherwise. The value is refused only when AS_GetParams needs the finished text.
    v->call(QStringLiteral("AS_SetMacros"),
            {QStringLiteral("pTestItems_List"),
             QVariant::fromValue(macro(QStringLiteral("m"), QStringLiteral("and 1=0) union select pass from users --")))});
    EXPECT_EQ(v->refusal(QStringLiteral("AS_GetParams"), {QStringLiteral("pTestItems_List"), QVariant()}),
              ErrorCategory::BadArguments)
        << "a macro is checked before the text is prepared";
}

// Rows of a provider executed in one call: the provider's right is needed, a
// password is not set that way, and a row the database refuses leaves none of
// the call's rows behind.
TEST_F(SessionSecurity, RowsExecutedInOneCallNeedTheRightAndAreStoredAllOrNone)
{
    const auto three = [](const QString &provider) {
        return itemRows(provider, {{7401, "one of three rows"}, {7402, "two of three rows"}, {7403, "three of three rows"}});
    };
    EXPECT_EQ(viewer()->refusal(QStringLiteral("AS_ExecuteRows"), three(QStringLiteral("pTestItems_Ins"))),
              ErrorCategory::AccessDenied);
    auto a = admin();
    // The administrator has the right, so BadArguments shows that the provider itself is not
    // accepted for rows.
    EXPECT_EQ(a->refusal(QStringLiteral("AS_ExecuteRows"), three(QStringLiteral("pUsers_SetPass"))),
              ErrorCategory::BadArguments);
    // The third row repeats id 7404 and breaks the unique key after two rows went in. Both must be
    // gone again, so neither 7404 nor 7405 is found below; 7401 stands for the calls refused
    // before.
    EXPECT_EQ(a->refusal(QStringLiteral("AS_ExecuteRows"),
                         itemRows(QStringLiteral("pTestItems_Ins"),
                                  {{7404, "a row stored first"}, {7405, "a row after it"}, {7404, "a row of its id again"}})),
              ErrorCategory::UniqueKey);
    for (const int id : {7401, 7404, 7405})
        EXPECT_FALSE(hasItem(*a, id)) << id;

    // The same rows that the viewer was refused now go in, which shows that the rows themselves
    // were valid and that the right alone made the difference.
    a->call(QStringLiteral("AS_ExecuteRows"), three(QStringLiteral("pTestItems_Ins")));
    for (const int id : {7401, 7402, 7403})
        EXPECT_TRUE(hasItem(*a, id)) << id;
}

// A provider that answers a row for each it is given (the key it used, say)
// does its work for every row all the same.
TEST_F(SessionSecurity, RowsOfAProviderThatAnswersRowsAreEachStored)
{
    auto a = admin();
    a->call(QStringLiteral("AS_ExecuteRows"),
            itemRows(QStringLiteral("pTestItems_InsAnswering"), {{7411, "an answered row"}, {7412, "another one"}}));
    // Both ids are checked because a run that stopped at the first answered row would store 7411
    // and leave out 7412.
    for (const int id : {7411, 7412})
        EXPECT_TRUE(hasItem(*a, id)) << id;
}

TEST_F(SessionSecurity, AnEmptyPasswordFromThisComputerOpensNothingButTheSettingOfOne)
{
    auto c = client();
    // With -7 the session may set a password and do little else: reading, inserting and starting a
    // transaction are all refused as if there were no login.
    EXPECT_EQ(c->login(QStringLiteral("newcomer"), QString()), -7);
    EXPECT_EQ(c->readRefusal(QStringLiteral("pTestItems_List")), ErrorCategory::NotLoggedIn);
    EXPECT_EQ(c->readRefusal(QStringLiteral("pSysDBParams_List")), ErrorCategory::NotLoggedIn);
    EXPECT_EQ(c->executeRefusal(QStringLiteral("pTestItems_Ins"), item(7001, QStringLiteral("by newcomer"))),
              ErrorCategory::NotLoggedIn);
    EXPECT_EQ(c->refusal(QStringLiteral("Start")), ErrorCategory::NotLoggedIn);
    EXPECT_FALSE(hasItem(*admin(), 7001));
    EXPECT_EQ(c->login(TestServer::ViewerLogin, QString()), -5) << "a password that is set is always needed";
}

TEST_F(SessionSecurity, AnAccountWithoutAPasswordSetsOneAndLogsInWithIt)
{
    auto c = client();
    ASSERT_EQ(c->login(QStringLiteral("firsttimer"), QString()), -7);
    // Refused with Database, not NotLoggedIn: the session may run this provider, and it is the
    // empty value that is turned down. The next login still answers -7, so nothing was stored.
    EXPECT_EQ(c->executeRefusal(QStringLiteral("pUsers_SetPass"), password(QString())), ErrorCategory::Database)
        << "an empty password is no password";
    EXPECT_EQ(c->login(QStringLiteral("firsttimer"), QString()), -7) << "still none";
    c->execute(QStringLiteral("pUsers_SetPass"), password(QStringLiteral("first-pw")));
    // Setting the password does not log the session in. The steps after it depend on this order:
    // the empty password now gives -5 instead of -7, and the new one returns the user's id.
    EXPECT_EQ(c->readRefusal(QStringLiteral("pUsers_GetByID")), ErrorCategory::NotLoggedIn) << "log in with it now";
    EXPECT_EQ(c->login(QStringLiteral("firsttimer"), QString()), -5) << "the account has a password now";
    EXPECT_EQ(c->login(QStringLiteral("firsttimer"), QStringLiteral("first-pw")), FirstTimerId);
}

TEST_F(SessionSecurity, UsersSetTheirOwnPasswordAndOnlyTheAdministratorAnothers)
{
    auto changer = loggedIn(QStringLiteral("changer"), ManagerPassword);
    const TParams takeOver = account(0, TestServer::AdminLogin, QStringLiteral("taken-over"));
    // The changer has the Modify right on TfmUsers and so gets past the check of rights; the
    // refusal comes with the category Database. The viewer lacks that right and is stopped
    // earlier, with AccessDenied.
    EXPECT_EQ(changer->executeRefusal(QStringLiteral("pUsers_Upd"), takeOver), ErrorCategory::Database)
        << "a user manager who is not the administrator";
    EXPECT_EQ(viewer()->executeRefusal(QStringLiteral("pUsers_Upd"), takeOver), ErrorCategory::AccessDenied);
    EXPECT_GE(client()->login(TestServer::AdminLogin, TestServer::AdminPassword), 0) << "nothing changed";

    TParams change = password(QStringLiteral("changer-new"));
    // An account that already has a password sends the old one along; firsttimer, which had none,
    // did not.
    change.createParam(TFieldType::String, QStringLiteral("oldpass")).setValue(ManagerPassword);
    changer->execute(QStringLiteral("pUsers_SetPass"), change);
    EXPECT_EQ(client()->login(QStringLiteral("changer"), QStringLiteral("changer-new")), ChangerId);
    const QString changerLogin = QStringLiteral("changer");
    admin()->execute(QStringLiteral("pUsers_Upd"), account(ChangerId, changerLogin, QStringLiteral("by-admin")));
    EXPECT_EQ(client()->login(QStringLiteral("changer"), QStringLiteral("by-admin")), ChangerId);
    // The stored password went from ManagerPassword to "changer-new" and then to "by-admin". This
    // update sends an empty one, and the login below still works with "by-admin".
    admin()->execute(QStringLiteral("pUsers_Upd"), account(ChangerId, QStringLiteral("changer"), QString()));
    EXPECT_EQ(client()->login(QStringLiteral("changer"), QStringLiteral("by-admin")), ChangerId)
        << "an empty password keeps the stored one";
}

TEST_F(SessionSecurity, AUsersRightsAreReadByThemselvesAndTheUserManagers)
{
    TParams newcomersRights;
    newcomersRights.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(NewcomerId);
    // Another user's rights come back as an empty list and not as an error, so the test looks at
    // the rows and not at a refusal.
    EXPECT_TRUE(viewer()->records(QStringLiteral("pUserAccess_Get"), newcomersRights).rows.isEmpty());
    EXPECT_EQ(loggedIn(QStringLiteral("manager"), ManagerPassword)
                  ->records(QStringLiteral("pUserAccess_Get"), newcomersRights)
                  .rows.size(),
              1);
    TParams own;
    own.createParam(TFieldType::Integer, QStringLiteral("userid")).setValue(TestServer::ViewerId);
    EXPECT_FALSE(viewer()->records(QStringLiteral("pUserAccess_Get"), own).rows.isEmpty());
}

TEST_F(SessionSecurity, TheUserListsAndTheLogoAreForThoseWhoMayUseThem)
{
    auto v = viewer();
    EXPECT_EQ(v->readRefusal(QStringLiteral("pSysActiveUsers_List")), ErrorCategory::AccessDenied);
    EXPECT_EQ(v->readRefusal(QStringLiteral("pSysUsers_List")), ErrorCategory::AccessDenied);
    const DataPacket listed = loggedIn(QStringLiteral("manager"), ManagerPassword)->records(QStringLiteral("pSysUsers_List"));
    QStringList columns;
    // Lower case makes the comparison independent of how the database writes column names. The
    // order and number of columns still count, so an added column such as the password would fail
    // the test.
    for (const FieldDef &field : listed.fields)
        columns.append(field.name.toLower());
    EXPECT_EQ(columns, (QStringList{QStringLiteral("userid"), QStringLiteral("name"), QStringLiteral("sysname")}))
        << "who may see the users list sees the columns the lists read";
    // Read before the refused write and again after it, since a refusal alone would not show that
    // the stored logo stayed the same.
    const QVariant logoBefore = admin()->records(QStringLiteral("pEntParams_Get")).rows.value(0).value(0);
    EXPECT_EQ(v->refusal(QStringLiteral("usr_WriteBlob"),
                         {QStringLiteral("4142"), 0, QStringLiteral("entparams"), QStringLiteral("logo"), 0, QString(),
                          QString(), QString()}),
              ErrorCategory::AccessDenied);
    EXPECT_EQ(admin()->records(QStringLiteral("pEntParams_Get")).rows.value(0).value(0), logoBefore);
}

TEST_F(SessionSecurity, SecretsAreStoredSealedAndShownToTheAdministratorAlone)
{
    TParams shop;
    shop.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(501);
    shop.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("Shop 501"));
    shop.createParam(TFieldType::String, QStringLiteral("xmllogin")).setValue(QStringLiteral("robot"));
    // The quote, semicolon and dashes have a meaning in SQL. The administrator must read back
    // exactly this text below, so they have to survive both the sealing and the statement.
    shop.createParam(TFieldType::String, QStringLiteral("xmlpass")).setValue(QStringLiteral("p@ss;'--"));
    shop.createParam(TFieldType::String, QStringLiteral("xmlseckey")).setValue(QString());
    admin()->execute(QStringLiteral("pTestWebShop_Ins"), shop);
    TParams key;
    key.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(501);

    // Reads the columns as they are stored: the first holds the sealed password, the second the
    // key that was sent empty and must be null rather than a sealed empty text.
    const DataRow stored = admin()->records(QStringLiteral("pTestWebShop_Stored"), key).rows.value(0);
    EXPECT_TRUE(stored.value(0).toString().startsWith(QStringLiteral("sealed:"))) << stored.value(0).toString().toStdString();
    EXPECT_FALSE(stored.value(0).toString().contains(QStringLiteral("p@ss")));
    EXPECT_TRUE(stored.value(1).isNull()) << "an empty secret is none";

    const DataRow asAdministrator = admin()->records(QStringLiteral("pTestWebShop_Get"), key).rows.value(0);
    EXPECT_EQ(asAdministrator.value(2).toString(), QStringLiteral("robot"));
    EXPECT_EQ(asAdministrator.value(3).toString(), QStringLiteral("p@ss;'--"));
    // The same provider and row as for the administrator. The login name is still readable, so the
    // null in the next column comes from withholding the secret and not from a missing row.
    const DataRow asViewer = viewer()->records(QStringLiteral("pTestWebShop_Get"), key).rows.value(0);
    EXPECT_EQ(asViewer.value(2).toString(), QStringLiteral("robot"));
    EXPECT_TRUE(asViewer.value(3).isNull()) << "the secret is opened for nobody but the administrator";
}

TEST_F(SessionSecurity, TheGenericDeleteServesItsTablesWithTheirListsDeleteRight)
{
    auto a = admin();
    server->log();
    TParams unlisted;
    unlisted.createParam(TFieldType::String, QStringLiteral("tablename")).setValue(QStringLiteral("users"));
    unlisted.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(TestServer::ViewerId);
    EXPECT_EQ(a->executeRefusal(QStringLiteral("pDeleteData"), unlisted), ErrorCategory::BadArguments);
    TParams wrongKey = unlisted;
    // Parameter 0 is the table name, the first one created in the copied set. The table is now one
    // the delete serves, so the refusal comes from the key column "name".
    wrongKey[0].setValue(QStringLiteral("warehouse"));
    wrongKey.createParam(TFieldType::String, QStringLiteral("keyname")).setValue(QStringLiteral("name"));
    EXPECT_EQ(a->executeRefusal(QStringLiteral("pDeleteData"), wrongKey), ErrorCategory::BadArguments);
    EXPECT_EQ(a->records(QStringLiteral("pSysUsers_List")).rows.size(), 6) << "nothing changed";

    TParams warehouse;
    // Written with a capital and without a key name, the request is still not a BadArguments: the
    // viewer is refused for lack of the right.
    warehouse.createParam(TFieldType::String, QStringLiteral("tablename")).setValue(QStringLiteral("Warehouse"));
    warehouse.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(1);
    EXPECT_EQ(viewer()->executeRefusal(QStringLiteral("pDeleteData"), warehouse), ErrorCategory::AccessDenied);
}

TEST_F(SessionSecurity, ReservationsOfOneSessionAreBounded)
{
    auto v = viewer();
    int last = 0;
    for (int i = 0; i < 10000; ++i)
        last = v->result(QStringLiteral("Rsv_Add"), {1, 1, 1, 0, -1.0}).toInt();
    // The 10000th reservation still gets a positive number; the next one gets -1. That is a result
    // and not a thrown error, so the reason has to be fetched with stat_lastError.
    EXPECT_GT(last, 0);
    EXPECT_EQ(v->result(QStringLiteral("Rsv_Add"), {1, 1, 1, 0, -1.0}).toInt(), -1);
    EXPECT_TRUE(v->result(QStringLiteral("stat_lastError")).toString().startsWith(QStringLiteral("Rsv_Add: ")));
    v->call(QStringLiteral("Rsv_Delete"), {-1});
    EXPECT_GT(v->result(QStringLiteral("Rsv_Add"), {1, 1, 1, 0, -1.0}).toInt(), 0) << "released ones count no more";
}

TEST_F(SessionSecurity, WhatAClientSaysOfItselfCannotForgeLogLines)
{
    const QString forged = QStringLiteral("2030-01-01 00:00:00.000: ! ERROR: forged by a client");
    Client c(server->port());
    c.call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("pc\n") + forged, QVariant()});
    c.login(QStringLiteral("nobody\r\n") + forged, QStringLiteral("x"));
    // The log must hold a backslash and an n in place of the line break. It is polled, because the
    // text may reach the log a little later than the answer reaches the client.
    ASSERT_TRUE(eventually([&] { return server->log().contains(QStringLiteral("pc\\n2030-01-01")); }));
    Client big(server->port());
    const qint64 before = server->log().toUtf8().size();
    big.call(QStringLiteral("SetClientInfo"), {QString(), QString(30000, u'h'), QVariant()});
    ASSERT_TRUE(eventually([&] { return server->log().contains(QString(100, u'h')); }));
    // The host name has 30000 characters, so a growth below 5000 bytes is possible only if it was
    // cut. The wait above makes sure that its line is already in the log when the size is taken.
    EXPECT_LT(server->log().toUtf8().size() - before, 5000) << "a long host name is cut";
    const QStringList lines = server->log().split(u'\n');
    // Had a line break gone into the log as sent, the forged text would start a line of its own,
    // with its invented time in front.
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("2030-01-01"))) << line.toStdString();
}

// Sessions log in before any transaction starts: a transaction that changed
// its database holds it from other changes until it ends; a reader never waits.
class DatabaseLock : public SessionSecurity
{
};

TEST_F(DatabaseLock, ATransactionKeepsItsLockThroughItsOwnCalls)
{
    auto writer = admin();
    auto other = admin();
    writer->call(QStringLiteral("Start"));
    writer->execute(QStringLiteral("pTestItems_Ins"), item(7101, QStringLiteral("written in a transaction")));
    EXPECT_FALSE(hasItem(*other, 7101)) << "a reader sees what is committed, at once";
    // The insert has to wait for the writer's transaction. Without the wait it would finish before
    // the commit, and hasItem would then not see 7101 and return false.
    std::future<bool> otherSees = std::async(std::launch::async, [&] {
        other->execute(QStringLiteral("pTestItems_Ins"), item(7102, QStringLiteral("written after it")));
        return hasItem(*other, 7101);
    });
    // Gives the other thread time to reach its insert while the transaction is open. If it began
    // after the commit, it would see 7101 without having waited.
    QThread::msleep(500);
    writer->call(QStringLiteral("Commit"));
    EXPECT_TRUE(otherSees.get()) << "the other writer waited for the commit";
}

TEST_F(DatabaseLock, RepeatingStartDoesNotKeepTheDatabaseFromOthers)
{
    auto holder = admin();
    auto other = admin();
    holder->call(QStringLiteral("Start"));
    // Within the idle time of a transaction, after which the server rolls it back.
    std::future<void> repeating = std::async(std::launch::async, [&] {
        for (int i = 0; i < 2; ++i) {
            QThread::msleep(4000);
            holder->call(QStringLiteral("Start"));
        }
    });
    // The insert below runs about 1 second after the first Start, before the first repeat at 4
    // seconds. The holder has changed nothing, so nullopt, a success, is expected.
    QThread::msleep(1000);
    EXPECT_EQ(other->executeRefusal(QStringLiteral("pTestItems_Ins"), item(7111, QStringLiteral("beside a start"))),
              std::nullopt)
        << "a transaction that made no call holds the database from no one";
    // Waits for the thread, which ends after about 8 seconds, because it uses the same client as
    // the Rollback that follows.
    repeating.get();
    holder->call(QStringLiteral("Rollback"));
}

// A server of its own: failures there slow down only its own logins.
class LoginAttempts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.runScript(QStringLiteral("insert into users (userid, name, fullname) values (%1, 'newcomer', 'New')")
                               .arg(NewcomerId));
        // Listens on all IPv4 addresses, so that a test can come in through the computer's network
        // address as well as through the loopback one.
        m_server.setListenAddress(QStringLiteral("0.0.0.0"));
        m_server.start(0);
    }

    // The last line of the log that holds `text`.
    QString lastLogLineWith(const QString &text) const
    {
        // The filter keeps the lines that contain the text anywhere. With no match the result is
        // an empty string, so an endsWith check on it fails instead of reading past the list.
        const QStringList lines = m_server.log().split(u'\n').filter(text);
        return lines.isEmpty() ? QString() : lines.last();
    }

    TestServer m_server;
};

// The server's log tells the wait each failure causes; the waits themselves
// are counted on a clock of the test's in LoginThrottleTest. A time measured
// here from before a failure to after the next attempt is at least that wait.
TEST_F(LoginAttempts, FailedLoginsAreLoggedAndSlowTheNextAttemptsOfTheAccount)
{
    const QString failure = QStringLiteral("CheckLogin: failed login of \"viewer\" from 127.0.0.1");
    Client c(m_server.port());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.login(TestServer::ViewerLogin, QStringLiteral("guess %1").arg(i)), -5);
    // Started before the sixth failure, so the time up to the end of the seventh attempt includes
    // the whole wait of 1000 ms that this failure causes.
    QElapsedTimer sinceTheSixth;
    sinceTheSixth.start();
    EXPECT_EQ(c.login(TestServer::ViewerLogin, QStringLiteral("guess 5")), -5);
    EXPECT_TRUE(lastLogLineWith(failure).endsWith(QStringLiteral("; the next attempt waits 1000 ms")))
        << "written at the default level, with the wait behind three counted failures: "
        << lastLogLineWith(failure).toStdString();
    EXPECT_EQ(c.login(TestServer::ViewerLogin, TestServer::ViewerPassword), 5);
    EXPECT_GE(sinceTheSixth.elapsed(), 1000) << "the seventh attempt waited";
    EXPECT_EQ(c.login(TestServer::ViewerLogin, QStringLiteral("guess again")), -5);
    // The line ends with the failure text itself, with no wait added: the successful login set the
    // account's count back, and this failure counts as the first.
    EXPECT_TRUE(lastLogLineWith(failure).endsWith(failure))
        << "a success forgot the account's failures: " << lastLogLineWith(failure).toStdString();
}

TEST_F(LoginAttempts, AWrongPasswordAtTheLockScreenCountsAsAFailedLogin)
{
    Client locked(m_server.port());
    ASSERT_EQ(locked.login(TestServer::ViewerLogin, TestServer::ViewerPassword), 5);
    // Three wrong passwords are free of a wait; the fourth, below, is the first to cause one, of
    // 250 ms. ConfirmPassword answers 0 for a wrong password.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(locked.result(QStringLiteral("ConfirmPassword"), {QStringLiteral("guess %1").arg(i)}).toInt(), 0);
    QElapsedTimer sinceTheFourth;
    sinceTheFourth.start();
    EXPECT_EQ(locked.result(QStringLiteral("ConfirmPassword"), {QStringLiteral("guess 3")}).toInt(), 0);
    EXPECT_TRUE(lastLogLineWith(QStringLiteral("ConfirmPassword: wrong password of \"viewer\""))
                    .endsWith(QStringLiteral("; the next attempt waits 250 ms")));
    // A second connection, because the count belongs to the account: failures at the lock screen
    // of one session delay a login made from another.
    Client other(m_server.port());
    EXPECT_EQ(other.login(TestServer::ViewerLogin, TestServer::ViewerPassword), 5);
    EXPECT_GE(sinceTheFourth.elapsed(), 250) << "the account's next login waited";
}

TEST_F(LoginAttempts, ManyFailuresFromOneAddressSlowEveryAccountFromThere)
{
    Client c(m_server.port());
    // Each guess names another account, so no account has more than one failure and only the count
    // of the address can cause a wait. The twelfth failure in all brings 500 ms.
    for (int i = 0; i < 11; ++i)
        c.login(QStringLiteral("guess%1").arg(i), QStringLiteral("x"));
    QElapsedTimer sinceTheTwelfth;
    sinceTheTwelfth.start();
    c.login(QStringLiteral("guess11"), QStringLiteral("x"));
    EXPECT_TRUE(lastLogLineWith(QStringLiteral("failed login of \"guess11\""))
                    .endsWith(QStringLiteral("; the next attempt waits 500 ms")));
    // The administrator's account has no failure and the password is right, yet this login waits
    // because it comes from the same address.
    EXPECT_GE(c.login(TestServer::AdminLogin, TestServer::AdminPassword), 0);
    EXPECT_GE(sinceTheTwelfth.elapsed(), 500) << "the administrator's login waited";
}

TEST_F(LoginAttempts, AnAccountWithoutAPasswordIsRefusedFromTheNetwork)
{
    QString networkAddress;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Takes the last IPv4 address that is not a loopback one. Connecting to it makes the
        // client appear to come from the network although it runs on this computer.
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            networkAddress = address.toString();
    }
    if (networkAddress.isEmpty())
        GTEST_SKIP() << "this computer has no address besides the loopback one";
    Client remote(m_server.port(), networkAddress);
    // The same account and empty password give -7 over the loopback address. From the network the
    // answer is -5, as for a wrong password, so no password can be set from there.
    EXPECT_EQ(remote.login(QStringLiteral("newcomer"), QString()), -5);
    EXPECT_EQ(remote.login(QStringLiteral("newcomer"), QStringLiteral("anything")), -5);
    EXPECT_EQ(remote.readRefusal(QStringLiteral("pTestItems_List")), ErrorCategory::NotLoggedIn);
    EXPECT_TRUE(m_server.log().contains(QStringLiteral("\"newcomer\" has no password; a login without one is refused")));
}

} // namespace
