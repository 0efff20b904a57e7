#include "documents/returnout/Register.h"

#include "core/session/FrameKinds.h"
#include "documents/returnout/EditWBReturnOut.h"
#include "documents/returnout/WBReturnOut.h"
#include "kit/forms/FormRegistry.h"

void RegisterReturnOutForms(FormRegistry &forms)
{
    FormInfo journal = FormInfo::list<TfmWBReturnOut>(QStringLiteral("TfmWBReturnOut"), {.kind = fkReturnsToSuppliers});
    journal.captionSection = QStringLiteral("fmWaybill");
    journal.captionKey = QStringLiteral("TitleRetOut");
    forms.add(journal);
    forms.add(FormInfo::of<TfrmEditWBReturnOut>(QStringLiteral("TfrmEditWBReturnOut")));
}
