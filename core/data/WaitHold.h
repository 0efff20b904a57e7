#pragma once

#include <QPointer>
#include <memory>
#include <vector>

class DeferredCall;
class QEvent;
class QObject;

// What the event loop of one call's wait holds back until the wait ends, so
// that it runs on a later turn instead of nested in the wait: work put off
// with callLater, always; and the ticks of the program's timers (QTimer and
// QTimer::singleShot) while a client transaction opened below the wait is
// open, so that what they do reaches the server after the transaction, not
// inside it. Nothing held is lost: it is posted again, in the order it came,
// when the wait ends, and a wait still under way then holds it again. A timer
// that ticks again meanwhile runs once. The windows paint meanwhile, the
// toolkit's own timers tick and the answers of the server come in.
class WaitHold
{
public:
    // `depth`: of the wait, counting itself (CallWaitDepth during it).
    explicit WaitHold(int depth);
    ~WaitHold();
    WaitHold(const WaitHold &) = delete;
    WaitHold &operator=(const WaitHold &) = delete;

private:
    class Filter;
    struct Held
    {
        std::unique_ptr<DeferredCall> call;
        QPointer<QObject> timer;
        // Names the tick once the timer is gone.
        const QObject *timerAddress = nullptr;
        int timerId = 0;
    };

    // Whether the innermost wait takes the event; true when it was held or dropped.
    static bool holdsBack(QObject *receiver, QEvent *event);
    bool holdsTimers() const;
    void postAgain(Held &held);

    const int m_depth;
    std::vector<Held> m_held;
};
