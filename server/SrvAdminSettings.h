#pragma once

#include "server/ServerFolders.h"

#include <QString>
#include <chrono>

// Where database maintenance keeps its files and how long a Firebird service
// task (backup, restore, validation) may run: the backup folder of the
// server's folders, the upgrade scripts in <server folder>/upd, and the time
// limit from ServiceTimeLimit (seconds) in section [main] of vt_server.ini.
// A query of the SQL console reads at most ConsoleRowLimit rows and
// ConsoleByteLimit bytes, and runs at most ConsoleTimeLimit seconds (same section).
struct SrvAdminSettings
{
    static constexpr std::chrono::seconds DefaultServiceTimeLimit = std::chrono::hours(6);
    static constexpr int DefaultConsoleRowLimit = 10000;
    static constexpr int DefaultConsoleByteLimit = 16 * 1024 * 1024;
    static constexpr std::chrono::seconds DefaultConsoleTimeLimit = std::chrono::seconds(60);

    QString backupDir;
    QString updDir;
    std::chrono::seconds serviceTimeLimit = DefaultServiceTimeLimit;
    int consoleRowLimit = DefaultConsoleRowLimit;
    int consoleByteLimit = DefaultConsoleByteLimit;
    std::chrono::seconds consoleTimeLimit = DefaultConsoleTimeLimit;

    static SrvAdminSettings of(const ServerFolders &folders);

    // The path of the file `name` in the backup folder; empty when `name` is not
    // a bare file name (a folder part, a hidden name, control characters).
    QString backupFilePath(const QString &name) const;
};

// The settings of the running server.
SrvAdminSettings currentAdminSettings();
