// Database administration, upgrade and scripts through the wire, on a real
// server with four registered databases: the first (the copies' source), a
// copy target, one for backups and upgrades, and one whose file is missing.

#include "testsupport/WireCalls.h"
#include "VtVersion.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace wire;

// The id the server gives its first database; the ids of the others are known only once
// addDatabase has returned them.
constexpr int Source = 1;
const QString ProgramVersion = QStringLiteral(VT_VERSION);

// ASSERT_TRUE leaves only this helper, so after a failed open the caller goes on with the failure
// recorded.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// In place of the build's steps: two steps with files (3.0.1, and 3.0.2,
// whose rows need a table that the test makes, and whose last file works with
// the code), the code of the build with a procedure of the test's own, and
// markers of versions that an upgrade of a database at 3.0.0 must never run.
void writeUpgradeScripts(const QString &home)
{
    QDir upd(QDir(home).filePath(QStringLiteral("upd")));
    // The folder is emptied so that no step other than those written below can run.
    upd.removeRecursively();
    QDir().mkpath(upd.path());
    // The drop fails because its table never exists. The !NOERR! mark lets the script go on, which
    // the upgrade test needs, as it expects 3.0.1 to complete.
    writeFile(upd.filePath(QStringLiteral("3_0_1.sql")),
              QStringLiteral("create table vt_upgraded (id integer not null primary key, note varchar(40));\n"
                             "!NOERR! drop table vt_never_there;\n"));
    writeFile(upd.filePath(QStringLiteral("3_0_1_data.sql")),
              QStringLiteral("insert into vt_upgraded values (1, 'first step');"));
    // Fails as long as vt_upgrade_gate does not exist, which is what stops the first upgrade at
    // 3.0.1. Once the gate is there, its note arrives in vt_upgraded under id 2.
    writeFile(upd.filePath(QStringLiteral("3_0_2_data3.sql")),
              QStringLiteral("insert into vt_upgraded select 2, note from vt_upgrade_gate;"));
    // The procedure is created only by code.sql, so this call succeeds only if the code was
    // installed before it.
    writeFile(upd.filePath(QStringLiteral("3_0_2_after.sql")),
              QStringLiteral("execute procedure vt_upgraded_add(3, 'with the code');"));
    const QString buildsCode = scriptFile(QDir(TestServer::stageDir()).filePath(QStringLiteral("server/upd/code.sql")));
    // The procedure is closed with ^ because its body contains a semicolon of its own.
    writeFile(upd.filePath(QStringLiteral("code.sql")),
              buildsCode + QStringLiteral("\ncreate procedure vt_upgraded_add (id integer, note varchar(40)) as\n"
                                          "begin\n  insert into vt_upgraded values (:id, :note);\nend^\n"));
    // These two tables are the markers: the test of refused upgrades looks for both names to show
    // that neither script ran.
    writeFile(upd.filePath(QStringLiteral("1_0_1.sql")), QStringLiteral("create table vt_replayed (id integer);"));
    writeFile(upd.filePath(QStringLiteral("1_4_11.sql")), QStringLiteral("create table vt_skipped (id integer);"));
}

