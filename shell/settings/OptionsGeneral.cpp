/*
 * Fills and reads the general settings sections: language and country, interface fonts and
 * colours, currency, finance, the warehouse view and bar codes. Each section's load copies an
 * OptionsState into its controls and store copies them back; nothing is written to the state in
 * between. In the common section SetCaptions also fills the lists, so it has to run before load
 * can select anything in them. Where a check box governs other controls, its handler is connected
 * to toggled and called again at the end of load, as toggled fires only on a real change.
 */
#include "shell/settings/OptionsGeneral.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "kit/widgets/TypeAheadSearch.h"
#include "shell/settings/OptionsState.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// Takes the profile's present font by value and replaces only name, size and colour, so anything
// else a ClientFont holds passes through store unchanged.
ClientFont fontOf(const QFontComboBox *name, const QSpinBox *size, const ColorBox *color, ClientFont font)
{
    font.Name = name->currentFont().family();
    font.Size = size->value();
    font.Color = color->colorValue();
    return font;
}

// The inverse of fontOf. The size boxes are built with a range of 6 to 72 and a spin box clamps
// what it is given, so a saved size of 4 would be shown, and stored again, as 6.
void showFont(const ClientFont &font, QFontComboBox *name, QSpinBox *size, ColorBox *color)
{
    name->setCurrentFont(QFont(font.Name));
    size->setValue(font.Size);
    color->setColorValue(font.Color);
}

} // namespace

// ---- Common

TOptCommon::TOptCommon(QWidget *parent)
    : OptionsSection(QStringLiteral("gbCommon"), QStringLiteral("Common"), parent),
      cbLang(addCombo(QStringLiteral("cbLang"), 0, 1)),
      cbRepLang(addCombo(QStringLiteral("cbRepLang"), 1, 1)),
      cbCountryOfOp(addCombo(QStringLiteral("cbCountryOfOp"), 2, 1)),
      cbAccRules(addCombo(QStringLiteral("cbAccRules"), 3, 1)),
      chbAccRules(addCheck(QStringLiteral("chbAccRules"), 3, 2, 1)),
      cbChargeType(addCombo(QStringLiteral("cbChargeType"), 4, 1)),
      cbPrintType(addCombo(QStringLiteral("cbPrintType"), 5, 1)),
      edShowPricePrec(addSpin(QStringLiteral("edShowPricePrec"), 0, 6, 6, 1)),
      edMatPrecision(addSpin(QStringLiteral("edMatPrecision"), 0, 6, 7, 1)),
      cbMultiEntsViewType(addCombo(QStringLiteral("cbMultiEntsViewType"), 8, 1)),
      chbDelToBin(addCheck(QStringLiteral("chbDelToBin"), 9, 0)),
      chbFilterOnSearch(addCheck(QStringLiteral("chbFilterOnSearch"), 10, 0)),
      chbShowCalc(addCheck(QStringLiteral("chbShowCalc"), 11, 0))
{
    // The index of a label is its grid row, from lLang in row 0 to lMultiEntsViewType in row 8.
    // The check boxes from row 9 on carry their own text.
    const char *labels[] = {"lLang", "lRepLang", "lCountryOfOp", "lAccRules", "lChargeType",
                            "lPrintType", "lShowPricePrec", "lMatPrecision", "lMultiEntsViewType"};
    for (int row = 0; row < int(std::size(labels)); ++row)
        addLabel(QString::fromLatin1(labels[row]), row, 0);
    addLabel(QStringLiteral("lPricePrecDigits"), 6, 2);
    addLabel(QStringLiteral("lMatPrecDigits"), 7, 2);
    // The accounting rules always follow the country.
    cbAccRules->setEnabled(false);
    chbAccRules->setChecked(true);
    chbAccRules->setEnabled(false);
    // Deleted records never go to a recycle bin in this system.
    chbDelToBin->setEnabled(false);
    for (QComboBox *box : {cbLang, cbRepLang, cbCountryOfOp})
        box->setMinimumWidth(200);
    new TypeAheadSearch(cbCountryOfOp);
    // activated fires for a choice made by the user, not for setCurrentIndex, so fillCountries and
    // load call enableLanguages themselves.
    connect(cbCountryOfOp, &QComboBox::activated, this, &TOptCommon::enableLanguages);
}

