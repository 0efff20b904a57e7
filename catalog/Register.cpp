/*
 * Fills the form registry with the catalogue's dialogs: three are added here under their own class
 * names, and the rest are added by the register functions of the catalogue's sub-areas, which are
 * called in turn with the same registry object.
 */
#include "catalog/Register.h"

#include "catalog/card/Register.h"
#include "catalog/dialogs/EditServices.h"
#include "catalog/dialogs/MCList.h"
#include "catalog/dialogs/RemainsAtWH.h"
#include "catalog/goods/Register.h"
#include "catalog/groups/Register.h"
#include "catalog/history/Register.h"
#include "catalog/services/Register.h"
#include "catalog/stock/Register.h"
#include "kit/forms/FormRegistry.h"

void RegisterCatalogForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditServices>(QStringLiteral("TfrmEditServices")));
    forms.add(FormInfo::of<TfrmMCList>(QStringLiteral("TfrmMCList")));
    forms.add(FormInfo::of<TfrmRemainsAtWH>(QStringLiteral("TfrmRemainsAtWH")));
    RegisterCardForms(forms);
    RegisterHistoryForms(forms);
    RegisterGoodsForms(forms);
    RegisterGroupForms(forms);
    RegisterStockForms(forms);
    RegisterServicesForms(forms);
}
