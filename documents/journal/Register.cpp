/*
 * Describes TfmWBReestr to the registry as a list form of kind fkWaybillRegister, its caption
 * given as a text section and key.
 */
#include "documents/journal/Register.h"

#include "core/session/FrameKinds.h"
#include "documents/journal/WBReestr.h"
#include "kit/forms/FormRegistry.h"

void RegisterWBReestrForms(FormRegistry &forms)
{
    FormInfo documents = FormInfo::list<TfmWBReestr>(QStringLiteral("TfmWBReestr"), {.kind = fkWaybillRegister});
    documents.captionSection = QStringLiteral("fmWaybill");
    documents.captionKey = QStringLiteral("DocReestr");
    forms.add(documents);
}
