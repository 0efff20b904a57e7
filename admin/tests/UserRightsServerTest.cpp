// What the server lets a user do to accounts, rights and warehouse
// permissions, whatever the client sends: only those who may manage users
// write them, nobody grants beyond their own, the administrator's account is
// the administrator's alone, passwords are long enough, and deleting an
// account takes its rights and warehouses with it.

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <gtest/gtest.h>

namespace {

using rpc::ErrorCategory;

// The ids are fixed so that tests can name these accounts directly; accounts made during a test
// ask the server for an id instead. User 0 is the administrator.
constexpr int ManagerId = 20;
constexpr int PlainId = 21;
constexpr int TargetId = 22;
constexpr int SecondWarehouse = 2;
const QString ManagerPassword = QStringLiteral("manager-pw");
const QString PlainPassword = QStringLiteral("plain-pw1");
const QString Waybills = QStringLiteral("TfmWaybills");
const QString Orders = QStringLiteral("TfmOrders");

// A manager of users who may view and add waybills and uses the main
// warehouse; a user who may only look at the users list; and a target account
// that holds more than the manager.
SeedBuilder accounts()
{
    SeedBuilder seed;
    seed.warehouse(SecondWarehouse, QStringLiteral("Second"));
    seed.user(ManagerId, QStringLiteral("manager"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(ManagerPassword));
    seed.grant(ManagerId, QStringLiteral("TfmUsers"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete);
    // The yardstick for the grant tests: on waybills the manager holds 1,1,0,0,0, on orders
    // nothing, and of the warehouses only number 1.
    seed.grant(ManagerId, Waybills, SeedBuilder::View | SeedBuilder::Insert);
    seed.allowWarehouses(ManagerId, {1});
    seed.user(PlainId, QStringLiteral("plain")).with(QStringLiteral("pass"), TestServer::passwordHash(PlainPassword));
    seed.grant(PlainId, QStringLiteral("TfmUsers"), SeedBuilder::View);
    // No password is set, as no test logs in as the target; it is only acted upon.
    seed.user(TargetId, QStringLiteral("target"));
    seed.grant(TargetId, Waybills,
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete);
    seed.grant(TargetId, Orders, SeedBuilder::View);
    seed.allowWarehouses(TargetId, {1, SecondWarehouse});
    return seed;
}

using Values = std::array<int, 5>;

// One server serves the whole suite, so what a test writes is still there for the next. Tests
// therefore work on accounts they create, or put back the target's waybill rights and warehouses,
// which others compare with fixed values.
class UserRightsOnServer : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(accounts()); }

    static std::unique_ptr<TdnSocketConnection> admin()
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    // Each call logs in anew and the caller owns the connection, so it must be kept in a variable
    // when several calls should share it.
    static std::unique_ptr<TdnSocketConnection> manager() { return logIn(*server, QStringLiteral("manager"), ManagerPassword); }
    static std::unique_ptr<TdnSocketConnection> plain() { return logIn(*server, QStringLiteral("plain"), PlainPassword); }

    static int funidOf(const QString &className)
    {
        // Function ids belong to the server's data, so they are looked up by class name and not
        // written into the tests.
        auto connection = admin();
        const auto functions = OpenProvider(*connection, QStringLiteral("pUserAccess_GetAdmin"));
        return functions->lookup(QStringLiteral("classname"), {className}, QStringLiteral("funid")).toInt();
    }

    static ProviderParams rightsRow(int userId, int funid, const Values &values)
    {
        // The user comes first and the function second because the failure messages print
        // params.at(0) and params.at(1). The values follow in the order view, insert, modify,
        // delete, post, the same in which rightsOf returns them.
        return {{QStringLiteral("userid"), userId},     {QStringLiteral("funid"), funid},
                {QStringLiteral("canview"), values[0]}, {QStringLiteral("caninsert"), values[1]},
                {QStringLiteral("canmodify"), values[2]}, {QStringLiteral("candelete"), values[3]},
                {QStringLiteral("canpost"), values[4]}};
    }
    static ProviderParams warehouse(int userId, int wid)
    {
        return {{QStringLiteral("userid"), userId}, {QStringLiteral("wid"), wid}};
    }
    static ProviderParams account(int userId, const QString &login, const QString &password)
    {
        // One text serves as login and full name. The system name is the same USER0 for every
        // account, which lets a test show that the server does not take it from the client.
        return {{QStringLiteral("userid"), userId},
                {QStringLiteral("name"), login},
                {QStringLiteral("fullname"), login},
                {QStringLiteral("pass"), password},
                {QStringLiteral("sysname"), QStringLiteral("USER0")}};
    }

    // The rights of `userId` on the function of `className`, as the administrator reads them.
    static std::optional<Values> rightsOf(int userId, const QString &className)
    {
        // Read over a separate administrator connection, so the result is what the server has
        // stored and not something the writing client remembers.
        auto connection = admin();
        const auto rows = OpenProvider(*connection, QStringLiteral("pUserAccess_Get"), {{QStringLiteral("userid"), userId}});
        // No row gives nullopt, which is not the same as a row of five zeros: the first means
        // nothing was ever written for the function.
        if (!rows->locate(QStringLiteral("classname"), {className}))
            return std::nullopt;
        return Values{rows->fieldByName(u"canview")->asInteger(), rows->fieldByName(u"caninsert")->asInteger(),
                      rows->fieldByName(u"canmodify")->asInteger(), rows->fieldByName(u"candelete")->asInteger(),
                      rows->fieldByName(u"canpost")->asInteger()};
    }
    static QList<int> warehousesOf(int userId)
    {
        auto connection = admin();
        const auto rows = OpenProvider(*connection, QStringLiteral("pWHPerm_Get"), {{QStringLiteral("userid"), userId}});
        QList<int> wids;
        for (rows->first(); !rows->eof(); rows->next()) {
            // The provider may also list warehouses that are not allowed, so a row counts only
            // when its allow is above 0.
            if (rows->fieldByName(u"allow")->asInteger() > 0)
                wids.append(rows->fieldByName(u"wid")->asInteger());
        }
        return wids;
    }
    static int newUser(TdnSocketConnection &connection, const QString &login, const QString &password)
    {
        // The id is asked for first and then sent with the insert, so the caller knows it without
        // searching for the new account.
        const int id = GetMaxID(connection, QStringLiteral("users"), QStringLiteral("userid"));
        ExecuteProvider(connection, QStringLiteral("pUsers_Ins"), account(id, login, password));
        return id;
    }
};

TEST_F(UserRightsOnServer, WhoMayNotManageUsersWritesNoRightsWarehousesOrAccounts)
{
    auto p = plain();
    const int waybills = funidOf(Waybills);
    // The calls cover giving to oneself, taking from others, and creating and deleting accounts.
    // The password of the new account has nine characters, so its length cannot be the cause of
    // the refusal.
    const QList<std::pair<QString, ProviderParams>> calls{
        {QStringLiteral("pUserAccess_Ins"), rightsRow(PlainId, waybills, {1, 1, 1, 1, 1})},
        {QStringLiteral("pUserAccess_Ins"), rightsRow(TargetId, waybills, {0, 0, 0, 0, 0})},
        {QStringLiteral("pWHPerm_Ins"), warehouse(PlainId, SecondWarehouse)},
        {QStringLiteral("pWHPerm_Del"), warehouse(TargetId, 1)},
        {QStringLiteral("pUsers_Del"), {{QStringLiteral("userid"), TargetId}}},
        {QStringLiteral("pUsers_Ins"), account(90, QStringLiteral("sneaky"), QStringLiteral("sneaky-pw"))},
    };
    for (const auto &[provider, params] : calls) {
        EXPECT_EQ(categoryOfFailure([&] { ExecuteProvider(*p, provider, params); }), ErrorCategory::AccessDenied)
            << provider.toStdString();
    }
    // An error alone does not prove that nothing was written, so the stored state is compared with
    // the seed: no waybill row for the plain user, and the target as it was.
    EXPECT_EQ(rightsOf(PlainId, Waybills), std::nullopt);
    EXPECT_EQ(rightsOf(TargetId, Waybills), (Values{1, 1, 1, 1, 0}));
    EXPECT_EQ(warehousesOf(TargetId), (QList<int>{1, SecondWarehouse}));
}

TEST_F(UserRightsOnServer, AManagerGrantsNoRightOrWarehouseBeyondTheirOwn)
{
    auto m = manager();
    const int waybills = funidOf(Waybills);
    const int orders = funidOf(Orders);
    // Created by the manager with an empty password, which an insert accepts. The account starts
    // without rights, so each right asked for below counts as a grant.
    const int newcomer = newUser(*m, QStringLiteral("newcomer1"), QString());
    // Each entry goes one step too far: Modify on waybills, View on orders, Delete for the manager
    // themselves, and warehouse 2 for either account.
    const QList<std::pair<QString, ProviderParams>> beyond{
        {QStringLiteral("pUserAccess_Ins"), rightsRow(newcomer, waybills, {1, 1, 1, 0, 0})},
        {QStringLiteral("pUserAccess_Ins"), rightsRow(newcomer, orders, {1, 0, 0, 0, 0})},
        {QStringLiteral("pUserAccess_Ins"), rightsRow(ManagerId, waybills, {1, 1, 0, 1, 0})},
        {QStringLiteral("pWHPerm_Ins"), warehouse(newcomer, SecondWarehouse)},
        {QStringLiteral("pWHPerm_Ins"), warehouse(ManagerId, SecondWarehouse)},
    };
    for (const auto &[provider, params] : beyond) {
        // The category is Database and not AccessDenied: the manager may call these providers, as
        // the calls further down show, and it is the values that are refused.
        EXPECT_EQ(categoryOfFailure([&] { ExecuteProvider(*m, provider, params); }), ErrorCategory::Database)
            << provider.toStdString() << " " << params.at(0).second.toInt() << " " << params.at(1).second.toInt();
    }
    // The refused row is not cut down to what would be allowed. Asking for 1,1,1,0,0 leaves no row
    // at all, not 1,1,0,0,0.
    EXPECT_EQ(rightsOf(newcomer, Waybills), std::nullopt);
    EXPECT_EQ(rightsOf(ManagerId, Waybills), (Values{1, 1, 0, 0, 0}));
    EXPECT_EQ(warehousesOf(ManagerId), QList<int>{1});

    // The same providers and account as above, now within the manager's own rights, so the
    // refusals were about the extent and not about the newcomer.
    ExecuteProvider(*m, QStringLiteral("pUserAccess_Ins"), rightsRow(newcomer, waybills, {1, 1, 0, 0, 0}));
    ExecuteProvider(*m, QStringLiteral("pWHPerm_Ins"), warehouse(newcomer, 1));
    EXPECT_EQ(rightsOf(newcomer, Waybills), (Values{1, 1, 0, 0, 0})) << "what the manager holds";
    EXPECT_EQ(warehousesOf(newcomer), QList<int>{1});
}

TEST_F(UserRightsOnServer, AManagerKeepsWhatAnAccountHoldsAndTakesAwayWhatTheyChoose)
{
    auto m = manager();
    const int waybills = funidOf(Waybills);
    // The target already holds Modify and Delete, which the manager lacks. Writing them back
    // unchanged must pass, or the manager could not save such an account without stripping it.
    ExecuteProvider(*m, QStringLiteral("pUserAccess_Ins"), rightsRow(TargetId, waybills, {1, 1, 1, 1, 0}));
    ExecuteProvider(*m, QStringLiteral("pWHPerm_Ins"), warehouse(TargetId, SecondWarehouse));
    EXPECT_EQ(rightsOf(TargetId, Waybills), (Values{1, 1, 1, 1, 0})) << "held already: no grant";
    // Taking Modify away needs no right to it: 1,1,1,1,0 becomes 1,1,0,1,0. From then on a 1 in
    // that place is a new grant, and the next call is refused.
    ExecuteProvider(*m, QStringLiteral("pUserAccess_Ins"), rightsRow(TargetId, waybills, {1, 1, 0, 1, 0}));
    EXPECT_EQ(rightsOf(TargetId, Waybills), (Values{1, 1, 0, 1, 0}));
    EXPECT_EQ(categoryOfFailure([&] {
                  ExecuteProvider(*m, QStringLiteral("pUserAccess_Ins"), rightsRow(TargetId, waybills, {1, 1, 1, 1, 0}));
              }),
              ErrorCategory::Database)
        << "once taken away, only who holds it gives it back";
    // The administrator gives Modify back, which also restores the seeded values that other tests
    // expect. The temporary connection lives until the end of the statement, long enough for the
    // call.
    ExecuteProvider(*admin(), QStringLiteral("pUserAccess_Ins"), rightsRow(TargetId, waybills, {1, 1, 1, 1, 0}));
    EXPECT_EQ(rightsOf(TargetId, Waybills), (Values{1, 1, 1, 1, 0}));
}

TEST_F(UserRightsOnServer, TheAdministratorsAccountIsChangedOnlyByTheAdministrator)
{
    auto m = manager();
    const int waybills = funidOf(Waybills);
    // Even calls that could add nothing, such as allowing warehouse 1 to the administrator, are
    // refused. The last entry is of another kind: it is the manager's own account, which they may
    // not delete either.
    const QList<std::pair<QString, ProviderParams>> calls{
        {QStringLiteral("pUsers_Upd"), account(0, QStringLiteral("admin"), QString())},
        {QStringLiteral("pUserAccess_Ins"), rightsRow(0, waybills, {0, 0, 0, 0, 0})},
        {QStringLiteral("pWHPerm_Del"), warehouse(0, 1)},
        {QStringLiteral("pWHPerm_Ins"), warehouse(0, 1)},
        {QStringLiteral("pUsers_Del"), {{QStringLiteral("userid"), 0}}},
        {QStringLiteral("pUsers_Del"), {{QStringLiteral("userid"), ManagerId}}},
    };
    for (const auto &[provider, params] : calls) {
        EXPECT_EQ(categoryOfFailure([&] { ExecuteProvider(*m, provider, params); }), ErrorCategory::Database)
            << provider.toStdString() << " " << params.at(0).second.toInt();
    }
    EXPECT_EQ(categoryOfFailure([&] {
                  ExecuteProvider(*admin(), QStringLiteral("pUsers_Del"), {{QStringLiteral("userid"), 0}});
              }),
              ErrorCategory::Database)
        << "not even by the administrator";

    auto a = admin();
    // The text "renamed" goes out as both login and full name, so a single call shows that the
    // first is ignored and the second taken. The password is sent empty; later tests log in as the
    // administrator with the old login and password, so both must survive this update.
    ExecuteProvider(*a, QStringLiteral("pUsers_Upd"), account(0, QStringLiteral("renamed"), QString()));
    const auto user = OpenProvider(*a, QStringLiteral("pUsers_GetByID"), {{QStringLiteral("userid"), 0}});
    EXPECT_EQ(user->fieldByName(u"name")->asString(), TestServer::AdminLogin) << "the administrator's login stays";
    EXPECT_EQ(user->fieldByName(u"fullname")->asString(), u"renamed");
}

TEST_F(UserRightsOnServer, PasswordsHaveAtLeastEightCharactersAndNoSmallMaximum)
{
    auto a = admin();
    const int id = GetMaxID(*a, QStringLiteral("users"), QStringLiteral("userid"));
    // "7-chars" is exactly seven characters long, one below the minimum.
    EXPECT_EQ(categoryOfFailure([&] {
                  ExecuteProvider(*a, QStringLiteral("pUsers_Ins"), account(id, QStringLiteral("shorty"), QStringLiteral("7-chars")));
              }),
              ErrorCategory::BadArguments);
    const QString longPassword = QStringLiteral("a passphrase much longer than eight characters");
    const int longOne = newUser(*a, QStringLiteral("longpass"), longPassword);
    // A login returns the user's id, so equality with longOne shows that the long password works
    // for this very account.
    EXPECT_EQ(connectTo(*server)->login(QStringLiteral("longpass"), longPassword, -1, 0), longOne);
    // The minimum holds for a change of password as well as for a new account.
    EXPECT_EQ(categoryOfFailure([&] {
                  ExecuteProvider(*a, QStringLiteral("pUsers_Upd"), account(longOne, QStringLiteral("longpass"), QStringLiteral("short")));
              }),
              ErrorCategory::BadArguments);
}

TEST_F(UserRightsOnServer, EachNewAccountHasASystemNameOfItsOwnAndNoRights)
{
    auto a = admin();
    const int first = newUser(*a, QStringLiteral("first-new"), QString());
    const int second = newUser(*a, QStringLiteral("second-new"), QString());
    QStringList names;
    for (const int id : {first, second}) {
        names.append(OpenProvider(*a, QStringLiteral("pUsers_GetByID"), {{QStringLiteral("userid"), id}})
                         ->fieldByName(u"sysname")
                         ->asString());
        EXPECT_TRUE(OpenProvider(*a, QStringLiteral("pUserAccess_Get"), {{QStringLiteral("userid"), id}})->isEmpty());
        EXPECT_TRUE(warehousesOf(id).isEmpty());
    }
    // An account created with id 25 must be called USER25, although both inserts sent USER0.
    EXPECT_EQ(names, (QStringList{QStringLiteral("USER%1").arg(first), QStringLiteral("USER%1").arg(second)}));
}

TEST_F(UserRightsOnServer, DeletingAnAccountTakesItsRightsAndWarehousesWithIt)
{
    auto a = admin();
    const int id = newUser(*a, QStringLiteral("leaving"), QString());
    // The account gets one right and one warehouse first; otherwise the empty results after the
    // delete would prove nothing.
    ExecuteProvider(*a, QStringLiteral("pUserAccess_Ins"), rightsRow(id, funidOf(Waybills), {1, 0, 0, 0, 0}));
    ExecuteProvider(*a, QStringLiteral("pWHPerm_Ins"), warehouse(id, SecondWarehouse));
    ExecuteProvider(*a, QStringLiteral("pUsers_Del"), {{QStringLiteral("userid"), id}});
    EXPECT_TRUE(OpenProvider(*a, QStringLiteral("pUsers_GetByID"), {{QStringLiteral("userid"), id}})->isEmpty());
    EXPECT_TRUE(OpenProvider(*a, QStringLiteral("pUserAccess_Get"), {{QStringLiteral("userid"), id}})->isEmpty());
    EXPECT_TRUE(warehousesOf(id).isEmpty());
    // The id is gone by now, so the second delete finds no account and has to fail instead of
    // passing silently.
    EXPECT_EQ(categoryOfFailure([&] {
                  ExecuteProvider(*a, QStringLiteral("pUsers_Del"), {{QStringLiteral("userid"), id}});
              }),
              ErrorCategory::Database)
        << "a delete of nobody is no success";
}

TEST_F(UserRightsOnServer, WritingTheRightsOfOneFunctionKeepsTheOthers)
{
    auto a = admin();
    // An insert for a function the account already holds replaces its row: orders go from
    // 1,0,0,0,0 to 1,1,0,0,2, with the 2 stored as sent. The waybills row must stay as it was.
    ExecuteProvider(*a, QStringLiteral("pUserAccess_Ins"), rightsRow(TargetId, funidOf(Orders), {1, 1, 0, 0, 2}));
    EXPECT_EQ(rightsOf(TargetId, Orders), (Values{1, 1, 0, 0, 2}));
    EXPECT_EQ(rightsOf(TargetId, Waybills), (Values{1, 1, 1, 1, 0}));
    ExecuteProvider(*a, QStringLiteral("pWHPerm_Del"), warehouse(TargetId, SecondWarehouse));
    EXPECT_EQ(warehousesOf(TargetId), QList<int>{1});
    // Gives back the second warehouse, which the first test expects in the target's list whatever
    // the order of the tests.
    ExecuteProvider(*a, QStringLiteral("pWHPerm_Ins"), warehouse(TargetId, SecondWarehouse));
}

} // namespace
