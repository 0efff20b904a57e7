// The application server: serves one session per client connection over the
// network on its business databases, with its window and tray icon when it
// runs on a display.

#include "platform/data/LocalTimeZone.h"
#include "server/SrvCommandLine.h"
#include "server/SrvMain.h"
#include "server/forms/SrvWindowed.h"

#include <QProcessEnvironment>

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    const ServerCommandLine line = parseServerCommandLine(argumentsOf(argc, argv));
    if (runsWithWindow(line, hasDisplay(QProcessEnvironment::systemEnvironment())))
        return runServerWithWindow(argc, argv);
    return runHeadlessServer(argc, argv);
}
