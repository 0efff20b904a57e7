// Attacks through the wire on a real server by an administrator of one
// database against another, on copies, backups, database-wide parameters,
// passwords and connections: each is refused and changes nothing.

#include "testsupport/WireCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace wire;
using rpc::ErrorCategory;

// The database the sessions belong to unless a test names another. It is the one at
// server->databasePath(): a test below expects GetDBParams for it to contain that path.
constexpr int Own = 1;
const QString OtherAdminPassword = QStringLiteral("other-admin-pw");
// Fixed, so that the db_Copy calls are the same on whatever day the tests run.
const QDate CopyDate(2024, 6, 1);

// A connection from the loopback address `from`, registered as a client; each
// test comes from an address of its own, so that the failures one provokes do
// not slow the logins of another.
std::unique_ptr<rpc::Client> connectFrom(const TestServer &server, const QString &from)
{
    auto c = std::make_unique<rpc::Client>();
    c->setLocalAddress(from);
    c->connectToHost(QStringLiteral("127.0.0.1"), server.port());
    // Throws when the server does not take the call, so a caller gets a registered client or an
    // exception. The test of the connection limit relies on that.
    c->call(QStringLiteral("SetClientInfo"), {QString(), QStringLiteral("authority-test"), QVariant()});
    return c;
}

// Answers zero or more for a login that succeeds and -5 for a wrong password. The administrator
// has userid 0 and his login answers 0, so success must be tested with >= 0 and not as a truth
// value.
int checkLogin(rpc::Client &c, const QString &login, const QString &password, int dbid)
{
    return call(c, QStringLiteral("CheckLogin"), {login, password, dbid, 0}).toInt();
}

// A failed login is recorded as a test failure, but the client is returned all the same, because
// an ASSERT cannot be used in a function that returns a value. The caller's next calls then run
// without a login and may fail too; the first message is the one to read.
std::unique_ptr<rpc::Client> logInFrom(const TestServer &server, const QString &from, const QString &login,
                                       const QString &password, int dbid)
{
    auto c = connectFrom(server, from);
    EXPECT_GE(checkLogin(*c, login, password, dbid), 0) << login.toStdString() << " on " << dbid;
    return c;
}

// The category of the error the call answers; nothing when it succeeds.
std::optional<ErrorCategory> refusal(rpc::Client &c, const QString &method, const QVariantList &args)
{
    // Turns nothing but a RemoteError into a category. An exception of another type passes through
    // and fails the test, so it is not mistaken for a refusal.
    try {
        c.call(method, args);
        return std::nullopt;
    } catch (const rpc::RemoteError &e) {
        return e.category();
    }
}

// Declares each parameter a String, whatever its value, so one list can mix text, numbers such as
// userid 0 and a null such as a missing old password.
TParams paramsOf(const QList<std::pair<QString, QVariant>> &values)
{
    TParams params;
    for (const auto &[name, value] : values)
        params.createParam(TFieldType::String, name).setValue(value);
    return params;
}

// For steps that have to succeed: a refusal leaves here as an exception and ends the test. The
// answer is returned whole because the password test looks into its out values.
rpc::Answer execute(rpc::Client &c, const QString &provider, const TParams &params)
{
    return c.call(QStringLiteral("AS_Execute"), {provider, QString(), QVariant::fromValue(params), QVariant()});
}

// Sends the same four arguments as execute(), so that a refusal is about the provider and its
// parameters and not about the form of the request. The two must be changed together.
std::optional<ErrorCategory> executeRefusal(rpc::Client &c, const QString &provider, const TParams &params)
{
    return refusal(c, QStringLiteral("AS_Execute"), {provider, QString(), QVariant::fromValue(params), QVariant()});
}

// Sends an empty parameter list, so it suits providers that list without being given a parameter.
DataPacket records(rpc::Client &c, const QString &provider)
{
    return call(c, QStringLiteral("AS_GetRecords"),
                {provider, -1, 0, QString(), QVariant::fromValue(TParams()), QVariant()})
        .value<DataPacket>();
}

// Makes packets comparable as text: the rows (1, nails) and (2, screws) become "1|nails" and
// "2|screws" on two lines. Rows keep the order they came in, so queries compared this way need an
// order by. A null and an empty text look the same here.
QString rowsText(const DataPacket &packet)
{
    QStringList rows;
    for (const DataRow &row : packet.rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells.append(cell.toString());
        rows.append(cells.join(u'|'));
    }
    return rows.join(u'\n');
}

