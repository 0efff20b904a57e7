#pragma once

// The client's end of the server's change notifications: the server would call
// ExecCommand when another session changed something, and the client's lists
// of that kind refresh. No callback is registered with the server in this
// system, so nothing calls it; a call queues the notification on the data
// module, which hands it to the main window.
class TIdnClntCallback
{
public:
    // Always answers 0 (done); a failure inside is logged and dropped.
    int ExecCommand(int cType, int cParam, int sourceAddr);
};