// Builds the lists along with the captions. Until it has run, the combo boxes are empty, and
// setCurrentIndex or findData in load would leave them without a selection.
void TOptCommon::SetCaptions()
{
    OptionsSection::SetCaptions();
    setCaption(QStringLiteral("lLang"), labelText(QStringLiteral("Language")));
    setCaption(QStringLiteral("lRepLang"), labelText(QStringLiteral("RepLang")));
    setCaption(QStringLiteral("lCountryOfOp"), labelText(QStringLiteral("CountryOfOp")));
    cbCountryOfOp->setToolTip(text(QStringLiteral("CountryOfOpHint")));
    setCaption(QStringLiteral("lAccRules"), labelText(QStringLiteral("AccRules")));
    cbAccRules->setToolTip(text(QStringLiteral("AccRulesHint")));
    setCaption(QStringLiteral("lChargeType"), labelText(QStringLiteral("ChargeType")));
    setCaption(QStringLiteral("lPrintType"), labelText(QStringLiteral("PrintType")));
    setCaption(QStringLiteral("lShowPricePrec"), labelText(QStringLiteral("ShowPricePrec")));
    setCaption(QStringLiteral("lMatPrecision"), labelText(QStringLiteral("MatPrecision")));
    setCaption(QStringLiteral("lPricePrecDigits"), text(QStringLiteral("DigAfterPoint")));
    setCaption(QStringLiteral("lMatPrecDigits"), text(QStringLiteral("DigAfterPoint")));
    setCaption(QStringLiteral("lMultiEntsViewType"), labelText(QStringLiteral("MultiEntsViewType")));
    chbDelToBin->setText(text(QStringLiteral("DelToBin")));
    chbFilterOnSearch->setText(text(QStringLiteral("FilterOnSearch")));
    chbShowCalc->setText(text(QStringLiteral("ShowCalc")));
    const QString byDefault = text(QStringLiteral("Default"), QStringLiteral("Common"));
    // The single entry is for display: the box is disabled and store writes no accounting rules.
    cbAccRules->clear();
    cbAccRules->addItem(byDefault, -1);
    chbAccRules->setText(byDefault);
    // An item's position is the value kept in the profile, so the order here is part of the saved
    // data: FIFO is ChargeType 0 and LIFO is 1, WithoutNDS is PrintType 0 and WithNDS is 1.
    setItems(cbChargeType, {text(QStringLiteral("FIFO")), text(QStringLiteral("LIFO"))});
    setItems(cbPrintType, {text(QStringLiteral("WithoutNDS")), text(QStringLiteral("WithNDS"))});
    setItems(cbMultiEntsViewType, {text(QStringLiteral("MEAll")), text(QStringLiteral("MECurrent"))});
    fillLanguages();
    fillCountries();
}

// Languages keep the manager's order because load and store exchange plain indexes with the state,
// not names. Sorting the list or skipping an entry would make langIndex and repLangIndex point to
// another language. Without a manager both boxes get an empty list.
void TOptCommon::fillLanguages()
{
    QStringList names;
    if (const TxLngManager *languages = LangManager()) {
        for (int index = 0; index < languages->GetLngCount(); ++index) {
            const TxLngFile *language = languages->GetLngFile(index);
            names.append(language->Name() + QStringLiteral(" - ") + language->LangName());
        }
    }
    setItems(cbLang, names);
    setItems(cbRepLang, names);
}

void TOptCommon::fillCountries()
{
    const TCountryRules *countries = CountryRules();
    if (!countries)
        return;
    // clear() drops the selection, so the country is remembered by its ID and looked up again
    // after the refill. On the first fill the box is empty, currentData() is invalid, and the ID
    // from GetCountryID() is used instead.
    const QVariant selected = cbCountryOfOp->currentData();
    cbCountryOfOp->clear();
    for (int index = 0; index < countries->GetCount(); ++index) {
        const TCountryInfo country = countries->getItems(index);
        cbCountryOfOp->addItem(QIcon(QPixmap::fromImage(countries->Flag(country.FlagIndex))), country.Name, country.ID);
    }
    // An ID that is not in the list gives -1, which clears the selection that adding the first
    // item had made by itself.
    cbCountryOfOp->setCurrentIndex(cbCountryOfOp->findData(selected.isValid() ? selected : countries->GetCountryID()));
    enableLanguages();
}

