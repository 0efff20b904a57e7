/*
 * Both registrations carry DocKind::ReturnIn, which ties this journal and this editor to the same
 * kind of document.
 */
#include "documents/returnin/Register.h"

#include "documents/returnin/EditWBReturnIn.h"
#include "documents/returnin/WBReturnIn.h"
#include "documents/journal/KindForms.h"

void RegisterReturnInForms(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmWBReturnIn>(DocKind::ReturnIn, QStringLiteral("fmWaybill"), QStringLiteral("TitleRetIn")));
    forms.add(KindEditorForm<TfrmEditWBReturnIn>(DocKind::ReturnIn));
}
