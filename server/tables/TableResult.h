#pragma once

#include "common/TxMutex.h"

// What the operations on the server-wide tables answer.
enum class TableResult { Done, MutexAbandoned, MutexTimedOut, NotFound, Held, LimitReached, Short };

// How long a caller waits for the mutex of a server-wide table.
inline constexpr int TableMutexWaitMs = 10000;

// Done when the wait for the mutex succeeded, else what went wrong.
inline TableResult waitResult(const TxMutexLocker &lock)
{
    if (lock.acquired())
        return TableResult::Done;
    return lock.result() == TxMutex::Abandoned ? TableResult::MutexAbandoned : TableResult::MutexTimedOut;
}
