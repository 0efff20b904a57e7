/*
 * Enters the write-off journal and its editor in the form registry, both under the write-off
 * document kind.
 */
#include "documents/writeoff/Register.h"

#include "documents/writeoff/EditWriteOff.h"
#include "documents/writeoff/WriteOff.h"
#include "documents/journal/KindForms.h"

void RegisterWriteOffForms(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmWriteOff>(DocKind::WriteOff, QStringLiteral("fmWriteOff"), QStringLiteral("TitleWriteOffs")));
    forms.add(KindEditorForm<TfrmEditWriteOff>(DocKind::WriteOff));
}
