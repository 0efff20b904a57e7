// Shows the inventory's editor filled from the stock of the main store, with
// "pos" its position editor on the bolts and with "journal" the journal on a
// saved inventory ("positions": on its positions page), for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "documents/inventory/EditInvPos.h"
#include "documents/inventory/EditInventory.h"
#include "documents/inventory/Inventory.h"
#include "documents/inventory/tests/InventorySeed.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"

#include <QApplication>
#include <QPushButton>

using namespace InventorySeed;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(inventorySeed());
    if (!look.isLoggedIn())
        return 1;
    const QString shown = app.arguments().value(1);
    TfrmEditInventory dialog;
    dialog.SetParentName(QStringLiteral("fmInventory"));
    dialog.SetOnDate(WorkDay);
    dialog.setid(0);
    dialog.lcbWHouseOut->blockSignals(true);
    dialog.lcbWHouseOut->SetKeyValue(MainStore);
    dialog.lcbWHouseOut->blockSignals(false);
    dialog.GetRestsFromWH();
    dialog.mdDet->first();
    dialog.mdDet->edit();
    dialog.mdDet->fieldByName(u"discount")->setAsFloat(7.1234);
    dialog.mdDet->post();
    dialog.lcbChairman->SetKeyValue(Chairman);
    dialog.lcbPerson1->SetKeyValue(Member);
    if (shown == u"journal" || shown == u"positions") {
        dialog.btnOK->click();
        TfmInventory journal;
        journal.SetOnDate(WorkDay);
        journal.DoOpen(QVariant());
        journal.panFilter->prdMain->setPeriodType(ptMonth);
        journal.resize(1100, 700);
        journal.show();
        journal.DoShow();
        if (shown == u"positions")
            journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
        return QApplication::exec();
    }
    if (shown == u"pos") {
        TfrmEditInvPos pos;
        pos.setTable(dialog.mdDet.get());
        pos.SetOnDate(WorkDay);
        pos.SetWarehouse(MainStore, dialog.lcbWHouseOut->currentText());
        pos.setWindowTitle(QStringLiteral("Goods position"));
        pos.SetMatID(Bolt);
        pos.SetCounted(6.25);
        pos.setid(Bolt);
        pos.show();
        return QApplication::exec();
    }
    dialog.show();
    return QApplication::exec();
}
