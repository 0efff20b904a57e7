#pragma once

#include <QtGlobal>
#include <ctime>

// Reads the system's time zone once for the process. Without TZ set, the C
// library looks at the zone file again on every local-time conversion, which
// makes building many local date-times (every timestamp of a result) slow.
inline void fixLocalTimeZone()
{
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}
