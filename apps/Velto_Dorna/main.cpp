// The desktop client: a user logs in to an application server and works in
// the main window until it is closed.

#include "platform/data/LocalTimeZone.h"
#include "shell/DornaApplication.h"
#include "shell/DornaProgram.h"
#include "shell/navigation/Register.h"

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    DornaApplication app(argc, argv);
    InstallNavigationWindow();
    DornaProgram program;
    if (!program.start(app.arguments().mid(1)))
        return program.exitCode();
    return DornaApplication::exec();
}
