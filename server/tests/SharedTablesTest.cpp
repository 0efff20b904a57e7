// What one session keeps in the server's shared tables (new keys, document
// locks, the database lock) never stops the sessions of other users or of
// another database, whatever a client sends on the wire.

#include "common/ServerMethods.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"

#include <QElapsedTimer>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace wire;

constexpr int ClerkId = 6;
const QString ClerkLogin = QStringLiteral("clerk");
const QString ClerkPassword = QStringLiteral("clerk-pw");
constexpr int OwnDatabase = 1;
// A pace of reading that keeps a transaction awake (its idle limit is 10 s)
// and would keep a lock of 10 s alive.
constexpr int ReadPauseMs = 1000;
// Long enough for a waiter to give up on a lock that is never released.
constexpr int ReadingMs = 13000;

// A clerk who may make outgoing waybills and nothing else.
SeedBuilder clerk()
{
    // The seed stores the hash, while the tests log in with the plain password.
    SeedBuilder seed;
    seed.user(ClerkId, ClerkLogin).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // View and Insert on this one form are what let the clerk take waybill keys; the viewer,
    // without Insert, is refused them.
    seed.grant(ClerkId, QStringLiteral("TfmWaybillOut"), SeedBuilder::View | SeedBuilder::Insert);
    return seed;
}

class SharedTables : public SharedTestServer
{
protected:
    // Hides the inherited set-up, so the suite gets a second database beside its own. It runs once
    // for all tests here, which is why they use different document and item ids.
    static void SetUpTestSuite() { startSharedServerWithTwin(clerk()); }

    // Opens a new connection each time. In a call such as holderOf(*admin(), ...) the session
    // lasts only until the end of that statement.
    static std::unique_ptr<rpc::Client> logInAs(const QString &login, const QString &password, int dbid = OwnDatabase)
    {
        return logIn(*server, login, password, dbid, login);
    }
    static std::unique_ptr<rpc::Client> admin(int dbid = OwnDatabase)
    {
        return logInAs(TestServer::AdminLogin, TestServer::AdminPassword, dbid);
    }

    // Callers test for a result above 0, so a refusal has to come back as a number of 0 or less;
    // an exception would fail the test.
    static int takeKeys(rpc::Client &c, int count)
    {
        return call(c, QStringLiteral("GetMaxIDs"), {QStringLiteral("waybilllist"), QStringLiteral("wbillid"), count})
            .toInt();
    }

    // Empty means that the row was written. Ids must not repeat within the suite unless the
    // earlier insert was rolled back.
    static std::optional<rpc::RemoteError> insertItem(rpc::Client &c, int id)
    {
        TParams item;
        item.createParam(TFieldType::Integer, QStringLiteral("id")).setValue(id);
        item.createParam(TFieldType::String, QStringLiteral("name")).setValue(QStringLiteral("shared %1").arg(id));
        return refusal(c, QStringLiteral("AS_Execute"),
                       {QStringLiteral("pTestItems_Ins"), QString(), QVariant::fromValue(item), QVariant()});
    }

    // Reads the test items as the client does, macros first.
    static std::optional<rpc::RemoteError> readItems(rpc::Client &c)
    {
        // A refusal of the macros is answered at once, and the read is then not tried.
        if (std::optional<rpc::RemoteError> refused =
                refusal(c, QStringLiteral("AS_SetMacros"), {QStringLiteral("pTestItems_List"), QVariant()}))
            return refused;
        return refusal(c, QStringLiteral("AS_GetRecords"),
                       {QStringLiteral("pTestItems_List"), -1, 0, QString(), QVariant(), QVariant()});
    }

    // Inside a transaction that `begin` opens on a connection of its own:
    // reads every ReadPauseMs for ReadingMs, then rolls back. Answers the
    // first refusal of a read.
    static std::future<std::optional<rpc::RemoteError>>
    readInATransaction(std::function<std::unique_ptr<rpc::Client>()> logIn,
                       std::function<void(rpc::Client &)> begin, std::promise<void> &begun)
    {
        // The launch policy is needed: a deferred task would start only at get(), and a caller
        // waiting on `begun` before that would wait for ever. `begun` is held by reference, so it
        // must outlive the task. Callers declare it before the future, whose destructor waits for
        // the thread.
        return std::async(std::launch::async, [logIn, begin, &begun]() -> std::optional<rpc::RemoteError> {
            auto c = logIn();
            c->call(QStringLiteral("Start"));
            begin(*c);
            // Signalled only after `begin` returns, so the waiting test knows that the first read
            // or write has been made and the transaction is still open.
            begun.set_value();
            QElapsedTimer reading;
            reading.start();
            std::optional<rpc::RemoteError> refused;
            // Stops at the first refusal. Otherwise it makes about 13 reads, one per second, and
            // the transaction stays open all that time.
            while (!refused && reading.elapsed() < ReadingMs) {
                refused = readItems(*c);
                QThread::msleep(ReadPauseMs);
            }
            c->call(QStringLiteral("Rollback"));
            return refused;
        });
    }

