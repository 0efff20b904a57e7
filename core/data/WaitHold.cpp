#include "core/data/WaitHold.h"

#include "core/data/DeferredCall.h"
#include "core/data/OpenTransaction.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <QTimerEvent>

namespace {

using TimerTick = std::pair<const QObject *, int>;

// The waits under way, the innermost last.
std::vector<WaitHold *> waits;

// The ticks held or posted again that have not run yet. A timer keeps
// ticking while its tick is held, and a tick that ran must not run again:
// a single-shot timer deletes itself once it has run.
QSet<TimerTick> pendingTicks;

// A tick posted again once the wait that held it has ended.
class PostedTick : public QTimerEvent
{
public:
    PostedTick(const QObject *timer, int timerId) : QTimerEvent(timerId), m_tick(timer, timerId) {}
    // Posted events of a timer deleted meanwhile are dropped unseen.
    ~PostedTick() override
    {
        if (!m_passedOn)
            pendingTicks.remove(m_tick);
    }
    PostedTick(const PostedTick &) = delete;
    PostedTick &operator=(const PostedTick &) = delete;

    // It runs now, or is held again.
    void passOn() { m_passedOn = true; }

private:
    const TimerTick m_tick;
    bool m_passedOn = false;
};

// The program's timers are QTimers and the timers of QTimer::singleShot; the
// toolkit's own (animations, blinking cursors, views laying out) only paint.
bool isProgramTimer(const QObject *receiver)
{
    return qobject_cast<const QTimer *>(receiver) || receiver->inherits("QSingleShotTimer");
}

} // namespace

// One filter for every wait, installed at the first: it also keeps a tick
// posted again from running twice after the waits have ended.
class WaitHold::Filter : public QObject
{
public:
    using QObject::QObject;

    static void install()
    {
        static QPointer<Filter> installed;
        QCoreApplication *application = QCoreApplication::instance();
        if (installed || !application)
            return;
        installed = new Filter(application);
        application->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override { return holdsBack(receiver, event); }
};

WaitHold::WaitHold(int depth) : m_depth(depth)
{
    Filter::install();
    waits.push_back(this);
}

// Waits end in the reverse order they began.
WaitHold::~WaitHold()
{
    waits.pop_back();
    for (Held &held : m_held)
        postAgain(held);
}

bool WaitHold::holdsBack(QObject *receiver, QEvent *event)
{
    WaitHold *innermost = waits.empty() ? nullptr : waits.back();
    if (event->type() == DeferredCall::eventType()) {
        if (!innermost)
            return false;
        innermost->m_held.push_back({static_cast<DeferredCall *>(event)->takeOver(), nullptr, nullptr, 0});
        return true;
    }
    if (event->type() != QEvent::Timer || !isProgramTimer(receiver))
        return false;
    const int timerId = static_cast<QTimerEvent *>(event)->timerId();
    const TimerTick tick(receiver, timerId);
    auto *postedAgain = dynamic_cast<PostedTick *>(event);
    if (postedAgain)
        postedAgain->passOn();
    if (innermost && innermost->holdsTimers()) {
        if (!postedAgain && pendingTicks.contains(tick))
            return true;
        pendingTicks.insert(tick);
        innermost->m_held.push_back({nullptr, receiver, receiver, timerId});
        return true;
    }
    if (postedAgain) {
        pendingTicks.remove(tick);
        return false;
    }
    return pendingTicks.contains(tick);
}

bool WaitHold::holdsTimers() const
{
    return OpenTransaction::isOpenBelow(m_depth);
}

void WaitHold::postAgain(Held &held)
{
    if (held.call)
        DeferredCall::post(std::move(held.call));
    else if (held.timer)
        QCoreApplication::postEvent(held.timer, new PostedTick(held.timerAddress, held.timerId));
    else
        pendingTicks.remove({held.timerAddress, held.timerId});
}
