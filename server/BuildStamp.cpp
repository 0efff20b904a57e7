#include "server/BuildStamp.h"

// Only this file gets the stamp, so that a new one rebuilds nothing else.
#ifndef VT_BUILD_STAMP
#error "VT_BUILD_STAMP, the time the build was configured, must be defined"
#endif

QString BuildStamp()
{
    return QStringLiteral(VT_BUILD_STAMP);
}
