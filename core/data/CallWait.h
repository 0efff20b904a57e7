#pragma once

#include "core/data/WaitHold.h"

// While a call of the client waits for the server, the program's event loop
// runs: windows repaint and timers tick, but what must not run nested in the
// wait is held back until it ends (WaitHold). What the windows need
// meanwhile (the user's input held back, a busy cursor) is the shell's to
// install; without it nothing else happens.
class CallWaitWatcher
{
public:
    virtual ~CallWaitWatcher() = default;
    // The first of the calls that wait at once begins to wait.
    virtual void waitBegins() = 0;
    // The last of them has its answer.
    virtual void waitEnds() = 0;
};

// The caller keeps the watcher alive while it is installed; nullptr removes it.
void SetCallWaitWatcher(CallWaitWatcher *watcher);

// How many calls wait now, each nested in the wait of the one before.
int CallWaitDepth();

// One call waiting, for its scope; waits nest.
class CallWaitScope
{
public:
    CallWaitScope();
    ~CallWaitScope();
    CallWaitScope(const CallWaitScope &) = delete;
    CallWaitScope &operator=(const CallWaitScope &) = delete;

private:
    CallWaitWatcher *const m_watcher;
    WaitHold m_hold;
};

// The calls made in its scope wait for their answers without running the
// event loop: a window being destroyed must not be sent the events a loop
// would deliver to its half-gone children.
class BlockingWaitScope
{
public:
    BlockingWaitScope();
    ~BlockingWaitScope();
    BlockingWaitScope(const BlockingWaitScope &) = delete;
    BlockingWaitScope &operator=(const BlockingWaitScope &) = delete;
};

// Whether a BlockingWaitScope is open.
bool WaitsBlock();