// One server and its databases serve the whole suite, so rows written by one test are still there
// for the next. That is why the scripts use ids of their own and lean on deletes and "update or
// insert" to reach a known state, whatever ran before.
class AdminCalls : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        Target = server->addDatabase(QStringLiteral("workdb2.gdb"), QStringLiteral("Copy target"));
        Maintained = server->addDatabase(QStringLiteral("workdb3.gdb"), QStringLiteral("Backups and upgrades"));
        Missing = server->addDatabase(QStringLiteral("missing.gdb"), QStringLiteral("Missing file"));
        // Registering first and deleting the file afterwards gives an id the server knows with no
        // database behind it, unlike 77, which the tests use as an id that is not registered.
        QFile::remove(server->userDbPath(QStringLiteral("missing.gdb")));
        writeUpgradeScripts(server->home());
        // Started last, so that the databases and the upgrade scripts are in place before the
        // server runs.
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // Each call opens a new session, which ends with the returned client. The database chosen here
    // matters: backup is refused for a database that is not the session's, and db_DoUpdate takes
    // no id at all.
    static std::unique_ptr<rpc::Client> admin(int dbid = Source)
    {
        return wire::logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, dbid, QStringLiteral("admin-test"));
    }

    static std::unique_ptr<rpc::Client> viewer(int dbid = Source)
    {
        return wire::logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword, dbid,
                           QStringLiteral("admin-test"));
    }

    // Returns the server's answer, which is empty on success and the error text otherwise. The
    // tests use copyType 0 for plain rows, 1 for partners with their balances on onDate, and 2 for
    // own enterprises only.
    static QString copy(rpc::Client &c, int from, int to, const QString &tables, int copyType,
                        const QDate &onDate = QDate(2024, 6, 1))
    {
        return call(c, QStringLiteral("db_Copy"),
                    {from, to, tables, 1, copyType, QDateTime(onDate, QTime(15, 30)), TestServer::AdminPassword})
            .toString();
    }

    // Sessions of earlier tests end a moment after their clients did; a
    // database is the caller's own only when they have.
    static void waitUntilAlone(rpc::Client &c)
    {
        // Polls up to 100 times with 100 ms between, so it gives up after about ten seconds. The
        // list includes the caller's own session, hence one row means alone. FAIL leaves only this
        // helper; the test itself goes on.
        for (int attempt = 0; attempt < 100; ++attempt) {
            TParams none;
            const DataPacket users = call(c, QStringLiteral("AS_GetRecords"),
                                          {QStringLiteral("pSysActiveUsers_List"), -1, 0, QString(),
                                           QVariant::fromValue(none), QVariant()})
                                         .value<DataPacket>();
            if (users.rows.size() == 1)
                return;
            QThread::msleep(100);
        }
        FAIL() << "other sessions stayed";
    }

    static QString backupDir() { return QDir(server->home()).filePath(QStringLiteral("backup")); }

    // Static because GoogleTest makes a new fixture object for each test, while the server and the
    // ids must outlive them all.
    static inline TestServer *server = nullptr;
    static inline int Target = 0;
    static inline int Maintained = 0;
    static inline int Missing = 0;
};

// One remote call that has to be refused; the name also labels the failure message.
struct AdminMethod
{
    const char *name;
    QVariantList args;
};

TEST_F(AdminCalls, AreRefusedToOtherUsers)
{
    // Some of these calls would leave a trace if they ran: a viewer.fbk in the backup folder or an
    // emptied vt_test_items. The checks after the loop look for both, so a refusal that comes only
    // after the work is done fails too.
    const AdminMethod methods[] = {
        {"db_Backup", {QStringLiteral("viewer.fbk"), Source}},
        {"db_Restore", {QStringLiteral("viewer.fbk"), Source}},
        {"db_Repair", {QString(), Source}},
        {"db_UpdateStat", {Source}},
        {"db_Copy", {Source, Target, QStringLiteral("vt_test_items"), 1, 0, QDate(2024, 6, 1), TestServer::AdminPassword}},
        {"db_DoUpdate", {QStringLiteral("3.0.1")}},
        {"db_ExecScript", {QStringLiteral("delete from vt_test_items")}},
    };
    auto c = viewer();
    for (const AdminMethod &method : methods) {
        try {
            call(*c, QString::fromLatin1(method.name), method.args);
            ADD_FAILURE() << method.name << " ran for a user who is not the administrator";
        } catch (const rpc::RemoteError &e) {
            // The category is checked because a method that ran and then failed for a reason of
            // its own could throw as well, which would not show that the user's rights were looked
            // at.
            EXPECT_EQ(e.category(), rpc::ErrorCategory::AccessDenied) << method.name;
        }
    }
    EXPECT_FALSE(QFile::exists(QDir(backupDir()).filePath(QStringLiteral("viewer.fbk"))));
    auto a = admin();
    EXPECT_GE(scalar(*a, QStringLiteral("select count(*) from vt_test_items")).toInt(), 3);
}

TEST_F(AdminCalls, BackupRestoreAndRepairKeepTheData)
{
    auto c = admin(Maintained);
    // Restore is refused while other sessions are on the database, and a session of an earlier
    // test may still be ending.
    waitUntilAlone(*c);
    script(*c, QStringLiteral("update or insert into vt_test_items (id, name) values (501, 'kept by the backup')"));
    ASSERT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("maintained.fbk"), Maintained}).toInt(), 0)
        << lastError(*c).toStdString();
    EXPECT_TRUE(QFile::exists(QDir(backupDir()).filePath(QStringLiteral("maintained.fbk"))));

    // Row 501 is in the backup but no longer in the database, so only a restore that really
    // replaced the data can bring it back. The select afterwards uses the same client, which shows
    // that its session survived the exchange of the database.
    script(*c, QStringLiteral("delete from vt_test_items where id = 501"));
    ASSERT_EQ(call(*c, QStringLiteral("db_Restore"), {QStringLiteral("maintained.fbk"), Maintained}).toInt(), 0)
        << lastError(*c).toStdString();
    EXPECT_EQ(scalar(*c, QStringLiteral("select name from vt_test_items where id = 501")), "kept by the backup")
        << "the caller's session is on the restored database again";

    EXPECT_EQ(call(*c, QStringLiteral("db_Repair"), {QString(), Maintained}).toInt(), 0) << lastError(*c).toStdString();
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from vt_test_items where id = 501")).toInt(), 1);
}

