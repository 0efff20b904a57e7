#include "finance/Register.h"

#include "finance/dialogs/EditPayDoc.h"
#include "kit/forms/FormRegistry.h"

void RegisterFinanceForms(FormRegistry &forms)
{
    // The payment dialog needs the rights of the payments journal.
    FormInfo payment = FormInfo::of<TfrmEditPayDoc>(QStringLiteral("TfrmEditPayDoc"));
    payment.rightsClass = QStringLiteral("TfmPayDoc");
    forms.add(std::move(payment));
}
