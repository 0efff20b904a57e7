// The desktop client: a user logs in to an application server and works in
// the main window until it is closed.

#include "apps/Velto_Dorna/ProgramForms.h"
#include "documents/print/stored/StoredDocPrint.h"
#include "kit/forms/FormRegistry.h"
#include "platform/data/LocalTimeZone.h"
#include "shell/DornaApplication.h"
#include "shell/DornaProgram.h"
#include "shell/lock/Register.h"
#include "shell/navigation/Register.h"
#include "shell/wizard/Register.h"

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    DornaApplication app(argc, argv);
    InstallNavigationWindow();
    InstallStartWizard();
    InstallSessionDialogs();
    InstallDocumentPrinter();
    RegisterProgramForms(Forms());
    DornaProgram program;
    if (!program.start(app.arguments().mid(1)))
        return program.exitCode();
    return DornaApplication::exec();
}
