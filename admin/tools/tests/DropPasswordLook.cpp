// Shows the question for the password of another database's administrator,
// as the databases list asks it before deleting that database ("drop", the
// default) and the start wizard before moving data from it ("move"), for a
// person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "common/LangText.h"
#include "core/session/ClientShell.h"
#include "shell/DornaShell.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look{SeedBuilder()};
    if (!look.isLoggedIn())
        return 1;
    DornaShell shell(stagedClientFolder());
    SetClientShell(&shell);
    const bool move = app.arguments().value(1) == u"move";
    const QString question = move ? GetLangText(QStringLiteral("frmStartWiz"), QStringLiteral("SrcDBPass"))
                                  : GetLangText(QStringLiteral("fmDB"), QStringLiteral("DropDBPass"));
    clientShell().askReconnect(question.arg(QStringLiteral("Branch office")), QStringLiteral("admin"));
    SetClientShell(nullptr);
    return 0;
}
