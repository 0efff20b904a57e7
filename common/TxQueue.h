#pragma once

#include "common/TxMutex.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <functional>

struct TxQueueAction
{
    int Code = 0;
    QVariant Value1;
    QVariant Value2;
};

// Actions queued from any thread and handed to OnAction in order, on the
// thread that owns the queue, by a timer every CheckInterval milliseconds. An
// action whose handler throws is dropped and logged; the queue goes on.
class TxQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr int MutexTimeoutMs = 2000;

    explicit TxQueue(QObject *parent = nullptr);

    std::function<void(const TxQueueAction &action)> OnAction;

    int CheckInterval() const { return m_timer.interval(); }
    void setCheckInterval(int milliseconds) { m_timer.setInterval(milliseconds); }

    // Queues an action, at the end or first with atFront; false when the queue
    // stayed busy for MutexTimeoutMs and nothing was added.
    bool Add(int code, const QVariant &value1, const QVariant &value2, bool atFront = false);
    // The waiting action at index (from 0); an empty action when there is none.
    TxQueueAction GetItem(int index);
    int Count();

private:
    void runActions();
    bool takeFirst(TxQueueAction &action);
    void runAction(const TxQueueAction &action) const;

    TxMutex m_mutex{MutexTimeoutMs};
    QList<TxQueueAction> m_actions;
    QTimer m_timer;
};