TEST_F(AdminCalls, BackupsStayInTheBackupFolder)
{
    auto c = admin();
    // A step to the parent, an absolute path, a subfolder and no name at all: none is a plain file
    // name. The backup answers -1 and leaves the reason in lastError instead of throwing.
    for (const QString &name : {QStringLiteral("../escape.fbk"), QStringLiteral("/tmp/escape.fbk"),
                                QStringLiteral("sub/escape.fbk"), QString()}) {
        EXPECT_EQ(call(*c, QStringLiteral("db_Backup"), {name, Source}).toInt(), -1) << name.toStdString();
        EXPECT_TRUE(lastError(*c).startsWith(QStringLiteral("db_backup: error: not a file name of the backup folder")));
    }
    // Seen from the backup folder, "../escape.fbk" would be a file directly in the server's home,
    // so that is where it is looked for.
    EXPECT_FALSE(QFile::exists(QDir(server->home()).filePath(QStringLiteral("escape.fbk"))));
    // Restore is held to the same folder: the path of the database itself is answered as no
    // backup.
    EXPECT_EQ(call(*c, QStringLiteral("db_Restore"), {server->databasePath(), Source}).toInt(), -1);
    EXPECT_TRUE(lastError(*c).startsWith(QStringLiteral("db_restore: error: no backup"))) << lastError(*c).toStdString();
}

TEST_F(AdminCalls, AFailedBackupIsReportedWithTheServicesCode)
{
    auto c = admin();
    // The two ids fail at different checks. 77 is not registered, so the id itself is refused;
    // Missing is registered, but the session is on Source, so the refusal comes from ownership
    // before the absent file matters.
    EXPECT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("none.fbk"), 77}).toInt(), -1);
    EXPECT_EQ(lastError(*c), "Database ID: 77 is invalid");
    EXPECT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("missing.fbk"), Missing}).toInt(), -1);
    EXPECT_EQ(lastError(*c), QStringLiteral("db_backup: database %1 is not the session's").arg(Missing))
        << "an administrator backs up his own database only";
}

TEST_F(AdminCalls, RestoreAndUpgradeWaitUntilNoOtherSessionIsOnTheDatabase)
{
    auto c = admin(Maintained);
    // The backup is taken before the second session opens, so that restore has a file to work with
    // and only the other session stands in its way.
    ASSERT_EQ(call(*c, QStringLiteral("db_Backup"), {QStringLiteral("busy.fbk"), Maintained}).toInt(), 0);
    // Has to stay alive to the end of the test: its open session is what makes both calls below
    // fail.
    auto other = viewer(Maintained);
    EXPECT_EQ(call(*c, QStringLiteral("db_Restore"), {QStringLiteral("busy.fbk"), Maintained}).toInt(), -1);
    EXPECT_EQ(lastError(*c), "db_restore: error: other sessions are on the database");
    EXPECT_EQ(call(*c, QStringLiteral("db_DoUpdate"), {QStringLiteral("3.0.1")}).toInt(), -1);
    EXPECT_EQ(lastError(*c), "db_DoUpdate: other sessions are on the database");
}

