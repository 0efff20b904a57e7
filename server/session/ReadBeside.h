#pragma once

#include "server/session/TxConnection.h"

#include <QString>
#include <functional>

// Reads one range of a list.
using RangeReader = std::function<void(int range)>;

// Reads ranges 0 to rangeCount - 1 of a list on `threadCount` threads side
// by side, each in a read-only transaction of an attachment to `database`
// made for it and closed after: `readerOn` gives a thread the reader of its
// transaction, and each thread reads the next range not yet taken. On the
// calling thread `whenRead` takes the ranges in their order, each as soon as
// it is read. Waits for every thread, then rethrows the first failure; after
// a failure no further range is taken.
void readRangesBeside(const DbAccount &account, const QString &database, int threadCount, int rangeCount,
                      const std::function<RangeReader(fb::Transaction &)> &readerOn,
                      const std::function<void(int range)> &whenRead);
