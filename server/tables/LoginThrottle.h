#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Failed logins slow down the next attempts from the same address, and those
// on the same account from that address. The account itself is never held
// back: its owner's right password from elsewhere gets in at once, whatever
// someone guesses. A few failures are free (a mistyped password); after n more an
// attempt waits FirstDelay doubled n - 1 times, at most MaxDelay. Attempts on
// one key queue behind each other, so parallel connections gain nothing, and
// one that would wait longer than MaxWait is refused unchecked. A key's
// failures are forgotten ForgetAfter after its last one, and those on an
// account from an address at its next successful login from there.
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;
    static constexpr int FreeAccountFailures = 3;
    // Many people may share one address.
    static constexpr int FreeAddressFailures = 10;
    static constexpr Milliseconds FirstDelay{250};
    static constexpr Milliseconds MaxDelay{8000};
    static constexpr Milliseconds MaxWait{30000};
    static constexpr std::chrono::minutes ForgetAfter{15};

    // An account is a login on a registered database.
    struct Attempt
    {
        QString address;
        int dbid = -1;
        QString login;
    };

    // Tests give a clock of their own.
    explicit LoginThrottle(std::function<Clock::time_point()> now = &Clock::now) : m_now(std::move(now)) {}

    // How long the attempt waits before it is checked; nothing when it is
    // refused unchecked.
    std::optional<Milliseconds> admit(const Attempt &attempt);
    // Answers how long the next attempt of the account or from the address
    // will wait, counted from now.
    Milliseconds failed(const Attempt &attempt);
    void succeeded(const Attempt &attempt);

private:
    struct Entry
    {
        int failures = 0;
        Clock::time_point nextAttempt;
        Clock::time_point lastFailure;
    };
    struct Key
    {
        QString name;
        int freeFailures;
    };

    static QList<Key> keysOf(const Attempt &attempt);
    static Milliseconds delayAfter(int failures, int freeFailures);
    // The keys given, or every key when there are many.
    void forgetOldFailures(Clock::time_point now, const QList<Key> &keys);

    std::function<Clock::time_point()> m_now;
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};