// A step that fails leaves the database at the version of the last step
// completed; the next upgrade goes on from there, and ends with the code of
// the build before the work that needs it.
TEST_F(AdminCalls, UpgradeRunsTheScriptsOfEveryStepAfterABackupAndStopsAtAFailedOne)
{
    auto c = admin(Maintained);
    waitUntilAlone(*c);
    // Sets the starting point: from 3.0.0 the first step to run is 3.0.1, and the scripts for
    // 1.0.1 and 1.4.11 lie behind it.
    script(*c, QStringLiteral("update commonparams set ver = '3.0.0'"));
    // Step 3.0.1 completes, then 3_0_2_data3.sql fails for want of vt_upgrade_gate. The call
    // answers -1, yet the stored version has moved from 3.0.0 to 3.0.1.
    EXPECT_EQ(call(*c, QStringLiteral("db_DoUpdate"), {ProgramVersion}).toInt(), -1);
    EXPECT_TRUE(lastError(*c).contains(QStringLiteral("3_0_2_data3.sql"))) << lastError(*c).toStdString();
    EXPECT_EQ(call(*c, QStringLiteral("db_CheckVersion"), {ProgramVersion}).toString(), "3.0.1");

    script(*c, QStringLiteral("create table vt_upgrade_gate (note varchar(40))"));
    script(*c, QStringLiteral("insert into vt_upgrade_gate values ('second step')"));
    // Goes on after 3.0.1. Running that step again would fail, because vt_upgraded already exists
    // and already has a row with id 1.
    ASSERT_EQ(call(*c, QStringLiteral("db_DoUpdate"), {ProgramVersion}).toInt(), 0) << lastError(*c).toStdString();
    EXPECT_EQ(call(*c, QStringLiteral("db_CheckVersion"), {ProgramVersion}).toString(), ProgramVersion);
    const DataPacket rows = select(*c, QStringLiteral("select id, note from vt_upgraded order by id"));
    // One row from each source: id 1 from 3_0_1_data.sql, id 2 through the gate table, and id 3
    // from the procedure that code.sql creates. The third shows that the code went in before
    // 3_0_2_after.sql.
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.rows[0][1], "first step");
    EXPECT_EQ(rows.rows[1][1], "second step");
    EXPECT_EQ(rows.rows[2][1], "with the code");
    // The backup's name carries the version the database had before the upgrade: 3.0.0 for the
    // first call, which failed, and 3.0.1 for the second.
    for (const QString &version : {QStringLiteral("3.0.0"), QStringLiteral("3.0.1")})
        EXPECT_FALSE(QDir(backupDir()).entryList({QStringLiteral("workdb3-%1-*.fbk").arg(version)}).isEmpty())
            << "the database was backed up before each upgrade";
    // Firebird keeps unquoted names in upper case, so the system table has to be asked for
    // VT_TEST_WAIT.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = 'VT_TEST_WAIT'"))
                  .toInt(),
              0)
        << "what the code of the build does not make is gone";
}

// The stored text goes into commonparams.ver and the target goes to db_DoUpdate. Both are plain C
// strings so that the VT_VERSION macro fits in directly.
struct RefusedUpgrade
{
    const char *stored;
    const char *target;
};

TEST_F(AdminCalls, UpgradeRefusesWhatItCannotReachAndChangesNothing)
{
    // The list also holds a stored text that is no version, a database already at the target, and
    // a stored 9.0.0. The pair 1.4.10 to 1.4.11 has a script waiting in upd, 1_4_11.sql, and is
    // refused all the same.
    const RefusedUpgrade cases[] = {
        {"3.51.0", VT_VERSION},  // a stored version out of bounds would start again at 1.0.0
        {"garbage", VT_VERSION}, {VT_VERSION, VT_VERSION}, {"9.0.0", VT_VERSION},
        // Only the server's own version can be reached: its code fits no other.
        {"3.0.0", "3.0.1"}, {"1.4.10", "1.4.11"}, {"3.0.0", "3.0"}, {"3.0.0", "latest"},
    };
    auto c = admin(Maintained);
    waitUntilAlone(*c);
    for (const RefusedUpgrade &refused : cases) {
        script(*c, QStringLiteral("update commonparams set ver = '%1'").arg(QString::fromLatin1(refused.stored)));
        EXPECT_EQ(call(*c, QStringLiteral("db_DoUpdate"), {QString::fromLatin1(refused.target)}).toInt(), -1)
            << refused.stored << " to " << refused.target;
        EXPECT_TRUE(lastError(*c).startsWith(QStringLiteral("db_DoUpdate: "))) << lastError(*c).toStdString();
        // Even "garbage" has to stay as it was: a refused upgrade does not touch the stored
        // version.
        EXPECT_EQ(scalar(*c, QStringLiteral("select ver from commonparams")), QString::fromLatin1(refused.stored));
    }
    // VT_REPLAYED would show that an upgrade started over from the first versions, and VT_SKIPPED
    // that the step to 1.4.11 ran.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in "
                                        "('VT_REPLAYED', 'VT_SKIPPED')")).toInt(),
              0);
    // Whichever case came last, the database shared with the other tests is left with a usable
    // version.
    script(*c, QStringLiteral("update commonparams set ver = '3.0.0'"));
}

