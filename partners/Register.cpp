#include "partners/Register.h"

#include "kit/forms/FormRegistry.h"

void RegisterPartnerForms(FormRegistry &forms)
{
    Q_UNUSED(forms);
}
