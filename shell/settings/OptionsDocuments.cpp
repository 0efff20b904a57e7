/*
 * Implements the sections that make up the document pages: a numbering block driven by an
 * OptionsDocKind, and further blocks for incoming and outgoing waybills, movements and unpaid
 * documents. They all work the same way: the constructor creates named controls on a grid,
 * SetCaptions sets the texts and fills the lists of fixed choices, load copies an OptionsState
 * into the controls and store writes them back into one. Most list positions are themselves the
 * stored values, so SetCaptions has to run before load. Small handlers enable the controls that
 * depend on others, and load calls them at the end because an unchanged control sends no signal.
 */
#include "shell/settings/OptionsDocuments.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "core/rules/Rounding.h"
#include "core/session/LangSettings.h"
#include "shell/settings/OptionsState.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <climits>
#include <functional>

namespace {

// Puts control names together, for example "ed" + "WBIn" + "Prefix" = "edWBInPrefix". The labels
// and fields are later found again by these names, so every place must build them from the same
// parts.
QString stemName(const char *prefix, const char *stem, const char *suffix)
{
    return QLatin1StringView(prefix) + QLatin1StringView(stem) + QLatin1StringView(suffix);
}

// Each item carries its price type's id as data, and that id, not the position, is what gets
// stored. Clearing first avoids duplicates on a second load but drops the selection, so selectData
// has to follow.
void fillPriceTypes(QComboBox *box, const OptionsState &state)
{
    box->clear();
    for (const auto &[id, name] : state.priceTypes)
        box->addItem(name, id);
}

// An id that isn't in the list gives -1 and leaves nothing selected; the store methods test for
// that before they read the box.
void selectData(QComboBox *box, int value)
{
    box->setCurrentIndex(box->findData(value));
}

// The item's position, 0 to 2, is the stored value, so the order is fixed. The caller passes the
// text lookup in, because this function is outside the section classes.
QStringList showModelItems(const std::function<QString(const QString &)> &text)
{
    return {text(QStringLiteral("showModel0")), text(QStringLiteral("showModel1")), text(QStringLiteral("showModel2"))};
}

// The positions are stored as WBInDefAction and WBOutDefAction, so a new entry can only go at the
// end.
QStringList addTypeItems()
{
    const QString section = QStringLiteral("fmWaybill");
    return {GetLangText(section, QStringLiteral("MatName")), GetLangText(section, QStringLiteral("SvcV")),
            GetLangText(section, QStringLiteral("AddMatList"))};
}

// The positions are stored as the report sort field, with 0 for no sorting.
QStringList sortFieldItems()
{
    const QString section = QStringLiteral("frmOptions");
    return {GetLangText(section, QStringLiteral("RepSortFieldNone")),
            GetLangText(section, QStringLiteral("RepSortFieldName")),
            GetLangText(section, QStringLiteral("RepSortFieldModel"))};
}

// Up to 12 significant digits without trailing zeros, so 12345.6789 is shown in full and 1.5 stays
// "1.5".
QString exampleLine(double value, const PriceRounding &rounding)
{
    return GetLangTextDef(QStringLiteral("Example")) + QStringLiteral(": ") + QString::number(value, 'g', 12)
           + QStringLiteral(" -> ") + QString::number(RoundPrice(value, rounding), 'g', 12);
}

} // namespace

// Only creates the button; the caller has to place it on its grid. toggled is also sent when code
// changes the state, so the caption follows it, while clicked comes only from the user and is what
// counts as an edit.
QToolButton *NewSortDirectionButton(OptionsSection *section, const QString &name)
{
    auto *button = new QToolButton(section);
    button->setObjectName(name);
    button->setCheckable(true);
    QObject::connect(button, &QToolButton::toggled, section, [button] { SetSortDirectionCaption(button); });
    QObject::connect(button, &QToolButton::clicked, section, &OptionsSection::changed);
    return button;
}

// Checked means descending, Z to A. It is also called directly, since neither a new language nor
// loading an unchanged value toggles the button.
void SetSortDirectionCaption(QToolButton *button)
{
    button->setText(GetLangText(QStringLiteral("frmOptions"), button->isChecked()
                                                                  ? QStringLiteral("btnWBRepSortDescZA")
                                                                  : QStringLiteral("btnWBRepSortDescAZ")));
}

