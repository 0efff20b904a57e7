/*
 * Fills the form registry with the reference books' list frames and edit dialogs. Each entry ties
 * a class name, given as a string, to the C++ class behind it. Lists also carry traits and the
 * section and key of their caption, while dialogs are registered by name and class alone. Nothing
 * is opened here; the registry has to be filled before a form can be asked for by name.
 */
#include "refbooks/Register.h"

#include "kit/forms/FormRegistry.h"
#include "refbooks/dialogs/EditAccountType.h"
#include "refbooks/dialogs/EditCashDesk.h"
#include "refbooks/dialogs/EditChargeType.h"
#include "refbooks/dialogs/EditCountry.h"
#include "refbooks/dialogs/EditEqType.h"
#include "refbooks/dialogs/EditMeasure.h"
#include "refbooks/dialogs/EditPriceTypes.h"
#include "refbooks/dialogs/EditTaxes.h"
#include "refbooks/dialogs/EditWHouse.h"
#include "refbooks/frames/fmAccountType.h"
#include "refbooks/frames/fmCashDesks.h"
#include "refbooks/frames/fmChargeType.h"
#include "refbooks/frames/fmCountries.h"
#include "refbooks/frames/fmEqType.h"
#include "refbooks/frames/fmMeasures.h"
#include "refbooks/frames/fmPriceTypes.h"
#include "refbooks/frames/fmTaxes.h"
#include "refbooks/frames/fmWhouse.h"
#include "refbooks/dialogs/BankPersonsEdit.h"
#include "refbooks/dialogs/CurrencyEdit.h"
#include "refbooks/dialogs/EditBank.h"
#include "refbooks/frames/fBank.h"
#include "refbooks/frames/fCurrency.h"

namespace {

// Builds the entry of a list frame: FormInfo::list binds the class and its traits, then the place
// of the caption text is added. Only the key is stored, not the text, so registering does not need
// the language texts. Frame cannot be deduced from the arguments and has to be named in each call.
template<typename Frame>
FormInfo list(const QString &className, FrameTraits traits, const QString &section, const QString &captionKey)
{
    FormInfo info = FormInfo::list<Frame>(className, std::move(traits));
    info.captionSection = section;
    info.captionKey = captionKey;
    return info;
}

} // namespace

void RegisterRefbookForms(FormRegistry &forms)
{
    // The designated initializers set only the traits a list needs; those left out keep the
    // defaults of FrameTraits. The section and caption key have to match the language texts
    // exactly, and the keys are not uniform: some lists use "Title", others a longer key of their
    // own.
    forms.add(list<TfmMeasures>(QStringLiteral("TfmMeasures"), {.kind = fkMeasures, .changeCodes = {cnMeasures}},
                                QStringLiteral("fmMeasures"), QStringLiteral("TitleMeasure")));
    forms.add(list<TfmAccountType>(QStringLiteral("TfmAccountType"),
                                   {.kind = fkAccountTypes, .changeCodes = {cnAccountTypes}},
                                   QStringLiteral("fmAccountType"), QStringLiteral("TitleAccountType")));
    // No change codes are given here, nor for the charge types and the taxes below, unlike the
    // other lists that have a kind.
    forms.add(list<TfmCashDesks>(QStringLiteral("TfmCashDesks"), {.kind = fkCashDesks}, QStringLiteral("fmCashDesks"),
                                 QStringLiteral("Title")));
    forms.add(list<TfmChargeType>(QStringLiteral("TfmChargeType"), {.kind = fkChargeTypes},
                                  QStringLiteral("fmChargeType"), QStringLiteral("Title")));
    forms.add(list<TfmCountries>(QStringLiteral("TfmCountries"), {.kind = fkCountries, .changeCodes = {cnCountries}},
                                 QStringLiteral("fmCountries"), QStringLiteral("Title")));
    forms.add(list<TfmWhouse>(QStringLiteral("TfmWhouse"), {.kind = fkWarehouses, .changeCodes = {cnWarehouses}},
                              QStringLiteral("fmWhouse"), QStringLiteral("TitleWHouse")));
    forms.add(list<TfmPriceTypes>(QStringLiteral("TfmPriceTypes"), {.kind = fkPriceTypes, .changeCodes = {cnPriceTypes}},
                                  QStringLiteral("fmPriceTypes"), QStringLiteral("Title")));
    forms.add(list<TfmTaxes>(QStringLiteral("TfmTaxes"), {.kind = fkTaxes}, QStringLiteral("fmTaxes"),
                             QStringLiteral("Title")));
    // The one list registered with default traits throughout, so it has neither a kind nor change
    // codes of its own.
    forms.add(list<TfmEqType>(QStringLiteral("TfmEqType"), {}, QStringLiteral("fmEqType"), QStringLiteral("TitleEqType")));

    // The edit dialogs get no caption key here. The string and the template argument are written
    // separately and the compiler does not compare them, so a new entry needs both changed
    // together.
    forms.add(FormInfo::of<TfrmEditMeasure>(QStringLiteral("TfrmEditMeasure")));
    forms.add(FormInfo::of<TfrmEditAccountType>(QStringLiteral("TfrmEditAccountType")));
    forms.add(FormInfo::of<TfrmEditCashDesk>(QStringLiteral("TfrmEditCashDesk")));
    forms.add(FormInfo::of<TfrmEditChargeType>(QStringLiteral("TfrmEditChargeType")));
    forms.add(FormInfo::of<TfrmEditCountry>(QStringLiteral("TfrmEditCountry")));
    forms.add(FormInfo::of<TfrmEditWHouse>(QStringLiteral("TfrmEditWHouse")));
    forms.add(FormInfo::of<TfrmEditPriceTypes>(QStringLiteral("TfrmEditPriceTypes")));
    forms.add(FormInfo::of<TfrmEditTaxes>(QStringLiteral("TfrmEditTaxes")));
    forms.add(FormInfo::of<TfrmEditEqType>(QStringLiteral("TfrmEditEqType")));

    // The currencies open on their rates' page.
    forms.add(list<TfmCurrency>(QStringLiteral("TfmCurrency"),
                                {.openParam = 1, .changeCodes = {cnCurrencies}, .treeLevel = TreeLevel::Currencies},
                                QStringLiteral("fmCurrency"), QStringLiteral("TitleCurrency")));
    // The banks follow the common pattern again, with a kind and a change code, whereas the
    // currencies above are placed by a tree level and have no kind.
    forms.add(list<TfmBank>(QStringLiteral("TfmBank"), {.kind = fkBanks, .changeCodes = {cnBanks}},
                            QStringLiteral("fmBank"), QStringLiteral("TitleBank")));
    forms.add(FormInfo::of<TfrmCurrencyEdit>(QStringLiteral("TfrmCurrencyEdit")));
    forms.add(FormInfo::of<TfrmEditBank>(QStringLiteral("TfrmEditBank")));
    forms.add(FormInfo::of<TfrmBankPersonsEdit>(QStringLiteral("TfrmBankPersonsEdit")));
}