// Four registered databases: the session's own, another whose administrator
// has a password of his own, a third and a fourth. Other and Third hold two
// small tables for copies: Other two rows in each, Third only row 2 of the second.
class OneDatabase : public ::testing::Test
{
protected:
    // Runs once, and all tests of the suite share the server and what earlier tests did to its
    // databases. The databases are added and filled by script before start(). Fourth ends up with
    // the users of Other once the test that restores others.fbk has run, so a test that logs in to
    // Fourth with the usual administrator's password has to stand before that one.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        Other = server->addDatabase(QStringLiteral("other.gdb"), QStringLiteral("Other"));
        Third = server->addDatabase(QStringLiteral("third.gdb"), QStringLiteral("Third"));
        Fourth = server->addDatabase(QStringLiteral("fourth.gdb"), QStringLiteral("Fourth"));
        const QString tables = QStringLiteral("create table vt_copy_a (id integer not null primary key);\n"
                                              "create table vt_copy_b (id integer not null primary key);\n");
        // Own and Fourth do not get these tables here, which limits contentOf() to Other and
        // Third.
        for (const QString &file : {QStringLiteral("other.gdb"), QStringLiteral("third.gdb")})
            server->runScript(tables, server->userDbPath(file));
        // Userid 0 is the administrator, and the column holds a hash, so the password goes through
        // passwordHash first. Third and Fourth keep the password that admin() uses; Other is the
        // one that it does not open.
        server->runScript(QStringLiteral("update users set pass = '%1' where userid = 0;\n"
                                         "insert into vt_copy_a values (1);\ninsert into vt_copy_a values (2);\n"
                                         "insert into vt_copy_b values (1);\ninsert into vt_copy_b values (2);\n")
                              .arg(TestServer::passwordHash(OtherAdminPassword)),
                          server->userDbPath(QStringLiteral("other.gdb")));
        // This row makes a copy of vt_copy_b from Other collide: Other has ids 1 and 2 there, and
        // 2 is already taken as a primary key in Third. Third's vt_copy_a stays empty, so the
        // table copied before it goes in without trouble.
        server->runScript(QStringLiteral("insert into vt_copy_b values (2);\n"),
                          server->userDbPath(QStringLiteral("third.gdb")));
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // Fits Own, Third and Fourth. Other needs logInFrom() with its own password.
    static std::unique_ptr<rpc::Client> admin(const QString &from, int dbid = Own)
    {
        return logInFrom(*server, from, TestServer::AdminLogin, TestServer::AdminPassword, dbid);
    }

    // What a database holds that an attack could change, as its administrator reads it.
    static QString contentOf(const QString &from, int dbid, const QString &password)
    {
        // Opens a session of its own for each reading, so the login itself checks that the
        // password still holds. The parts are joined into one text: users with their stored
        // passwords, the items, the copy tables, the connection parameters and the list of
        // databases. A change in one of them makes two readings differ. It needs vt_copy_a and
        // vt_copy_b in the database it reads.
        auto c = logInFrom(*server, from, TestServer::AdminLogin, password, dbid);
        return rowsText(select(*c, QStringLiteral("select userid, name, pass from users order by userid")))
               + rowsText(select(*c, QStringLiteral("select * from vt_test_items order by 1")))
               + rowsText(select(*c, QStringLiteral("select 'a', id from vt_copy_a union all "
                                                    "select 'b', id from vt_copy_b order by 1, 2")))
               + call(*c, QStringLiteral("GetDBParams"), {dbid}).toString()
               + rowsText(records(*c, QStringLiteral("pSysDB_List")));
    }

    static QString backupFolder() { return QDir(server->home()).filePath(QStringLiteral("backup")); }
    // The tests send bare names such as own.fbk over the wire, and this tells where on disk the
    // server puts them.
    static QString backupFile(const QString &name) { return QDir(backupFolder()).filePath(name); }

    // The ids below are 0 until SetUpTestSuite has registered the databases, so lists of arguments
    // that use them must be built inside a test and not at namespace scope.
    static inline TestServer *server = nullptr;
    static inline int Other = 0;
    static inline int Third = 0;
    static inline int Fourth = 0;
};

// One call together with its own sign of refusal. These methods refuse through their answer and
// not by an exception, and the sign differs: GetDBParams answers empty text, db_Copy a text with
// its name in front, and the others -1.
struct OtherDatabaseCall
{
    QString method;
    QVariantList args;
    // Whether the answer is the call's refusal.
    std::function<bool(const QVariant &)> isRefusal;
};

