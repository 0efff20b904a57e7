#include "partners/Register.h"

#include "kit/forms/FormRegistry.h"
#include "partners/card/EditKAgent.h"

void RegisterPartnerForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditKAgent>(QStringLiteral("TfrmEditKAgent")));
}