// ---- Numbering of one kind

TOptDocNumbering::TOptDocNumbering(const OptionsDocKind &kind, QWidget *parent)
    : OptionsSection(stemName("gb", kind.stem, "Num"), QString::fromLatin1(kind.captionKey), parent),
      chbAutoNum(addCheck(stemName("chb", kind.stem, "AutoNum"), 0, 0, 4)),
      edPrefix(addEdit(stemName("ed", kind.stem, "Prefix"), 1, 1)),
      edSuffix(addEdit(stemName("ed", kind.stem, "Suffix"), 2, 1)),
      edCurrNum(addSpin(stemName("ed", kind.stem, "CurrNum"), 0, INT_MAX, 3, 1)),
      m_kind(kind)
{
    addLabel(stemName("l", kind.stem, "Prefix"), 1, 0);
    addLabel(stemName("l", kind.stem, "Suffix"), 2, 0);
    addLabel(stemName("l", kind.stem, "CurrNum"), 3, 0);
    for (QLineEdit *edit : {edPrefix, edSuffix})
        edit->setMaxLength(16);
    // Rows 0 to 3 hold the fixed fields, and the optional ones take the next free row, which
    // leaves no gaps. WBIn gets the amount in row 4, Checked in 5 and AllowZero in 6; PDIn has no
    // amount, so its Checked is in row 4. The pointers of controls that aren't created stay null,
    // and the other methods test them.
    int row = 4;
    if (kind.defAmount == OptionsDocKind::Edited) {
        // The amount has a stem of its own because it can differ from the rest: the tax kind has
        // "edTaxPrefix" but "edTaxWBDefAmount".
        addLabel(stemName("l", kind.amountStem, "DefAmount"), row, 0);
        edDefAmount = addAmount(stemName("ed", kind.amountStem, "DefAmount"), 1000000000, 5, row++, 1);
    }
    if (kind.checked == OptionsDocKind::Edited)
        chbChecked = addCheck(stemName("chb", kind.stem, "Checked"), row++, 0, 4);
    if (kind.hasAllowZero)
        chbAllowZero = addCheck(stemName("chb", kind.stem, "AllowZero"), row++, 0, 4);
    connect(chbAutoNum, &QCheckBox::toggled, this, &TOptDocNumbering::AutoNumClick);
    // The box starts unchecked and has sent no signal yet, so the fields are disabled here.
    AutoNumClick();
}

void TOptDocNumbering::SetCaptions()
{
    OptionsSection::SetCaptions();
    chbAutoNum->setText(text(QStringLiteral("AutoNum")));
    setCaption(stemName("l", m_kind.stem, "Prefix"), labelText(QStringLiteral("Prefix")));
    setCaption(stemName("l", m_kind.stem, "Suffix"), labelText(QStringLiteral("Suffix")));
    setCaption(stemName("l", m_kind.stem, "CurrNum"), labelText(QStringLiteral("CurrNum")));
    setCaption(stemName("l", m_kind.amountStem, "DefAmount"), labelText(QStringLiteral("DefAmount")));
    if (chbChecked)
        chbChecked->setText(text(QStringLiteral("Checked")));
    if (chbAllowZero)
        chbAllowZero->setText(text(QStringLiteral("AllowZero")));
}

// Prefix, suffix and current number matter only with automatic numbering. The controls are looked
// up by name and used without a null check, so the names must match those given in the
// constructor. Searching for QWidget covers both the line edits and the spin box.
void TOptDocNumbering::AutoNumClick()
{
    const bool on = chbAutoNum->isChecked();
    for (const char *part : {"Prefix", "Suffix", "CurrNum"}) {
        findChild<QLabel *>(stemName("l", m_kind.stem, part))->setEnabled(on);
        findChild<QWidget *>(stemName("ed", m_kind.stem, part))->setEnabled(on);
    }
}

