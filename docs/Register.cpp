/*
 * Puts the document forms into the registry that the caller owns. Some are added here directly
 * under the name of their class; the rest come from the register functions of the document
 * folders, which get the same registry. Nothing is kept here between calls.
 */
#include "docs/Register.h"

#include "docs/editors/EditPosition.h"
#include "docs/inventory/Register.h"
#include "docs/journal/Register.h"
#include "docs/movement/Register.h"
#include "docs/print/DocsList.h"
#include "docs/returnin/KAOutParty.h"
#include "docs/returnin/Register.h"
#include "docs/returnout/Register.h"
#include "docs/torg12/Register.h"
#include "docs/waybillin/EditWaybill.h"
#include "docs/waybillout/EditWaybillOut.h"
#include "docs/wbrest/Register.h"
#include "docs/writeoff/Register.h"
#include "kit/forms/FormRegistry.h"

void RegisterDocsForms(FormRegistry &forms)
{
    // The string is the name the form is registered under and repeats the class name. The two are
    // written separately, so renaming a class means changing both.
    forms.add(FormInfo::of<TfrmDocsList>(QStringLiteral("TfrmDocsList")));
    forms.add(FormInfo::of<TfrmEditWaybillOut>(QStringLiteral("TfrmEditWaybillOut")));
    RegisterDocJournalForms(forms);
    RegisterMovementForms(forms);
    RegisterInventoryForms(forms);
    RegisterWriteOffForms(forms);
    RegisterReturnInForms(forms);
    RegisterReturnOutForms(forms);
    forms.add(FormInfo::of<TfrmEditPosition>(QStringLiteral("TfrmEditPosition")));
    forms.add(FormInfo::of<TfrmEditWaybill>(QStringLiteral("TfrmEditWaybill")));
    RegisterWBRestForms(forms);
    RegisterTorg12Forms(forms);
    forms.add(FormInfo::of<TfrmKAOutParty>(QStringLiteral("TfrmKAOutParty")));
}
