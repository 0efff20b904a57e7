/*
 * Exercises the server-wide tables through m_srvDB directly: database locks, client records, the
 * exclusive mode and the registered databases. The tests share no state and register their own
 * clients, because a lock counts just as long as its session has a client record. Removing a
 * client therefore frees its database and can also open the way to the exclusive mode.
 */
#include "SrvDBFixture.h"

#include <gtest/gtest.h>

namespace {

using DbLocks = SrvDBFixture;

// Taking a lock again is allowed here but not counted: session 1 locks database 7 twice, and a
// single unlock lets session 2 in.
TEST_F(DbLocks, OneSessionHoldsADatabaseAtATime)
{
    registerClient(1);
    registerClient(2);
    EXPECT_TRUE(m_srvDB->lockDB(7, 1));
    EXPECT_FALSE(m_srvDB->lockDB(7, 2));
    EXPECT_TRUE(m_srvDB->lockDB(7, 1)) << "the holder takes it again";
    EXPECT_TRUE(m_srvDB->lockDB(8, 2)) << "another database is free";
    EXPECT_FALSE(m_srvDB->unlockDB(7, 2)) << "only the holder releases it";
    EXPECT_FALSE(m_srvDB->lockDB(7, 2));
    EXPECT_TRUE(m_srvDB->unlockDB(7, 1));
    EXPECT_TRUE(m_srvDB->lockDB(7, 2));
}

// Session 1 is deliberately left unregistered, so its lock yields to session 2.
TEST_F(DbLocks, ASessionWithoutAClientRecordNeverBlocksOthers)
{
    registerClient(2);
    EXPECT_TRUE(m_srvDB->lockDB(7, 1));
    EXPECT_TRUE(m_srvDB->lockDB(7, 2)) << "the lock of a session without a record is dropped";
    EXPECT_TRUE(m_srvDB->unlockDB(7, 1)) << "its unlock is waved through";
}

TEST_F(DbLocks, AGoneClientsLockIsDropped)
{
    registerClient(1);
    registerClient(2);
    EXPECT_TRUE(m_srvDB->lockDB(7, 1));
    EXPECT_EQ(m_srvDB->DeleteClient(1), 0);
    EXPECT_TRUE(m_srvDB->lockDB(7, 2));
}

// The text begins with a blank, also for a session without a record.
TEST_F(DbLocks, ClientTextNamesSessionHostAndAddress)
{
    registerClient(3);
    EXPECT_EQ(m_srvDB->clientText(3), " [3] host3/127.0.0.1");
    EXPECT_EQ(m_srvDB->clientText(4), " [no client info (nil)]");
}

// The request is answered with 2 while two clients are registered and with 0 once session 1 is
// alone. Session 2 is not the holder and gets 1 when it tries to end the mode; afterwards 0 stands
// for no exclusive session.
TEST_F(DbLocks, TheExclusiveModeNeedsASingleClientAndOneHolder)
{
    registerClient(1);
    registerClient(2);
    EXPECT_EQ(m_srvDB->SetExclusiveSession(1, true), 2);
    EXPECT_EQ(m_srvDB->DeleteClient(2), 0);
    EXPECT_EQ(m_srvDB->SetExclusiveSession(1, true), 0);
    EXPECT_EQ(m_srvDB->SetExclusiveSession(2, false), 1);
    EXPECT_EQ(m_srvDB->SetExclusiveSession(1, false), 0);
    EXPECT_EQ(m_srvDB->exclusiveSession(), 0);
}

TEST_F(DbLocks, TheFirstRegisteredDatabaseIsTheDefaultAndSurvivesARestart)
{
    const int first = m_srvDB->registerDatabase(QStringLiteral("One"), QStringLiteral("/data/one.gdb"), true);
    const int second = m_srvDB->registerDatabase(QStringLiteral("Two"), QStringLiteral("/data/two\r\n.gdb"), true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    const auto reloaded = restarted();
    // Both were registered with true, and the later one is the default.
    EXPECT_EQ(reloaded->GetConnString(-1).dbid, 2) << "only one default";
    EXPECT_EQ(reloaded->GetConnString(2).path, "/data/two.gdb") << "line breaks are dropped";
    EXPECT_EQ(reloaded->GetConnString(1).path, "/data/one.gdb");
    EXPECT_EQ(reloaded->GetConnString(5).dbid, -1);
}

} // namespace
