#include "partners/Register.h"

#include "kit/forms/FormRegistry.h"
#include "partners/card/EditKAgent.h"
#include "partners/card/KAgentCardPage.h"
#include "partners/card/pages/KAgentAccounts.h"
#include "partners/card/pages/KAgentDiscounts.h"
#include "partners/card/pages/KAgentNumbering.h"
#include "partners/card/pages/KAgentPersons.h"
#include "partners/cardgroups/fDCG.h"
#include "partners/dialogs/EditKAAccount.h"
#include "partners/dialogs/EditKAPersons.h"
#include "partners/list/fKAgent.h"
#include "partners/turnover/KATurnover.h"

void RegisterPartnerForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmEditKAgent>(QStringLiteral("TfrmEditKAgent")));
    // The units save in this order: persons, accounts, discounts, numbering.
    AddKAgentCardPage(QStringLiteral("KAgentPersons"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentPersons>(card); });
    AddKAgentCardPage(QStringLiteral("KAgentAccounts"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentAccounts>(card); });
    AddKAgentCardPage(QStringLiteral("KAgentDiscounts"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentDiscounts>(card); });
    AddKAgentCardPage(QStringLiteral("KAgentNumbering"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentNumbering>(card); });
    forms.add(FormInfo::of<TfrmEditKAAccount>(QStringLiteral("TfrmEditKAAccount")));
    forms.add(FormInfo::of<TfrmEditKAPersons>(QStringLiteral("TfrmEditKAPersons")));
    forms.add(FormInfo::of<TfrmKATurnover>(QStringLiteral("TfrmKATurnover")));
    FormInfo partners = FormInfo::list<TfmKAgent>(
        QStringLiteral("TfmKAgent"),
        {.kind = fkPartners, .changeCodes = {cnPartners}, .treeLevel = TreeLevel::PartnerKinds});
    partners.captionSection = QStringLiteral("fmKAgent");
    partners.captionKey = QStringLiteral("TitleKAgent");
    forms.add(partners);
    // Card groups are records of the cards list: its rights govern them.
    FormInfo cardGroups = FormInfo::list<TfmDCG>(QStringLiteral("TfmDCG"), {.kind = fkDiscountCardGroups});
    cardGroups.rightsClass = QStringLiteral("TfmDiscCards");
    cardGroups.captionSection = QStringLiteral("fmDiscCards");
    cardGroups.captionKey = QStringLiteral("DCG");
    forms.add(cardGroups);
}