// The country with ID 0 locks both language boxes. The index is tested first because the data of
// an empty selection would also convert to 0; with no country selected the languages stay open.
void TOptCommon::enableLanguages()
{
    const bool enabled = cbCountryOfOp->currentIndex() < 0 || cbCountryOfOp->currentData().toInt() != 0;
    cbLang->setEnabled(enabled);
    cbRepLang->setEnabled(enabled);
}

void TOptCommon::load(const OptionsState &state)
{
    const ProfileValues &p = state.profile;
    cbLang->setCurrentIndex(state.langIndex);
    cbRepLang->setCurrentIndex(state.repLangIndex);
    cbCountryOfOp->setCurrentIndex(cbCountryOfOp->findData(state.countryID));
    enableLanguages();
    cbChargeType->setCurrentIndex(p.ChargeType);
    cbPrintType->setCurrentIndex(p.PrintType);
    edShowPricePrec->setValue(p.PricePrecision);
    // The profile holds this precision negated: -3 is shown as 3, and store turns it back into -3.
    // PricePrecision is kept with its plain sign.
    edMatPrecision->setValue(-p.MatPrecision);
    cbMultiEntsViewType->setCurrentIndex(p.MEViewType);
    chbDelToBin->setChecked(false);
    chbFilterOnSearch->setChecked(p.FilterOnSearch);
    chbShowCalc->setChecked(p.ShowCalcOnKeyPress);
}

void TOptCommon::store(OptionsState &state) const
{
    ProfileValues &p = state.profile;
    state.langIndex = cbLang->currentIndex();
    state.repLangIndex = cbRepLang->currentIndex();
    // A country missing from the list leaves no selection after load. Its empty data would convert
    // to 0, so the state keeps the ID it already had.
    if (cbCountryOfOp->currentIndex() >= 0)
        state.countryID = cbCountryOfOp->currentData().toInt();
    p.ChargeType = cbChargeType->currentIndex();
    p.PrintType = cbPrintType->currentIndex();
    p.PricePrecision = edShowPricePrec->value();
    p.MatPrecision = -edMatPrecision->value();
    p.MEViewType = cbMultiEntsViewType->currentIndex();
    // Written as false even when the profile came in with true; the disabled box is not read.
    p.DelToBin = false;
    p.FilterOnSearch = chbFilterOnSearch->isChecked();
    p.ShowCalcOnKeyPress = chbShowCalc->isChecked();
}

// ---- Interface

TOptIntf::TOptIntf(QWidget *parent)
    : OptionsSection(QStringLiteral("gbIntf"), QStringLiteral("Interface"), parent),
      cbOddColor(addColor(QStringLiteral("cbOddColor"), 0, 1)),
      chbNextCtrlOnEnter(addCheck(QStringLiteral("chbNextCtrlOnEnter"), 1, 0, 3)),
      cbMainFont(new QFontComboBox(this)),
      seMainFont(addSpin(QStringLiteral("seMainFont"), 6, 72, 2, 2)),
      cbMainFontColor(addColor(QStringLiteral("cbMainFontColor"), 2, 3)),
      cbGridsFont(new QFontComboBox(this)),
      seGridsFont(addSpin(QStringLiteral("seGridsFont"), 6, 72, 3, 2)),
      cbGridsFontColor(addColor(QStringLiteral("cbGridsFontColor"), 3, 3))
{
    addLabel(QStringLiteral("lOddColor"), 0, 0);
    addLabel(QStringLiteral("lMainFont"), 2, 0);
    addLabel(QStringLiteral("lGridsFont"), 3, 0);
    cbMainFont->setObjectName(QStringLiteral("cbMainFont"));
    cbGridsFont->setObjectName(QStringLiteral("cbGridsFont"));
    // These boxes are created directly, so their width, place and change signal are set here by
    // hand. With activated, the setCurrentFont call made during load does not count as an edit.
    for (const auto &[box, row] : {std::pair{cbMainFont, 2}, std::pair{cbGridsFont, 3}}) {
        box->setMaximumWidth(200);
        grid()->addWidget(box, row, 1);
        connect(box, &QFontComboBox::activated, this, &OptionsSection::changed);
    }
}

