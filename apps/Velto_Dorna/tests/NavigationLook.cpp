// Shows a navigation window of the program's forms over a test server with the
// navigation tree every database starts with, for a person to look at. Built,
// not run by the tests: dorna_navigation_look [view type] [node caption].

#include "testsupport/client/LookSession.h"

#include "apps/Velto_Dorna/ProgramForms.h"
#include "kit/forms/FormRegistry.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavigationTree.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    LookSession look(QStringLiteral("update profiles set treeid = 1;\n"));
    if (!look.isLoggedIn())
        return 1;
    RegisterProgramForms(Forms());
    InstallNavigationWindow();
    TfrmCCMain window;
    window.resize(1000, 600);
    window.SetOnDate(QDateTime::currentDateTime());
    window.SetViewType(quint8(args.value(1, QStringLiteral("2")).toInt()));
    window.show();
    if (args.size() > 2) {
        auto *tree = window.findChild<NavigationTree *>(QStringLiteral("tlMain"));
        for (QTreeWidgetItem *node : tree->NodesInIndexOrder()) {
            if (node->text(0) == args.at(2)) {
                tree->setCurrentItem(node);
                break;
            }
        }
    }
    return QApplication::exec();
}
