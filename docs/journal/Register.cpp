/*
 * Enters three journals in the form registry, each under its class name and with the frame kind it
 * opens as. The captions are given as text keys of one shared section, and each description is
 * completed before it is added.
 */
#include "docs/journal/Register.h"

#include "docs/journal/WBReestr.h"
#include "docs/journal/Waybill.h"
#include "docs/journal/WaybillOut.h"
#include "kit/forms/FormRegistry.h"

void RegisterDocJournalForms(FormRegistry &forms)
{
    FormInfo outgoing = FormInfo::list<TfmWaybillOut>(QStringLiteral("TfmWaybillOut"),
                                                      {.kind = fkOutgoingWaybills});
    outgoing.captionSection = QStringLiteral("fmWaybill");
    outgoing.captionKey = QStringLiteral("TitleWaybillOuts");
    forms.add(outgoing);
    // Of the three, only this one also names a change code.
    FormInfo incoming = FormInfo::list<TfmWaybill>(
        QStringLiteral("TfmWaybill"), {.kind = fkIncomingWaybills, .changeCodes = {cnIncomingWaybills}});
    incoming.captionSection = QStringLiteral("fmWaybill");
    incoming.captionKey = QStringLiteral("TitleWaybills");
    forms.add(incoming);
    FormInfo documents = FormInfo::list<TfmWBReestr>(QStringLiteral("TfmWBReestr"), {.kind = fkWaybillRegister});
    documents.captionSection = QStringLiteral("fmWaybill");
    documents.captionKey = QStringLiteral("DocReestr");
    forms.add(documents);
}
