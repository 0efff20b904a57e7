#pragma once

class QCoreApplication;

// SIGTERM and SIGINT end the server's event loop, so that sessions close
// cleanly. The signals are blocked in every thread and read from a file
// descriptor: no handler of a library (the database engine installs its own)
// runs in the middle of the shutdown.

// Blocks both signals for the calling thread and every thread it starts
// later; called first thing, before any thread exists.
void blockTerminationSignals();

// Quits `app`'s event loop when either signal arrives.
void quitOnTerminationSignals(QCoreApplication &app);