    // A new outgoing waybill under key `wbillid`, as any client may send it.
    static std::optional<rpc::RemoteError> insertWaybill(rpc::Client &c, int wbillid)
    {
        // The key is also part of the number, so waybills under different keys differ in both. A
        // null QTime makes the date start at midnight.
        TParams header;
        header.createParam(TFieldType::Integer, QStringLiteral("wbillid")).setValue(wbillid);
        header.createParam(TFieldType::String, QStringLiteral("num")).setValue(QStringLiteral("K%1").arg(wbillid));
        header.createParam(TFieldType::DateTime, QStringLiteral("ondate")).setValue(QDateTime(QDate(2024, 5, 1), QTime()));
        header.createParam(TFieldType::Integer, QStringLiteral("wtype")).setValue(-1);
        header.createParam(TFieldType::Integer, QStringLiteral("checked")).setValue(0);
        return refusal(c, QStringLiteral("AS_Execute"),
                       {QStringLiteral("pWaybill_Ins"), QString(), QVariant::fromValue(header), QVariant()});
    }

    // Empty when nobody holds the document, otherwise a text that begins with the holder's login.
    static QString holderOf(rpc::Client &c, int id, int docType)
    {
        return call(c, QStringLiteral("doclck_Check"), {id, docType}).toString();
    }
};

// Document 61 of type 1 is locked in both databases at once. Each side must see its own holder,
// and releasing one lock must leave the other in place.
TEST_F(SharedTables, ADocumentLockBelongsToTheDatabaseOfItsDocument)
{
    auto twinAdmin = admin(twinDatabase);
    auto ownClerk = logInAs(ClerkLogin, ClerkPassword);
    ASSERT_EQ(call(*twinAdmin, QStringLiteral("doclck_Add"), {61, 1}).toInt(), 0);

    EXPECT_EQ(holderOf(*ownClerk, 61, 1), QString()) << "the other database's document is another document";
    EXPECT_EQ(call(*ownClerk, QStringLiteral("doclck_Add"), {61, 1}).toInt(), 0);
    EXPECT_TRUE(holderOf(*twinAdmin, 61, 1).startsWith(TestServer::AdminLogin));
    EXPECT_TRUE(holderOf(*admin(), 61, 1).startsWith(ClerkLogin));

    EXPECT_EQ(call(*twinAdmin, QStringLiteral("doclck_Delete"), {61, 1}).toInt(), 0);
    EXPECT_TRUE(holderOf(*admin(), 61, 1).startsWith(ClerkLogin)) << "the release of the other's lock left it";
    EXPECT_EQ(call(*ownClerk, QStringLiteral("doclck_Delete"), {61, 1}).toInt(), 0);
}

TEST_F(SharedTables, ASessionThatMovesToAnotherDatabaseLeavesNoDocumentLockBehind)
{
    auto moving = logInAs(ClerkLogin, ClerkPassword);
    ASSERT_EQ(call(*moving, QStringLiteral("doclck_Add"), {62, 1}).toInt(), 0);
    // A second login on the same connection moves the session. It stays connected to the end of
    // the test, so the lock must go because of the move and not because of a disconnect.
    ASSERT_GE(call(*moving, QStringLiteral("CheckLogin"), {ClerkLogin, ClerkPassword, twinDatabase, 0}).toInt(), 0);

    auto own = admin();
    EXPECT_EQ(holderOf(*own, 62, 1), QString());
    // Granting the lock to another user proves that it is free, not merely missing from the answer
    // above.
    EXPECT_EQ(call(*own, QStringLiteral("doclck_Add"), {62, 1}).toInt(), 0);
    EXPECT_EQ(call(*own, QStringLiteral("doclck_Delete"), {62, 1}).toInt(), 0);
}

TEST_F(SharedTables, ATransactionThatOnlyReadsHoldsNobodyUp)
{
    std::promise<void> begun;
    // An ASSERT inside the lambda leaves only the lambda, so `begun` is still signalled and the
    // test does not hang.
    auto reader = readInATransaction([] { return logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword); },
                                     [](rpc::Client &c) { ASSERT_FALSE(readItems(c)); }, begun);
    begun.get_future().wait();
    // Half a pause puts the insert between two reads, with the reader's transaction still open.
    QThread::msleep(ReadPauseMs / 2);
    const std::optional<rpc::RemoteError> refused = insertItem(*admin(), 9601);
    // The message is built only when the check fails, so the empty optional is not dereferenced on
    // success.
    EXPECT_FALSE(refused) << refused->message().toStdString();
    EXPECT_FALSE(reader.get()) << "the reads go on";
}

