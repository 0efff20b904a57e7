#pragma once

#include <QString>

// The server's log "vt-server.log": a line reaches the file when the server's
// debug level is at least the line's level. Safe to call from every session thread.
void SetSrvLogFile(const QString &path);
void SetSrvDebugLevel(int level);
int SrvDebugLevel();

void WriteSrvLog(const QString &msg, int level);
// An error: an empty line, "! ERROR: " + msg at level 0, another empty line.
void WriteSrvError(const QString &msg);

// Lines about every provider's start and end, switched from the server window.
void SetProvExecLogging(bool on);
bool ProvExecLogging();