void TOptDocNumbering::load(const OptionsState &state)
{
    // Document types count from 1 and the array from 0: type 1 is element 0, type 16 is element
    // 15.
    const ProfileDocSettings &doc = state.profile.DocSettings.at(std::size_t(m_kind.profDocType - 1));
    chbAutoNum->setChecked(doc.AutoNum);
    edPrefix->setText(doc.Prefix);
    edSuffix->setText(doc.Suffix);
    // The current number is kept apart from the document settings, under the numbering kind, which
    // isn't the document type: AO is type 3 but numbering kind 6.
    edCurrNum->setValue(state.docNums.value(m_kind.docNumKind));
    if (edDefAmount)
        edDefAmount->setValue(doc.DefAmount);
    if (chbChecked)
        chbChecked->setChecked(doc.Checked);
    if (chbAllowZero)
        chbAllowZero->setChecked(doc.AllowZero);
    // Needed when the loaded value equals the current one, as toggled isn't sent then.
    AutoNumClick();
}

void TOptDocNumbering::store(OptionsState &state) const
{
    // Takes the document type itself, without the shift by one that load makes.
    ProfileDocSettings &doc = state.profile.docSettings(m_kind.profDocType);
    doc.AutoNum = chbAutoNum->isChecked();
    doc.Prefix = edPrefix->text();
    doc.Suffix = edSuffix->text();
    state.docNums[m_kind.docNumKind] = edCurrNum->value();
    // A field without a control on the page keeps the value it has in the state.
    if (edDefAmount)
        doc.DefAmount = edDefAmount->value();
    if (chbChecked)
        doc.Checked = chbChecked->isChecked();
    if (chbAllowZero)
        doc.AllowZero = chbAllowZero->isChecked();
}

// ---- Incoming waybills

TOptWBIn::TOptWBIn(QWidget *parent)
    : OptionsSection(QStringLiteral("gbWBIn"), QStringLiteral("WBInOptions"), parent),
      cbWBInAddType(addCombo(QStringLiteral("cbWBInAddType"), 0, 1)),
      chbWBInAutoPrice(addCheck(QStringLiteral("chbWBInAutoPrice"), 1, 0, 4)),
      rbtWBInLastPrice(addRadio(QStringLiteral("rbtWBInLastPrice"), 2, 0)),
      rbtWBInPriceType(addRadio(QStringLiteral("rbtWBInPriceType"), 3, 0)),
      lcbWBInPriceType(addCombo(QStringLiteral("lcbWBInPriceType"), 3, 1)),
      lcbWBInShowModel(addCombo(QStringLiteral("lcbWBInShowModel"), 4, 1)),
      cbWbInRepSortField(addCombo(QStringLiteral("cbWbInRepSortField"), 5, 1)),
      btnWBInRepSortDesc(NewSortDirectionButton(this, QStringLiteral("btnWBInRepSortDesc")))
{
    addLabel(QStringLiteral("lWBInAddType"), 0, 0);
    addLabel(QStringLiteral("lWBInShowModel"), 4, 0);
    addLabel(QStringLiteral("lWBInRepSort"), 5, 0);
    grid()->addWidget(btnWBInRepSortDesc, 5, 2);
    // All three buttons decide what is enabled, so each runs the same handler. The casts give the
    // list a single element type, which can't be deduced from a mix of check box and radio
    // buttons.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(chbWBInAutoPrice),
                                    static_cast<QAbstractButton *>(rbtWBInLastPrice),
                                    static_cast<QAbstractButton *>(rbtWBInPriceType)})
        connect(button, &QAbstractButton::toggled, this, &TOptWBIn::chbWBInAutoPriceClick);
}

void TOptWBIn::SetCaptions()
{
    OptionsSection::SetCaptions();
    setCaption(QStringLiteral("lWBInAddType"), labelText(QStringLiteral("AddType")));
    chbWBInAutoPrice->setText(text(QStringLiteral("AutoPrice")));
    rbtWBInLastPrice->setText(text(QStringLiteral("LastInPrice")));
    rbtWBInPriceType->setText(text(QStringLiteral("PriceTypePrice")));
    setCaption(QStringLiteral("lWBInShowModel"), labelText(QStringLiteral("showModelLabel")));
    setCaption(QStringLiteral("lWBInRepSort"), labelText(QStringLiteral("lWBRepSort")));
    setItems(cbWBInAddType, addTypeItems());
    setItems(lcbWBInShowModel, showModelItems([](const QString &key) { return text(key); }));
    setItems(cbWbInRepSortField, sortFieldItems());
    // A new language doesn't toggle the button, so its caption is set here.
    SetSortDirectionCaption(btnWBInRepSortDesc);
}

