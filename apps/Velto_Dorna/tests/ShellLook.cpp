// Shows, for a person to look at, the shell's windows that the maker's web
// host changes: "message" the message box of an error with its report
// buttons, "main" the main window with an advertisement at its foot, "web"
// the goods groups of the navigation window with a web shop whose catalogue
// needed repairs. Built, not run by the tests: dorna_shell_look <what>.

#include "testsupport/client/LookSession.h"

#include "apps/Velto_Dorna/ProgramForms.h"
#include "kit/forms/FormRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "shell/AdPanel.h"
#include "shell/MessageDlg.h"
#include "shell/frmMain.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavigationTree.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <functional>

namespace {

// A web shop offering English, whose two catalogue groups carry their own
// mark only, as an old editor left them.
QString webShopRows()
{
    SeedBuilder seed;
    seed.ownEnterprise(900, QStringLiteral("Northwind"));
    seed.row("webshops").with({{"id", 1}, {"name", QStringLiteral("Corner shop")}});
    const auto node = [&seed](int id, int tree, QVariant parent, const char *name, int data) {
        seed.row("customtree").with({{"id", id}, {"treeid", tree}, {"ownertype", 1001}, {"parentid", parent},
                                     {"name", QString::fromLatin1(name)}, {"pos", 0}, {"data", data}});
    };
    node(9900, 9900, QVariant(), "WebShopsLangList", 0);
    node(9901, 9900, 9900, "ENG", 1);
    node(9902, 9900, 9901, "English", 0);
    node(9910, 9910, QVariant(), "WebShop_Groups_1", 0);
    node(9911, 9910, 9910, "Phones", 0);
    node(9912, 9910, 9910, "Tablets", 0);
    int value = 9900;
    const auto integer = [&](int nodeId, int owner, int data) {
        seed.row("ctint").with({{"id", value++}, {"ctnodeid", nodeId}, {"ownerid", owner}, {"cid", 0}, {"data", data}});
    };
    integer(9901, 1, 1);
    integer(9911, 0, 0);
    integer(9912, 0, 0);
    return seed.script();
}

void setWebHost()
{
    SettingsStore settings(SettingsScope::User);
    settings.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("WebHost"),
                      QStringLiteral("maker.example"));
    settings.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("MakerWeb"), 0);
    settings.sync();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString what = app.arguments().value(1, QStringLiteral("message"));
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    setWebHost();
    LookSession look(webShopRows() + QStringLiteral("update profiles set treeid = 1;\n"));
    if (!look.isLoggedIn())
        return 1;
    RegisterProgramForms(Forms());
    InstallNavigationWindow();
    if (what == u"message") {
        MessageDlgRequest error;
        error.text = QStringLiteral("The document could not be saved.\\nThe period is closed.");
        error.showErrorTools = true;
        TfrmMessageDlg box(error);
        box.show();
        return QApplication::exec();
    }
    if (what == u"main") {
        TfrmMain window;
        window.show();
        window.panInfo->setHtml(QStringLiteral("<p>Spring <b>sale</b>: the new version is out. "
                                               "<a href=\"https://maker.example/news\">Read more</a></p>"));
        window.panInfo->show();
        return QApplication::exec();
    }
    TfrmCCMain window;
    window.resize(1000, 600);
    window.SetOnDate(QDateTime::currentDateTime());
    window.SetViewType(1);
    window.show();
    auto *tree = window.findChild<NavigationTree *>(QStringLiteral("tlMain"));
    const auto openFirst = [tree](const std::function<bool(const TTreeItemInfo &)> &wanted) {
        for (QTreeWidgetItem *node : tree->NodesInIndexOrder()) {
            if (NavigationTree::ItemInfo(node) && wanted(*NavigationTree::ItemInfo(node))) {
                node->setExpanded(true);
                tree->setCurrentItem(node);
                return;
            }
        }
    };
    openFirst([](const TTreeItemInfo &info) { return info.ClassName == u"TfmMaterials"; });
    openFirst([](const TTreeItemInfo &info) { return info.Kind == nkWebShop; });
    return QApplication::exec();
}