bool isMinusOne(const QVariant &answer)
{
    // A text that is no number converts to 0, so an empty or unexpected answer does not pass for
    // -1.
    return answer.toInt() == -1;
}

bool isEmptyText(const QVariant &answer)
{
    // An answer without any value also reads as empty text, which is why the loop over the calls
    // asks for lastError as well.
    return answer.toString().isEmpty();
}

bool isErrorText(const QVariant &answer)
{
    // A copy that succeeds answers empty text, so the prefix is what tells a refusal.
    return answer.toString().startsWith(QStringLiteral("db_Copy: "));
}

TEST_F(OneDatabase, CallsOnAnotherDatabaseWithoutItsAdministratorsPasswordAreRefusedAndChangeNothing)
{
    const QString from = QStringLiteral("127.0.0.11");
    // Taken before the first call and compared after the last, so that a call which answers a
    // refusal and still changes something is caught.
    const QString before = contentOf(from, Other, OtherAdminPassword);
    const QString ownFile = server->databasePath();
    auto c = admin(from);
    // The restore into Other below needs a backup that really exists; without it the refusal could
    // come from the missing file.
    ASSERT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("own.fbk"), Own}).toInt(), 0) << lastError(*c).toStdString();
    // Several methods appear twice, with different arguments, because each form is a way of its
    // own to reach Other: a new path or a new name, an empty or a wrong password. In db_Copy the
    // first id is the source and the second the target. Other is tried as the source without a
    // password and as the target with the session's own. The last copy carries Other's real
    // password and must still be refused, since the session belongs to neither of its two
    // databases.
    const OtherDatabaseCall calls[] = {
        {QStringLiteral("GetDBParams"), {Other}, isEmptyText},
        {QStringLiteral("db_Backup"), {QStringLiteral("stolen.fbk"), Other}, isMinusOne},
        {QStringLiteral("db_Restore"), {QStringLiteral("own.fbk"), Other}, isMinusOne},
        {QStringLiteral("db_Repair"), {QString(), Other}, isMinusOne},
        {QStringLiteral("db_UpdateStat"), {Other}, isMinusOne},
        {QStringLiteral("db_SaveBackupInfo"), {Other, QString(), 1, QStringLiteral("D"), 0.5}, isMinusOne},
        {QStringLiteral("db_SaveUpdateStatInfo"), {Other, 1, QStringLiteral("D"), 0.5}, isMinusOne},
        {QStringLiteral("db_Update"), {Other, QStringLiteral("Other"), 0, ownFile}, isMinusOne},
        {QStringLiteral("db_Update"), {Other, QStringLiteral("Renamed"), 1, QString()}, isMinusOne},
        {QStringLiteral("AddDB"), {Other, QStringLiteral("Renamed"), 0, 0}, isMinusOne},
        {QStringLiteral("AddDB"), {Other, QStringLiteral("Other"), 1, 0}, isMinusOne},
        {QStringLiteral("AddDBParams"), {Other, QStringLiteral("Data Source=") + ownFile, 0}, isMinusOne},
        {QStringLiteral("db_Register"), {QStringLiteral("Other again"), QStringLiteral("other.gdb"), 0}, isMinusOne},
        {QStringLiteral("DropDB"), {Other, 1, QString()}, isMinusOne},
        {QStringLiteral("DropDB"), {Other, 1, TestServer::AdminPassword}, isMinusOne},
        {QStringLiteral("db_Copy"), {Other, Own, QStringLiteral("vt_test_items"), 1, 0, CopyDate, QString()}, isErrorText},
        {QStringLiteral("db_Copy"),
         {Own, Other, QStringLiteral("users"), 1, 0, CopyDate, TestServer::AdminPassword},
         isErrorText},
        {QStringLiteral("db_Copy"),
         {Third, Other, QStringLiteral("users"), 1, 0, CopyDate, OtherAdminPassword},
         isErrorText},
    };
    for (const OtherDatabaseCall &attack : calls) {
        // All calls go through the one session on Own, and EXPECT lets the loop go on after a
        // failure, so a single run shows every method that was not refused.
        const QVariant answer = call(*c, attack.method, attack.args);
        EXPECT_TRUE(attack.isRefusal(answer)) << attack.method.toStdString() << " answered " << answer.toString().toStdString();
        EXPECT_FALSE(lastError(*c).isEmpty()) << attack.method.toStdString();
    }
    // The answers alone do not show what happened on disk: a backup could have been written, or
    // the file of Other removed by DropDB.
    EXPECT_FALSE(QFile::exists(backupFile(QStringLiteral("stolen.fbk"))));
    EXPECT_TRUE(QFile::exists(server->userDbPath(QStringLiteral("other.gdb"))));
    // A new connection, because c already holds a login on Own.
    auto stranger = connectFrom(*server, from);
    EXPECT_EQ(checkLogin(*stranger, TestServer::AdminLogin, TestServer::AdminPassword, Other), -5)
        << "the own administrator's password does not open the other database";
    // This logs in to Other with its password once more, so it also proves that neither the copies
    // of users nor AddDBParams changed who can open it.
    EXPECT_EQ(contentOf(from, Other, OtherAdminPassword), before);
}