// The price type list needs both the automatic price and the price type button. With automatic
// price on and the last price chosen, the two buttons are enabled and the list isn't.
void TOptWBIn::chbWBInAutoPriceClick()
{
    const bool autoPrice = chbWBInAutoPrice->isChecked();
    rbtWBInLastPrice->setEnabled(autoPrice);
    rbtWBInPriceType->setEnabled(autoPrice);
    lcbWBInPriceType->setEnabled(autoPrice && rbtWBInPriceType->isChecked());
}

void TOptWBIn::load(const OptionsState &state)
{
    const ProfileValues &p = state.profile;
    // The list comes from the state and not from the captions, so it must be filled before
    // selectData picks an entry.
    fillPriceTypes(lcbWBInPriceType, state);
    cbWBInAddType->setCurrentIndex(p.WBInDefAction);
    chbWBInAutoPrice->setChecked(p.WBInAutoPrice);
    // The stored choice counts only while automatic price is on: with it off, the last price
    // button is checked even if WBInAutoPriceType is 1. Checking one button clears the other.
    const bool byPriceType = p.WBInAutoPrice && p.WBInAutoPriceType == 1;
    (byPriceType ? rbtWBInPriceType : rbtWBInLastPrice)->setChecked(true);
    selectData(lcbWBInPriceType, p.WBInPriceType);
    lcbWBInShowModel->setCurrentIndex(p.WBInShowModel);
    cbWbInRepSortField->setCurrentIndex(p.WBInRepSortField);
    btnWBInRepSortDesc->setChecked(p.WBInRepSortDesc);
    SetSortDirectionCaption(btnWBInRepSortDesc);
    chbWBInAutoPriceClick();
}

void TOptWBIn::store(OptionsState &state) const
{
    ProfileValues &p = state.profile;
    p.WBInDefAction = cbWBInAddType->currentIndex();
    p.WBInAutoPrice = chbWBInAutoPrice->isChecked();
    p.WBInAutoPriceType = rbtWBInPriceType->isChecked() ? 1 : 0;
    // Nothing is selected when the stored id wasn't in the list; the earlier id is then kept.
    if (lcbWBInPriceType->currentIndex() >= 0)
        p.WBInPriceType = lcbWBInPriceType->currentData().toInt();
    p.WBInShowModel = lcbWBInShowModel->currentIndex();
    p.WBInRepSortField = cbWbInRepSortField->currentIndex();
    p.WBInRepSortDesc = btnWBInRepSortDesc->isChecked();
}

// ---- Outgoing waybills

