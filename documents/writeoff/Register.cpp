#include "documents/writeoff/Register.h"

#include "core/session/FrameKinds.h"
#include "documents/writeoff/EditWriteOff.h"
#include "documents/writeoff/WriteOff.h"
#include "kit/forms/FormRegistry.h"

void RegisterWriteOffForms(FormRegistry &forms)
{
    FormInfo journal = FormInfo::list<TfmWriteOff>(QStringLiteral("TfmWriteOff"), {.kind = fkWriteOffs});
    journal.captionSection = QStringLiteral("fmWriteOff");
    journal.captionKey = QStringLiteral("TitleWriteOffs");
    forms.add(journal);
    forms.add(FormInfo::of<TfrmEditWriteOff>(QStringLiteral("TfrmEditWriteOff")));
}
