/*
 * Registers the opening balances editor and journal; the journal's caption section and key are set
 * before it is added.
 */
#include "docs/wbrest/Register.h"

#include "docs/wbrest/EditWBRest.h"
#include "docs/wbrest/WBRest.h"
#include "kit/forms/FormRegistry.h"

void RegisterWBRestForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditWBRest>(QStringLiteral("TfrmEditWBRest")));
    FormInfo journal = FormInfo::list<TfmWBRest>(QStringLiteral("TfmWBRest"), {.kind = fkOpeningBalances});
    journal.captionSection = QStringLiteral("fmWBRest");
    journal.captionKey = QStringLiteral("TitleWBRest");
    forms.add(journal);
}