// The writer takes the lock with its insert at 0 s and reads until about 13 s. The second insert
// starts at about 3 s and must get through when the 10 s lock expires, some 7 s later. If reads
// renewed the lock, it would be refused instead.
TEST_F(SharedTables, AWriterThatGoesOnReadingGivesUpTheDatabaseLockAtItsExpiry)
{
    std::promise<void> begun;
    auto writer = readInATransaction([] { return admin(); },
                                     [](rpc::Client &c) { ASSERT_FALSE(insertItem(c, 9611)); }, begun);
    begun.get_future().wait();
    // Well inside the lock's life, so that the wait below outlasts it.
    QThread::msleep(3 * ReadPauseMs);
    const std::optional<rpc::RemoteError> refused = insertItem(*admin(), 9612);
    EXPECT_FALSE(refused) << refused->message().toStdString();
    // Losing the lock must not end the writer's transaction for reading.
    EXPECT_FALSE(writer.get()) << "the reads go on";
}

// One row of the table below: who asks, for how many keys, and whether they must be given.
struct KeyRequest
{
    const char *login;
    const char *password;
    int count;
    bool isGiven;
};

TEST_F(SharedTables, KeysGoOnlyToWhoMayInsertAndInBlocksOfWhatOneSaveWrites)
{
    // The clerk's rows stand on both sides of the limit: MaxIDsPerCall is given, one more is
    // refused. The viewer is refused even a single key, so there the right decides and not the
    // count.
    const KeyRequest requests[] = {
        {"viewer", "viewer-pw", 1, false},
        {"viewer", "viewer-pw", 1000, false},
        {"clerk", "clerk-pw", 1, true},
        {"clerk", "clerk-pw", ServerMethods::MaxIDsPerCall, true},
        {"clerk", "clerk-pw", ServerMethods::MaxIDsPerCall + 1, false},
        {"admin", "admin-pw", 1, true},
    };
    for (const KeyRequest &request : requests) {
        // A new session for each row, so keys taken by an earlier row do not count against it.
        auto c = logInAs(QString::fromLatin1(request.login), QString::fromLatin1(request.password));
        EXPECT_EQ(takeKeys(*c, request.count) > 0, request.isGiven) << request.login << " asking " << request.count;
    }
}

TEST_F(SharedTables, NoSessionUsesUpTheKeysOfTheOthers)
{
    // Takes the greatest blocks it is given, then ever smaller ones, down to single keys.
    auto greedy = logInAs(ClerkLogin, ClerkPassword);
    constexpr int MostCalls = 10000;
    int calls = 0;
    // Halving picks up whatever a larger block could not: after 5 come 2 and 1, and 1 / 2 = 0 ends
    // the loop. `calls` runs on across all sizes, so the cap also ends the test if nothing is ever
    // refused.
    for (int block = ServerMethods::MaxIDsPerCall; block > 0; block /= 2) {
        while (calls < MostCalls && takeKeys(*greedy, block) > 0)
            ++calls;
    }
    EXPECT_LT(calls, MostCalls) << "the session was never refused";
    // The greedy session is still connected and keeps its keys while the others ask, among them a
    // second session of the same user: the limit belongs to the session, not to the login.
    EXPECT_GT(takeKeys(*admin(), 1), 0);
    EXPECT_GT(takeKeys(*logInAs(ClerkLogin, ClerkPassword), 1), 0) << "the clerk's next session";
    EXPECT_GT(takeKeys(*admin(twinDatabase), 1), 0);
}

// Both sessions belong to the clerk, so a refusal can only come from which session was given the
// key.
TEST_F(SharedTables, ANewRowTakesOnlyAKeyGivenToItsOwnSession)
{
    auto given = logInAs(ClerkLogin, ClerkPassword);
    auto other = logInAs(ClerkLogin, ClerkPassword);
    const int own = takeKeys(*given, 1);
    const int others = takeKeys(*other, 1);
    ASSERT_GT(own, 0);
    ASSERT_GT(others, own);

    // A number nobody was given: if `others` were 42, this would be 1042.
    const int aheadOfTheCounter = others + 1000;
    for (const int key : {own, aheadOfTheCounter}) {
        const std::optional<rpc::RemoteError> refused = insertWaybill(*other, key);
        ASSERT_TRUE(refused) << key;
        EXPECT_TRUE(refused->message().contains(QStringLiteral("was not given to this session")))
            << refused->message().toStdString();
    }
    // The same key `own` that was refused to the other session is now accepted from its holder, so
    // the refused insert left no row behind. The pairs hold plain pointers; the sessions stay
    // owned above.
    for (const auto &[c, key] : {std::pair{given.get(), own}, std::pair{other.get(), others}}) {
        const std::optional<rpc::RemoteError> refused = insertWaybill(*c, key);
        EXPECT_FALSE(refused) << refused->message().toStdString();
    }
    // The key just refused to the clerk passes here, so the rule depends on the user and not on
    // the number.
    EXPECT_FALSE(insertWaybill(*admin(), aheadOfTheCounter)) << "the administrator's own tools write any key";
}

} // namespace
