/*
 * Brings the registration of all the document forms together in one call. Forms of a document type
 * are added by that type's own function, while the position editor, the document list and the
 * supplier batch form are added directly.
 */
#include "documents/Register.h"

#include "documents/editors/EditPosition.h"
#include "documents/inventory/Register.h"
#include "documents/journal/Register.h"
#include "documents/movement/Register.h"
#include "documents/print/DocsList.h"
#include "documents/returnin/KAOutParty.h"
#include "documents/returnin/Register.h"
#include "documents/returnout/Register.h"
#include "documents/torg12/Register.h"
#include "documents/waybillin/Register.h"
#include "documents/waybillout/Register.h"
#include "documents/wbrest/Register.h"
#include "documents/writeoff/Register.h"
#include "kit/forms/FormRegistry.h"

void RegisterDocumentForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmDocsList>(QStringLiteral("TfrmDocsList")));
    // A new document type needs its Register header included above and its call in this list;
    // otherwise its forms are not in the registry through this function.
    RegisterWaybillOutForms(forms);
    RegisterWaybillInForms(forms);
    RegisterWBReestrForms(forms);
    RegisterMovementForms(forms);
    RegisterInventoryForms(forms);
    RegisterWriteOffForms(forms);
    RegisterReturnInForms(forms);
    RegisterReturnOutForms(forms);
    forms.add(FormInfo::of<TfrmEditPosition>(QStringLiteral("TfrmEditPosition")));
    RegisterWBRestForms(forms);
    RegisterTorg12Forms(forms);
    forms.add(FormInfo::of<TfrmKAOutParty>(QStringLiteral("TfrmKAOutParty")));
}
