#pragma once

#include <chrono>
#include <mutex>

// A process-local mutex with a wait limit, recursive for its owning thread.
// A thread that ends while holding it cannot leave it abandoned here (the
// holder's scope releases it), so `Abandoned` is never answered; the code stays
// so that callers keep their handling of every outcome.
class TxMutex
{
public:
    enum LockResult { Abandoned = 0, TimedOut = 1, Acquired = 2, Failed = 3 };

    explicit TxMutex(int timeoutMs) : m_timeout(timeoutMs) {}
    TxMutex(const TxMutex &) = delete;
    TxMutex &operator=(const TxMutex &) = delete;

    LockResult Lock()
    {
        return m_mutex.try_lock_for(std::chrono::milliseconds(m_timeout)) ? Acquired : TimedOut;
    }
    void Unlock() { m_mutex.unlock(); }
    int timeout() const { return m_timeout; }

private:
    std::recursive_timed_mutex m_mutex;
    int m_timeout;
};

// Holds a TxMutex for a scope when the wait succeeded.
class TxMutexLocker
{
public:
    explicit TxMutexLocker(TxMutex &mutex) : m_mutex(mutex), m_result(mutex.Lock()) {}
    ~TxMutexLocker()
    {
        if (acquired())
            m_mutex.Unlock();
    }
    TxMutexLocker(const TxMutexLocker &) = delete;
    TxMutexLocker &operator=(const TxMutexLocker &) = delete;

    TxMutex::LockResult result() const { return m_result; }
    bool acquired() const { return m_result == TxMutex::Acquired; }

private:
    TxMutex &m_mutex;
    TxMutex::LockResult m_result;
};
