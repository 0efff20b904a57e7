#include "documents/wbrest/Register.h"

#include "documents/wbrest/EditWBRest.h"
#include "documents/wbrest/WBRest.h"
#include "kit/forms/FormRegistry.h"

void RegisterWBRestForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditWBRest>(QStringLiteral("TfrmEditWBRest")));
    FormInfo journal = FormInfo::list<TfmWBRest>(QStringLiteral("TfmWBRest"), {.kind = fkOpeningBalances});
    journal.captionSection = QStringLiteral("fmWBRest");
    journal.captionKey = QStringLiteral("TitleWBRest");
    forms.add(journal);
}
