/*
 * Hands the journal's current row to WaybillPosting and acts on the outcome by opening the editor,
 * reading the journal again or doing nothing.
 */
#include "documents/posting/WaybillJournalPosting.h"

#include "documents/journal/BaseWBDoc.h"
#include "documents/posting/JournalPostingPrompts.h"

void PostCurrentWaybill(TfmBaseWBDoc &journal, DocKind kind, bool editing)
{
    if (journal.currentValue(u"wbillid").isNull())
        return;
    JournalPostingPrompts prompts(&journal);
    WaybillPosting posting(journal.Connection(), prompts);
    const PostedWaybill waybill =
        PostedWaybillOfRow(kind, [&journal](QStringView field) { return journal.currentValue(field); });
    switch (posting.DoCheck(waybill, editing)) {
    case WaybillPosting::Outcome::Unchanged:
        break;
    case WaybillPosting::Outcome::OpenEditor:
        journal.DoProperties();
        break;
    case WaybillPosting::Outcome::Posted:
    case WaybillPosting::Outcome::Unposted:
        // Both directions change the stored row, so the journal is reloaded and stands on it
        // again.
        journal.DoRefresh(0, TfmBaseWBDoc::rmLocate);
        break;
    }
    // Runs after every outcome, Unchanged included.
    journal.UpdateActionList();
}
