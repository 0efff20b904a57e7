#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

// Time as the throttle sees it: a monotonic clock in milliseconds and one
// delayed call. Forms use the steady clock; tests drive their own.
class ThrottleClock
{
public:
    virtual ~ThrottleClock() = default;
    virtual qint64 msecsNow() const = 0;
    // Calls `due` once, `msecs` from now, unless the clock is gone by then.
    virtual void callAfter(int msecs, std::function<void()> due) = 0;
};

std::unique_ptr<ThrottleClock> makeSteadyClock();

// Limits how often a form re-evaluates its actions: at most once per interval,
// and a request that came too early is never dropped but runs when the
// interval is over, so the actions never stay in a stale state.
class ActionUpdateThrottle
{
public:
    static constexpr int DefaultInterval = 200;

    explicit ActionUpdateThrottle(std::function<void()> update,
                                  std::unique_ptr<ThrottleClock> clock = makeSteadyClock());
    ActionUpdateThrottle(const ActionUpdateThrottle &) = delete;
    ActionUpdateThrottle &operator=(const ActionUpdateThrottle &) = delete;

    int interval() const { return m_interval; }
    void setInterval(int msecs) { m_interval = msecs; }
    void setClock(std::unique_ptr<ThrottleClock> clock);

    // Runs the update now when the interval has passed since the last one;
    // otherwise once, as soon as it has.
    void request();
    // True when at least `interval` milliseconds have passed since the last
    // update, or when there has been none.
    bool TimeToUpdate(int interval) const;

private:
    void runUpdate();
    void whenDue();

    std::function<void()> m_update;
    std::unique_ptr<ThrottleClock> m_clock;
    int m_interval = DefaultInterval;
    std::optional<qint64> m_lastUpdate;
    bool m_requested = false;
    bool m_scheduled = false;
};