TEST_F(OneDatabase, AnAdministratorRenamesHisOwnEntryOnly)
{
    // The counterpart of the refused AddDB and db_Update calls: the same methods work when the id
    // is the session's own database. Given an existing id, AddDB answers that id, while db_Update
    // answers 0 for success.
    auto c = admin(QStringLiteral("127.0.0.19"), Fourth);
    EXPECT_EQ(call(*c, QStringLiteral("AddDB"), {Fourth, QStringLiteral("Fourth renamed"), 0, 0}).toInt(), Fourth)
        << lastError(*c).toStdString();
    EXPECT_TRUE(rowsText(records(*c, QStringLiteral("pSysDB_List"))).contains(QStringLiteral("Fourth renamed")));
    // Gives the old name back, so the shared list of databases is left as the other tests know it.
    EXPECT_EQ(call(*c, QStringLiteral("db_Update"), {Fourth, QStringLiteral("Fourth"), 0, QString()}).toInt(), 0)
        << lastError(*c).toStdString();
}

TEST_F(OneDatabase, NoAdministratorSeesWhereAnotherDatabaseLives)
{
    auto c = admin(QStringLiteral("127.0.0.12"));
    const DataPacket params = records(*c, QStringLiteral("pSysDBParams_List"));
    // With no rows the loop below would check nothing, so an empty list has to stop the test here.
    ASSERT_FALSE(params.rows.isEmpty());
    for (const DataRow &row : params.rows)
        EXPECT_EQ(row.value(params.fieldIndex(u"dbid")).toInt(), Own) << rowsText(params).toStdString();
    EXPECT_TRUE(call(*c, QStringLiteral("GetDBParams"), {Own}).toString().contains(server->databasePath()));
    // Unlike GetDBParams, the list of databases shows no file name at all, not even that of the
    // session's own database.
    EXPECT_FALSE(rowsText(records(*c, QStringLiteral("pSysDB_List"))).contains(QStringLiteral(".gdb")));

    auto other = logInFrom(*server, QStringLiteral("127.0.0.12"), TestServer::AdminLogin, OtherAdminPassword, Other);
    // The folder's name serves as a mark to look for in the text of the list.
    const QString folder = QDir(backupFolder()).filePath(QStringLiteral("others"));
    ASSERT_EQ(call(*other, QStringLiteral("db_SaveBackupInfo"), {Other, folder, 1, QStringLiteral("D"), 0.5}).toInt(), 0)
        << lastError(*other).toStdString();
    // Proves that the folder was saved and that its own administrator sees it. Only then does its
    // absence from the other session's list mean that it is hidden.
    EXPECT_TRUE(rowsText(records(*other, QStringLiteral("pSysDB_List"))).contains(folder));
    // Read after the save, so the row of Other had its backup settings by the time c asked for it.
    const DataPacket seen = records(*c, QStringLiteral("pSysDB_List"));
    EXPECT_FALSE(rowsText(seen).contains(folder)) << "another database's backup folder is its administrator's business";
    for (const DataRow &row : seen.rows) {
        if (row.value(seen.fieldIndex(u"dbid")).toInt() == Other) {
            // The call above saved a schedule for Other, and c must find these columns null
            // nevertheless.
            EXPECT_TRUE(row.value(seen.fieldIndex(u"fintervalvalue")).isNull()) << "and so is its schedule";
            EXPECT_TRUE(row.value(seen.fieldIndex(u"fintervaltype")).isNull());
        }
    }
}

