/*
 * Ties the journal and the editor of incoming waybills to the same document kind in the form
 * registry; the journal can also be registered without the editor.
 */
#include "documents/waybillin/Register.h"

#include "documents/journal/KindForms.h"
#include "documents/waybillin/EditWaybill.h"
#include "documents/waybillin/Waybill.h"

void RegisterWaybillInJournal(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmWaybill>(DocKind::WaybillIn, QStringLiteral("fmWaybill"),
                                          QStringLiteral("TitleWaybills"), {cnIncomingWaybills}));
}

void RegisterWaybillInForms(FormRegistry &forms)
{
    RegisterWaybillInJournal(forms);
    forms.add(KindEditorForm<TfrmEditWaybill>(DocKind::WaybillIn));
}
