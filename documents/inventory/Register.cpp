/*
 * Registers the inventory's forms: the journal and the editor under the inventory's document kind,
 * the position editor under its class name alone.
 */
#include "documents/inventory/Register.h"

#include "documents/inventory/EditInvPos.h"
#include "documents/inventory/EditInventory.h"
#include "documents/inventory/Inventory.h"
#include "documents/journal/KindForms.h"

void RegisterInventoryForms(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmInventory>(DocKind::Inventory, QStringLiteral("fmInventory"), QStringLiteral("TitleInv")));
    forms.add(KindEditorForm<TfrmEditInventory>(DocKind::Inventory));
    forms.add(FormInfo::of<TfrmEditInvPos>(QStringLiteral("TfrmEditInvPos")));
}