TEST_F(OneDatabase, ACopyFromAnotherDatabaseTakesItsAdministratorsPassword)
{
    const QString from = QStringLiteral("127.0.0.13");
    auto c = admin(from, Third);
    // The session belongs to the target, Third, and the password is that of the source, Other. The
    // refused copy of the same table out of Other differs in going to Own and carrying an empty
    // password. Empty text is the answer for success.
    EXPECT_EQ(call(*c, QStringLiteral("db_Copy"),
                   {Other, Third, QStringLiteral("vt_test_items"), 1, 0, CopyDate, OtherAdminPassword})
                  .toString(),
              QString());
    // The source is read through a session of its own, since c sees Third. Both queries are
    // ordered, because rowsText() compares row by row.
    auto other = logInFrom(*server, from, TestServer::AdminLogin, OtherAdminPassword, Other);
    EXPECT_EQ(rowsText(select(*c, QStringLiteral("select * from vt_test_items order by 1"))),
              rowsText(select(*other, QStringLiteral("select * from vt_test_items order by 1"))));
}

TEST_F(OneDatabase, ACopyThatFailsHalfwayLeavesTheTargetAsItWas)
{
    const QString from = QStringLiteral("127.0.0.14");
    auto c = admin(from, Third);
    const QString tables = QStringLiteral("select 'a', id from vt_copy_a union all select 'b', id from vt_copy_b "
                                          "order by 1, 2");
    // Starts as the single row "b|2". The copy puts ids 1 and 2 into vt_copy_a, then fails on id 2
    // of vt_copy_b. If the first table were kept, the text would also hold "a|1" and "a|2".
    const QString before = rowsText(select(*c, tables));
    const QString answer = call(*c, QStringLiteral("db_Copy"),
                                {Other, Third, QStringLiteral("vt_copy_a,vt_copy_b"), 0, 0, CopyDate,
                                 OtherAdminPassword})
                               .toString();
    // The prefix shows that the copy got as far as inserting. A refusal before the first row would
    // leave the target unchanged too and prove nothing about undoing.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("db_Copy: insert into dest error: "))) << answer.toStdString();
    EXPECT_EQ(rowsText(select(*c, tables)), before) << "the first table's rows went with the failure of the second";
}

TEST_F(OneDatabase, ANewDatabaseFileOpensToItsAdministratorOnlyWithThePasswordGiven)
{
    const QString from = QStringLiteral("127.0.0.15");
    auto c = admin(from);
    const QString file = server->userDbPath(QStringLiteral("fresh.gdb"));
    // An empty password and one that is too short are both refused, and no file may be left
    // behind: the accepted call below uses the same name.
    for (const QString &refused : {QString(), QStringLiteral("short")}) {
        // NewDB answers 1 for success and 0 for a refusal, unlike the db_ methods, where 0 is
        // success and -1 a refusal.
        EXPECT_EQ(call(*c, QStringLiteral("NewDB"), {QStringLiteral("fresh.gdb"), refused}).toInt(), 0);
        EXPECT_FALSE(QFile::exists(file)) << refused.toStdString();
    }
    const QString password = QStringLiteral("fresh-admin-pw");
    ASSERT_EQ(call(*c, QStringLiteral("NewDB"), {QStringLiteral("fresh.gdb"), password}).toInt(), 1);
    // The id 0 asks for a new entry and the answer is its id. The entry gets its file from
    // AddDBParams, so both calls have to come before a login on it.
    const int dbid = call(*c, QStringLiteral("AddDB"), {0, QStringLiteral("Fresh"), 0, 1}).toInt();
    ASSERT_GT(dbid, 0);
    ASSERT_EQ(call(*c, QStringLiteral("AddDBParams"), {dbid, QStringLiteral("Data Source=") + file, 0}).toInt(), 0);
    auto first = connectFrom(*server, from);
    // The empty password is tried before the real one, while nobody has logged in to the new
    // database yet. It must be refused even though the connection comes from the loopback address.
    EXPECT_EQ(checkLogin(*first, TestServer::AdminLogin, QString(), dbid), -5)
        << "no first password is set on a new database from this computer";
    EXPECT_EQ(checkLogin(*first, TestServer::AdminLogin, password, dbid), 0);
    // The password has by now travelled in NewDB and in CheckLogin, and neither may write it to
    // the log.
    EXPECT_FALSE(server->log().contains(password));
}

