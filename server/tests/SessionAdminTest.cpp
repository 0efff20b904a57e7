// Reservations, document locks, ids, the database registry, provider
// administration and the server commands through the wire, on real servers.

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "platform/rpc/RpcServer.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/SharedTestServer.h"
#include "VtVersion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// The server names the holder of a lock as the login with the full name in brackets; the lock
// tests compare whole strings with these two.
const QString AdminHolder = QStringLiteral("admin (Administrator)");
const QString ViewerHolder = QStringLiteral("viewer (Only Looks)");

// One client connection with its session on the server.
class Session
{
public:
    // Connecting and announcing the client belong together: SetClientInfo answers the id under
    // which the server lists this session, and reservationsOf() later filters by it.
    explicit Session(quint16 port, const QString &host = QStringLiteral("admin-test"))
    {
        m_client.connectToHost(QStringLiteral("127.0.0.1"), port);
        m_id = call(QStringLiteral("SetClientInfo"), {QString(), host, QVariant()}).result.toInt();
    }

    int id() const { return m_id; }
    // Gives the whole answer with its out values. An error from the server arrives as an
    // rpc::RemoteError, which ends the test unless refusal() catches it.
    rpc::Answer call(const QString &method, const QVariantList &args = {}) { return m_client.call(method, args); }
    QVariant result(const QString &method, const QVariantList &args = {}) { return call(method, args).result; }
    // Asks the server with a call of its own, so it has to follow the call in question directly.
    // The text is empty when that call recorded no error.
    QString lastError() { return result(QStringLiteral("stat_lastError")).toString(); }

    // Answers the user's id, which is 0 for the administrator, so success means "not negative". A
    // refused login gives a negative number, for instance -3 during the exclusive mode.
    int login(const QString &login, const QString &password, int dbid = -1)
    {
        return result(QStringLiteral("CheckLogin"), {login, password, dbid, 0}).toInt();
    }

    DataPacket records(const QString &provider)
    {
        // An answer that holds no packet turns into an empty DataPacket here, so callers see no
        // rows instead of an exception.
        return result(QStringLiteral("AS_GetRecords"), {provider, -1, 0, QString(), QVariant::fromValue(TParams()), QVariant()})
            .value<DataPacket>();
    }

    // The category of the error the call answers; nothing when it succeeds.
    std::optional<rpc::ErrorCategory> refusal(const QString &method, const QVariantList &args)
    {
        // Only errors sent by the server are turned into a category; anything else thrown on the
        // way still fails the test.
        try {
            call(method, args);
            return std::nullopt;
        } catch (const rpc::RemoteError &e) {
            return e.category();
        }
    }

private:
    // The connection lives as long as this member, so destroying a Session is how the tests end it
    // on the server.
    rpc::Client m_client;
    int m_id = 0;
};

QList<int> column(const DataPacket &packet, QStringView field)
{
    // Values keep the order of the rows, so a comparison with a list checks the order as well. A
    // packet without rows gives an empty list.
    QList<int> values;
    for (const DataRow &row : packet.rows)
        values.append(row[packet.fieldIndex(field)].toInt());
    return values;
}

void runOnDatabase(const QString &path, const QStringList &statements)
{
    // Works on the file directly and not through the server. All statements share one transaction,
    // and nothing is kept unless the commit at the end is reached.
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    fb::Transaction transaction(db);
    for (const QString &sql : statements)
        fb::Statement(transaction, sql).execute({});
    transaction.commit();
}

