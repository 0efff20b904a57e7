#pragma once

#include "kit/forms/ActionUpdateThrottle.h"

#include <QList>
#include <memory>

// A throttle clock that moves only when the test says so; a delayed call
// runs when the time it waits for is reached.
class ManualClock : public ThrottleClock
{
public:
    struct State
    {
        qint64 now = 1000;
        QList<std::pair<qint64, std::function<void()>>> calls;
    };

    explicit ManualClock(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    qint64 msecsNow() const override { return m_state->now; }
    void callAfter(int msecs, std::function<void()> due) override
    {
        m_state->calls.append({m_state->now + msecs, std::move(due)});
    }

private:
    std::shared_ptr<State> m_state;
};

// The test's handle on a ManualClock it gave away.
class ClockHand
{
public:
    std::unique_ptr<ThrottleClock> clock() const { return std::make_unique<ManualClock>(m_state); }

    void advance(qint64 msecs)
    {
        m_state->now += msecs;
        for (qsizetype i = 0; i < m_state->calls.size();) {
            if (m_state->calls[i].first > m_state->now) {
                ++i;
                continue;
            }
            const std::function<void()> due = m_state->calls.takeAt(i).second;
            due();
        }
    }
    qsizetype pendingCalls() const { return m_state->calls.size(); }

private:
    std::shared_ptr<ManualClock::State> m_state = std::make_shared<ManualClock::State>();
};