TOptWBOut::TOptWBOut(QWidget *parent)
    : OptionsSection(QStringLiteral("gbWBOut"), QStringLiteral("WBOutOptions"), parent),
      chbWBOutAutoWH(addCheck(QStringLiteral("chbWBOutAutoWH"), 0, 0, 4)),
      cbWBOutAddType(addCombo(QStringLiteral("cbWBOutAddType"), 1, 1)),
      cbWBOutPriceType(addCombo(QStringLiteral("cbWBOutPriceType"), 2, 1)),
      cbWBOutAutoPrice(addCombo(QStringLiteral("cbWBOutAutoPrice"), 3, 1)),
      rbtPOAvg(addRadio(QStringLiteral("rbtPOAvg"), 5, 0)),
      rbtPOLast(addRadio(QStringLiteral("rbtPOLast"), 6, 0)),
      chbShowRetNDS(addCheck(QStringLiteral("chbShowRetNDS"), 7, 0, 4)),
      chbWBOutDCCheck(addCheck(QStringLiteral("chbWBOutDCCheck"), 8, 0, 4)),
      cbRPType(addCombo(QStringLiteral("cbRPType"), 9, 1)),
      rbtRFrac(addRadio(QStringLiteral("rbtRFrac"), 10, 0)),
      edRFrac(addSpin(QStringLiteral("edRFrac"), 0, 6, 10, 1)),
      rbtRInt(addRadio(QStringLiteral("rbtRInt"), 11, 0)),
      edRInt(addSpin(QStringLiteral("edRInt"), 0, 10, 11, 1)),
      lRDigitsCount(addLabel(QStringLiteral("lRDigitsCount"), 12, 0)),
      lcbWBOutShowModel(addCombo(QStringLiteral("lcbWBOutShowModel"), 13, 1)),
      cbWBOutRepSortField(addCombo(QStringLiteral("cbWBOutRepSortField"), 14, 1)),
      btnWBOutRepSortDesc(NewSortDirectionButton(this, QStringLiteral("btnWBOutRepSortDesc")))
{
    addLabel(QStringLiteral("lWBOutAddType"), 1, 0);
    addLabel(QStringLiteral("lWBOutPriceType"), 2, 0);
    addLabel(QStringLiteral("lWBOutAutoPrice"), 3, 0);
    addLabel(QStringLiteral("lPOType"), 4, 0);
    addLabel(QStringLiteral("lRPType"), 9, 0);
    addLabel(QStringLiteral("lWBOutShowModel"), 13, 0);
    addLabel(QStringLiteral("lWBOutRepSort"), 14, 0);
    // addLabel put the label into one cell. It is taken out and added again across four columns,
    // because the preview lines below its caption are long.
    grid()->removeWidget(lRDigitsCount);
    grid()->addWidget(lRDigitsCount, 12, 0, 1, 4);
    grid()->addWidget(btnWBOutRepSortDesc, 14, 2);
    // The two radio groups of the section are separate choices.
    for (QRadioButton *button : {rbtPOAvg, rbtPOLast})
        button->setAutoExclusive(false);
    // With automatic exclusion off, a click on a checked button clears it, so the pair is kept
    // opposite by hand and exactly one is on after a click. setChecked doesn't send clicked, so
    // the two handlers can't set each other off.
    connect(rbtPOAvg, &QRadioButton::clicked, this, [this] { rbtPOLast->setChecked(!rbtPOAvg->isChecked()); });
    connect(rbtPOLast, &QRadioButton::clicked, this, [this] { rbtPOAvg->setChecked(!rbtPOLast->isChecked()); });
    connect(cbRPType, &QComboBox::currentIndexChanged, this, &TOptWBOut::cbRPTypeChanged);
    // The preview is refreshed on each step of either digit box, not just when the rounding type
    // changes.
    connect(edRFrac, &QSpinBox::valueChanged, this, &TOptWBOut::cbRPTypeChanged);
    connect(edRInt, &QSpinBox::valueChanged, this, &TOptWBOut::cbRPTypeChanged);
    // Connected to clicked and not to toggled: the handler sets the other digit box to 0, and this
    // mustn't happen when load checks a button.
    connect(rbtRFrac, &QRadioButton::clicked, this, &TOptWBOut::rbtRFracClick);
    connect(rbtRInt, &QRadioButton::clicked, this, &TOptWBOut::rbtRFracClick);
}

void TOptWBOut::SetCaptions()
{
    OptionsSection::SetCaptions();
    chbWBOutAutoWH->setText(text(QStringLiteral("AutoWH")));
    setCaption(QStringLiteral("lWBOutAddType"), labelText(QStringLiteral("AddType")));
    setCaption(QStringLiteral("lWBOutPriceType"), labelText(QStringLiteral("PriceEntry")));
    setCaption(QStringLiteral("lWBOutAutoPrice"), labelText(QStringLiteral("AutoPrice")));
    setCaption(QStringLiteral("lPOType"), labelText(QStringLiteral("POType")));
    rbtPOAvg->setText(text(QStringLiteral("POAvg")));
    rbtPOLast->setText(text(QStringLiteral("POLast")));
    chbShowRetNDS->setText(text(QStringLiteral("ShowRetNDS")));
    chbWBOutDCCheck->setText(text(QStringLiteral("WBOutDCCheck")));
    setCaption(QStringLiteral("lRPType"), labelText(QStringLiteral("RPType")));
    rbtRFrac->setText(text(QStringLiteral("RFrac")));
    rbtRInt->setText(text(QStringLiteral("RInt")));
    setCaption(QStringLiteral("lWBOutShowModel"), labelText(QStringLiteral("showModelLabel")));
    setCaption(QStringLiteral("lWBOutRepSort"), labelText(QStringLiteral("lWBRepSort")));
    setItems(cbWBOutAddType, addTypeItems());
    // The position is the stored WBOutPriceType, as it is for the other lists of fixed choices
    // below.
    setItems(cbWBOutPriceType, {text(QStringLiteral("WithNDS")), text(QStringLiteral("WithoutNDS"))});
    setItems(cbWBOutAutoPrice, {text(QStringLiteral("ByPricing")), text(QStringLiteral("LastOutPrice")),
                                text(QStringLiteral("LastOutPriceKA"))});
    // The position is passed on as the rounding type, with 0 for none, so the order has to match
    // PriceRounding.
    setItems(cbRPType, {text(QStringLiteral("RPNone")), text(QStringLiteral("RPHigh")), text(QStringLiteral("RPLow"))});
    setItems(lcbWBOutShowModel, showModelItems([](const QString &key) { return text(key); }));
    setItems(cbWBOutRepSortField, sortFieldItems());
    SetSortDirectionCaption(btnWBOutRepSortDesc);
    // Sets the caption of lRDigitsCount, which is built together with the preview and so isn't set
    // above.
    cbRPTypeChanged();
}

