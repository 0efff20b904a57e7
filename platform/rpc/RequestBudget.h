#pragma once

#include <QtGlobal>
#include <atomic>

namespace rpc {

// The memory all connections of a server may hold at once for the requests
// they read and decode. A request is given its share before its bytes are
// read, and gives it back once it is answered; one that finds no room left is
// refused, so that many large requests in flight cannot exhaust the memory.
class RequestBudget
{
public:
    explicit RequestBudget(qint64 capacity) : m_capacity(capacity) {}

    void setCapacity(qint64 bytes) { m_capacity = bytes; }
    // False, taking nothing, when `bytes` more would pass the capacity.
    bool take(qint64 bytes);
    void giveBack(qint64 bytes) { m_used -= bytes; }

private:
    std::atomic<qint64> m_capacity;
    std::atomic<qint64> m_used{0};
};

} // namespace rpc
