#include "catalog/Register.h"

#include "catalog/dialogs/EditServices.h"
#include "kit/forms/FormRegistry.h"

void RegisterCatalogForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditServices>(QStringLiteral("TfrmEditServices")));
}
