/*
 * Enters the forms for partners, discount cards and contracts in the form registry, adds the pages
 * of the partner card and connects a print routine. Forms other than lists are described by class
 * and name alone, lists also by a kind, options and a caption section and key. The names are more
 * than labels: records refer to other forms by them, for a group dialog or for rights, so renaming
 * a form means changing those strings too.
 */
#include "partners/Register.h"

#include "core/session/DocumentPrint.h"
#include "kit/forms/FormRegistry.h"
#include "partners/card/EditKAgent.h"
#include "partners/card/KAgentCardPage.h"
#include "partners/card/pages/KAgentAccounts.h"
#include "partners/card/pages/KAgentDiscounts.h"
#include "partners/card/pages/KAgentNumbering.h"
#include "partners/card/pages/KAgentPersons.h"
#include "partners/cardgroups/fDCG.h"
#include "partners/cards/DCTurnover.h"
#include "partners/cards/DCTurnoverPrint.h"
#include "partners/cards/EditDiscCards.h"
#include "partners/cards/fDiscCards.h"
#include "partners/contracts/EditContr.h"
#include "partners/contracts/fContr.h"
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
    // This factory, like the other three, builds a new page bound to the card passed in and hands
    // over ownership through the unique_ptr.
    AddKAgentCardPage(QStringLiteral("KAgentAccounts"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentAccounts>(card); });
    AddKAgentCardPage(QStringLiteral("KAgentDiscounts"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentDiscounts>(card); });
    AddKAgentCardPage(QStringLiteral("KAgentNumbering"),
                      [](KAgentCardHost &card) { return std::make_unique<KAgentNumbering>(card); });
    forms.add(FormInfo::of<TfrmEditKAAccount>(QStringLiteral("TfrmEditKAAccount")));
    forms.add(FormInfo::of<TfrmEditKAPersons>(QStringLiteral("TfrmEditKAPersons")));
    forms.add(FormInfo::of<TfrmKATurnover>(QStringLiteral("TfrmKATurnover")));
    // The caption fields are filled before add, so the registry is given the finished description.
    // This is the one list here that names change codes.
    FormInfo partners = FormInfo::list<TfmKAgent>(
        QStringLiteral("TfmKAgent"),
        {.kind = fkPartners, .changeCodes = {cnPartners}, .treeLevel = TreeLevel::PartnerKinds});
    partners.captionSection = QStringLiteral("fmKAgent");
    partners.captionKey = QStringLiteral("TitleKAgent");
    forms.add(partners);
    forms.add(FormInfo::of<TfrmEditDiscCards>(QStringLiteral("TfrmEditDiscCards")));
    forms.add(FormInfo::of<TfrmDCTurnover>(QStringLiteral("TfrmDCTurnover")));
    // groupDialog repeats the name under which the card dialog is registered above; the two
    // strings must stay equal.
    FormInfo cards = FormInfo::list<TfmDiscCards>(
        QStringLiteral("TfmDiscCards"),
        {.kind = fkDiscountCards, .treeLevel = TreeLevel::CardGroups, .groupDialog = QStringLiteral("TfrmEditDiscCards")});
    cards.captionSection = QStringLiteral("fmDiscCards");
    cards.captionKey = QStringLiteral("Title");
    forms.add(cards);
    // The turnover form's own kind constant is the key, so print requests of that kind reach
    // PrintCardTurnover.
    SetKindPrinter(TfrmDCTurnover::CardTurnoverKind, [](const DocumentPrintRequest &request) { PrintCardTurnover(request); });
    forms.add(FormInfo::of<TfrmEditContr>(QStringLiteral("TfrmEditContr")));
    FormInfo contracts = FormInfo::list<TfmContr>(QStringLiteral("TfmContr"), {.kind = fkSupplierContracts});
    contracts.captionSection = QStringLiteral("fmContr");
    contracts.captionKey = QStringLiteral("ContractsIn");
    forms.add(contracts);
    // Card groups are records of the cards list: its rights govern them.
    FormInfo cardGroups = FormInfo::list<TfmDCG>(QStringLiteral("TfmDCG"), {.kind = fkDiscountCardGroups});
    cardGroups.rightsClass = QStringLiteral("TfmDiscCards");
    // The caption comes from the cards list's section too, under the key DCG instead of Title.
    cardGroups.captionSection = QStringLiteral("fmDiscCards");
    cardGroups.captionKey = QStringLiteral("DCG");
    forms.add(cardGroups);
}
