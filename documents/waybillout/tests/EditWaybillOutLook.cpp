// Shows the outgoing waybill's editor on the stored sale (goods with a
// batch, a service, an extra tax, a payment), with "new" on a new waybill
// filled from two stock positions, with "copy" on a copy of the sale, with
// "addmenu" on a new waybill with its menu of adding open, with "picklist" on
// a new waybill with the stock view opened by its goods list command, for a
// person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "catalog/Register.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "documents/waybillout/tests/WaybillOutSeed.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "shell/NavigationWindow.h"
#include "shell/navigation/Register.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

using namespace WaybillOutSeed;

namespace {

// The program's pickers: navigation windows.
class PickingShell : public ScriptedShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        return CreateCCPicker(frameKind, section);
    }
};

void openAddMenu(TfrmEditWaybillOut &dialog)
{
    dialog.requestActionUpdate();
    auto *menu = dialog.findChild<QMenu *>(QStringLiteral("imnuAdd"));
    menu->popup(dialog.dbgWaybillDet->mapToGlobal(QPoint(40, 40)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(waybillRows());
    if (!look.isLoggedIn())
        return 1;
    const QString shown = app.arguments().value(1);
    InstallNavigationWindow();
    RegisterCatalogForms(Forms());
    PickingShell shell;
    SetClientShell(&shell);
    TfrmEditWaybillOut dialog;
    dialog.SetParentName(QStringLiteral("fmWaybill"));
    dialog.SetOnDate(WorkDay);
    dialog.CopyMode = shown == u"copy";
    if (shown == u"new") {
        dialog.setid(0);
        dialog.AddMats(QStringLiteral("%1,%2").arg(OlderBatch).arg(BoltBatch));
    } else if (shown == u"addmenu" || shown == u"picklist") {
        dialog.setid(0);
        const bool picking = shown == u"picklist";
        QTimer::singleShot(1500, &dialog, [&dialog, picking] {
            if (picking)
                dialog.aAddMatList->trigger();
            else
                openAddMenu(dialog);
        });
    } else {
        dialog.setid(StoredSale);
    }
    dialog.show();
    return QApplication::exec();
}
