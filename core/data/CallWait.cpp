#include "core/data/CallWait.h"

namespace {

CallWaitWatcher *installed = nullptr;
int waiting = 0;
int blocking = 0;

} // namespace

void SetCallWaitWatcher(CallWaitWatcher *watcher)
{
    installed = watcher;
}

int CallWaitDepth()
{
    return waiting;
}

// A watcher installed or removed during a wait hears of that wait's end from
// the one that heard of its beginning.
CallWaitScope::CallWaitScope() : m_watcher(waiting == 0 ? installed : nullptr), m_hold(++waiting)
{
    if (m_watcher)
        m_watcher->waitBegins();
}

CallWaitScope::~CallWaitScope()
{
    --waiting;
    if (m_watcher)
        m_watcher->waitEnds();
}

BlockingWaitScope::BlockingWaitScope()
{
    ++blocking;
}

BlockingWaitScope::~BlockingWaitScope()
{
    --blocking;
}

bool WaitsBlock()
{
    return blocking > 0;
}
