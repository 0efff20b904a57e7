/*
 * Hands queued actions to a handler from a timer on the queue's thread. Add fills the list under
 * the mutex; each tick takes actions out one by one and runs them with the mutex free.
 */
#include "common/TxQueue.h"

#include <QtDebug>
#include <exception>

namespace {

constexpr int defaultCheckIntervalMs = 1000;

} // namespace

TxQueue::TxQueue(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(defaultCheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TxQueue::runActions);
    m_timer.start();
}

bool TxQueue::Add(int code, const QVariant &value1, const QVariant &value2, bool atFront)
{
    const TxMutexLocker lock(m_mutex);
    if (!lock.acquired())
        return false;
    const TxQueueAction action{code, value1, value2};
    if (atFront)
        m_actions.prepend(action);
    else
        m_actions.append(action);
    return true;
}

TxQueueAction TxQueue::GetItem(int index)
{
    const TxMutexLocker lock(m_mutex);
    if (!lock.acquired() || index < 0 || index >= m_actions.size())
        return {};
    return m_actions.at(index);
}

int TxQueue::Count()
{
    const TxMutexLocker lock(m_mutex);
    return lock.acquired() ? int(m_actions.size()) : 0;
}

// The handler runs without the queue's mutex, so that other threads can go
// on adding while it works and it may add actions itself.
void TxQueue::runActions()
{
    // Stopped while the list is emptied, so that a handler running an event loop is not entered
    // again by the timer.
    m_timer.stop();
    TxQueueAction action;
    // Actions added meanwhile are handled in the same run. A mutex wait that times out also ends
    // it, and the rest waits for the next tick.
    while (takeFirst(action))
        runAction(action);
    m_timer.start();
}

bool TxQueue::takeFirst(TxQueueAction &action)
{
    const TxMutexLocker lock(m_mutex);
    if (!lock.acquired() || m_actions.isEmpty())
        return false;
    action = m_actions.takeFirst();
    return true;
}

void TxQueue::runAction(const TxQueueAction &action) const
{
    if (!OnAction)
        return;
    // An exception leaving here would skip the restart of the timer in runActions.
    try {
        OnAction(action);
    } catch (const std::exception &e) {
        qWarning().noquote()
            << QStringLiteral("TxQueue: action %1 dropped: %2").arg(action.Code).arg(QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning().noquote() << QStringLiteral("TxQueue: action %1 dropped: unknown exception").arg(action.Code);
    }
}
