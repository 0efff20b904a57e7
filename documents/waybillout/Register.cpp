/*
 * Puts the outgoing waybill's journal and its editor into the form registry; the journal has a
 * function of its own, so it can be registered without the editor.
 */
#include "documents/waybillout/Register.h"

#include "documents/journal/KindForms.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "documents/waybillout/WaybillOut.h"

void RegisterWaybillOutJournal(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmWaybillOut>(DocKind::WaybillOut, QStringLiteral("fmWaybill"),
                                             QStringLiteral("TitleWaybillOuts")));
}

void RegisterWaybillOutForms(FormRegistry &forms)
{
    RegisterWaybillOutJournal(forms);
    forms.add(KindEditorForm<TfrmEditWaybillOut>(DocKind::WaybillOut));
}
