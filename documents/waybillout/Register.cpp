#include "documents/waybillout/Register.h"

#include "core/session/FrameKinds.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "documents/waybillout/WaybillOut.h"
#include "kit/forms/FormRegistry.h"

void RegisterWaybillOutJournal(FormRegistry &forms)
{
    FormInfo outgoing = FormInfo::list<TfmWaybillOut>(QStringLiteral("TfmWaybillOut"),
                                                      {.kind = fkOutgoingWaybills});
    outgoing.captionSection = QStringLiteral("fmWaybill");
    outgoing.captionKey = QStringLiteral("TitleWaybillOuts");
    forms.add(outgoing);
}

void RegisterWaybillOutForms(FormRegistry &forms)
{
    RegisterWaybillOutJournal(forms);
    forms.add(FormInfo::of<TfrmEditWaybillOut>(QStringLiteral("TfrmEditWaybillOut")));
}
