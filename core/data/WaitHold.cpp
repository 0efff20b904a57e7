#include "core/data/WaitHold.h"

#include "core/data/DeferredCall.h"
#include "core/data/OpenTransaction.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

WaitHold::WaitHold(int depth) : m_depth(depth)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

WaitHold::~WaitHold()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    for (Held &held : m_held)
        postAgain(held);
}

bool WaitHold::eventFilter(QObject *receiver, QEvent *event)
{
    if (event->type() == DeferredCall::eventType()) {
        m_held.push_back({static_cast<DeferredCall *>(event)->takeOver(), nullptr, 0});
        return true;
    }
    if (event->type() == QEvent::Timer && holdsTimerEvent(receiver)) {
        holdTimerEvent(receiver, static_cast<QTimerEvent *>(event)->timerId());
        return true;
    }
    return false;
}

// The program's timers are QTimers and the timers of QTimer::singleShot; the
// toolkit's own (animations, blinking cursors, views laying out) only paint.
bool WaitHold::holdsTimerEvent(const QObject *receiver) const
{
    return (qobject_cast<const QTimer *>(receiver) || receiver->inherits("QSingleShotTimer"))
           && OpenTransaction::isOpenBelow(m_depth);
}

void WaitHold::holdTimerEvent(QObject *timer, int timerId)
{
    if (m_heldTimers.contains({timer, timerId}))
        return;
    m_heldTimers.insert({timer, timerId});
    m_held.push_back({nullptr, timer, timerId});
}

// A QTimer takes the event of its current timer only: one stopped or started
// again meanwhile ignores it.
void WaitHold::postAgain(Held &held)
{
    if (held.call)
        DeferredCall::post(std::move(held.call));
    else if (held.timer)
        QCoreApplication::postEvent(held.timer, new QTimerEvent(held.timerId));
}
