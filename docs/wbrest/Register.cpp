#include "docs/wbrest/Register.h"

#include "docs/wbrest/EditWBRest.h"
#include "kit/forms/FormRegistry.h"

void RegisterWBRestForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditWBRest>(QStringLiteral("TfrmEditWBRest")));
}