// Shows the rounding on a small and a larger price, so the effect on both the fraction and the
// whole part can be seen. It depends only on its arguments and returns an empty text for no
// rounding.
QString TOptWBOut::RoundingPreview(int type, int roundInt, int roundFrac)
{
    if (type == PriceRounding::None)
        return {};
    const PriceRounding rounding{type, roundInt, roundFrac};
    return exampleLine(1.2345, rounding) + u'\n' + exampleLine(12345.6789, rounding);
}

// Rebuilds the preview and the enabled state from the controls as they are now, so it can be
// called at any time and in any order.
void TOptWBOut::cbRPTypeChanged()
{
    const int type = cbRPType->currentIndex();
    // The whole-part digits count only while their button is on. Rounding type 1 with the fraction
    // button and 2 digits, for example, is previewed as type 1, 0 whole digits and 2 fraction
    // digits.
    const int roundInt = rbtRInt->isChecked() ? edRInt->value() : 0;
    const QString preview = RoundingPreview(type, roundInt, edRFrac->value());
    lRDigitsCount->setText(labelText(QStringLiteral("DigitCount")) + (preview.isEmpty() ? QString() : u'\n' + preview));
    // Both position 0, no rounding, and -1, nothing selected, turn the buttons and digit boxes
    // off.
    const bool rounds = type > 0;
    rbtRFrac->setEnabled(rounds);
    rbtRInt->setEnabled(rounds);
    edRFrac->setEnabled(rounds && rbtRFrac->isChecked());
    edRInt->setEnabled(rounds && rbtRInt->isChecked());
}

// Sets the digit box of the choice not taken to 0, so only one count is in force. Going from 2
// fraction digits to whole digits, for example, resets edRFrac to 0.
void TOptWBOut::rbtRFracClick()
{
    (rbtRFrac->isChecked() ? edRInt : edRFrac)->setValue(0);
    // setValue sends no signal if the box was already 0, so the refresh is asked for directly.
    cbRPTypeChanged();
}

void TOptWBOut::load(const OptionsState &state)
{
    const ProfileValues &p = state.profile;
    chbWBOutAutoWH->setChecked(p.WBOutAutoWH);
    cbWBOutAddType->setCurrentIndex(p.WBOutDefAction);
    cbWBOutPriceType->setCurrentIndex(p.WBOutPriceType);
    cbWBOutAutoPrice->setCurrentIndex(p.WBOutAutoPrice);
    // Any POType other than 0 shows as the last price. Both buttons are set because they don't
    // exclude each other by themselves.
    rbtPOAvg->setChecked(p.POType == 0);
    rbtPOLast->setChecked(p.POType != 0);
    chbShowRetNDS->setChecked(p.ShowRetNDS);
    chbWBOutDCCheck->setChecked(p.WBOutCheckDC);
    edRFrac->setValue(p.PriceRoundFrac);
    // There is no stored field for which button was on; it follows from this value. With
    // PriceRoundInt 2 the whole-digits button is checked, with 0 the fraction button.
    edRInt->setValue(p.PriceRoundInt);
    (p.PriceRoundInt > 0 ? rbtRInt : rbtRFrac)->setChecked(true);
    cbRPType->setCurrentIndex(p.RPType);
    lcbWBOutShowModel->setCurrentIndex(p.WBOutShowModel);
    cbWBOutRepSortField->setCurrentIndex(p.WBOutRepSortField);
    btnWBOutRepSortDesc->setChecked(p.WBOutRepSortDesc);
    SetSortDirectionCaption(btnWBOutRepSortDesc);
    // The signals sent during loading saw a half-filled section; this last call works from the
    // complete values.
    cbRPTypeChanged();
}

