/*
 * Registers the outgoing waybill's editor in the form registry under its class name.
 */
#include "docs/waybillout/Register.h"

#include "docs/waybillout/EditWaybillOut.h"
#include "kit/forms/FormRegistry.h"

void RegisterWaybillOutForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditWaybillOut>(QStringLiteral("TfrmEditWaybillOut")));
}
