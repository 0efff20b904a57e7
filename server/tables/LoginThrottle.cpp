/*
 * Counts failed logins under two names, one for the address and one for the account from that
 * address, and turns the counts into waiting times. A caller asks admit before it checks a
 * password and reports the outcome through failed or succeeded. Both admit and failed move the
 * time from which a name is free again, and they read the clock and change the shared entries
 * under one mutex. Old entries go only when one of these two calls comes by, as no timer runs.
 */
#include "server/tables/LoginThrottle.h"

#include <algorithm>

namespace {

// Logins longer than any account's are cut, so that a key stays small.
constexpr qsizetype MaxLoginInKey = 64;
// Beyond this many keys the forgotten ones are dropped at once.
constexpr qsizetype PruneAbove = 1000;

} // namespace

// The address key comes first and the account key last, which succeeded relies on. Lower case
// makes "Anna" and "ANNA" share one count.
QList<LoginThrottle::Key> LoginThrottle::keysOf(const Attempt &attempt)
{
    return {{QStringLiteral("address ") + attempt.address, FreeAddressFailures},
            {QStringLiteral("account %1 %2 ").arg(attempt.dbid).arg(attempt.address)
                 + attempt.login.left(MaxLoginInKey).toLower(),
             FreeAccountFailures}};
}

// With 3 free failures the 4th gives 250 ms, the 5th 500 ms and the 9th 250 * 32 = 8000 ms, where
// the cap is reached.
LoginThrottle::Milliseconds LoginThrottle::delayAfter(int failures, int freeFailures)
{
    const int counted = failures - freeFailures;
    if (counted <= 0)
        return Milliseconds(0);
    // The bound keeps the shift valid however high the count grows; 16 doublings are far beyond
    // MaxDelay already.
    const int doublings = std::min(counted - 1, 16);
    return std::min<Milliseconds>(FirstDelay * (1LL << doublings), MaxDelay);
}

std::optional<LoginThrottle::Milliseconds> LoginThrottle::admit(const Attempt &attempt)
{
    const QList<Key> keys = keysOf(attempt);
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = m_now();
    forgetOldFailures(now, keys);
    Clock::time_point slot = now;
    // A name without an entry yields a default time point, so now stands. The later of the two
    // slots decides.
    for (const Key &key : keys)
        slot = std::max(slot, m_entries.value(key.name).nextAttempt);
    const auto wait = std::chrono::duration_cast<Milliseconds>(slot - now);
    // A refused attempt returns before the loop below and so takes no place in the queue.
    if (wait > MaxWait)
        return std::nullopt;
    // Each admitted attempt moves the slot on by the current delay. At a delay of 8 s,
    // simultaneous attempts get 0, 8, 16 and 24 s, and the fifth, at 32 s, is refused.
    for (const Key &key : keys) {
        const auto found = m_entries.find(key.name);
        if (found != m_entries.end())
            found->nextAttempt = slot + delayAfter(found->failures, key.freeFailures);
    }
    return wait;
}

LoginThrottle::Milliseconds LoginThrottle::failed(const Attempt &attempt)
{
    const QList<Key> keys = keysOf(attempt);
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = m_now();
    forgetOldFailures(now, keys);
    Clock::time_point nextSlot = now;
    for (const Key &key : keys) {
        Entry &entry = m_entries[key.name];
        ++entry.failures;
        entry.lastFailure = now;
        // Admitted attempts may have pushed the slot further already, and a failure must not pull
        // it back.
        entry.nextAttempt = std::max(entry.nextAttempt, now + delayAfter(entry.failures, key.freeFailures));
        nextSlot = std::max(nextSlot, entry.nextAttempt);
    }
    return std::chrono::duration_cast<Milliseconds>(nextSlot - now);
}

void LoginThrottle::succeeded(const Attempt &attempt)
{
    // Only the account's entry goes; the failures of the address stay counted.
    const QString account = keysOf(attempt).last().name;
    QMutexLocker lock(&m_mutex);
    m_entries.remove(account);
}

void LoginThrottle::forgetOldFailures(Clock::time_point now, const QList<Key> &keys)
{
    const auto isOld = [now](const Entry &entry) { return now - entry.lastFailure > ForgetAfter; };
    if (m_entries.size() > PruneAbove) {
        m_entries.removeIf([&](const auto &entry) { return isOld(entry.value()); });
        // The sweep has covered the given keys too.
        return;
    }
    for (const Key &key : keys) {
        const auto found = m_entries.constFind(key.name);
        if (found != m_entries.cend() && isOld(*found))
            m_entries.erase(found);
    }
}