TEST_F(OneDatabase, ABackupIsTheServersAloneAndNoLinkLeadsItOrARestoreOutOfTheFolder)
{
    auto c = admin(QStringLiteral("127.0.0.16"));
    ASSERT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("private.fbk"), Own}).toInt(), 0);
    // Covers the group and all others and leaves out the owner's bits, which may be set. Execute
    // counts as well, because on a folder it is the right to enter it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther
                                            | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(backupFile(QStringLiteral("private.fbk"))) & others, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(backupFolder()) & others, QFileDevice::Permissions());

    QTemporaryDir outside;
    const QString stolen = QDir(outside.path()).filePath(QStringLiteral("stolen.fbk"));
    // The link points to a file that does not exist yet. A backup written through it would create
    // stolen.fbk outside the folder, which the check after the call would find.
    ASSERT_TRUE(QFile::link(stolen, backupFile(QStringLiteral("link.fbk"))));
    EXPECT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("link.fbk"), Own}).toInt(), -1);
    EXPECT_FALSE(QFile::exists(stolen));
    // The link must still be a link: the refused backup neither replaced it with a file nor
    // removed it.
    EXPECT_TRUE(QFileInfo(backupFile(QStringLiteral("link.fbk"))).isSymLink());

    const QString planted = QDir(outside.path()).filePath(QStringLiteral("planted.fbk"));
    // A copy of a real backup of this same database, so nothing in its content gives a reason to
    // refuse it. What is left is that the name in the folder is a link leading out.
    ASSERT_TRUE(QFile::copy(backupFile(QStringLiteral("private.fbk")), planted));
    ASSERT_TRUE(QFile::link(planted, backupFile(QStringLiteral("planted.fbk"))));
    const QString itemsBefore = rowsText(select(*c, QStringLiteral("select * from vt_test_items order by 1")));
    EXPECT_EQ(call(*c, QStringLiteral("db_Restore"), {QStringLiteral("planted.fbk"), Own}).toInt(), -1);
    EXPECT_EQ(rowsText(select(*c, QStringLiteral("select * from vt_test_items order by 1"))), itemsBefore);
}

TEST_F(OneDatabase, ARestoredBackupOfAnotherDatabaseEndsTheLoginOverItsUsers)
{
    const QString from = QStringLiteral("127.0.0.17");
    auto other = logInFrom(*server, from, TestServer::AdminLogin, OtherAdminPassword, Other);
    ASSERT_EQ(call(*other, QStringLiteral("db_Backup"), {QStringLiteral("others.fbk"), Other}).toInt(), 0);
    other.reset();
    auto c = admin(from, Fourth);
    // Accepted, because the target is the session's own database and the file lies in the server's
    // backup folder. It brings the users of Other along, which is what the checks below are about.
    EXPECT_EQ(call(*c, QStringLiteral("db_Restore"), {QStringLiteral("others.fbk"), Fourth}).toInt(), 0)
        << lastError(*c).toStdString();
    // Sent through refusal() and not records(), since the category matters: the connection is
    // still open and is answered, but its login is gone.
    EXPECT_EQ(refusal(*c, QStringLiteral("AS_GetRecords"),
                      {QStringLiteral("pSysUsers_List"), -1, 0, QString(), QVariant::fromValue(TParams()), QVariant()}),
              ErrorCategory::NotLoggedIn)
        << "the other database's users are not read with the login of the one replaced";
    auto again = connectFrom(*server, from);
    // Fourth now has the administrator's password of Other, so the one that opened it at the start
    // of this test is wrong.
    EXPECT_EQ(checkLogin(*again, TestServer::AdminLogin, TestServer::AdminPassword, Fourth), -5);
}

TEST_F(OneDatabase, ARestoredBackupOfItsOwnKeepsTheLogin)
{
    auto c = admin(QStringLiteral("127.0.0.18"), Third);
    ASSERT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("thirds.fbk"), Third}).toInt(), 0);
    ASSERT_EQ(call(*c, QStringLiteral("db_Restore"), {QStringLiteral("thirds.fbk"), Third}).toInt(), 0)
        << lastError(*c).toStdString();
    // The same list that answers NotLoggedIn after a foreign backup is read here on the same
    // connection, without logging in again.
    EXPECT_FALSE(records(*c, QStringLiteral("pSysUsers_List")).rows.isEmpty());
}

