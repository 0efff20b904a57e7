#pragma once

#include <QEvent>
#include <QPointer>
#include <functional>
#include <memory>

// Runs `work` on a later turn of the event loop, `delayMs` from now, unless
// `context` is gone by then. It never runs nested in the wait of a call of
// the server: a wait holds it back until it has ended (WaitHold). Work put
// off to a later turn that calls the server goes this way, so that it
// neither holds up the answer of the call under way nor runs inside another's
// client transaction. Called on the program's main thread.
void callLater(QObject *context, std::function<void()> work, int delayMs = 0);

// The event that carries such work to the object that runs it.
class DeferredCall : public QEvent
{
public:
    DeferredCall(QObject *context, std::function<void()> work);

    static QEvent::Type eventType();
    // Puts the call on the event loop's queue.
    static void post(std::unique_ptr<DeferredCall> call);

    // The same work in a new event, to be posted again later; this one runs nothing.
    std::unique_ptr<DeferredCall> takeOver();
    void run();

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
};
