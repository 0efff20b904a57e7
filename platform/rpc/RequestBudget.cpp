/*
 * Reserves request memory without a lock, retrying when another thread changed the used amount
 * meanwhile.
 */
#include "platform/rpc/RequestBudget.h"

namespace rpc {

bool RequestBudget::take(qint64 bytes)
{
    qint64 used = m_used.load();
    do {
        if (used + bytes > m_capacity.load())
            return false;
    } while (!m_used.compare_exchange_weak(used, used + bytes));
    return true;
}

} // namespace rpc
