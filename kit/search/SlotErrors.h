#pragma once

#include <functional>

class QObject;

// Runs the work of a slot of `sender`. An error it raises never reaches the
// event loop: it goes to the data module's handler of unhandled errors, or,
// without a data module, to the message box.
void runReporting(const QObject *sender, const std::function<void()> &work);
