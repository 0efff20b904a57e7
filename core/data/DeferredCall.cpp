/*
 * Carries a piece of work through Qt's event queue as a DeferredCall. callLater packs the work and
 * posts it, at once or when a timer fires; a single runner object receives the event and runs the
 * work if its context still lives.
 */
#include "core/data/DeferredCall.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class DeferredCallRunner : public QObject
{
public:
    using QObject::QObject;

    bool event(QEvent *event) override
    {
        if (event->type() != DeferredCall::eventType())
            return QObject::event(event);
        static_cast<DeferredCall *>(event)->run();
        return true;
    }
};

// Lives as long as the application, whose thread runs the calls.
QObject *runner()
{
    // The QPointer turns null when the application deletes its child, so the next use makes a new
    // runner instead of touching a dead one.
    static QPointer<DeferredCallRunner> instance;
    if (!instance)
        instance = new DeferredCallRunner(QCoreApplication::instance());
    return instance;
}

} // namespace

void callLater(QObject *context, std::function<void()> work, int delayMs)
{
    auto call = std::make_unique<DeferredCall>(context, std::move(work));
    if (delayMs <= 0) {
        DeferredCall::post(std::move(call));
        return;
    }
    // A shared_ptr keeps the lambda copyable. Having `context` as the timer's receiver drops the
    // call if it dies first.
    QTimer::singleShot(delayMs, context, [call = std::shared_ptr<DeferredCall>(std::move(call))] {
        // A shared_ptr cannot give up its object, but the queue must own what it is posted; hence
        // a new event.
        DeferredCall::post(call->takeOver());
    });
}

DeferredCall::DeferredCall(QObject *context, std::function<void()> work)
    : QEvent(eventType()), m_context(context), m_work(std::move(work))
{
}

QEvent::Type DeferredCall::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void DeferredCall::post(std::unique_ptr<DeferredCall> call)
{
    // The event queue deletes the event after delivery, so ownership ends here.
    QCoreApplication::postEvent(runner(), call.release());
}

std::unique_ptr<DeferredCall> DeferredCall::takeOver()
{
    return std::make_unique<DeferredCall>(m_context, std::exchange(m_work, nullptr));
}

void DeferredCall::run()
{
    if (m_context)
        m_work();
}
