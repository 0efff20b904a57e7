#include "docs/journal/Register.h"

#include "docs/journal/WaybillOut.h"
#include "kit/forms/FormRegistry.h"

void RegisterDocJournalForms(FormRegistry &forms)
{
    FormInfo outgoing = FormInfo::list<TfmWaybillOut>(QStringLiteral("TfmWaybillOut"),
                                                      {.kind = fkOutgoingWaybills});
    outgoing.captionSection = QStringLiteral("fmWaybill");
    outgoing.captionKey = QStringLiteral("TitleWaybillOuts");
    forms.add(outgoing);
}
