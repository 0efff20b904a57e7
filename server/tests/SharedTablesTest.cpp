// Reservations, document locks, id counters and the client list of the
// server-wide table object, as sessions on several threads use them.

#include "SrvDBFixture.h"

#include "platform/settings/SettingsStore.h"
#include "server/ServerFolders.h"

#include <QMutex>
#include <QSet>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Runs `work(i)` on `count` threads that all start at once.
template <typename Work>
void runTogether(int count, Work work)
{
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&go, &work, i] {
            while (!go)
                std::this_thread::yield();
            work(i);
        });
    }
    go = true;
    for (std::thread &thread : threads)
        thread.join();
}

class SharedTables : public SrvDBFixture
{
protected:
    QList<int> reservationIds() const
    {
        QList<int> ids;
        const DataPacket &table = m_srvDB->reservations();
        for (const DataRow &row : table.rows)
            ids.append(row[table.fieldIndex(u"id")].toInt());
        return ids;
    }

    int reserve(int session)
    {
        int id = -1;
        EXPECT_EQ(m_srvDB->AddReservation(session, 100, 200, 1, 1, -2.5, id), TxSrvDB::Done);
        return id;
    }

    QString holderOf(int id, int docType)
    {
        QString holder;
        EXPECT_EQ(m_srvDB->CheckDocLock(id, docType, holder), TxSrvDB::Done);
        return holder;
    }

    int registerDatabaseOn(const QString &path)
    {
        TxMutexLocker registry(m_srvDB->mtxDB);
        return m_srvDB->registerDatabase(QStringLiteral("db"), path, false);
    }
};

TEST_F(SharedTables, ReservationIdsCountUpForEverySessionAndAreNeverReused)
{
    EXPECT_EQ(reserve(1), 1);
    EXPECT_EQ(reserve(2), 2);
    EXPECT_EQ(m_srvDB->DeleteReservation(2, 2), TxSrvDB::Done);
    EXPECT_EQ(reserve(1), 3);
    const DataRow &row = m_srvDB->reservations().rows.first();
    const DataPacket &table = m_srvDB->reservations();
    EXPECT_EQ(row[table.fieldIndex(u"addr")].toInt(), 1);
    EXPECT_EQ(row[table.fieldIndex(u"amount")].toDouble(), -2.5);
    EXPECT_TRUE(row[table.fieldIndex(u"at_time")].toDateTime().isValid());
}

TEST_F(SharedTables, ASessionDeletesOnlyItsOwnReservations)
{
    const int first = reserve(1);
    const int others = reserve(2);
    const int second = reserve(1);
    EXPECT_EQ(m_srvDB->DeleteReservation(others, 1), TxSrvDB::Done);
    EXPECT_EQ(reservationIds(), QList<int>({first, others, second}));
    EXPECT_EQ(m_srvDB->DeleteReservation(-1, 1), TxSrvDB::Done);
    EXPECT_EQ(reservationIds(), QList<int>({others}));
}

TEST_F(SharedTables, ADocumentHasOneHolderAndOthersHearWhoItIs)
{
    QString heldBy;
    EXPECT_EQ(m_srvDB->AddDocLock(1, 10, 20, QStringLiteral("ann (Ann Lee)"), heldBy), TxSrvDB::Done);
    EXPECT_EQ(m_srvDB->AddDocLock(2, 10, 20, QStringLiteral("bob (Bob Ray)"), heldBy), TxSrvDB::Held);
    EXPECT_EQ(heldBy, "ann (Ann Lee)");
    heldBy.clear();
    EXPECT_EQ(m_srvDB->AddDocLock(1, 10, 20, QStringLiteral("ann (Ann Lee)"), heldBy), TxSrvDB::Held)
        << "one user cannot open a document twice either";
    EXPECT_EQ(heldBy, "ann (Ann Lee)");
    EXPECT_EQ(m_srvDB->AddDocLock(2, 10, 21, QStringLiteral("bob (Bob Ray)"), heldBy), TxSrvDB::Done)
        << "the same id of another kind of document is another document";
    EXPECT_EQ(holderOf(10, 20), "ann (Ann Lee)");
    EXPECT_EQ(holderOf(11, 20), QString());
}

TEST_F(SharedTables, ASessionReleasesOnlyItsOwnDocumentLocks)
{
    QString heldBy;
    m_srvDB->AddDocLock(1, 10, 20, QStringLiteral("ann (Ann Lee)"), heldBy);
    m_srvDB->AddDocLock(1, 11, 20, QStringLiteral("ann (Ann Lee)"), heldBy);
    m_srvDB->AddDocLock(2, 12, 20, QStringLiteral("bob (Bob Ray)"), heldBy);
    EXPECT_EQ(m_srvDB->DeleteDocLock(2, 10, 20), TxSrvDB::Done);
    EXPECT_EQ(holderOf(10, 20), "ann (Ann Lee)");
    EXPECT_EQ(m_srvDB->DeleteDocLock(1, 10, 20), TxSrvDB::Done);
    EXPECT_EQ(holderOf(10, 20), QString());
    EXPECT_EQ(m_srvDB->DeleteDocLock(1, -1, 0), TxSrvDB::Done);
    EXPECT_EQ(holderOf(11, 20), QString());
    EXPECT_EQ(holderOf(12, 20), "bob (Bob Ray)");
}

