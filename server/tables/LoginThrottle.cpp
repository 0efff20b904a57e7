#include "server/tables/LoginThrottle.h"

#include <algorithm>

namespace {

// Names longer than any account's are cut, so that a key stays small.
constexpr qsizetype MaxLoginInKey = 64;
// Beyond this many keys the forgotten ones are dropped at once.
constexpr qsizetype PruneAbove = 1000;

} // namespace

QString LoginThrottle::addressKey(const QString &address)
{
    return QStringLiteral("address ") + address;
}

QString LoginThrottle::accountKey(int dbid, const QString &login)
{
    return QStringLiteral("account %1 ").arg(dbid) + login.left(MaxLoginInKey).toLower();
}

LoginThrottle::Milliseconds LoginThrottle::delayAfter(int failures)
{
    if (failures <= 0)
        return Milliseconds(0);
    const int doublings = std::min(failures - 1, 16);
    return std::min<Milliseconds>(FirstDelay * (1LL << doublings), MaxDelay);
}

std::optional<LoginThrottle::Milliseconds> LoginThrottle::admit(const QStringList &keys)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = m_now();
    forgetOldFailures(now, keys);
    Clock::time_point slot = now;
    for (const QString &key : keys)
        slot = std::max(slot, m_entries.value(key).nextAttempt);
    const auto wait = std::chrono::duration_cast<Milliseconds>(slot - now);
    if (wait > MaxWait)
        return std::nullopt;
    for (const QString &key : keys) {
        const auto found = m_entries.find(key);
        if (found != m_entries.end())
            found->nextAttempt = slot + delayAfter(found->failures);
    }
    return wait;
}

void LoginThrottle::failed(const QStringList &keys)
{
    QMutexLocker lock(&m_mutex);
    const Clock::time_point now = m_now();
    forgetOldFailures(now, keys);
    for (const QString &key : keys) {
        Entry &entry = m_entries[key];
        ++entry.failures;
        entry.lastFailure = now;
        entry.nextAttempt = std::max(entry.nextAttempt, now + delayAfter(entry.failures));
    }
}

void LoginThrottle::succeeded(const QString &accountKey)
{
    QMutexLocker lock(&m_mutex);
    m_entries.remove(accountKey);
}

void LoginThrottle::forgetOldFailures(Clock::time_point now, const QStringList &keys)
{
    const auto isOld = [now](const Entry &entry) { return now - entry.lastFailure > ForgetAfter; };
    if (m_entries.size() > PruneAbove) {
        m_entries.removeIf([&](const auto &entry) { return isOld(entry.value()); });
        return;
    }
    for (const QString &key : keys) {
        const auto found = m_entries.constFind(key);
        if (found != m_entries.cend() && isOld(*found))
            m_entries.erase(found);
    }
}