void TOptIntf::SetCaptions()
{
    OptionsSection::SetCaptions();
    setCaption(QStringLiteral("lOddColor"), labelText(QStringLiteral("OddColor")));
    setCaption(QStringLiteral("lMainFont"), labelText(QStringLiteral("MainFont")));
    setCaption(QStringLiteral("lGridsFont"), labelText(QStringLiteral("GridsFont")));
    chbNextCtrlOnEnter->setText(text(QStringLiteral("NextCtrlOnEnter")));
}

void TOptIntf::load(const OptionsState &state)
{
    const ProfileValues &p = state.profile;
    cbOddColor->setColorValue(p.OddColor);
    chbNextCtrlOnEnter->setChecked(p.NextCtrlOnEnter);
    showFont(p.UserMainFont, cbMainFont, seMainFont, cbMainFontColor);
    showFont(p.UserGridFont, cbGridsFont, seGridsFont, cbGridsFontColor);
}

void TOptIntf::store(OptionsState &state) const
{
    ProfileValues &p = state.profile;
    p.OddColor = cbOddColor->colorValue();
    p.NextCtrlOnEnter = chbNextCtrlOnEnter->isChecked();
    p.UserMainFont = fontOf(cbMainFont, seMainFont, cbMainFontColor, p.UserMainFont);
    p.UserGridFont = fontOf(cbGridsFont, seGridsFont, cbGridsFontColor, p.UserGridFont);
    // Has to follow the assignment of UserMainFont, since it takes the name just chosen; placed
    // earlier it would stay one choice behind.
    p.EditsFont = p.UserMainFont.Name;
}

// ---- Currency

TOptCurrency::TOptCurrency(QWidget *parent)
    : OptionsSection(QStringLiteral("gbCurrency"), QStringLiteral("Currency"), parent),
      chbCheckCurrency(addCheck(QStringLiteral("chbCheckCurrency"), 0, 0, 4))
{
}

void TOptCurrency::SetCaptions()
{
    OptionsSection::SetCaptions();
    chbCheckCurrency->setText(text(QStringLiteral("CheckCurrency")));
}

void TOptCurrency::load(const OptionsState &state)
{
    chbCheckCurrency->setChecked(state.profile.CheckCurrency);
}

void TOptCurrency::store(OptionsState &state) const
{
    state.profile.CheckCurrency = chbCheckCurrency->isChecked();
}

// ---- Finance

TOptFinance::TOptFinance(QWidget *parent)
    : OptionsSection(QStringLiteral("gbFinance"), QStringLiteral("Finance"), parent),
      edNDS(addAmount(QStringLiteral("edNDS"), 100, 2, 0, 1)),
      chbCheckMoney(addCheck(QStringLiteral("chbCheckMoney"), 1, 0, 4))
{
    addLabel(QStringLiteral("lNDS"), 0, 0);
}

void TOptFinance::SetCaptions()
{
    OptionsSection::SetCaptions();
    setCaption(QStringLiteral("lNDS"), labelText(QStringLiteral("NDS")));
    chbCheckMoney->setText(text(QStringLiteral("CheckMoney")));
}

void TOptFinance::load(const OptionsState &state)
{
    // The field is built for at most 100 with 2 decimals, and a spin box rounds to its decimals. A
    // rate of 16.667 in the profile is shown as 16.67, and store writes back that figure.
    edNDS->setValue(state.profile.NDS);
    chbCheckMoney->setChecked(state.profile.CheckMoney);
}

