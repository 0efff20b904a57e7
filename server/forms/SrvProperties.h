#pragma once

#include "server/tables/ClientTable.h"

// The server settings of the properties dialog as they are in effect for this
// run: the dead-connection check and the log limits (used by the rotation at
// the next start).
struct SrvProperties
{
    static constexpr int DefaultMaxLogSize = 100;
    static constexpr int DefaultMaxLogBackups = 5;

    ClientCheckSettings clientCheck;
    int maxLogSize = DefaultMaxLogSize;  // units of 1000 bytes
    int maxLogBackups = DefaultMaxLogBackups;

    // The check as the session list keeps it; the log limits as stored for the computer.
    static SrvProperties current(const ClientTable &clients);
    // Stores all of them for the computer under Software\Fenwald\Server; false,
    // with the failure logged, when the settings cannot be written.
    bool store() const;
};