TEST_F(AdminCalls, TheScriptConsoleAnswersTheErrorsOfItsStatements)
{
    auto c = admin(Target);
    // The failed drop is reported in the answer but does not stop the script, so the second
    // statement still stores row 801.
    const QString ignored = call(*c, QStringLiteral("db_ExecScript"),
                                 {QStringLiteral("!NOERR! drop table vt_never_there; "
                                                 "update or insert into vt_test_items (id, name) values (801, 'console')")})
                                .toString();
    EXPECT_TRUE(ignored.startsWith(QStringLiteral("ExecSript: (! Ignored by request !): "))) << ignored.toStdString();
    EXPECT_EQ(scalar(*c, QStringLiteral("select name from vt_test_items where id = 801")), "console");

    // The delete is valid by itself and only the second statement fails. Row 801, stored just
    // above, must therefore still be there, which shows that the statements of one script stand or
    // fall together.
    const QString failed = call(*c, QStringLiteral("db_ExecScript"),
                                {QStringLiteral("delete from vt_test_items where id = 801; select from nowhere")})
                               .toString();
    EXPECT_TRUE(failed.contains(QStringLiteral("SQL: \"select from nowhere\""))) << failed.toStdString();
    EXPECT_TRUE(lastError(*c).startsWith(QStringLiteral("db_ExecScript: ExecSript: ")));
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from vt_test_items where id = 801")).toInt(), 1)
        << "the statement before the failing one was rolled back";
}

TEST_F(AdminCalls, TheDatabasePasswordReachesNeitherTheAnswerNorTheLog)
{
    const QSettings account(QDir(server->home()).filePath(QStringLiteral("dbadmin.conf")), QSettings::IniFormat);
    const QString password = account.value(QStringLiteral("database/Password")).toString();
    // With an empty password the checks below would say nothing, as contains() is true for an
    // empty text.
    ASSERT_FALSE(password.isEmpty());
    auto c = admin();
    // The table does not exist, so the statement fails, and the console quotes a failing statement
    // in its answer. The password would come back with that quote, in lastError or in the log,
    // unless it is taken out.
    const QString answer =
        call(*c, QStringLiteral("db_ExecScript"), {QStringLiteral("update vt_no_such_table set secret = '%1'").arg(password)})
            .toString();
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_FALSE(answer.contains(password)) << answer.toStdString();
    EXPECT_FALSE(lastError(*c).contains(password));
    EXPECT_FALSE(server->log().contains(password));
}

TEST_F(AdminCalls, CopyBringsRowsWithTheirNullsAndBlobs)
{
    auto source = admin(Source);
    script(*source, QStringLiteral("update or insert into vt_test_items (id, name, note) values (601, 'no price', "
                                   "'a text blob') matching (id)"));
    auto target = admin(Target);
    // Parts point to items through itemid, so they are removed before the items are replaced. Row
    // 99 exists only in the target and has to disappear, because the copy replaces the content of
    // the table and does not merge into it.
    script(*target, QStringLiteral("delete from vt_test_parts; "
                                   "update or insert into vt_test_items (id, name) values (99, 'only here') matching (id)"));
    ASSERT_EQ(copy(*source, Source, Target, QStringLiteral("vt_test_items"), 0), QString());
    // The same text with a fixed order runs on both databases, so the row lists can be compared as
    // a whole, with row 99 gone and the blob in note included.
    const QString rows = QStringLiteral("select id, name, price, ondate, created, note from vt_test_items order by id");
    const DataPacket copied = select(*target, rows);
    EXPECT_EQ(copied.rows, select(*source, rows).rows);
    // Asked in SQL, so that the null is confirmed by the database and not by how two values
    // compare in the client.
    EXPECT_EQ(scalar(*target, QStringLiteral("select count(*) from vt_test_items where id = 601 and price is null")).toInt(), 1);
}

TEST_F(AdminCalls, CopyStopsAtAFailingTableAndKeepsNothing)
{
    auto source = admin(Source);
    // Part 1 points to item 701, which exists in the source and is removed from the target below.
    // Copying vt_test_parts without vt_test_items therefore has to fail on insert.
    script(*source, QStringLiteral("update or insert into currency (currid, name, shortname) values (901, 'Test crown', 'TCR');"
                                   "update or insert into vt_test_items (id, name) values (701, 'source only');"
                                   "update or insert into vt_test_parts (id, itemid) values (1, 701)"));
    auto target = admin(Target);
    // Part 2 with its item 702 is the target's own content. It must survive, although a copy
    // clears the table before it inserts.
    script(*target, QStringLiteral("delete from vt_test_parts; delete from vt_test_items where id = 701;"
                                   "delete from currency where currid = 901;"
                                   "update or insert into vt_test_items (id, name) values (702, 'target only');"
                                   "insert into vt_test_parts (id, itemid) values (2, 702)"));
    // The order of the names matters: currency comes first and would succeed by itself, so the
    // absence of currency 901 afterwards shows that the whole copy is one unit.
    const QString answer = copy(*source, Source, Target, QStringLiteral("currency,vt_test_parts"), 0);
    EXPECT_TRUE(answer.startsWith(QStringLiteral("db_Copy: insert into dest error: "))) << answer.toStdString();
    EXPECT_EQ(lastError(*source), answer);
    EXPECT_EQ(scalar(*target, QStringLiteral("select count(*) from currency where currid = 901")).toInt(), 0)
        << "the table copied before the failing one went with it";
    const DataPacket parts = select(*target, QStringLiteral("select id from vt_test_parts"));
    ASSERT_EQ(parts.rows.size(), 1) << "nothing of the failing table changed";
    EXPECT_EQ(parts.rows[0][0], 2);
}