void TOptFinance::store(OptionsState &state) const
{
    state.profile.NDS = edNDS->value();
    state.profile.CheckMoney = chbCheckMoney->isChecked();
}

// ---- Warehouse view

TOptWarehouseView::TOptWarehouseView(QWidget *parent)
    : OptionsSection(QStringLiteral("gbWH"), QString(), parent),
      chbHLWMatNeeded(addCheck(QStringLiteral("chbHLWMatNeeded"), 0, 0, 4)),
      edHLWMatNeeded(addColor(QStringLiteral("edHLWMatNeeded"), 1, 1)),
      chbShowAllMats(addCheck(QStringLiteral("chbShowAllMats"), 2, 0, 4))
{
    addLabel(QStringLiteral("lHLWMatNeeded"), 1, 0);
    connect(chbHLWMatNeeded, &QCheckBox::toggled, this, &TOptWarehouseView::chbHLWMatNeededClick);
}

void TOptWarehouseView::SetCaptions()
{
    // The title is taken from the texts of fmWMat, not from those of the options, so this section
    // sets it directly instead of calling OptionsSection::SetCaptions as the others do.
    setTitle(u' ' + text(QStringLiteral("Title"), QStringLiteral("fmWMat")) + u' ');
    chbHLWMatNeeded->setText(text(QStringLiteral("HLWMatNeeded")));
    setCaption(QStringLiteral("lHLWMatNeeded"), labelText(QStringLiteral("HLMats")));
    chbShowAllMats->setText(text(QStringLiteral("WHShowAllMats")));
}

// Greys the colour and its label without touching the colour value, which store writes whether
// highlighting is on or off.
void TOptWarehouseView::chbHLWMatNeededClick()
{
    const bool on = chbHLWMatNeeded->isChecked();
    findChild<QLabel *>(QStringLiteral("lHLWMatNeeded"))->setEnabled(on);
    edHLWMatNeeded->setEnabled(on);
}

void TOptWarehouseView::load(const OptionsState &state)
{
    chbHLWMatNeeded->setChecked(state.profile.WMatHLNeeded);
    edHLWMatNeeded->setColorValue(state.profile.WMatHLColor);
    chbShowAllMats->setChecked(state.profile.WMatShowAll);
    // A new check box starts unchecked, so loading false emits no toggled. Without this call the
    // label and the colour box would stay enabled beside an unchecked box.
    chbHLWMatNeededClick();
}

void TOptWarehouseView::store(OptionsState &state) const
{
    state.profile.WMatHLNeeded = chbHLWMatNeeded->isChecked();
    state.profile.WMatHLColor = edHLWMatNeeded->colorValue();
    state.profile.WMatShowAll = chbShowAllMats->isChecked();
}

// ---- Bar codes

TOptBarCodes::TOptBarCodes(QWidget *parent)
    : OptionsSection(QStringLiteral("gbBarCodes"), QStringLiteral("BarCodes"), parent),
      chbBC_Weight(addCheck(QStringLiteral("chbBC_Weight"), 0, 0, 5)),
      edBCFirstDigit(addSpin(QStringLiteral("edBCFirstDigit"), 0, 9, 1, 2)),
      edBCCodeFrom(addSpin(QStringLiteral("edBCCodeFrom"), 1, 13, 2, 2)),
      edBCCodeTo(addSpin(QStringLiteral("edBCCodeTo"), 1, 13, 2, 4)),
      edBCCodeIntFrom(addSpin(QStringLiteral("edBCCodeIntFrom"), 1, 13, 4, 2)),
      edBCCodeIntTo(addSpin(QStringLiteral("edBCCodeIntTo"), 1, 13, 4, 4)),
      edBCCodeFracFrom(addSpin(QStringLiteral("edBCCodeFracFrom"), 1, 13, 5, 2)),
      edBCCodeFracTo(addSpin(QStringLiteral("edBCCodeFracTo"), 1, 13, 5, 4))
{
    addLabel(QStringLiteral("lBCStartDigit"), 1, 0);
    addLabel(QStringLiteral("lBCCode"), 2, 0);
    addLabel(QStringLiteral("lBCWeight"), 3, 0);
    // The row number is part of these names because the same pair of labels appears for the code
    // and for both parts of the weight, as in lBCFrom2 and lBCFrom4. SetCaptions rebuilds the
    // names from the same rows, so both loops must change together.
    for (int row : {2, 4, 5}) {
        addLabel(QStringLiteral("lBCFrom%1").arg(row), row, 1);
        addLabel(QStringLiteral("lBCTo%1").arg(row), row, 3);
    }
    addLabel(QStringLiteral("lBCWeightInt"), 4, 0);
    addLabel(QStringLiteral("lBCWeightFrac"), 5, 0);
    // Spare width goes to the last column, behind the closing position of each span, so that the
    // label column between the two fields stays narrow.
    grid()->setColumnStretch(3, 0);
    grid()->setColumnStretch(5, 1);
    // The first digit of weight bar codes is fixed: shown, not edited.
    edBCFirstDigit->setValue(2);
    edBCFirstDigit->setReadOnly(true);
    edBCFirstDigit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(chbBC_Weight, &QCheckBox::toggled, this, &TOptBarCodes::chbBC_WeightClick);
}

