#include "documents/returnin/Register.h"

#include "core/session/FrameKinds.h"
#include "documents/returnin/EditWBReturnIn.h"
#include "documents/returnin/WBReturnIn.h"
#include "kit/forms/FormRegistry.h"

void RegisterReturnInForms(FormRegistry &forms)
{
    FormInfo journal = FormInfo::list<TfmWBReturnIn>(QStringLiteral("TfmWBReturnIn"), {.kind = fkReturnsFromCustomers});
    journal.captionSection = QStringLiteral("fmWaybill");
    journal.captionKey = QStringLiteral("TitleRetIn");
    forms.add(journal);
    forms.add(FormInfo::of<TfrmEditWBReturnIn>(QStringLiteral("TfrmEditWBReturnIn")));
}