TEST_F(AdminCalls, CopyOfPartnersGivesTheTargetTheirBalances)
{
    auto source = admin(Source);
    // Partner 7001 starts with 100 on 1 January and gets 50 in March, which makes 150 on 1 June;
    // the payment of 30 in July lies after that date and must not count. Partner 7002 has neither
    // a start balance nor payments.
    script(*source, QStringLiteral(
                        "update or insert into currency (currid, name, shortname) values (1, 'Euro', 'EUR');"
                        "update or insert into kagent (kaid, ktype, name) values (7001, 1, 'With history');"
                        "update or insert into kagent (kaid, ktype, name) values (7002, 1, 'Without history');"
                        "update kagent set startsaldo = 100, startsaldodate = '2024-01-01' where kaid = 7001;"
                        "delete from paydoc where paydocid in (7001, 7002);"
                        "insert into paydoc (paydocid, doctype, ondate, kaid, ptypeid, currid, onvalue, total, checked)"
                        " values (7001, 1, '2024-03-01 10:00', 7001, 1, 1, 1, 50, 1);"
                        "insert into paydoc (paydocid, doctype, ondate, kaid, ptypeid, currid, onvalue, total, checked)"
                        " values (7002, 1, '2024-07-01 10:00', 7001, 1, 1, 1, 30, 1)"));
    ASSERT_EQ(scalar(*source, QStringLiteral("select saldo from sp_ka_saldo(7001, '2024-06-01')")).toDouble(), 150);

    // Only kagent is copied, not paydoc. The 150 found in the target therefore has to come from a
    // start balance that the copy worked out, not from the payments.
    ASSERT_EQ(copy(*source, Source, Target, QStringLiteral("kagent"), 1), QString());
    auto target = admin(Target);
    EXPECT_EQ(scalar(*target, QStringLiteral("select saldo from sp_ka_saldo(7001, '2024-06-01')")).toDouble(), 150);
    const DataPacket fresh = select(*target, QStringLiteral("select startsaldo, startsaldodate from kagent where kaid = 7002"));
    ASSERT_EQ(fresh.rows.size(), 1);
    EXPECT_TRUE(fresh.rows[0][0].isNull()) << "no balance, none made up";
    // The start date is the day the copy was asked for, even for a partner without a balance;
    // toDate leaves the time of day out of the comparison.
    EXPECT_EQ(fresh.rows[0][1].toDate(), QDate(2024, 6, 1));
}

// A node moved under a node made after it: its new parent is copied first.
TEST_F(AdminCalls, CopyOfATreeBringsEveryParentBeforeItsChildren)
{
    auto source = admin(Source);
    // Builds 9001 with the children 9002 and 9003, and 9004 under 9003. Each node is inserted
    // after its parent, so at this point the order of the ids is still a valid order for copying.
    script(*source, QStringLiteral("delete from customtree where treeid = 9001;"
                                   "insert into customtree (id, treeid, name, pos) values (9001, 9001, 'root', 0);"
                                   "insert into customtree (id, treeid, name, parentid, pos) values (9002, 9001, 'older', 9001, 0);"
                                   "insert into customtree (id, treeid, name, parentid, pos) values (9003, 9001, 'newer', 9001, 1);"
                                   "insert into customtree (id, treeid, name, parentid, pos) values (9004, 9001, 'newest', 9003, 0)"));
    // Moves 9002 under 9004, which gives the chain 9001, 9003, 9004, 9002. Copying by id would now
    // insert 9002 before its parent 9004, so the copy has to follow the tree.
    TParams moved;
    moved.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("older"));
    moved.createParam(TFieldType::Integer, QStringLiteral("parentid")).setValue(9004);
    moved.createParam(TFieldType::Integer, QStringLiteral("data")).setValue(QVariant());
    moved.createParam(TFieldType::Integer, QStringLiteral("pos")).setValue(0);
    moved.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(9002);
    call(*source, QStringLiteral("AS_Execute"),
         {QStringLiteral("pCT_Tree_Upd"), QString(), QVariant::fromValue(moved), QVariant()});

    ASSERT_EQ(copy(*source, Source, Target, QStringLiteral("customtree"), 0), QString());
    auto target = admin(Target);
    const QString nodes = QStringLiteral("select id, parentid, name from customtree order by id");
    EXPECT_EQ(select(*target, nodes).rows, select(*source, nodes).rows);
    EXPECT_EQ(scalar(*target, QStringLiteral("select parentid from customtree where id = 9002")).toInt(), 9004);
}