void TOptBarCodes::SetCaptions()
{
    OptionsSection::SetCaptions();
    chbBC_Weight->setText(text(QStringLiteral("BCEnabled")));
    setCaption(QStringLiteral("lBCStartDigit"), labelText(QStringLiteral("BCStartDigit")));
    setCaption(QStringLiteral("lBCCode"), labelText(QStringLiteral("BCCode")));
    setCaption(QStringLiteral("lBCWeight"), text(QStringLiteral("BCWeight")));
    setCaption(QStringLiteral("lBCWeightInt"), labelText(QStringLiteral("BCWeightInt")));
    setCaption(QStringLiteral("lBCWeightFrac"), labelText(QStringLiteral("BCWeightFrac")));
    for (int row : {2, 4, 5}) {
        setCaption(QStringLiteral("lBCFrom%1").arg(row), text(QStringLiteral("BCFrom")));
        setCaption(QStringLiteral("lBCTo%1").arg(row), text(QStringLiteral("BCTo")));
    }
}

void TOptBarCodes::chbBC_WeightClick()
{
    const bool on = chbBC_Weight->isChecked();
    // findChildren is recursive, so it also reaches the editors inside the spin boxes. Switching
    // on and off walks the same set, which leaves no inner control disabled after the box is
    // checked again. The box itself is skipped, or it could not be switched back on.
    for (QWidget *control : findChildren<QWidget *>()) {
        if (control != chbBC_Weight)
            control->setEnabled(on);
    }
}

// The positions are loaded even when weight bar codes are off, so store returns them unchanged and
// they are there again once the box is checked.
void TOptBarCodes::load(const OptionsState &state)
{
    const ProfileValues &p = state.profile;
    chbBC_Weight->setChecked(p.BC_Enabled);
    edBCCodeFrom->setValue(p.BC_CodeFrom);
    edBCCodeTo->setValue(p.BC_CodeTo);
    edBCCodeIntFrom->setValue(p.BC_Weight_IntFrom);
    edBCCodeIntTo->setValue(p.BC_Weight_IntTo);
    edBCCodeFracFrom->setValue(p.BC_Weight_FracFrom);
    edBCCodeFracTo->setValue(p.BC_Weight_FracTo);
    chbBC_WeightClick();
}

// The first digit is not among the stored values: the constructor fixes it, and neither load nor
// store touches that field.
void TOptBarCodes::store(OptionsState &state) const
{
    ProfileValues &p = state.profile;
    p.BC_Enabled = chbBC_Weight->isChecked();
    p.BC_CodeFrom = edBCCodeFrom->value();
    p.BC_CodeTo = edBCCodeTo->value();
    p.BC_Weight_IntFrom = edBCCodeIntFrom->value();
    p.BC_Weight_IntTo = edBCCodeIntTo->value();
    p.BC_Weight_FracFrom = edBCCodeFracFrom->value();
    p.BC_Weight_FracTo = edBCCodeFracTo->value();
}
