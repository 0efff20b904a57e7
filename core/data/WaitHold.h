#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <memory>
#include <utility>
#include <vector>

class DeferredCall;

// What the event loop of one call's wait holds back until the wait ends, so
// that it runs on a later turn instead of nested in the wait: work put off
// with callLater, always; and the events of the program's timers (QTimer and
// QTimer::singleShot) while a client transaction opened below the wait is
// open, so that what they do reaches the server after the transaction, not
// inside it. Nothing held is lost: it is posted again, in the order it came,
// when the wait ends, and a wait still under way then holds it again. The
// windows paint meanwhile, the toolkit's own timers tick and the answers of
// the server come in.
class WaitHold : public QObject
{
public:
    // `depth`: of the wait, counting itself (CallWaitDepth during it).
    explicit WaitHold(int depth);
    ~WaitHold() override;
    WaitHold(const WaitHold &) = delete;
    WaitHold &operator=(const WaitHold &) = delete;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    struct Held
    {
        std::unique_ptr<DeferredCall> call;
        QPointer<QObject> timer;
        int timerId = 0;
    };

    bool holdsTimerEvent(const QObject *receiver) const;
    void holdTimerEvent(QObject *timer, int timerId);
    void postAgain(Held &held);

    const int m_depth;
    std::vector<Held> m_held;
    // A timer ticks again and again while held; it runs once afterwards.
    QSet<std::pair<const QObject *, int>> m_heldTimers;
};
