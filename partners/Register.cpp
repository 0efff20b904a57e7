#include "partners/Register.h"

#include "kit/forms/FormRegistry.h"
#include "partners/card/pages/KAgentDiscounts.h"
#include "partners/card/pages/KAgentNumbering.h"

void RegisterPartnerForms(FormRegistry &forms)
{
    Q_UNUSED(forms);
    AddKAgentCardPage(QStringLiteral("discounts"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentDiscounts>(card); });
    AddKAgentCardPage(QStringLiteral("numbering"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentNumbering>(card); });
}
