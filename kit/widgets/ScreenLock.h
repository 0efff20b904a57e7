#pragma once

class TdnSocketConnection;

// Hides the program's windows until the session user's password, checked by
// the server, unlocks the screen; ends the program when the user gives up.
// A modal dialog stays shown, under the lock dialog.
void LockScreen(TdnSocketConnection &connection);
