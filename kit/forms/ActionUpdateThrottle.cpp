/*
 * Runs an update callback at once when the interval is over, and otherwise keeps the request and
 * books one delayed call. That call returns through whenDue, which asks again only if no update
 * has served the request meanwhile.
 */
#include "kit/forms/ActionUpdateThrottle.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace {

class SteadyClock : public ThrottleClock
{
public:
    SteadyClock() { m_elapsed.start(); }
    qint64 msecsNow() const override { return m_elapsed.elapsed(); }
    void callAfter(int msecs, std::function<void()> due) override
    {
        QTimer::singleShot(msecs, &m_calls, std::move(due));
    }

private:
    QElapsedTimer m_elapsed;
    // The context of the delayed calls: they end with the clock.
    QObject m_calls;
};

} // namespace

std::unique_ptr<ThrottleClock> makeSteadyClock()
{
    return std::make_unique<SteadyClock>();
}

ActionUpdateThrottle::ActionUpdateThrottle(std::function<void()> update, std::unique_ptr<ThrottleClock> clock)
    : m_update(std::move(update)), m_clock(std::move(clock))
{
}

void ActionUpdateThrottle::setClock(std::unique_ptr<ThrottleClock> clock)
{
    m_clock = std::move(clock);
    // Times of the old clock mean nothing on the new one, and its pending call ends with it. Left
    // set, m_scheduled would make request wait for that call.
    m_lastUpdate.reset();
    m_scheduled = false;
    if (m_requested)
        request();
}

void ActionUpdateThrottle::request()
{
    m_requested = true;
    if (TimeToUpdate(m_interval)) {
        runUpdate();
        return;
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    // With the last update at 1000, an interval of 200 and now 1050, 150 ms remain.
    const qint64 remaining = *m_lastUpdate + m_interval - m_clock->msecsNow();
    m_clock->callAfter(int(remaining), [this] { whenDue(); });
}

bool ActionUpdateThrottle::TimeToUpdate(int interval) const
{
    return !m_lastUpdate || m_clock->msecsNow() - *m_lastUpdate >= interval;
}

void ActionUpdateThrottle::runUpdate()
{
    // Marked first: an update that asks for another gets a later one.
    m_requested = false;
    m_lastUpdate = m_clock->msecsNow();
    m_update();
}

void ActionUpdateThrottle::whenDue()
{
    m_scheduled = false;
    // Going through request books the rest again if the call came early.
    if (m_requested)
        request();
}