void touch(const QString &path)
{
    // Opening for writing also cuts an existing file to zero bytes. A failed assertion leaves just
    // this function, and the calling test runs on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

rpc::Answer command(Session &s, int code, const QVariant &params)
{
    // The whole answer is passed on because some commands, such as the file list and the system
    // information, put their data into the out values.
    return s.call(QStringLiteral("Command"), {code, params});
}

// The tests of a suite work on one server, so files, registrations and ids left by one test are
// there for the next. That is why they use document numbers and file names of their own.
class ServerSessions : public SharedTestServer
{
protected:
    static std::unique_ptr<Session> session(const QString &login, const QString &password)
    {
        auto s = std::make_unique<Session>(server->port());
        // The check is not fatal: after a refused login the session is still handed out, and the
        // test goes on with a failure noted.
        EXPECT_GE(s->login(login, password), 0);
        return s;
    }
    static std::unique_ptr<Session> admin() { return session(TestServer::AdminLogin, TestServer::AdminPassword); }
    static std::unique_ptr<Session> viewer() { return session(TestServer::ViewerLogin, TestServer::ViewerPassword); }

    static DataPacket reservationsOf(Session &reader, int sessionId)
    {
        // The provider lists the reservations of all sessions, whoever asks. The addr column holds
        // the session id, so dropping the other rows leaves those of one session, in their order.
        DataPacket all = reader.records(QStringLiteral("pSysRsv_List"));
        const qsizetype addr = all.fieldIndex(u"addr");
        all.rows.removeIf([&](const DataRow &row) { return row[addr].toInt() != sessionId; });
        return all;
    }
};

// A fixture name of its own makes these tests a separate suite, for which the set-up of the suite
// runs once.
class Locks : public ServerSessions
{
};

TEST_F(Locks, OfTwoSessionsCompetingForADocumentOneLocksItAndTheOtherHearsTheHolder)
{
    const std::pair<QString, QString> users[2] = {{TestServer::AdminLogin, TestServer::AdminPassword},
                                                  {TestServer::ViewerLogin, TestServer::ViewerPassword}};
    // Counts arrivals over all rounds and is never reset: round 1 opens at 2, round 2 at 4 and
    // round 3 at 6. No thread can count for the next round before it has left the current one.
    std::atomic<int> arrived{0};
    // Both threads wait here until the other has done as much.
    const auto meet = [&arrived](int round) {
        ++arrived;
        while (arrived < 2 * round)
            std::this_thread::yield();
    };
    // Each thread writes to its own index and the main thread reads after the joins, so the arrays
    // need no lock.
    rpc::Answer answers[2];
    QString seen[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads are already
        // running.
        threads[i] = std::thread([&, i] {
            Session session(server->port());
            session.login(users[i].first, users[i].second);
            // Both sessions are logged in before either asks for the lock, which lets the two
            // requests really compete.
            meet(1);
            answers[i] = session.call(QStringLiteral("doclck_Add"), {501, 20});
            // Neither may check before both requests are answered, or the loser could look while
            // nobody holds the document yet.
            meet(2);
            seen[i] = session.result(QStringLiteral("doclck_Check"), {501, 20}).toString();
            // Keeps both sessions open until both have checked. A winner leaving early would take
            // its lock along, and the other would find no holder.
            meet(3);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const QList<int> results{answers[0].result.toInt(), answers[1].result.toInt()};
    // 0 means locked and -2 means held by somebody else. Which session wins is open, but two zeros
    // or two refusals are both wrong.
    ASSERT_TRUE(results == QList<int>({0, -2}) || results == QList<int>({-2, 0})) << results[0] << ", " << results[1];
    const int winner = results[0] == 0 ? 0 : 1;
    const QString winnerText = winner == 0 ? AdminHolder : ViewerHolder;
    // With two threads, 1 - winner is the index of the loser, whose out value names the holder;
    // the winner's out value stays empty.
    EXPECT_EQ(answers[1 - winner].out.value(0).toString(), winnerText);
    EXPECT_EQ(answers[winner].out.value(0).toString(), QString());
    EXPECT_EQ(seen[0], winnerText);
    EXPECT_EQ(seen[1], winnerText) << "the holder hears its own name too";
}

TEST_F(Locks, ADocumentLockEndsWithItsSession)
{
    auto holder = admin();
    ASSERT_EQ(holder->result(QStringLiteral("doclck_Add"), {502, 21}).toInt(), 0);
    auto other = viewer();
    EXPECT_EQ(other->result(QStringLiteral("doclck_Add"), {502, 21}).toInt(), -2);
    // Destroying the session closes its connection without a word to the server about the lock.
    holder.reset();
    // The server notices the closed connection at its own pace, hence the repeated tries. Each try
    // is a real request, so the one that succeeds also takes the lock.
    EXPECT_TRUE(eventually([&] { return other->result(QStringLiteral("doclck_Add"), {502, 21}).toInt() == 0; }));
}

TEST_F(Locks, AnotherSessionsLocksAndReservationsStayWhenItDeletesThem)
{
    auto owner = viewer();
    auto other = admin();
    ASSERT_EQ(owner->result(QStringLiteral("doclck_Add"), {503, 24}).toInt(), 0);
    // Deleting a lock that belongs to another session is answered with 0 like a real deletion, so
    // only the check further down shows that the lock is still there.
    EXPECT_EQ(other->result(QStringLiteral("doclck_Delete"), {503, 24}).toInt(), 0);
    EXPECT_EQ(other->result(QStringLiteral("doclck_Delete"), {-1, 0}).toInt(), 0);
    EXPECT_EQ(other->result(QStringLiteral("doclck_Check"), {503, 24}).toString(), ViewerHolder);

    const int reservation = owner->result(QStringLiteral("Rsv_Add"), {10, 20, 1, 0, -2.5}).toInt();
    ASSERT_GT(reservation, 0);
    // The answers are not looked at; what counts is that the owner's reservation is still listed
    // after a deletion by id and one with -1.
    other->call(QStringLiteral("Rsv_Delete"), {reservation});
    other->call(QStringLiteral("Rsv_Delete"), {-1});
    EXPECT_EQ(column(reservationsOf(*other, owner->id()), u"id"), QList<int>{reservation});

    // The same call that did nothing for the other session frees the document when the owner makes
    // it.
    EXPECT_EQ(owner->result(QStringLiteral("doclck_Delete"), {503, 24}).toInt(), 0);
    EXPECT_EQ(other->result(QStringLiteral("doclck_Check"), {503, 24}).toString(), QString());
}

TEST_F(Locks, ReservationsAreListedForEverySessionAndEndWithIt)
{
    auto first = viewer();
    auto second = admin();
    // The two sessions take turns, so ascending ids show one count for the whole server and not
    // one for each session.
    const int a = first->result(QStringLiteral("Rsv_Add"), {10, 20, 1, 0, -1.5}).toInt();
    const int b = second->result(QStringLiteral("Rsv_Add"), {11, 21, 1, 0, -3.0}).toInt();
    const int c = first->result(QStringLiteral("Rsv_Add"), {12, 22, 2, 0, -4.0}).toInt();
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    const DataPacket mine = reservationsOf(*second, first->id());
    // The first session made the first and third reservation; the second one, b, must not show up
    // between them.
    EXPECT_EQ(column(mine, u"id"), QList<int>({a, c}));
    EXPECT_EQ(column(mine, u"posid"), QList<int>({10, 12}));
    EXPECT_EQ(column(reservationsOf(*second, second->id()), u"visible"), QList<int>{0});

    // With -1 the caller gives up all its own reservations at once, while those of the other
    // session stay.
    first->call(QStringLiteral("Rsv_Delete"), {-1});
    EXPECT_TRUE(reservationsOf(*second, first->id()).rows.isEmpty());
    EXPECT_EQ(column(reservationsOf(*second, second->id()), u"id"), QList<int>{b});

    // The id is needed after the session is gone, so it is read before the reset.
    const int secondId = second->id();
    second.reset();
    EXPECT_TRUE(eventually([&] { return reservationsOf(*first, secondId).rows.isEmpty(); }));
}

TEST_F(Locks, IdsAreUniqueAcrossSessionsAndAboveTheStoredKeys)
{
    // Keys go only to users who may write rows.
    auto first = admin();
    // A second session shows whether the ids come from a count on the server or from each
    // session's own look at the table.
    auto second = admin();
    // The template holds the users 0 and 5.
    EXPECT_EQ(first->result(QStringLiteral("GetMaxID"), {QStringLiteral("users"), QStringLiteral("userid")}).toInt(), 6);
    // No row 6 was inserted, yet 7 follows: the server remembers what it has handed out. The
    // spelling of table and field in capitals leads to the same count.
    EXPECT_EQ(second->result(QStringLiteral("GetMaxID"), {QStringLiteral("USERS"), QStringLiteral("UserID")}).toInt(), 7);
    EXPECT_EQ(first->result(QStringLiteral("GetMaxID"), {QStringLiteral("users"), QStringLiteral("userid")}).toInt(), 8);
}

TEST_F(Locks, GoodsAndServicePositionsTakeIdsFromOneSpace)
{
    auto s = admin();
    // Both kinds are asked for in direct succession on one session, so the service position must
    // get exactly the next number.
    const int goods = s->result(QStringLiteral("GetMaxID"), {QStringLiteral("waybilldet"), QStringLiteral("posid")}).toInt();
    const int service = s->result(QStringLiteral("GetMaxID"), {QStringLiteral("waybillsvc"), QStringLiteral("posid")}).toInt();
    EXPECT_GT(goods, 0);
    EXPECT_EQ(service, goods + 1);
}

TEST_F(Locks, GetMaxIDRefusesATableThatIsNotOnTheList)
{
    auto s = admin();
    // An ordinary table that is not listed, a listed name with more SQL behind it, and a system
    // table: the name must match as a whole.
    for (const QString &table : {QStringLiteral("vt_test_items"), QStringLiteral("users where 1=1 --"), QStringLiteral("rdb$database")}) {
        EXPECT_EQ(s->result(QStringLiteral("GetMaxID"), {table, QStringLiteral("id")}).toInt(), -1) << table.toStdString();
        EXPECT_TRUE(s->lastError().startsWith(QStringLiteral("getmaxid: "))) << s->lastError().toStdString();
    }
}

TEST_F(Locks, ActiveUsersShowTheFunctionASessionWorksIn)
{
    auto worker = viewer();
    worker->call(QStringLiteral("usr_SetActivity"), {4711});
    // The result of the call is not looked at, so the empty error text is the sign that it went
    // through.
    EXPECT_EQ(worker->lastError(), QString());
    auto reader = admin();
    const DataPacket users = reader->records(QStringLiteral("pSysActiveUsers_List"));
    bool found = false;
    // All rows are searched because other sessions may be listed too. Login and function have to
    // match in the same row.
    for (const DataRow &row : users.rows) {
        if (row[users.fieldIndex(u"login")].toString() == TestServer::ViewerLogin
            && row[users.fieldIndex(u"funid")].toInt() == 4711)
            found = true;
    }
    EXPECT_TRUE(found);
}

// A second database whose tables hold greater keys than the first's.
class IdsAfterReRegistration : public ServerSessions
{
protected:
    // Takes the place of the inherited set-up, since the second file has to be ready before the
    // server starts.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        // Another file of the userdb folder that no database is registered on.
        ASSERT_TRUE(QFile::copy(TestServer::templateDatabase(), server->userDbPath(QStringLiteral("other.gdb"))));
        // A copy takes over the permissions of its source, so writing is allowed explicitly before
        // rows are inserted.
        QFile::setPermissions(server->userDbPath(QStringLiteral("other.gdb")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // These keys are far above the template's: user 40 makes 41 the next user id, and position
        // 70 makes 71 the next position. The service comes first because the position refers to
        // it.
        runOnDatabase(server->userDbPath(QStringLiteral("other.gdb")),
                      {QStringLiteral("insert into users (userid, name, fullname) values (40, 'u40', 'Forty')"),
                       QStringLiteral("insert into services (svcid, name) values (1, 'Delivery')"),
                       QStringLiteral("insert into waybillsvc (posid, svcid) values (70, 1)")});
        server->start();
    }

    static int nextUserId(Session &s)
    {
        // Every call uses up an id, so the numbers expected below depend on the order of the
        // calls.
        return s.result(QStringLiteral("GetMaxID"), {QStringLiteral("users"), QStringLiteral("userid")}).toInt();
    }
};

TEST_F(IdsAfterReRegistration, ADatabasePointedAtAnotherFileTakesIdsAboveThatFilesKeys)
{
    auto onFirstFile = admin();
    EXPECT_EQ(nextUserId(*onFirstFile), 6);
    ASSERT_EQ(onFirstFile->result(QStringLiteral("db_Update"), {1, QStringLiteral("Test database"), 1,
                                                                 server->userDbPath(QStringLiteral("other.gdb"))}).toInt(),
              0);
    // A new login is needed to get onto the other file, as sessions already open stay on the
    // database file they began with.
    auto onOtherFile = admin();
    EXPECT_EQ(nextUserId(*onOtherFile), 41);
    // The highest position, 70, is in waybillsvc, while the id is asked for waybilldet.
    EXPECT_EQ(onOtherFile->result(QStringLiteral("GetMaxID"), {QStringLiteral("waybilldet"), QStringLiteral("posid")}).toInt(), 71)
        << "service positions count for goods positions";
    // 6 was the last id given on the first file. The 41 handed out on the other file must not
    // raise this count.
    EXPECT_EQ(nextUserId(*onFirstFile), 7) << "a session still on the first file goes on with its keys";

    ASSERT_EQ(onFirstFile->result(QStringLiteral("db_Update"), {1, QStringLiteral("Test database"), 1, server->databasePath()}).toInt(), 0);
    auto backOnFirstFile = admin();
    // The count of the first file outlives the change of registration: after 6 and 7 comes 8,
    // although the table itself still ends at 5.
    EXPECT_EQ(nextUserId(*backOnFirstFile), 8) << "ids handed out before are not given again";
}

class Registry : public ServerSessions
{
protected:
    static inline const QString NewAdminPassword = QStringLiteral("new-db-pw");

    // Registers a new database file of the userdb folder as the administrator
    // tool does; answers its id.
    static int registerNew(Session &admin, const QString &fileName)
    {
        // Three calls build on each other: NewDB makes the file with its password, AddDB with id 0
        // makes an entry and answers its new id, and AddDBParams ties that entry to the file.
        EXPECT_EQ(admin.result(QStringLiteral("NewDB"), {fileName, NewAdminPassword}).toInt(), 1);
        const int dbid = admin.result(QStringLiteral("AddDB"), {0, fileName, 0, 1}).toInt();
        // Id 1 belongs to the test database, so a new entry must get a higher one.
        EXPECT_GT(dbid, 1);
        EXPECT_EQ(admin.result(QStringLiteral("AddDBParams"),
                               {dbid, QStringLiteral("Data Source=") + server->userDbPath(fileName), 0}).toInt(),
                  0);
        return dbid;
    }
};

TEST_F(Registry, AdministrationIsRefusedToOtherUsers)
{
    // The viewer is properly logged in, so a refusal comes from the missing administrator right
    // and not from a missing login.
    auto s = viewer();
    const QString path = server->userDbPath(QStringLiteral("refused.gdb"));
    // Commands 0 to 3 are listed one by one because each code needs its own refusal; a code the
    // server does not know is answered differently, as a later test shows.
    const QList<std::pair<QString, QVariantList>> calls{
        {QStringLiteral("GetDBParams"), {1}},
        {QStringLiteral("AddDB"), {0, QStringLiteral("x"), 1, 1}},
        {QStringLiteral("AddDBParams"), {1, QStringLiteral("Data Source=") + path, 0}},
        {QStringLiteral("DropDB"), {1, 1, TestServer::AdminPassword}},
        {QStringLiteral("NewDB"), {QStringLiteral("refused.gdb"), NewAdminPassword}},
        {QStringLiteral("GetDBFileName"), {}},
        {QStringLiteral("db_Create"), {QStringLiteral("x"), QStringLiteral("refused.gdb"), 0, QStringLiteral("new-db-pw")}},
        {QStringLiteral("db_Register"), {QStringLiteral("x"), QStringLiteral("refused.gdb"), 0}},
        {QStringLiteral("db_TestConnect"), {server->databasePath()}},
        {QStringLiteral("db_Update"), {1, QStringLiteral("x"), 1, path}},
        {QStringLiteral("db_SaveBackupInfo"), {1, QStringLiteral("/tmp"), 1, QStringLiteral("D"), 0}},
        {QStringLiteral("db_SaveUpdateStatInfo"), {1, 1, QStringLiteral("D"), 0}},
        {QStringLiteral("GetMaxProvID"), {}},
        {QStringLiteral("AddProvider"), {9999, QStringLiteral("pRefused"), 0, 0, 1}},
        {QStringLiteral("DropProvider"), {1}},
        {QStringLiteral("ModifyProvText"), {1, QStringLiteral("-- right: login\r\nselect 1 from rdb$database")}},
        {QStringLiteral("GetProvText"), {1}},
        {QStringLiteral("Command"), {0, QStringLiteral("*")}},
        {QStringLiteral("Command"), {1, QStringLiteral("1")}},
        {QStringLiteral("Command"), {2, QStringLiteral("20")}},
        {QStringLiteral("Command"), {3, QVariant()}},
        {QStringLiteral("stat_GetLog"), {}},
    };
    for (const auto &[method, args] : calls)
        EXPECT_EQ(s->refusal(method, args), rpc::ErrorCategory::AccessDenied) << method.toStdString();
    // NewDB and db_Create were both given this name, so a missing file shows that the refusal came
    // before any work was done.
    EXPECT_FALSE(QFile::exists(path));
    // AddDBParams and db_Update tried to point database 1 elsewhere; its registration must still
    // name the old file.
    EXPECT_EQ(admin()->result(QStringLiteral("GetDBParams"), {1}).toString(),
              QStringLiteral("Data Source=%1;").arg(server->databasePath()));
}

TEST_F(Registry, NewDBCopiesTheTemplateOnlyUnderABareNameAndKeepsAnExistingFile)
{
    auto s = admin();
    // NewDB answers 1 for a file it made, 2 for one that was already there and 0 for a refused
    // name.
    EXPECT_EQ(s->result(QStringLiteral("NewDB"), {QStringLiteral("fresh.gdb"), NewAdminPassword}).toInt(), 1);
    const QString path = server->userDbPath(QStringLiteral("fresh.gdb"));
    EXPECT_EQ(QFileInfo(path).size(), QFileInfo(QDir(server->home()).filePath(QStringLiteral("emptydb.gdb"))).size());
    // Cutting the file to 10 bytes marks it: a second copy of the template would bring back the
    // full size.
    QFile::resize(path, 10);
    EXPECT_EQ(s->result(QStringLiteral("NewDB"), {QStringLiteral("fresh.gdb"), NewAdminPassword}).toInt(), 2);
    EXPECT_EQ(QFileInfo(path).size(), 10) << "an existing file is left alone";
    // One name climbs out of the folder, one is an absolute path, and one has an ending that is
    // not accepted for a database.
    for (const QString &name : {QStringLiteral("../escaped.gdb"), QDir(server->home()).filePath(QStringLiteral("abs.gdb")),
                                QStringLiteral("notes.txt")}) {
        EXPECT_EQ(s->result(QStringLiteral("NewDB"), {name, NewAdminPassword}).toInt(), 0) << name.toStdString();
        EXPECT_TRUE(s->lastError().startsWith(QStringLiteral("CreateDBFile(")));
    }
    EXPECT_FALSE(QFile::exists(QDir(server->home()).filePath(QStringLiteral("escaped.gdb"))));
    EXPECT_FALSE(QFile::exists(QDir(server->home()).filePath(QStringLiteral("abs.gdb"))));
}

TEST_F(Registry, TheProposedFileIsTheNextWorkdbNumberInTheUserDbFolder)
{
    auto s = admin();
    EXPECT_EQ(s->result(QStringLiteral("GetDBFileName")).toString(), server->userDbPath(QStringLiteral("workdb2.gdb")));
    // The gap from 2 to 6 is not filled: the proposal is the highest number plus one. A file
    // ending in .fdb counts as well, although the proposed name ends in .gdb.
    touch(server->userDbPath(QStringLiteral("workdb7.fdb")));
    EXPECT_EQ(s->result(QStringLiteral("GetDBFileName")).toString(), server->userDbPath(QStringLiteral("workdb8.gdb")));
    // Removed again so that the raised number does not carry over to other tests on the same
    // server.
    QFile::remove(server->userDbPath(QStringLiteral("workdb7.fdb")));
}

TEST_F(Registry, ADatabaseRegisteredAsTheWizardDoesOpensAndKeepsNoPassword)
{
    auto s = admin();
    ASSERT_EQ(s->result(QStringLiteral("NewDB"), {QStringLiteral("wizard.gdb"), NewAdminPassword}).toInt(), 1);
    const int dbid = s->result(QStringLiteral("AddDB"), {0, QStringLiteral("Wizard"), 0, 1}).toInt();
    ASSERT_GT(dbid, 1);
    const QString path = server->userDbPath(QStringLiteral("wizard.gdb"));
    // A full connection string as the wizard sends it. Its password differs from the one given to
    // NewDB, so the test can tell which of the two is used and whether this one turns up anywhere.
    const QString connection = QStringLiteral("PROVIDER=LCPI.IBProvider.1;User ID=SYSDBA;Password=not-kept-pw;"
                                              "Persist Security Info=True;ctype=WIN1251;auto_commit=True;Data Source=")
                               + path;
    EXPECT_EQ(s->result(QStringLiteral("AddDBParams"), {dbid, connection, 0}).toInt(), 0);
    Session onNew(server->port());
    // The login takes the password set by NewDB; the one in the connection string plays no part.
    ASSERT_EQ(onNew.login(TestServer::AdminLogin, NewAdminPassword, dbid), 0);
    const QString params = onNew.result(QStringLiteral("GetDBParams"), {dbid}).toString();
    // The file path is kept as given, while the password entry remains with an empty value.
    EXPECT_TRUE(params.contains(QStringLiteral("Data Source=") + path + u';')) << params.toStdString();
    EXPECT_TRUE(params.contains(QStringLiteral("Password=;")));
    EXPECT_FALSE(params.contains(QStringLiteral("not-kept-pw")));
    EXPECT_EQ(s->result(QStringLiteral("db_TestConnect"), {path}).toInt(), 0);
    // Checked last, after the calls that handled the connection string, so that their log lines
    // are included.
    EXPECT_FALSE(server->log().contains(QStringLiteral("not-kept-pw")));
}

// A database made, protected and registered in one step.
TEST_F(Registry, ANewDatabaseIsMadeWithItsAdministratorsPasswordAndRegisteredAtOnce)
{
    auto s = admin();
    // db_Create answers the new database id, or a negative number when it refuses or fails.
    const int dbid = s->result(QStringLiteral("db_Create"),
                               {QStringLiteral("Branch office"), QStringLiteral("branch.gdb"), 0, QStringLiteral("branch-pw")})
                         .toInt();
    ASSERT_GT(dbid, 1) << s->lastError().toStdString();
    const QString path = server->userDbPath(QStringLiteral("branch.gdb"));
    const DataPacket databases = s->records(QStringLiteral("pSysDB_List"));
    EXPECT_TRUE(column(databases, u"dbid").contains(dbid));

    Session withoutPassword(server->port());
    // Without a password the administrator must not get in, so the new one is in force from the
    // first login.
    EXPECT_LT(withoutPassword.login(TestServer::AdminLogin, QString(), dbid), 0);
    Session branch(server->port());
    ASSERT_EQ(branch.login(TestServer::AdminLogin, QStringLiteral("branch-pw"), dbid), 0);
    // The registration consists of the path alone; no user or password is stored beside it.
    EXPECT_EQ(branch.result(QStringLiteral("GetDBParams"), {dbid}).toString(), QStringLiteral("Data Source=%1;").arg(path));
    EXPECT_FALSE(server->log().contains(QStringLiteral("branch-pw")));
}

TEST_F(Registry, ARefusedNewDatabaseLeavesNeitherFileNorRegistration)
{
    auto s = admin();
    // The empty file makes the last case a name that is taken, and its size of 0 later shows that
    // nothing was written to it.
    touch(server->userDbPath(QStringLiteral("occupied.gdb")));
    struct Case
    {
        const char *name, *fileName, *password;
        int answer;
        // Where a file would lie had the call made one, seen from the userdb folder; hence
        // "../escaping.gdb" looks one folder up. Null for the case whose file was there before.
        const char *fileLeft;
    };
    // Bad names and passwords give -1, an existing file gives -2. The password "pw" is refused for
    // its length, the empty one for being none at all.
    const Case cases[] = {
        {"", "noname.gdb", "new-db-pw", -1, "noname.gdb"},
        {"Escaping", "../escaping.gdb", "new-db-pw", -1, "../escaping.gdb"},
        {"Absolute", "/tmp/absolute.gdb", "new-db-pw", -1, "absolute.gdb"},
        {"Unprotected", "unprotected.gdb", "", -1, "unprotected.gdb"},
        {"Short", "short.gdb", "pw", -1, "short.gdb"},
        {"Occupied", "occupied.gdb", "new-db-pw", -2, nullptr},
    };
    const QList<int> before = column(s->records(QStringLiteral("pSysDB_List")), u"dbid");
    for (const Case &c : cases) {
        EXPECT_EQ(s->result(QStringLiteral("db_Create"), {QString::fromUtf8(c.name), QString::fromUtf8(c.fileName), 0,
                                                          QString::fromUtf8(c.password)})
                      .toInt(),
                  c.answer)
            << c.fileName;
        EXPECT_TRUE(s->lastError().startsWith(QStringLiteral("db_Create("))) << c.fileName;
        if (c.fileLeft) {
            EXPECT_FALSE(QFile::exists(server->userDbPath(QString::fromUtf8(c.fileLeft)))) << c.fileName;
        }
    }
    // The loop looks for absolute.gdb inside the userdb folder, so the place the absolute path
    // really names is checked here.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/absolute.gdb")));
    EXPECT_EQ(QFileInfo(server->userDbPath(QStringLiteral("occupied.gdb"))).size(), 0) << "an existing file is left alone";
    // The list of ids must be the same as before in content and order, so no case left an entry
    // behind.
    EXPECT_EQ(column(s->records(QStringLiteral("pSysDB_List")), u"dbid"), before);
}

TEST_F(Registry, ANewDatabaseThatCannotBeMadeWhollyLeavesNoFile)
{
    auto s = admin();
    const QList<int> before = column(s->records(QStringLiteral("pSysDB_List")), u"dbid");
    // A template that is no database: the file is copied, but not opened.
    const QString templateFile = QDir(server->home()).filePath(QStringLiteral("emptydb.gdb"));
    // The real template is put aside under another name, because the other tests on this server
    // still need it.
    ASSERT_TRUE(QFile::rename(templateFile, templateFile + QStringLiteral(".kept")));
    {
        // The inner block closes the file at its end, so the content is on disk before the server
        // copies it.
        QFile broken(templateFile);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
    }
    // The answer is only stored here and checked after the template is back in place, so the
    // server is whole again before anything is judged.
    const int broken = s->result(QStringLiteral("db_Create"),
                                 {QStringLiteral("Broken"), QStringLiteral("broken.gdb"), 0, QStringLiteral("new-db-pw")})
                           .toInt();
    // QFile::rename does not replace an existing file, so the false template has to go before the
    // real one can return.
    QFile::remove(templateFile);
    ASSERT_TRUE(QFile::rename(templateFile + QStringLiteral(".kept"), templateFile));
    EXPECT_EQ(broken, -1);
    EXPECT_FALSE(QFile::exists(server->userDbPath(QStringLiteral("broken.gdb"))));

    // A registry that cannot be written: a folder stands in its file's place.
    const QString registry = QDir(server->home()).filePath(QStringLiteral("xml/databases.xml"));
    ASSERT_TRUE(QFile::rename(registry, registry + QStringLiteral(".kept")));
    // The folder inside keeps the blocking folder from being empty, so it cannot simply be
    // replaced by a file of that name.
    ASSERT_TRUE(QDir().mkpath(registry + QStringLiteral("/blocked")));
    const int unregistered = s->result(QStringLiteral("db_Create"), {QStringLiteral("Unregistered"),
                                                                     QStringLiteral("unregistered.gdb"), 0,
                                                                     QStringLiteral("new-db-pw")})
                                 .toInt();
    QDir(registry).removeRecursively();
    ASSERT_TRUE(QFile::rename(registry + QStringLiteral(".kept"), registry));
    EXPECT_EQ(unregistered, -1);
    // The error names the registry file, which shows that the call got as far as the registration
    // and did not fail earlier.
    EXPECT_TRUE(s->lastError().contains(QStringLiteral("databases.xml"))) << s->lastError().toStdString();
    // By then the database file had been made, so it must have been removed again when the
    // registration failed.
    EXPECT_FALSE(QFile::exists(server->userDbPath(QStringLiteral("unregistered.gdb"))));
    EXPECT_EQ(column(s->records(QStringLiteral("pSysDB_List")), u"dbid"), before);
}

TEST_F(Registry, AnExistingDatabaseFileIsRegisteredFromTheUserDbFolderOnly)
{
    auto s = admin();
    ASSERT_EQ(s->result(QStringLiteral("NewDB"), {QStringLiteral("existing.gdb"), NewAdminPassword}).toInt(), 1);
    // The bare file name is enough: the server looks for it in the userdb folder and registers the
    // full path, as GetDBParams shows below.
    const int dbid =
        s->result(QStringLiteral("db_Register"), {QStringLiteral("Existing"), QStringLiteral("existing.gdb"), 0}).toInt();
    ASSERT_GT(dbid, 1) << s->lastError().toStdString();
    Session existing(server->port());
    ASSERT_EQ(existing.login(TestServer::AdminLogin, NewAdminPassword, dbid), 0);
    EXPECT_EQ(existing.result(QStringLiteral("GetDBParams"), {dbid}).toString(),
              QStringLiteral("Data Source=%1;").arg(server->userDbPath(QStringLiteral("existing.gdb"))));
    // An empty file exists under a proper name but cannot be opened as a database.
    touch(server->userDbPath(QStringLiteral("notadatabase.gdb")));
    // A missing file has its own answer, -3. The template is a real database, but it lies outside
    // the userdb folder and gets -1 like the empty file.
    const QList<std::pair<QString, int>> refused{
        {QStringLiteral("missing.gdb"), -3},
        {QStringLiteral("notadatabase.gdb"), -1},
        {QDir(server->home()).filePath(QStringLiteral("emptydb.gdb")), -1},
    };
    // Taken after the successful registration above, so the comparison covers the refused calls
    // alone.
    const QList<int> before = column(s->records(QStringLiteral("pSysDB_List")), u"dbid");
    for (const auto &[path, answer] : refused)
        EXPECT_EQ(s->result(QStringLiteral("db_Register"), {QStringLiteral("Refused"), path, 0}).toInt(), answer)
            << path.toStdString();
    EXPECT_EQ(column(s->records(QStringLiteral("pSysDB_List")), u"dbid"), before);
}

TEST_F(Registry, PathsOutsideTheUserDbFolderAreRefused)
{
    auto s = admin();
    const QDir home(server->home());
    // The link lies inside the folder but leads to the template outside, so looking at the path's
    // text would not be enough to refuse it.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("emptydb.gdb")), server->userDbPath(QStringLiteral("escape.gdb"))));
    // The last entry is a bare name: these three calls want a full path, unlike NewDB and
    // db_Register, which take the name alone.
    const QStringList paths{
        home.filePath(QStringLiteral("emptydb.gdb")),
        server->userDbPath(QStringLiteral("../emptydb.gdb")),
        server->userDbPath(QStringLiteral("escape.gdb")),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("workdb1.gdb"),
    };
    for (const QString &path : paths) {
        EXPECT_EQ(s->result(QStringLiteral("db_TestConnect"), {path}).toInt(), -1) << path.toStdString();
        EXPECT_EQ(s->result(QStringLiteral("db_Update"), {1, QStringLiteral("Test database"), 1, path}).toInt(), -1);
        EXPECT_EQ(s->result(QStringLiteral("AddDBParams"), {1, QStringLiteral("Data Source=") + path, 0}).toInt(), -1);
        // Refers to AddDBParams, the latest call of the round.
        EXPECT_TRUE(s->lastError().contains(QStringLiteral("userdb folder")));
    }
    EXPECT_EQ(s->result(QStringLiteral("GetDBParams"), {1}).toString(), QStringLiteral("Data Source=%1;").arg(server->databasePath()));
    // The counterpart to the refusals: the registered file itself passes the same check, so the
    // calls do not simply refuse everything.
    EXPECT_EQ(s->result(QStringLiteral("db_TestConnect"), {server->databasePath()}).toInt(), 0);
}

TEST_F(Registry, ADatabaseASessionIsOnIsNotDropped)
{
    auto s = admin();
    const int dbid = registerNew(*s, QStringLiteral("drop-me.gdb"));
    // A session counts on a database once somebody is logged in on it there:
    // here the viewer of the new database, a copy of the test template.
    auto user = std::make_unique<Session>(server->port());
    ASSERT_EQ(user->login(TestServer::ViewerLogin, TestServer::ViewerPassword, dbid), TestServer::ViewerId);
    // -1 while somebody is on the database; the file must then still be there, so the use is
    // checked before anything is deleted.
    EXPECT_EQ(s->result(QStringLiteral("DropDB"), {dbid, 1, NewAdminPassword}).toInt(), -1);
    EXPECT_TRUE(s->lastError().contains(QStringLiteral("in use")));
    EXPECT_TRUE(QFile::exists(server->userDbPath(QStringLiteral("drop-me.gdb"))));

    // Disconnect is enough to free the database; the connection itself stays open until the test
    // ends.
    user->call(QStringLiteral("Disconnect"));
    EXPECT_EQ(s->result(QStringLiteral("DropDB"), {dbid, 1, NewAdminPassword}).toInt(), 0);
    EXPECT_FALSE(QFile::exists(server->userDbPath(QStringLiteral("drop-me.gdb"))));
    EXPECT_FALSE(column(s->records(QStringLiteral("pSysDB_List")), u"dbid").contains(dbid));
    // The entry is gone after the first success, so the same id is now unknown and gives -2.
    EXPECT_EQ(s->result(QStringLiteral("DropDB"), {dbid, 1, NewAdminPassword}).toInt(), -2);
}

TEST_F(Registry, ADatabaseWhoseFileCannotBeDeletedStaysRegistered)
{
    auto s = admin();
    const int dbid = registerNew(*s, QStringLiteral("stuck.gdb"));
    const QString path = server->userDbPath(QStringLiteral("stuck.gdb"));
    // A folder with something in it takes the place of the file. It cannot be deleted as a file,
    // which makes the deletion fail in a way that can be repeated.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    EXPECT_EQ(s->result(QStringLiteral("DropDB"), {dbid, 1, QString()}).toInt(), -3)
        << "a database whose file is gone needs no password to go";
    // A failed deletion must keep the entry, so that the administrator can try again or drop the
    // entry without the file.
    EXPECT_TRUE(column(s->records(QStringLiteral("pSysDB_List")), u"dbid").contains(dbid));
    // The second argument decides about the file: with 1 it is deleted too, with 0 only the
    // registration goes.
    EXPECT_EQ(s->result(QStringLiteral("DropDB"), {dbid, 0, QString()}).toInt(), 0) << "without its file it goes";
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(Registry, SchedulesAreWrittenForTheMaintenanceService)
{
    auto s = admin();
    // 30 December 1899 is day zero of the OLE date count, so this value is a time of day alone: 2
    // hours are 2/24 of a day.
    const QDateTime twoAm(QDate(1899, 12, 30), QTime(2, 0));
    const QString daily = QDir(server->home()).filePath(QStringLiteral("backup/daily"));
    EXPECT_EQ(s->result(QStringLiteral("db_SaveBackupInfo"), {1, QStringLiteral("/srv/backups"), 3, QStringLiteral("D"), twoAm}).toInt(), -1)
        << "backups go to the server's backup folder";
    ASSERT_EQ(s->result(QStringLiteral("db_SaveBackupInfo"), {1, daily, 3, QStringLiteral("D"), twoAm}).toInt(), 0);
    ASSERT_EQ(s->result(QStringLiteral("db_SaveUpdateStatInfo"), {1, 1, QStringLiteral("W"), 0}).toInt(), 0);
    // No database has the id 99; besides the answer, the missing DB99 key below shows that nothing
    // was written for it.
    EXPECT_EQ(s->result(QStringLiteral("db_SaveBackupInfo"), {99, daily, 3, QStringLiteral("D"), 0}).toInt(), -1);

    // The variable points the settings store of this test process at the server's file. It is
    // needed just while the store is constructed and is then removed, so that later stores do not
    // read from there.
    qputenv("VT_SYSTEM_SETTINGS", server->systemSettingsPath().toUtf8());
    const SettingsStore settings(SettingsScope::System);
    qunsetenv("VT_SYSTEM_SETTINGS");
    // Each database has a key of its own, made of DB and its id.
    const QString key = QStringLiteral("Software\\Fenwald\\BackupSvc\\DB1");
    EXPECT_EQ(settings.value(key, QStringLiteral("BackupDir")).toString(), daily);
    EXPECT_EQ(settings.value(key, QStringLiteral("IntervalValue")).toInt(), 3);
    EXPECT_EQ(settings.value(key, QStringLiteral("UpdIntervalType")).toString(), "W");
    const QByteArray backupTime = settings.value(key, QStringLiteral("BackupTime")).toByteArray();
    // The time is stored as the eight raw bytes of a double. The size is asserted first because
    // the next line reads eight bytes without a check of its own.
    ASSERT_EQ(backupTime.size(), 8);
    EXPECT_DOUBLE_EQ(qFromLittleEndian<double>(backupTime.constData()), 2.0 / 24);
    EXPECT_FALSE(settings.keyExists(QStringLiteral("Software\\Fenwald\\BackupSvc\\DB99")));

    const DataPacket databases = s->records(QStringLiteral("pSysDB_List"));
    ASSERT_FALSE(databases.rows.isEmpty());
    // The same values also have to come back through the database list, not just from the
    // settings.
    EXPECT_EQ(databases.rows[0][databases.fieldIndex(u"fbackupdir")].toString(), daily);
    EXPECT_EQ(databases.rows[0][databases.fieldIndex(u"fupdintervaltype")].toString(), "W");
}

class ProviderAdministration : public ServerSessions
{
protected:
    static int newProvider(Session &admin, const QString &name, const QString &text)
    {
        // The highest id comes as an out value and not as the result. The client picks the next
        // one itself, and the last argument 1 of AddProvider marks a new provider.
        const int id = admin.call(QStringLiteral("GetMaxProvID")).out.value(0).toInt() + 1;
        EXPECT_GT(id, 1);
        EXPECT_EQ(admin.result(QStringLiteral("AddProvider"), {id, name, 0, 0, 1}).toInt(), 0);
        // The text is stored by a second call; until then the provider has just its name.
        EXPECT_EQ(admin.result(QStringLiteral("ModifyProvText"), {id, text}).toInt(), 0);
        return id;
    }

    static int firstValue(Session &s, const QString &provider)
    {
        const DataPacket rows = s.records(provider);
        // -1 stands for no rows, which differs from the values 1 and 2 the test providers select.
        return rows.rows.isEmpty() ? -1 : rows.rows.first().value(0).toInt();
    }
};

TEST_F(ProviderAdministration, AProviderIsAddedReadRunAndDropped)
{
    auto s = admin();
    // The first line is the header that says who may run the provider; with "login" the viewer may
    // do so below.
    const QString text = QStringLiteral("-- right: login\r\nselect 1 as one from rdb$database\r\n");
    const int id = newProvider(*s, QStringLiteral("pAdminTest_One"), text);
    EXPECT_EQ(s->result(QStringLiteral("AddProvider"), {id, QStringLiteral("pAdminTest_One"), 0, 0, 0}).toInt(), 0)
        << "an edit keeps its own name";
    // The same name under another id collides and gives -2, whereas the edit above kept id and
    // name together.
    EXPECT_EQ(s->result(QStringLiteral("AddProvider"), {id + 1, QStringLiteral("pAdminTest_One"), 0, 0, 1}).toInt(), -2);
    // The text comes back unchanged, with the header and the line ends.
    EXPECT_EQ(s->result(QStringLiteral("GetProvText"), {id}).toString(), text);
    // This viewer logs in after the provider was added, so its session knows the new text.
    EXPECT_EQ(firstValue(*viewer(), QStringLiteral("pAdminTest_One")), 1);
    EXPECT_EQ(s->result(QStringLiteral("DropProvider"), {id}).toInt(), 0);
    EXPECT_EQ(s->result(QStringLiteral("GetProvText"), {id}).toString(), QString());
    EXPECT_EQ(s->result(QStringLiteral("DropProvider"), {id}).toInt(), -1);
}

TEST_F(ProviderAdministration, ASessionKeepsTheProviderTextsItStartedWith)
{
    auto s = admin();
    const int id = newProvider(*s, QStringLiteral("pAdminTest_Kept"), QStringLiteral("-- right: login\nselect 1 from rdb$database"));
    // This session begins and runs the provider before the text changes.
    auto early = viewer();
    EXPECT_EQ(firstValue(*early, QStringLiteral("pAdminTest_Kept")), 1);
    ASSERT_EQ(s->result(QStringLiteral("ModifyProvText"), {id, QStringLiteral("-- right: login\nselect 2 from rdb$database")}).toInt(), 0);
    EXPECT_EQ(firstValue(*early, QStringLiteral("pAdminTest_Kept")), 1);
    // A session opened after the change gets the new text while the early one still runs the old.
    EXPECT_EQ(firstValue(*viewer(), QStringLiteral("pAdminTest_Kept")), 2);
    // The provider is dropped because the server goes on to serve other tests.
    s->call(QStringLiteral("DropProvider"), {id});
}

TEST_F(ProviderAdministration, ATextWithoutItsHeaderIsRefused)
{
    auto s = admin();
    const QString text = QStringLiteral("-- right: admin\r\nselect 1 from rdb$database\r\n");
    const int id = newProvider(*s, QStringLiteral("pAdminTest_Headed"), text);
    EXPECT_EQ(s->result(QStringLiteral("ModifyProvText"), {id, QStringLiteral("select 1 from rdb$database")}).toInt(), -1);
    EXPECT_TRUE(s->lastError().startsWith(QStringLiteral("ModifyProvText err: "))) << s->lastError().toStdString();
    // The refused text must not have replaced or emptied the stored one.
    EXPECT_EQ(s->result(QStringLiteral("GetProvText"), {id}).toString(), text);
    s->call(QStringLiteral("DropProvider"), {id});
}

class Commands : public ServerSessions
{
};

TEST_F(Commands, TheFileListShowsTheBackupFolderAndNothingElse)
{
    auto s = admin();
    const QDir backup(QDir(server->home()).filePath(QStringLiteral("backup")));
    // Creates the backup folder itself if it is not there yet, and succeeds too when it is.
    ASSERT_TRUE(backup.mkpath(QStringLiteral(".")));
    touch(backup.filePath(QStringLiteral("monday.fbk")));
    rpc::Answer answer = command(*s, 0, QStringLiteral("*.fbk"));
    EXPECT_EQ(answer.result.toInt(), 0);
    // Each entry begins with the file name, closed by a bar; what follows depends on the file and
    // is not compared.
    EXPECT_TRUE(answer.out.value(0).toString().startsWith(QStringLiteral("monday.fbk|"))) << answer.out.value(0).toString().toStdString();
    // A full path is accepted as long as it stays inside the backup folder.
    EXPECT_EQ(command(*s, 0, backup.filePath(QStringLiteral("*.fbk"))).result.toInt(), 0);
    answer = command(*s, 0, QStringLiteral("nothing*"));
    // No match and no permission are kept apart: ENOENT comes with an empty text, EACCES below
    // with no value at all.
    EXPECT_EQ(answer.result.toInt(), ENOENT);
    EXPECT_EQ(answer.out.value(0).toString(), QString());
    // An absolute path elsewhere, a way up out of the folder, and the server's own database
    // folder.
    for (const QString &mask : {QStringLiteral("/etc/*"), QStringLiteral("../xml/*"), server->userDbPath(QStringLiteral("*"))}) {
        answer = command(*s, 0, mask);
        EXPECT_EQ(answer.result.toInt(), EACCES) << mask.toStdString();
        EXPECT_TRUE(answer.out.value(0).isNull());
    }
}

TEST_F(Commands, TheDebugLevelIsReadAndSet)
{
    auto s = admin();
    // -1 reads the level instead of setting it, whether it comes as a number or as text; the test
    // server runs at 15.
    EXPECT_EQ(command(*s, 2, -1).result.toInt(), 15);
    EXPECT_EQ(command(*s, 2, QStringLiteral("5")).result, true);
    EXPECT_EQ(command(*s, 2, QStringLiteral("-1")).result.toInt(), 5);
    // Text that is no number is refused with false. The level is then set back to 15, as other
    // tests share this server.
    EXPECT_EQ(command(*s, 2, QStringLiteral("high")).result, false);
    EXPECT_EQ(command(*s, 2, 15).result, true);
}

TEST_F(Commands, SystemInformationNamesTheServerVersion)
{
    auto s = admin();
    const rpc::Answer answer = command(*s, 3, QVariant());
    EXPECT_EQ(answer.result, true);
    EXPECT_TRUE(answer.out.value(0).toString().startsWith(QStringLiteral("Server %1 Sys Info: \r\n").arg(QStringLiteral(VT_VERSION))));
}

TEST_F(Commands, AnUnknownCodeAnswersNothingAndIsRecorded)
{
    // The viewer may send this code: an unknown command is not a matter of rights, so it gives an
    // empty answer and no refusal.
    auto s = viewer();
    EXPECT_TRUE(command(*s, 7, QVariant()).result.isNull());
    EXPECT_EQ(s->lastError(), "Invalid command code: 7");
}

TEST_F(Commands, TheServerLogGoesToTheAdministrator)
{
    auto s = admin();
    const QString log = s->result(QStringLiteral("stat_GetLog")).toString();
    EXPECT_TRUE(log.startsWith(QStringLiteral("\r\nServer log:\r\n")));
    // The start of the server was logged before this session existed, so the text reaches back
    // beyond the caller's own calls.
    EXPECT_TRUE(log.contains(QStringLiteral(" Starting "))) << log.left(500).toStdString();
}

TEST_F(Commands, NotificationsAndCallbacksCarryNothing)
{
    auto s = viewer();
    EXPECT_TRUE(s->result(QStringLiteral("q_Add"), {1, 5}).isNull());
    EXPECT_EQ(s->lastError(), QString());
    const rpc::Answer answer = s->call(QStringLiteral("Callback_Reg"), {QVariant()});
    EXPECT_TRUE(answer.result.isNull());
    // The one argument comes back as one empty out value.
    EXPECT_EQ(answer.out, QVariantList{QVariant()});
}

// The exclusive mode needs the server to itself.
class ExclusiveMode : public ServerSessions
{
};

TEST_F(ExclusiveMode, OnlyAnAdministratorAloneTakesItAndItKeepsOthersOut)
{
    auto alone = admin();
    // "1" asks for the exclusive mode and 0 grants it, as no one else is logged in at this point.
    EXPECT_EQ(command(*alone, 1, QStringLiteral("1")).result.toInt(), 0);
    // Connecting is still possible during the exclusive mode; the login is what gets refused with
    // -3, even to the same administrator.
    Session other(server->port());
    EXPECT_EQ(other.login(TestServer::ViewerLogin, TestServer::ViewerPassword), -3);
    EXPECT_EQ(other.login(TestServer::AdminLogin, TestServer::AdminPassword), -3);
    // An empty text gives the mode up again, after which the connection refused before can log in
    // without reconnecting.
    EXPECT_EQ(command(*alone, 1, QString()).result.toInt(), 0);
    EXPECT_EQ(other.login(TestServer::ViewerLogin, TestServer::ViewerPassword), TestServer::ViewerId);
    // Taking the mode needs the administrator right, while giving it up is not refused to the
    // viewer.
    EXPECT_EQ(other.refusal(QStringLiteral("Command"), {1, QStringLiteral("1")}), rpc::ErrorCategory::AccessDenied);
    EXPECT_EQ(command(other, 1, QString()).result.toInt(), 0) << "giving up what one does not hold changes nothing";
    // The viewer is still logged in, so the request that gave 0 at the start now gives 2.
    EXPECT_EQ(command(*alone, 1, QStringLiteral("1")).result.toInt(), 2) << "another client is registered";
}

} // namespace
