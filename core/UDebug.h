#pragma once

#include <QString>

// The client's trace log file ("vt-client.log" in the program folder).
void SetLogFile(const QString &path);
// Appends a time-stamped line to the trace log; nothing without a log file.
void WriteToLog(const QString &text);
