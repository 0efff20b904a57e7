/*
 * Spreads the reading of numbered ranges over worker threads while the calling thread hands them
 * on in order. Workers draw numbers from an atomic counter, read, and mark the range done; the
 * caller waits for range 0, then 1, and so on, whichever finishes first. A failure on either side
 * goes through fail(), which stops the drawing and wakes the waiting caller.
 */
#include "server/session/ReadBeside.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the threads of one read share.
class RangesRead
{
public:
    explicit RangesRead(int rangeCount) : m_read(std::size_t(rangeCount), false), m_rangeCount(rangeCount) {}

    // The next range to read, or -1 when none is left.
    int take()
    {
        // The counter may run past the end: 3 ranges on 2 threads draw 0, 1, 2, then 3 and 4,
        // which both become -1.
        const int range = m_next++;
        return range < m_rangeCount ? range : -1;
    }

    void markRead(int range)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_read[std::size_t(range)] = true;
        }
        m_changed.notify_all();
    }

    void fail(std::exception_ptr failure)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = std::move(failure);
        }
        // Workers that ask again now get -1; a range already being read is still finished.
        m_next = m_rangeCount;
        m_changed.notify_all();
    }

    // Whether `range` is read; false after a failure.
    bool waitFor(int range)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_read[std::size_t(range)] || m_failure; });
        return !m_failure;
    }

    void rethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // A bool vector packs neighbouring elements together, so even writes to different ranges need
    // m_mutex.
    std::vector<bool> m_read;
    std::exception_ptr m_failure;
    std::atomic<int> m_next = 0;
    const int m_rangeCount;
};

} // namespace

void readRangesBeside(const DbAccount &account, const QString &database, int threadCount, int rangeCount,
                      const std::function<RangeReader(fb::Transaction &)> &readerOn,
                      const std::function<void(int range)> &whenRead)
{
    RangesRead ranges(rangeCount);
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(threadCount));
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&] {
            try {
                fb::Attachment attachment = attachAs(account, database);
                fb::Transaction transaction(attachment, fb::Isolation::ReadCommitted, -1,
                                            fb::TransactionAccess::ReadOnly);
                const RangeReader read = readerOn(transaction);
                for (int range = ranges.take(); range >= 0; range = ranges.take()) {
                    read(range);
                    ranges.markRead(range);
                }
            } catch (...) {
                ranges.fail(std::current_exception());
            }
        });
    }
    try {
        for (int range = 0; range < rangeCount && ranges.waitFor(range); ++range)
            whenRead(range);
    } catch (...) {
        ranges.fail(std::current_exception());
    }
    // The threads refer to locals and arguments of this call, so they are joined after a failure
    // too; with them gone, rethrowFailure() needs no lock.
    for (std::thread &thread : threads)
        thread.join();
    ranges.rethrowFailure();
}
