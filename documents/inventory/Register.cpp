#include "documents/inventory/Register.h"

#include "documents/inventory/EditInvPos.h"
#include "documents/inventory/EditInventory.h"
#include "documents/inventory/Inventory.h"
#include "kit/forms/FormRegistry.h"

void RegisterInventoryForms(FormRegistry &forms)
{
    FormInfo journal = FormInfo::list<TfmInventory>(QStringLiteral("TfmInventory"), {.kind = fkInventories});
    journal.captionSection = QStringLiteral("fmInventory");
    journal.captionKey = QStringLiteral("TitleInv");
    forms.add(journal);
    forms.add(FormInfo::of<TfrmEditInventory>(QStringLiteral("TfrmEditInventory")));
    forms.add(FormInfo::of<TfrmEditInvPos>(QStringLiteral("TfrmEditInvPos")));
}
