/*
 * Registers the write-off journal and its editor. The journal is a list form of kind fkWriteOffs,
 * with its caption's language section and key set before it is added.
 */
#include "docs/writeoff/Register.h"

#include "core/session/FrameKinds.h"
#include "docs/writeoff/EditWriteOff.h"
#include "docs/writeoff/WriteOff.h"
#include "kit/forms/FormRegistry.h"

void RegisterWriteOffForms(FormRegistry &forms)
{
    FormInfo journal = FormInfo::list<TfmWriteOff>(QStringLiteral("TfmWriteOff"), {.kind = fkWriteOffs});
    journal.captionSection = QStringLiteral("fmWriteOff");
    journal.captionKey = QStringLiteral("TitleWriteOffs");
    forms.add(journal);
    forms.add(FormInfo::of<TfrmEditWriteOff>(QStringLiteral("TfrmEditWriteOff")));
}