void TOptWBOut::store(OptionsState &state) const
{
    ProfileValues &p = state.profile;
    p.WBOutAutoWH = chbWBOutAutoWH->isChecked();
    p.WBOutDefAction = cbWBOutAddType->currentIndex();
    p.WBOutPriceType = cbWBOutPriceType->currentIndex();
    p.WBOutAutoPrice = cbWBOutAutoPrice->currentIndex();
    p.POType = rbtPOLast->isChecked() ? 1 : 0;
    p.ShowRetNDS = chbShowRetNDS->isChecked();
    p.WBOutCheckDC = chbWBOutDCCheck->isChecked();
    p.RPType = cbRPType->currentIndex();
    p.PriceRoundFrac = edRFrac->value();
    // Storing 0 for the fraction choice is what makes load check the fraction button again.
    p.PriceRoundInt = rbtRInt->isChecked() ? edRInt->value() : 0;
    p.WBOutShowModel = lcbWBOutShowModel->currentIndex();
    p.WBOutRepSortField = cbWBOutRepSortField->currentIndex();
    p.WBOutRepSortDesc = btnWBOutRepSortDesc->isChecked();
}

// ---- Movements

TOptWBMove::TOptWBMove(QWidget *parent)
    : OptionsSection(QStringLiteral("gbWBMove"), QStringLiteral("WBMoveOptions"), parent),
      lcbWBMoveShowModel(addCombo(QStringLiteral("lcbWBMoveShowModel"), 0, 1)),
      gbTorg13(new QGroupBox(this)),
      rbtT13PriceIn(new QRadioButton(gbTorg13)),
      rbtT13PriceType(new QRadioButton(gbTorg13)),
      lcbT13PriceTypes(new QComboBox(gbTorg13))
{
    addLabel(QStringLiteral("lWBMoveShowModel"), 0, 0);
    gbTorg13->setObjectName(QStringLiteral("gbTorg13"));
    rbtT13PriceIn->setObjectName(QStringLiteral("rbtT13PriceIn"));
    rbtT13PriceType->setObjectName(QStringLiteral("rbtT13PriceType"));
    lcbT13PriceTypes->setObjectName(QStringLiteral("lcbT13PriceTypes"));
    auto *torg13 = new QGridLayout(gbTorg13);
    torg13->addWidget(rbtT13PriceIn, 0, 0, 1, 2);
    torg13->addWidget(rbtT13PriceType, 1, 0);
    torg13->addWidget(lcbT13PriceTypes, 1, 1);
    grid()->addWidget(gbTorg13, 1, 0, 1, 4);
    // These controls are created directly and not by the section's add methods, so their edits are
    // reported through connections made here. toggled also follows load and keeps the list's
    // enabled state right, while clicked comes only from the user.
    for (QRadioButton *button : {rbtT13PriceIn, rbtT13PriceType}) {
        connect(button, &QRadioButton::toggled, this, &TOptWBMove::rbtT13PriceInClick);
        connect(button, &QRadioButton::clicked, this, &OptionsSection::changed);
    }
    connect(lcbT13PriceTypes, &QComboBox::activated, this, &OptionsSection::changed);
    const TCountryRules *countries = CountryRules();
    // Shown under the Russian accounting rules only, and hidden when there are no country rules.
    // Hidden controls are still loaded and stored.
    gbTorg13->setVisible(countries && countries->GetAccRules() == arcRussia);
}