TEST_F(AdminCalls, CopyOfOwnEnterprisesTakesOnlyThemAndTheirRows)
{
    auto source = admin(Source);
    // Partner 7101 has ktype 3 and counts as an own enterprise, 7102 has ktype 1 and does not.
    // Each gets one address, so that the filter on kaaddr can be seen as well.
    script(*source, QStringLiteral(
                        "update or insert into kagent (kaid, ktype, name) values (7101, 3, 'Our firm');"
                        "update or insert into kagent (kaid, ktype, name) values (7102, 1, 'A customer');"
                        "update or insert into kaaddr (addrid, kaid, addrtype, city) values (8101, 7101, 0, 'Ours');"
                        "update or insert into kaaddr (addrid, kaid, addrtype, city) values (8102, 7102, 0, 'Theirs')"));
    ASSERT_EQ(copy(*source, Source, Target, QStringLiteral("kagent,kaaddr"), 2), QString());
    auto target = admin(Target);
    // list() joins the values of the whole table into one text, so an exact "7101" also proves
    // that partners which earlier tests copied into the target are gone.
    EXPECT_EQ(scalar(*target, QStringLiteral("select list(kaid) from kagent")), "7101");
    EXPECT_EQ(scalar(*target, QStringLiteral("select list(city) from kaaddr")), "Ours");
}

TEST_F(AdminCalls, CopyRefusesEveryNameBeforeCopyingAnything)
{
    auto target = admin(Target);
    // Row 98 is made in the target only, so a copy of vt_test_items that got as far as replacing
    // the rows would remove it.
    script(*target, QStringLiteral("delete from vt_test_parts; "
                                   "update or insert into vt_test_items (id, name) values (98, 'stays') matching (id)"));
    auto c = admin();
    // Each bad name follows the valid vt_test_items. If names were checked one by one during the
    // copy, the items would already be replaced when the refusal came. The last name differs from
    // a real table only by its leading blank, so names are not trimmed.
    for (const QString &bad : {QStringLiteral("vt_test_items;drop"), QStringLiteral("rdb$relations"),
                               QStringLiteral("v_ka_turns"), QStringLiteral("no_such_table"), QStringLiteral(" vt_test_parts")}) {
        const QString answer = copy(*c, Source, Target, QStringLiteral("vt_test_items,") + bad, 0);
        EXPECT_TRUE(answer.startsWith(QStringLiteral("db_Copy: refused table \"%1\"").arg(bad))) << answer.toStdString();
    }
    EXPECT_EQ(scalar(*target, QStringLiteral("select name from vt_test_items where id = 98")), "stays");
    // The databases are checked as well: an unregistered target is refused, and so is a copy of a
    // database onto itself.
    EXPECT_EQ(copy(*c, Source, 77, QStringLiteral("vt_test_items"), 0), "Database ID: 77 is invalid");
    EXPECT_EQ(copy(*c, Source, Source, QStringLiteral("vt_test_items"), 0),
              "db_Copy: the source and the target are the same database");
}

TEST_F(AdminCalls, UpdateStatLeavesTheCallerOnItsDatabase)
{
    auto c = admin(Target);
    // mon$database describes the database of the current connection, so equal names before and
    // after show that the session came back to where it was.
    const QString before = scalar(*c, QStringLiteral("select mon$database_name from mon$database")).toString();
    EXPECT_EQ(call(*c, QStringLiteral("db_UpdateStat"), {Target}).toInt(), 0) << lastError(*c).toStdString();
    EXPECT_EQ(scalar(*c, QStringLiteral("select mon$database_name from mon$database")).toString(), before);
    // Missing has a valid id but no file, so the call fails and reports it under its own prefix.
    EXPECT_EQ(call(*c, QStringLiteral("db_UpdateStat"), {Missing}).toInt(), -1);
    EXPECT_TRUE(lastError(*c).startsWith(QStringLiteral("db_update_stat: "))) << lastError(*c).toStdString();
}

