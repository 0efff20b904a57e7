#pragma once

#include "server/session/TxConnection.h"

#include <QString>
#include <functional>
#include <vector>

// Runs `own` on the calling thread and, at the same time, each of `beside` on
// a thread of its own in a read-only transaction of an attachment to
// `database` made for it and closed after; waits for all of them, then
// rethrows the first failure.
void readBeside(const DbAccount &account, const QString &database, const std::function<void()> &own,
                const std::vector<std::function<void(fb::Transaction &)>> &beside);
