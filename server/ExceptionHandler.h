#pragma once

#include <QString>

// What the server does with an exception that no code of a call expected:
// the trace ring is marked and dumped into the log after the line
// "! Exception in <sender>: <message>", and the count of such exceptions in
// the user's settings (Software\Fenwald\Server, Exceptions) goes up by one.
// A message that reports an access violation names the routine that held the
// faulting address. Safe to call from every session thread.
void ApplicationEvents1Exception(const QString &senderClass, const QString &message);
