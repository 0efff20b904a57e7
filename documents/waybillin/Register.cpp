#include "documents/waybillin/Register.h"

#include "core/session/FrameKinds.h"
#include "documents/waybillin/EditWaybill.h"
#include "documents/waybillin/Waybill.h"
#include "kit/forms/FormRegistry.h"

void RegisterWaybillInJournal(FormRegistry &forms)
{
    FormInfo incoming = FormInfo::list<TfmWaybill>(
        QStringLiteral("TfmWaybill"), {.kind = fkIncomingWaybills, .changeCodes = {cnIncomingWaybills}});
    incoming.captionSection = QStringLiteral("fmWaybill");
    incoming.captionKey = QStringLiteral("TitleWaybills");
    forms.add(incoming);
}

void RegisterWaybillInForms(FormRegistry &forms)
{
    RegisterWaybillInJournal(forms);
    forms.add(FormInfo::of<TfrmEditWaybill>(QStringLiteral("TfrmEditWaybill")));
}
