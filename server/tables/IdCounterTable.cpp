/*
 * Hands out runs of consecutive ids from counters in memory. A caller tries takeNextId first; on
 * NotFound for an unseeded counter it passes the greatest stored key to seedNextId, which seeds
 * and takes the ids in one hold of mtxIDs. forgetDatabase sends callers back to that path.
 */
#include "server/tables/IdCounterTable.h"

#include "server/ServerFolders.h"
#include "server/SrvLog.h"

#include <algorithm>
#include <limits>

TableResult IdCounterTable::nextIdOf(IdCounter &counter, int &id, int count)
{
    // With count 5 and last 2147483642 the ids end exactly at 2147483647; with last one higher the
    // take is refused and the counter stays unchanged.
    if (count < 1 || counter.last > qint64(std::numeric_limits<int>::max()) - count)
        return TableResult::NotFound;
    id = int(counter.last + 1);
    counter.last += count;
    return TableResult::Done;
}

TableResult IdCounterTable::takeNextId(const QString &database, const QString &counter, int &id, int count)
{
    TxMutexLocker lock(mtxIDs);
    if (!lock.acquired())
        return waitResult(lock);
    const auto found = m_counters.find({database, counter});
    if (found == m_counters.end() || !found->seeded)
        return TableResult::NotFound;
    return nextIdOf(*found, id, count);
}

TableResult IdCounterTable::seedNextId(const QString &database, const QString &counter, qint64 greatestStored, int &id,
                                       int count)
{
    TxMutexLocker lock(mtxIDs);
    if (!lock.acquired())
        return waitResult(lock);
    // Keys handed out but not yet committed are above the stored ones: never go below them.
    IdCounter &found = m_counters[{database, counter}];
    // With 42 handed out and 40 stored, the next id is 43.
    found.last = std::max(found.last, greatestStored);
    found.seeded = true;
    return nextIdOf(found, id, count);
}

bool IdCounterTable::forgetDatabase(const QString &path)
{
    TxMutexLocker lock(mtxIDs);
    if (!lock.acquired()) {
        WriteSrvError(QStringLiteral("TxSrvDB: the id counters of %1 are not seeded again: mtxIDs is busy").arg(path));
        return false;
    }
    const QString database = databaseKey(path);
    for (auto it = m_counters.begin(); it != m_counters.end(); ++it) {
        // Only the flag is cleared; `last` stays as the lower bound for the next seeding.
        if (it.key().first == database)
            it->seeded = false;
    }
    return true;
}
