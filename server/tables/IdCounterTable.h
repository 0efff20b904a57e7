#pragma once

#include "common/TxMutex.h"
#include "server/tables/TableResult.h"

#include <QHash>
#include <QString>

// The id counters the server hands keys out of, per database file
// (databaseKey) and counter name.
class IdCounterTable
{
public:
    TxMutex mtxIDs{TableMutexWaitMs};

    // Takes `count` ids that follow each other; `id` is the first of them.
    // NotFound when the counter must first be seeded from the database.
    TableResult takeNextId(const QString &database, const QString &counter, int &id, int count = 1);
    // Seeds the counter with the greatest key stored, never going back below
    // what it handed out, and takes the next ids. NotFound: keys are exhausted.
    TableResult seedNextId(const QString &database, const QString &counter, qint64 greatestStored, int &id,
                           int count = 1);
    // The file at `path` may hold other keys now (restored, replaced,
    // re-registered): its counters are seeded again at their next use.
    // False when the wait for the table failed.
    bool forgetDatabase(const QString &path);

private:
    struct IdCounter
    {
        qint64 last = 0;
        bool seeded = false;
    };

    static TableResult nextIdOf(IdCounter &counter, int &id, int count);

    QHash<std::pair<QString, QString>, IdCounter> m_counters;
};