void TOptWBMove::SetCaptions()
{
    OptionsSection::SetCaptions();
    setCaption(QStringLiteral("lWBMoveShowModel"), labelText(QStringLiteral("showModelLabel")));
    setItems(lcbWBMoveShowModel, showModelItems([](const QString &key) { return text(key); }));
    gbTorg13->setTitle(u' ' + text(QStringLiteral("Torg13Price")) + u' ');
    rbtT13PriceIn->setText(text(QStringLiteral("T13PriceIn")));
    rbtT13PriceType->setText(text(QStringLiteral("PriceTypePrice")));
}

void TOptWBMove::rbtT13PriceInClick()
{
    // The list matters only when the price comes from a price type and not from the incoming
    // price.
    lcbT13PriceTypes->setEnabled(rbtT13PriceType->isChecked());
}

void TOptWBMove::load(const OptionsState &state)
{
    const ProfileValues &p = state.profile;
    // Filled before selectData for the same reason as on the incoming waybill page: clearing the
    // box loses its selection.
    fillPriceTypes(lcbT13PriceTypes, state);
    lcbWBMoveShowModel->setCurrentIndex(p.WBMoveShowModel);
    (p.Torg13PriceType < 1 ? rbtT13PriceIn : rbtT13PriceType)->setChecked(true);
    selectData(lcbT13PriceTypes, p.Torg13PriceType);
    rbtT13PriceInClick();
}

void TOptWBMove::store(OptionsState &state) const
{
    ProfileValues &p = state.profile;
    p.WBMoveShowModel = lcbWBMoveShowModel->currentIndex();
    // Incoming price is stored as -1, and load reads any value below 1 that way. Otherwise the id
    // of the selected price type is stored, and if nothing is selected the earlier value stays.
    if (rbtT13PriceIn->isChecked())
        p.Torg13PriceType = -1;
    else if (lcbT13PriceTypes->currentIndex() >= 0)
        p.Torg13PriceType = lcbT13PriceTypes->currentData().toInt();
}

// ---- Unpaid documents

TOptUnpaid::TOptUnpaid(const QString &stem, bool ProfileValues::*selectNP, int ProfileValues::*color,
                       bool ProfileValues::*autoWH, QWidget *parent)
    : OptionsSection(QStringLiteral("gb%1Options").arg(stem), QString(), parent),
      chbSelectNP(addCheck(QStringLiteral("chb%1SelectNP").arg(stem), 1, 0, 1)),
      edSelectNP(addColor(QStringLiteral("ed%1SelectNP").arg(stem), 1, 1)),
      m_selectNP(selectNP),
      m_color(color),
      m_autoWH(autoWH)
{
    // Created only when the caller names a profile field for it; for the orders the pointer is
    // null and row 0 stays empty.
    if (autoWH)
        chbAutoWH = addCheck(QStringLiteral("chb%1AutoWH").arg(stem), 0, 0, 4);
    connect(chbSelectNP, &QCheckBox::toggled, edSelectNP, &QWidget::setEnabled);
    // The check box starts unchecked and sends no signal for that, so the colour is disabled by
    // hand.
    edSelectNP->setEnabled(false);
}

// The base method isn't called, as the section is created with an empty caption key and has no
// title of its own to set.
void TOptUnpaid::SetCaptions()
{
    if (chbAutoWH)
        chbAutoWH->setText(text(QStringLiteral("AutoWH")));
    chbSelectNP->setText(text(QStringLiteral("SelectNP")));
}

void TOptUnpaid::load(const OptionsState &state)
{
    // The test also protects m_autoWH, which is null exactly when this box doesn't exist and
    // mustn't be applied to the profile then.
    if (chbAutoWH)
        chbAutoWH->setChecked(state.profile.*m_autoWH);
    chbSelectNP->setChecked(state.profile.*m_selectNP);
    edSelectNP->setColorValue(state.profile.*m_color);
    // Covers the case where the check box already had the loaded value and sent no toggled.
    edSelectNP->setEnabled(chbSelectNP->isChecked());
}

void TOptUnpaid::store(OptionsState &state) const
{
    if (chbAutoWH)
        state.profile.*m_autoWH = chbAutoWH->isChecked();
    state.profile.*m_selectNP = chbSelectNP->isChecked();
    // The colour is stored even with the box unchecked, so it is still there when the marking is
    // turned on again.
    state.profile.*m_color = edSelectNP->colorValue();
}
