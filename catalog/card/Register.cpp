/*
 * Registers the goods card form under its class name, then has its page units registered.
 */
#include "catalog/card/Register.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/CardPages.h"
#include "kit/forms/FormRegistry.h"

void RegisterCardForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditMaterials>(QStringLiteral("TfrmEditMaterials")));
    RegisterCardPages();
}
