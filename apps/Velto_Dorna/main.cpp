// The desktop client: a user logs in to an application server and works in
// the main window until it is closed.

#include "kit/forms/FormRegistry.h"
#include "platform/data/LocalTimeZone.h"
#include "refbooks/Register.h"
#include "shell/DornaApplication.h"
#include "shell/DornaProgram.h"

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    DornaApplication app(argc, argv);
    RegisterRefbookForms(Forms());
    DornaProgram program;
    if (!program.start(app.arguments().mid(1)))
        return program.exitCode();
    return DornaApplication::exec();
}