// Passwords, parameters and the throttle, on a server of their own.
class Accounts : public ::testing::Test
{
protected:
    // Connections has a SetUpTestSuite of its own that hides this one, but shares the server
    // pointer and the tear-down. That works because GoogleTest finishes one suite before it begins
    // the next.
    static void SetUpTestSuite() { startServer({}); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static void startServer(const QList<std::pair<QString, QString>> &iniValues)
    {
        // The values have to be in the ini file before start(), since the server is started with
        // them.
        server = new TestServer;
        for (const auto &[key, value] : iniValues)
            server->setIniValue(key, value);
        server->start();
    }

    static inline TestServer *server = nullptr;
};

// A suite apart, because the limit would get in the way of the tests above: the burst of guesses
// opens up to eight connections at once from one address, and here three are allowed.
class Connections : public Accounts
{
protected:
    static constexpr int PerAddress = 3;
    static void SetUpTestSuite()
    {
        startServer({{QStringLiteral("MaxConnectionsPerAddress"), QString::number(PerAddress)}});
    }
};

TEST_F(Accounts, DatabaseWideParametersChangeOnlyWithTheSettingsRight)
{
    const QString from = QStringLiteral("127.0.0.21");
    auto admin = logInFrom(*server, from, TestServer::AdminLogin, TestServer::AdminPassword, Own);
    // Puts a row in place for the viewer to try to delete. The administrator's right to do so is
    // checked on the way, as execute() throws on a refusal.
    execute(*admin, QStringLiteral("pPrgParams_Ins"),
            paramsOf({{QStringLiteral("parname"), QStringLiteral("CheckMoney")}, {QStringLiteral("parvalue"), 1}}));
    const QString before = rowsText(records(*admin, QStringLiteral("pPrgParams_List")));
    // Makes sure that the parameter is really there with its value, so that the comparison at the
    // end can notice its loss.
    ASSERT_TRUE(before.contains(QStringLiteral("CheckMoney|1")));
    auto viewer = logInFrom(*server, from, TestServer::ViewerLogin, TestServer::ViewerPassword, Own);
    EXPECT_EQ(executeRefusal(*viewer, QStringLiteral("pPrgParams_Del"),
                             paramsOf({{QStringLiteral("parname"), QStringLiteral("CheckMoney")}})),
              ErrorCategory::AccessDenied);
    // Deleting an existing parameter and adding a new one are separate providers, so each must ask
    // for the right by itself.
    EXPECT_EQ(executeRefusal(*viewer, QStringLiteral("pPrgParams_Ins"),
                             paramsOf({{QStringLiteral("parname"), QStringLiteral("PricePrecision")},
                                       {QStringLiteral("parvalue"), 9}})),
              ErrorCategory::AccessDenied);
    EXPECT_EQ(rowsText(records(*admin, QStringLiteral("pPrgParams_List"))), before);
}

TEST_F(Accounts, APasswordChangesOnlyWithTheCurrentOneAndIsNeverAnsweredBack)
{
    const QString from = QStringLiteral("127.0.0.22");
    auto viewer = logInFrom(*server, from, TestServer::ViewerLogin, TestServer::ViewerPassword, Own);
    const QString newPassword = QStringLiteral("viewer-new-pw");
    // Leaving the current password out must fare no better than giving a wrong one.
    for (const QVariant &current : {QVariant(), QVariant(QStringLiteral("not-the-password"))}) {
        EXPECT_EQ(executeRefusal(*viewer, QStringLiteral("pUsers_SetPass"),
                                 paramsOf({{QStringLiteral("pass"), newPassword}, {QStringLiteral("oldpass"), current}})),
                  ErrorCategory::AccessDenied)
            << current.toString().toStdString();
    }
    // The old password still works on a new connection, so the two refused calls did not store the
    // new one before failing.
    EXPECT_GE(checkLogin(*connectFrom(*server, from), TestServer::ViewerLogin, TestServer::ViewerPassword, Own), 0);

    const rpc::Answer answer =
        execute(*viewer, QStringLiteral("pUsers_SetPass"),
                paramsOf({{QStringLiteral("pass"), newPassword}, {QStringLiteral("oldpass"), TestServer::ViewerPassword}}));
    // The first out value is the parameter list sent back by the server. A password may be missing
    // from it or be null, but must not carry a value.
    const TParams echoed = answer.out.value(0).value<TParams>();
    for (const QString &name : {QStringLiteral("pass"), QStringLiteral("oldpass")}) {
        const TParam *param = echoed.findParam(name);
        EXPECT_TRUE(!param || param->isNull()) << name.toStdString() << " came back";
    }
    EXPECT_GE(checkLogin(*connectFrom(*server, from), TestServer::ViewerLogin, newPassword, Own), 0);
    // Puts the old password back, because the other tests share this server and log in with
    // ViewerPassword. By now the current password is the new one, so that goes into oldpass.
    execute(*viewer, QStringLiteral("pUsers_SetPass"),
            paramsOf({{QStringLiteral("pass"), TestServer::ViewerPassword}, {QStringLiteral("oldpass"), newPassword}}));
}

TEST_F(Accounts, OnesOwnPasswordIsNotSetThroughTheUsersListWithoutTheCurrentOne)
{
    const QString from = QStringLiteral("127.0.0.27");
    auto admin = logInFrom(*server, from, TestServer::AdminLogin, TestServer::AdminPassword, Own);
    const QString newPassword = QStringLiteral("admin-new-pw");
    // Userid 0 is the administrator himself. Any category of error will do here, as the optional
    // is tested only for holding one; the two logins below show that the password stayed.
    EXPECT_TRUE(executeRefusal(*admin, QStringLiteral("pUsers_Upd"),
                               paramsOf({{QStringLiteral("userid"), 0},
                                         {QStringLiteral("name"), TestServer::AdminLogin},
                                         {QStringLiteral("fullname"), QStringLiteral("Administrator")},
                                         {QStringLiteral("pass"), newPassword}})));
    EXPECT_EQ(checkLogin(*connectFrom(*server, from), TestServer::AdminLogin, newPassword, Own), -5);
    EXPECT_GE(checkLogin(*connectFrom(*server, from), TestServer::AdminLogin, TestServer::AdminPassword, Own), 0);

    // Another user's password is the administrator's to set there.
    const QString viewerPassword = QStringLiteral("viewer-set-pw");
    // The second round sets the original password again, so the viewer is left as the other tests
    // expect. An empty optional means that the call was accepted.
    for (const QString &password : {viewerPassword, TestServer::ViewerPassword}) {
        EXPECT_FALSE(executeRefusal(*admin, QStringLiteral("pUsers_Upd"),
                                    paramsOf({{QStringLiteral("userid"), TestServer::ViewerId},
                                              {QStringLiteral("name"), TestServer::ViewerLogin},
                                              {QStringLiteral("fullname"), QString()},
                                              {QStringLiteral("pass"), password}})));
        EXPECT_GE(checkLogin(*connectFrom(*server, from), TestServer::ViewerLogin, password, Own), 0);
    }
}

TEST_F(Accounts, GuessesFromOneAddressNeverLockTheOwnerOutElsewhere)
{
    const QString guesser = QStringLiteral("127.0.0.23");
    // One after another, so the failures of this address add up before the burst begins. Each
    // guess gets a connection of its own and must still be answered -5.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(checkLogin(*connectFrom(*server, guesser), TestServer::ViewerLogin, QStringLiteral("guess"), Own), -5);
    // Guesses in parallel queue beyond the longest wait.
    std::vector<std::future<int>> burst;
    for (int i = 0; i < 8; ++i) {
        // The lambda uses guesser by reference. That holds because burst is declared after it and
        // is destroyed first, and the future of an async task waits for its thread when destroyed.
        burst.push_back(std::async(std::launch::async, [&] {
            return checkLogin(*connectFrom(*server, guesser), TestServer::ViewerLogin, QStringLiteral("burst"), Own);
        }));
    }
    auto owner = connectFrom(*server, QStringLiteral("127.0.0.24"));
    // The owner uses the very login being guessed, while the burst may still be waiting. He gets
    // in because failures are held against the address they come from and not against the login.
    EXPECT_GE(checkLogin(*owner, TestServer::ViewerLogin, TestServer::ViewerPassword, Own), 0);
    // Collected after the owner's login, so that the test does not wait for the queue to empty
    // first. get() also rethrows an exception of its thread, so a guess that was dropped without
    // an answer fails the test.
    for (std::future<int> &guess : burst)
        EXPECT_EQ(guess.get(), -5);
}

TEST_F(Connections, OneAddressHoldsOnlyItsShareOfConnections)
{
    const QString greedy = QStringLiteral("127.0.0.25");
    std::vector<std::unique_ptr<rpc::Client>> held;
    // The clients are kept in the vector because a destroyed one gives its place back.
    for (int i = 0; i < PerAddress; ++i)
        held.push_back(connectFrom(*server, greedy));
    EXPECT_ANY_THROW(connectFrom(*server, greedy)) << "one more connection from the same address";
    // Another address still gets in while the first one's share is used up.
    logInFrom(*server, QStringLiteral("127.0.0.26"), TestServer::ViewerLogin, TestServer::ViewerPassword, Own);
    held.pop_back();
    // The server learns of the closed connection some time after pop_back(), so the attempt is
    // repeated until it succeeds. Until then connectFrom() throws, which counts as not yet.
    EXPECT_TRUE(eventually([&] {
        try {
            connectFrom(*server, greedy);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    })) << "a place freed is taken again";
}

} // namespace
