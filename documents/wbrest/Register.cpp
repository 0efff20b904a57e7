/*
 * Registers two forms for one document kind, its edit dialog and its journal; the journal's name
 * equals its object name.
 */
#include "documents/wbrest/Register.h"

#include "documents/journal/KindForms.h"
#include "documents/wbrest/EditWBRest.h"
#include "documents/wbrest/WBRest.h"

void RegisterWBRestForms(FormRegistry &forms)
{
    forms.add(KindEditorForm<TfrmEditWBRest>(DocKind::OpeningBalance));
    forms.add(KindJournalForm<TfmWBRest>(DocKind::OpeningBalance, QStringLiteral("fmWBRest"), QStringLiteral("TitleWBRest")));
}
