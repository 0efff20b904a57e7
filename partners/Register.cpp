#include "partners/Register.h"

#include "kit/forms/FormRegistry.h"
#include "partners/list/fKAgent.h"

void RegisterPartnerForms(FormRegistry &forms)
{
    FormInfo partners = FormInfo::list<TfmKAgent>(
        QStringLiteral("TfmKAgent"),
        {.kind = fkPartners, .changeCodes = {cnPartners}, .treeLevel = TreeLevel::PartnerKinds});
    partners.captionSection = QStringLiteral("fmKAgent");
    partners.captionKey = QStringLiteral("TitleKAgent");
    forms.add(partners);
}
