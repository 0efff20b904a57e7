#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// Failed logins slow down the next attempts of the same address and of the
// same account. After n failures of a key an attempt waits FirstDelay doubled
// n - 1 times, at most MaxDelay; attempts of one key queue behind each other,
// so parallel connections gain nothing, and one that would wait longer than
// MaxWait is refused at once. A key's failures are forgotten ForgetAfter after
// its last one, and an account's at its next successful login.
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;
    static constexpr Milliseconds FirstDelay{250};
    static constexpr Milliseconds MaxDelay{8000};
    static constexpr Milliseconds MaxWait{30000};
    static constexpr std::chrono::minutes ForgetAfter{15};

    // Tests give a clock of their own.
    explicit LoginThrottle(std::function<Clock::time_point()> now = &Clock::now) : m_now(std::move(now)) {}

    static QString addressKey(const QString &address);
    static QString accountKey(int dbid, const QString &login);

    // How long an attempt of `keys` waits before it is checked; nothing when
    // it is refused unchecked.
    std::optional<Milliseconds> admit(const QStringList &keys);
    void failed(const QStringList &keys);
    void succeeded(const QString &accountKey);

private:
    struct Entry
    {
        int failures = 0;
        Clock::time_point nextAttempt;
        Clock::time_point lastFailure;
    };

    static Milliseconds delayAfter(int failures);
    // The keys given, or every key when there are many.
    void forgetOldFailures(Clock::time_point now, const QStringList &keys);

    std::function<Clock::time_point()> m_now;
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};
