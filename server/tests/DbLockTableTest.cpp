// The database locks of the server-wide tables, and the guard that holds one
// for a scope.

#include "SrvDBFixture.h"

#include "server/tables/DbLockGuard.h"

#include <QThread>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// Sessions 1 and 2 have a client record in every test here and session 3 has none, a difference
// that decides whether a lock counts.
class DbLocks : public SrvDBFixture
{
protected:
    void SetUp() override
    {
        SrvDBFixture::SetUp();
        registerClient(1);
        registerClient(2);
    }

    DbLockTable &locks() { return m_srvDB->dbLocks(); }
};

// A refused unlock must leave the lock in place, so session 2 tries again before the holder
// releases it.
TEST_F(DbLocks, OneSessionHoldsADatabaseAtATime)
{
    EXPECT_TRUE(locks().lockDB(7, 1));
    EXPECT_FALSE(locks().lockDB(7, 2));
    EXPECT_TRUE(locks().lockDB(8, 2)) << "another database is free";
    EXPECT_FALSE(locks().unlockDB(7, 2)) << "only the holder releases it";
    EXPECT_FALSE(locks().lockDB(7, 2));
    EXPECT_TRUE(locks().unlockDB(7, 1));
    EXPECT_TRUE(locks().lockDB(7, 2));
}

// Locks of one holder are counted: the inner guard raises the count to two and its end lowers it
// to one, so session 2 is still refused.
TEST_F(DbLocks, TheHolderTakingItsLockAgainKeepsItUntilTheLastRelease)
{
    const DbLockGuard transaction(locks(), 7, 1);
    {
        const DbLockGuard callInsideIt(locks(), 7, 1);
        EXPECT_TRUE(callInsideIt.isHeld()) << "the holder takes it again";
    }
    EXPECT_FALSE(locks().lockDB(7, 2, false)) << "the call's end did not give up the transaction's lock";
}

TEST_F(DbLocks, ASessionWithoutAClientRecordNeverBlocksOthers)
{
    EXPECT_TRUE(locks().lockDB(7, 3));
    EXPECT_TRUE(locks().lockDB(7, 2)) << "the lock of a session without a record is dropped";
    // Answers true although session 2 holds the database by now.
    EXPECT_TRUE(locks().unlockDB(7, 3)) << "its unlock is waved through";
}

TEST_F(DbLocks, AGoneClientsLockIsDropped)
{
    EXPECT_TRUE(locks().lockDB(7, 1));
    EXPECT_EQ(m_srvDB->clients().DeleteClient(1), TableResult::Done);
    EXPECT_TRUE(locks().lockDB(7, 2));
}

// Leaving the try block by the exception destroys the guard before the handler runs.
TEST_F(DbLocks, TheGuardReleasesTheLockWhenTheCallThrows)
{
    try {
        const DbLockGuard lock(locks(), 7, 1);
        ASSERT_TRUE(lock.isHeld());
        EXPECT_FALSE(locks().lockDB(7, 2, false));
        throw std::runtime_error("the call failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(locks().lockDB(7, 2, false));
}

// The waiter's constructor blocks until the other thread resets the holder after 200 ms. The join
// comes before the checks and keeps holder alive for as long as the thread uses it.
TEST_F(DbLocks, AWaitingGuardTakesTheLockAtTheHoldersRelease)
{
    std::optional<DbLockGuard> holder;
    holder.emplace(locks(), 7, 1);
    std::thread release([&] {
        QThread::msleep(200);
        holder.reset();
    });
    const DbLockGuard waiter(locks(), 7, 2);
    release.join();
    EXPECT_TRUE(waiter.isHeld());
    EXPECT_FALSE(locks().lockDB(7, 1, false));
}

// The inner scope destroys the moved-from guard while owner lives on. If both released, session 2
// would get the lock too early.
TEST_F(DbLocks, AMovedGuardReleasesOnceAtTheEndOfItsNewOwner)
{
    std::optional<DbLockGuard> owner;
    {
        DbLockGuard lock(locks(), 7, 1);
        owner.emplace(std::move(lock));
    }
    EXPECT_FALSE(locks().lockDB(7, 2, false)) << "the moved-from guard released nothing";
    owner.reset();
    EXPECT_TRUE(locks().lockDB(7, 2, false));
}

// With database -1 the guard reports itself as held without an entry, so another session can still
// lock -1.
TEST_F(DbLocks, NoDatabaseNeedsNoLock)
{
    const DbLockGuard lock(locks(), -1, 1);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_TRUE(locks().lockDB(-1, 2, false)) << "the guard took nothing in the table";
}

} // namespace
