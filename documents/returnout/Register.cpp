/*
 * Enters a journal form and an editor form in the registry it is given, both under the same
 * document kind.
 */
#include "documents/returnout/Register.h"

#include "documents/returnout/EditWBReturnOut.h"
#include "documents/returnout/WBReturnOut.h"
#include "documents/journal/KindForms.h"

void RegisterReturnOutForms(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmWBReturnOut>(DocKind::ReturnOut, QStringLiteral("fmWaybill"), QStringLiteral("TitleRetOut")));
    forms.add(KindEditorForm<TfrmEditWBReturnOut>(DocKind::ReturnOut));
}
