// The desktop client: a user logs in to an application server and works in
// the main window until it is closed.

#include "admin/Register.h"
#include "admin/tools/Register.h"
#include "catalog/Register.h"
#include "exchange/Register.h"
#include "kit/forms/FormRegistry.h"
#include "platform/data/LocalTimeZone.h"
#include "refbooks/Register.h"
#include "shell/DornaApplication.h"
#include "shell/DornaProgram.h"
#include "shell/lock/Register.h"
#include "shell/navigation/Register.h"
#include "shell/settings/Register.h"
#include "shell/wizard/Register.h"

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    DornaApplication app(argc, argv);
    InstallNavigationWindow();
    InstallStartWizard();
    InstallSessionDialogs();
    RegisterSettingsForms(Forms());
    RegisterRefbookForms(Forms());
    RegisterCatalogForms(Forms());
    RegisterExchangeForms(Forms());
    RegisterAdminForms(Forms());
    RegisterAdminToolForms(Forms());
    DornaProgram program;
    if (!program.start(app.arguments().mid(1)))
        return program.exitCode();
    return DornaApplication::exec();
}
