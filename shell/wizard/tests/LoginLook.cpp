// Shows the login dialog on a test server for a person to look at and use:
// its new-database button leads through the administrator's step (the test
// server's administrator password is "admin-pw") into the start wizard. With
// "firststart" it shows the wizard of a first start instead, the session
// logged in, whose new-bank button opens the bank picker. With "params" the
// login dialog opens with its connection parameters shown. Built, not run by
// the tests: login_look [params|firststart].

#include "testsupport/client/LookSession.h"

#include "kit/forms/FormRegistry.h"
#include "refbooks/Register.h"
#include "shell/DornaShell.h"
#include "shell/Login.h"
#include "shell/LoginSettings.h"
#include "shell/Progress.h"
#include "shell/navigation/Register.h"
#include "shell/wizard/Register.h"
#include "shell/wizard/StartWiz.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString shown = app.arguments().value(1);
    // What the dialog remembers goes to a settings file of the run's own.
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    qputenv("VT_SYSTEM_SETTINGS", home.filePath(QStringLiteral("system.ini")).toLocal8Bit());
    LookSession look{SeedBuilder()};
    if (!look.isLoggedIn())
        return 1;
    DornaShell shell(stagedClientFolder());
    SetClientShell(&shell);
    InstallStartWizard();
    InstallNavigationWindow();
    RegisterRefbookForms(Forms());
    int result = 0;
    if (shown == u"firststart") {
        TfrmStartWiz wizard;
        wizard.SetSConn(&look.connection());
        wizard.SetWizType(5);
        wizard.show();
        result = QApplication::exec();
    } else {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(look.connection().Port());
        LeaveSession(look.connection());
        RememberedLogin remembered;
        remembered.users = QStringList{TestServer::AdminLogin};
        remembered.hosts = QStringList{host};
        remembered.defaultHost = host;
        remembered.write();
        TfrmLogin login(look.connection(), stagedClientFolder());
        if (shown == u"params")
            login.btnParamsClick();
        result = login.exec();
    }
    SetClientShell(nullptr);
    return result;
}
