// The id counters the server hands keys out of.

#include "RunTogether.h"
#include "server/tables/IdCounterTable.h"

#include <QMutex>
#include <QSet>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(IdCounters, ACounterIsSeededOnceAndNeverGoesBack)
{
    IdCounterTable counters;
    int id = -1;
    // Taking never creates a counter. Until a key has been seeded for this database and name, the
    // answer is NotFound.
    EXPECT_EQ(counters.takeNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), id),
              TableResult::NotFound);
    // The seed is the highest key in use, and seeding already hands out the one after it: 41 gives
    // 42, so the take that follows gives 43.
    EXPECT_EQ(counters.seedNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), 41, id),
              TableResult::Done);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(counters.takeNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), id), TableResult::Done);
    EXPECT_EQ(id, 43);
    // A later seed below the counter does not pull it back. The counter stands at 43, so a seed of
    // 10 answers 44, not 11.
    EXPECT_EQ(counters.seedNextId(QStringLiteral("/db/a"), QStringLiteral("waybilllist.wbillid"), 10, id),
              TableResult::Done);
    EXPECT_EQ(id, 44) << "ids handed out but not yet stored are not given again";
    EXPECT_EQ(counters.seedNextId(QStringLiteral("/db/b"), QStringLiteral("waybilllist.wbillid"), 0, id), TableResult::Done);
    EXPECT_EQ(id, 1) << "every database has counters of its own";
    // A seed of -16 would lead to -15, so the answer is raised to 1.
    EXPECT_EQ(counters.seedNextId(QStringLiteral("/db/b"), QStringLiteral("waybilldet.posid"), -16, id), TableResult::Done);
    EXPECT_EQ(id, 1) << "keys start above 0";
}

TEST(IdCounters, ACounterAtTheLastIntegerAnswersNoMoreIds)
{
    IdCounterTable counters;
    int id = -1;
    // The key after the largest int would overflow, so the seed is refused instead of wrapping to
    // a negative key.
    EXPECT_EQ(
        counters.seedNextId(QStringLiteral("/db/a"), QStringLiteral("users.userid"), std::numeric_limits<int>::max(), id),
        TableResult::NotFound);
}

// A block of keys is taken in one step: its first key is answered, and the
// next key taken follows its last. A block that would pass the last integer,
// or one of no keys, is not given.
TEST(IdCounters, ABlockOfIdsFollowsOnAndTheNextIdComesAfterIt)
{
    IdCounterTable counters;
    const QString database = QStringLiteral("/db/a");
    const QString counter = QStringLiteral("waybilldet.posid");
    int id = -1;
    // Fifty keys after 100 are 101 to 150, and only the first is answered. The next block of 1000
    // is therefore 151 to 1150.
    EXPECT_EQ(counters.seedNextId(database, counter, 100, id, 50), TableResult::Done);
    EXPECT_EQ(id, 101);
    EXPECT_EQ(counters.takeNextId(database, counter, id, 1000), TableResult::Done);
    EXPECT_EQ(id, 151);
    EXPECT_EQ(counters.takeNextId(database, counter, id), TableResult::Done);
    EXPECT_EQ(id, 1151);
    EXPECT_EQ(counters.takeNextId(database, counter, id, 0), TableResult::NotFound);
    // The next free key is 1152. This many keys would end one past the largest int, while one key
    // fewer ends exactly on it. The refused block must leave the counter where it was, or the
    // block after it could not start at 1152.
    EXPECT_EQ(counters.takeNextId(database, counter, id, std::numeric_limits<int>::max() - 1150), TableResult::NotFound);
    EXPECT_EQ(counters.takeNextId(database, counter, id, std::numeric_limits<int>::max() - 1151), TableResult::Done);
    EXPECT_EQ(id, 1152);
    EXPECT_EQ(counters.takeNextId(database, counter, id), TableResult::NotFound) << "the last integer is taken";
}

TEST(IdCounters, SessionsTakingIdsAtOnceNeverGetTheSameOne)
{
    IdCounterTable counters;
    int id = -1;
    counters.seedNextId(QStringLiteral("/db/a"), QStringLiteral("kagent.kaid"), 0, id);
    QMutex resultsMutex;
    QSet<int> ids;
    // Eight threads take 200 keys each. The set drops duplicates, so it reaches 1600 only if no
    // key was given twice.
    runTogether(8, [&](int) {
        for (int i = 0; i < 200; ++i) {
            int next = -1;
            ASSERT_EQ(counters.takeNextId(QStringLiteral("/db/a"), QStringLiteral("kagent.kaid"), next), TableResult::Done);
            // The lock guards the set alone. It is taken after the key, so the calls to the
            // counters themselves still overlap.
            QMutexLocker lock(&resultsMutex);
            ids.insert(next);
        }
    });
    EXPECT_EQ(ids.size(), 1600);
}

} // namespace