TEST_F(AdminCalls, BlobsGoWhereTheClientWritesPicturesAndTheLogo)
{
    auto c = admin();
    // The data travels as hex digits. The last two arguments are lists paired by position:
    // "ownerid, ownertype, userdata" with "42,1000,3" sets ownerid to 42, ownertype to 1000 and
    // userdata to 3.
    call(*c, QStringLiteral("usr_WriteBlob"), {QStringLiteral("89504E470D0A1A0A"), 0, QStringLiteral("blobs"),
                                               QStringLiteral("data"), 0, QString(),
                                               QStringLiteral("ownerid, ownertype, userdata"), QStringLiteral("42,1000,3")});
    const DataPacket picture =
        select(*c, QStringLiteral("select data, userdata from blobs where ownerid = 42 and ownertype = 1000"));
    ASSERT_EQ(picture.rows.size(), 1);
    EXPECT_EQ(picture.rows[0][0].toByteArray(), QByteArray("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(picture.rows[0][1], 3);

    // The logo needs neither a key nor extra columns, so those arguments stay empty.
    const QVariantList logo{QStringLiteral("FFD8FFE0"), 0, QStringLiteral("entparams"), QStringLiteral("logo"),
                            0, QString(), QString(), QString()};
    call(*c, QStringLiteral("usr_WriteBlob"), logo);
    EXPECT_EQ(scalar(*c, QStringLiteral("select logo from entparams")).toByteArray(), QByteArray("\xff\xd8\xff\xe0"));
    // Only the data differs from the call before; without any digits the column becomes null,
    // which is how a logo is removed.
    QVariantList noLogo = logo;
    noLogo[0] = QString();
    call(*c, QStringLiteral("usr_WriteBlob"), noLogo);
    EXPECT_TRUE(scalar(*c, QStringLiteral("select logo from entparams")).isNull());
}

TEST_F(AdminCalls, BlobsAreRefusedEverywhereElse)
{
    // Most entries differ from an accepted call in one detail: another table, blobs without owner
    // columns, blobs addressed by an id, id among the extra columns, the logo with a key, and a
    // quote in the table name.
    const QVariantList refused[] = {
        {QStringLiteral("00"), 0, QStringLiteral("vt_test_items"), QStringLiteral("note"), 1, QStringLiteral("id"), QString(), QString()},
        {QStringLiteral("00"), 0, QStringLiteral("blobs"), QStringLiteral("data"), 0, QString(), QString(), QString()},
        {QStringLiteral("00"), 0, QStringLiteral("blobs"), QStringLiteral("data"), 5, QStringLiteral("id"), QString(), QString()},
        {QStringLiteral("00"), 0, QStringLiteral("blobs"), QStringLiteral("data"), 0, QString(),
         QStringLiteral("ownerid, id"), QStringLiteral("1,2")},
        {QStringLiteral("00"), 0, QStringLiteral("entparams"), QStringLiteral("logo"), 1, QStringLiteral("name"), QString(), QString()},
        {QStringLiteral("00"), 0, QStringLiteral("entparams'"), QStringLiteral("logo"), 0, QString(), QString(), QString()},
    };
    auto c = admin();
    const QVariant blobRows = scalar(*c, QStringLiteral("select count(*) from blobs"));
    for (const QVariantList &args : refused) {
        // Unlike the db_ methods, which answer -1, a refused blob raises an error at the client;
        // lastError then holds the reason.
        EXPECT_THROW(call(*c, QStringLiteral("usr_WriteBlob"), args), rpc::RemoteError) << args[2].toString().toStdString();
        EXPECT_TRUE(lastError(*c).startsWith(QStringLiteral("usrWriteBlob: refused: ")));
    }
    // The unchanged count shows that none of the refused calls added a row to blobs.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from blobs")), blobRows);
    // Table and column are those accepted for the logo, so only the data, which is not hex, can be
    // the reason for the error.
    EXPECT_THROW(call(*c, QStringLiteral("usr_WriteBlob"), {QStringLiteral("zz"), 0, QStringLiteral("entparams"),
                                                            QStringLiteral("logo"), 0, QString(), QString(), QString()}),
                 rpc::RemoteError);
}

TEST_F(AdminCalls, TheStubsAnswerWithoutDoingAnything)
{
    auto c = admin();
    // The stubs differ in what they answer: the dialect call reports failure with -1, while the
    // user calls report success with 0.
    EXPECT_EQ(call(*c, QStringLiteral("db_SetDialect"), {Source, 1}).toInt(), -1);
    EXPECT_EQ(call(*c, QStringLiteral("usrs_Add"), {QStringLiteral("ghost"), QStringLiteral("pw"), QStringLiteral("Ghost")}).toInt(), 0);
    EXPECT_EQ(call(*c, QStringLiteral("usrs_Update"), {0, QStringLiteral("ghost"), QStringLiteral("pw"), QString()}).toInt(), 0);
    EXPECT_EQ(call(*c, QStringLiteral("usrs_Delete"), {0}).toInt(), 0);
    // usrs_Add answered 0, so only the users table can show that no account was made.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from users where name = 'ghost'")).toInt(), 0);
}

} // namespace