TEST_F(SharedTables, OfSessionsLockingOneDocumentAtOnceExactlyOneGetsIt)
{
    std::atomic<int> taken{0};
    runTogether(16, [&](int i) {
        QString heldBy;
        if (m_srvDB->AddDocLock(i + 1, 99, 22, QStringLiteral("user%1").arg(i), heldBy) == TxSrvDB::Done)
            ++taken;
    });
    EXPECT_EQ(taken, 1);
}

TEST_F(SharedTables, AnIdCounterIsSeededOnceAndNeverGoesBack)
{
    int id = -1;
    EXPECT_EQ(m_srvDB->takeNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), id), TxSrvDB::NotFound);
    EXPECT_EQ(m_srvDB->seedNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), 41, id), TxSrvDB::Done);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(m_srvDB->takeNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), id), TxSrvDB::Done);
    EXPECT_EQ(id, 43);
    EXPECT_EQ(m_srvDB->seedNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), 10, id), TxSrvDB::Done);
    EXPECT_EQ(id, 44) << "ids handed out but not yet stored are not given again";
    EXPECT_EQ(m_srvDB->seedNextId(QStringLiteral("/db/b"), QStringLiteral("waybilllist.wbillid"), 0, id), TxSrvDB::Done);
    EXPECT_EQ(id, 1) << "every database has counters of its own";
    EXPECT_EQ(m_srvDB->seedNextId(QStringLiteral("/db/b"), QStringLiteral("waybilldet.posid"), -16, id), TxSrvDB::Done);
    EXPECT_EQ(id, 1) << "keys start above 0";
}

TEST_F(SharedTables, ACounterAtTheLastIntegerAnswersNoMoreIds)
{
    int id = -1;
    EXPECT_EQ(m_srvDB->seedNextId(QStringLiteral("/db/a"), QStringLiteral("users.userid"),
                                  std::numeric_limits<int>::max(), id),
              TxSrvDB::NotFound);
}

TEST_F(SharedTables, AForgottenDatabaseIsSeededAgainAboveWhatItNowHolds)
{
    const QString path = filePath(QStringLiteral("work.gdb"));
    const int dbid = registerDatabaseOn(path);
    const QString database = databaseKey(path);
    int id = -1;
    m_srvDB->seedNextId(database, QStringLiteral("users.userid"), 5, id);
    ASSERT_TRUE(m_srvDB->forgetIdCounters(dbid));
    EXPECT_EQ(m_srvDB->takeNextId(database, QStringLiteral("users.userid"), id), TxSrvDB::NotFound);
    EXPECT_EQ(m_srvDB->seedNextId(database, QStringLiteral("users.userid"), 70, id), TxSrvDB::Done);
    EXPECT_EQ(id, 71) << "a restored file may hold greater keys";
}

TEST_F(SharedTables, SessionsTakingIdsAtOnceNeverGetTheSameOne)
{
    int id = -1;
    m_srvDB->seedNextId(QStringLiteral("/db/a"), QStringLiteral("kagent.kaid"), 0, id);
    QMutex resultsMutex;
    QSet<int> ids;
    runTogether(8, [&](int) {
        for (int i = 0; i < 200; ++i) {
            int next = -1;
            ASSERT_EQ(m_srvDB->takeNextId(QStringLiteral("/db/a"), QStringLiteral("kagent.kaid"), next), TxSrvDB::Done);
            QMutexLocker lock(&resultsMutex);
            ids.insert(next);
        }
    });
    EXPECT_EQ(ids.size(), 1600);
}

TEST_F(SharedTables, ActivityIsKeptWithTheClientRecordAndCopiedForTheWindow)
{
    registerClient(3);
    EXPECT_EQ(m_srvDB->SetclientActivity(77, 3), TxSrvDB::Done);
    EXPECT_EQ(m_srvDB->SetclientActivity(77, 4), TxSrvDB::NotFound);
    TxClients copy;
    EXPECT_EQ(m_srvDB->CopyClients(copy), TxSrvDB::Done);
    ASSERT_EQ(copy.all().size(), 1);
    EXPECT_EQ(copy.all().first().funId, 77);
    EXPECT_TRUE(copy.all().first().activityTime.isValid());
    EXPECT_EQ(copy.all().first().host, "host3");
}

TEST_F(SharedTables, ClientCheckSettingsComeFromTheSystemSettings)
{
    EXPECT_EQ(m_srvDB->clientCheckSettings().interval, 600000);
    EXPECT_EQ(m_srvDB->clientCheckSettings().timeout, 60000);
    EXPECT_TRUE(m_srvDB->clientCheckSettings().checkForDeadConnections);
    {
        SettingsStore settings(SettingsScope::System);
        settings.setValue(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("ClientCheckInterval"), 5000);
        settings.setValue(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("CheckForDeadConnections"), 0);
        ASSERT_TRUE(settings.sync());
    }
    const auto again = restarted();
    EXPECT_EQ(again->clientCheckSettings().interval, 5000);
    EXPECT_EQ(again->clientCheckSettings().timeout, 60000);
    EXPECT_FALSE(again->clientCheckSettings().checkForDeadConnections);
}

} // namespace
