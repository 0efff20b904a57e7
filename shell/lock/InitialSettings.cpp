/*
 * Lets the user pick the country of business and the languages of the interface and the reports on
 * a single page. The choice lives in m_countryId, m_langIndex and m_repLangIndex, which the
 * constructor takes from the program's current settings and the combo box handlers change.
 * SetCaptions writes the texts again and refills the language and accounting lists from these
 * fields, so the fields have to be set before it runs, and UpdateOK has to come after it. Until OK
 * only the active text language changes; applyChoice then hands the rest to the program, while
 * Cancel puts the earlier text language back.
 */
#include "shell/lock/InitialSettings.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/TxLngManager.h"
#include "core/session/LangSettings.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/TypeAheadSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString OwnSection = QStringLiteral("InitialSettings");
const QString OptionsSection = QStringLiteral("frmOptions");
const QString CommonSection = QStringLiteral("Common");
// 0 is a real country here, so "no country" is -1 and the tests for it compare with < 0 or >= 0,
// never with 0 itself.
constexpr int UsaCountryId = 0;
constexpr int AccRulesCount = 5;
constexpr int DroppedDownRows = 12;

// The bound is the table of language codes, not the number of language files loaded; fillLanguages
// checks the latter on its own. An index that passes may be used on LangCodes.
bool isLangIndex(int index)
{
    return index >= 0 && index < int(LangCodes.size());
}

// getItems takes a position, not an id, hence the search. An unknown id, or no country rules at
// all, gives a default-constructed TCountryInfo, which the callers use without a check.
TCountryInfo countryOf(int countryId)
{
    const TCountryRules *countries = CountryRules();
    if (!countries)
        return {};
    for (int index = 0; index < countries->GetCount(); ++index) {
        const TCountryInfo country = countries->getItems(index);
        if (country.ID == countryId)
            return country;
    }
    return {};
}

} // namespace

TfrmInitialSettings::TfrmInitialSettings(QWidget *parent)
    : TfrmBaseSkin(parent),
      tvMain(named(new QTreeWidget(this), "tvMain")),
      pcMain(named(new QStackedWidget(this), "pcMain")),
      tsCID(named(new QWidget(pcMain), "tsCID")),
      gbCID(named(new QGroupBox(tsCID), "gbCID")),
      cbCountryID(named(new QComboBox(gbCID), "cbCountryID")),
      lblCountryID(named(new QLabel(gbCID), "lblCountryID")),
      lAR(named(new QLabel(gbCID), "lAR")),
      cbAR(named(new QComboBox(gbCID), "cbAR")),
      chbARdef(named(new QCheckBox(gbCID), "chbARdef")),
      lblLang(named(new QLabel(gbCID), "lblLang")),
      cbLang(named(new QComboBox(gbCID), "cbLang")),
      lblRepLang(named(new QLabel(gbCID), "lblRepLang")),
      cbRepLang(named(new QComboBox(gbCID), "cbRepLang")),
      btnOK(named(new QPushButton(this), "btnOK")),
      btnCancel(named(new QPushButton(this), "btnCancel"))
{
    setObjectName(QStringLiteral("frmInitialSettings"));
    const TCountryRules *countries = CountryRules();
    // Without country rules the country stays unset, which keeps OK disabled.
    m_countryId = countries ? countries->GetCountryID() : -1;
    const LangSelection &selection = CurrentLangSelection();
    // An invalid interface language falls back to the first one, and an invalid report language to
    // the interface language just settled. A stored pair of 1 and -1 therefore becomes 1 and 1.
    m_langIndex = isLangIndex(selection.LangIndex) ? selection.LangIndex : 0;
    m_repLangIndex = isLangIndex(selection.RepLangIndex) ? selection.RepLangIndex : m_langIndex;
    // Has to be read before the first showTextsIn, as Cancel returns to this language.
    if (const TxLngManager *languages = LangManager())
        m_textsBefore = languages->ActiveLngIndex();

    buildLayout();
    fillCountries();
    SetCanCancel(true);
    // activated comes only from the user's own choice, not from code that sets the index.
    // SetCaptions can therefore refill the lists without running these handlers again.
    connect(cbCountryID, &QComboBox::activated, this, &TfrmInitialSettings::cbCountryIDChange);
    connect(cbLang, &QComboBox::activated, this, &TfrmInitialSettings::cbLangChange);
    connect(cbRepLang, &QComboBox::activated, this, &TfrmInitialSettings::cbRepLangChange);
    connect(chbARdef, &QCheckBox::toggled, this, [this](bool byDefault) { cbAR->setEnabled(!byDefault); });
    connect(tvMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Clearing the tree in SetCaptions can report a null current item.
        if (item)
            pcMain->setCurrentWidget(tsCID);
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmInitialSettings::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInitialSettings::btnCancelClick);
    // SetCaptions fills cbLang, and UpdateOK reads its current index, so the order matters.
    SetCaptions();
    UpdateOK();
}

void TfrmInitialSettings::buildLayout()
{
    tvMain->setHeaderHidden(true);
    tvMain->setRootIsDecorated(false);
    tvMain->setFixedWidth(170);
    cbCountryID->setMaxVisibleItems(DroppedDownRows);
    new TypeAheadSearch(cbCountryID);
    cbCountryID->setMinimumWidth(240);
    lblCountryID->setWordWrap(true);
    // The accounting rules are only shown: the box is checked and disabled and so is the list.
    // applyChoice takes the country's default and does not read cbAR.
    chbARdef->setChecked(true);
    chbARdef->setEnabled(false);
    cbAR->setEnabled(false);

    auto *fields = new QGridLayout(gbCID);
    fields->addWidget(cbCountryID, 0, 0, 1, 2);
    fields->addWidget(lblCountryID, 1, 0, 1, 2);
    fields->addWidget(lAR, 2, 0, 1, 2);
    fields->addWidget(cbAR, 3, 0);
    fields->addWidget(chbARdef, 3, 1);
    fields->addWidget(lblLang, 4, 0, 1, 2);
    fields->addWidget(cbLang, 5, 0, 1, 2);
    fields->addWidget(lblRepLang, 6, 0, 1, 2);
    fields->addWidget(cbRepLang, 7, 0, 1, 2);
    fields->setColumnStretch(0, 1);
    auto *page = new QVBoxLayout(tsCID);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(gbCID);
    page->addStretch();
    pcMain->addWidget(tsCID);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {btnOK, btnCancel}) {
        button->setMinimumSize(98, 25);
        buttons->addWidget(button);
    }
    btnOK->setDefault(true);
    auto *pages = new QHBoxLayout;
    pages->addWidget(tvMain);
    pages->addWidget(pcMain, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

void TfrmInitialSettings::fillCountries()
{
    const TCountryRules *countries = CountryRules();
    if (!countries)
        return;
    for (int index = 0; index < countries->GetCount(); ++index) {
        const TCountryInfo country = countries->getItems(index);
        // The id travels as the item's data because the position in the list says nothing about
        // it.
        cbCountryID->addItem(QIcon(QPixmap::fromImage(countries->Flag(country.FlagIndex))), country.Name, country.ID);
    }
    // findData gives -1 for an unset or unknown country, which leaves the box without a selection.
    cbCountryID->setCurrentIndex(cbCountryID->findData(m_countryId));
}

void TfrmInitialSettings::SetCanCancel(bool value)
{
    // The flag matters besides the button: reject reads it to decide whether Esc may close the
    // dialog.
    m_canCancel = value;
    btnCancel->setVisible(value);
}

void TfrmInitialSettings::SetCaptions()
{
    TfrmBaseSkin::SetCaptions();
    setWindowTitle(GetLangText(OwnSection, QStringLiteral("Title")));
    btnCancel->setText(GetLangText(CommonSection, QStringLiteral("Cancel")));
    btnOK->setText(GetLangText(CommonSection, QStringLiteral("OK")));
    gbCID->setTitle(u' ' + GetLangText(OptionsSection, QStringLiteral("CountryOfOp")) + u' ');
    // The hint depends on the country as well as on the language, so a first choice of country
    // changes it.
    lblCountryID->setText(GetLangText(
        OptionsSection, m_countryId < 0 ? QStringLiteral("CountryOfOpUnsetHint") : QStringLiteral("CountryOfOpHint")));
    lblLang->setText(GetLangText(OptionsSection, QStringLiteral("Language")));
    lblRepLang->setText(GetLangText(OptionsSection, QStringLiteral("RepLang")));
    lAR->setText(GetLangText(OptionsSection, QStringLiteral("AccRules")) + u':');
    chbARdef->setText(GetLangText(CommonSection, QStringLiteral("Default")));
    const QString pageCaption = GetLangText(OwnSection, QStringLiteral("tsCID"));
    tsCID->setWindowTitle(pageCaption);
    // The page's only item is made again with the new caption and selected again, because clear
    // removes the selection with the item.
    tvMain->clear();
    tvMain->addTopLevelItem(new QTreeWidgetItem({pageCaption}));
    tvMain->setCurrentItem(tvMain->topLevelItem(0));
    fillAccRules();
    fillLanguages();
}

void TfrmInitialSettings::fillAccRules()
{
    cbAR->clear();
    for (int code = 0; code < AccRulesCount; ++code)
        cbAR->addItem(GetLangText(CommonSection, QStringLiteral("accRul_%1").arg(code)), code);
    // The list is rebuilt on each change of language, since its texts are translated, and then
    // shows the default of the chosen country.
    cbAR->setCurrentIndex(cbAR->findData(countryOf(m_countryId).DefAccRules));
}

// A list index is a language index; a firm of the U.S.A. works in the first
// language only.
void TfrmInitialSettings::fillLanguages()
{
    QStringList names;
    if (const TxLngManager *languages = LangManager()) {
        // The minimum keeps the count at 0 when no language is loaded, instead of asking for a
        // first file that is not there.
        const int count = m_countryId == UsaCountryId ? std::min(1, languages->GetLngCount()) : languages->GetLngCount();
        for (int index = 0; index < count; ++index)
            names.append(languages->GetLngFile(index)->LangName());
    }
    for (QComboBox *list : {cbLang, cbRepLang}) {
        list->clear();
        list->addItems(names);
    }
    // An index past the end of the list shows as no selection. For cbLang this also disables OK
    // through UpdateOK.
    cbLang->setCurrentIndex(m_langIndex < names.size() ? m_langIndex : -1);
    cbRepLang->setCurrentIndex(m_repLangIndex < names.size() ? m_repLangIndex : -1);
}

void TfrmInitialSettings::UpdateOK()
{
    btnOK->setEnabled(m_countryId >= 0 && cbLang->currentIndex() >= 0);
}

// A new country brings its own language for the interface and the reports.
void TfrmInitialSettings::cbCountryIDChange(int index)
{
    const int countryId = cbCountryID->itemData(index).toInt();
    // For index -1 the item data is empty and toInt gives 0, the id of the U.S.A., so the index
    // needs its own test. Picking the same country again returns early and keeps the languages the
    // user has set.
    if (index < 0 || countryId == m_countryId)
        return;
    m_countryId = countryId;
    const int language = countryOf(countryId).LangIndex;
    // The first language is used for the U.S.A. and for a country whose language has no entry in
    // LangCodes. This replaces a language the user chose before the country.
    m_langIndex = countryId == UsaCountryId || !isLangIndex(language) ? 0 : language;
    m_repLangIndex = m_langIndex;
    // The texts are switched first, because SetCaptions reads them in the language active at that
    // moment.
    showTextsIn(m_langIndex);
    SetCaptions();
    UpdateOK();
}

void TfrmInitialSettings::cbLangChange(int index)
{
    if (!isLangIndex(index))
        return;
    // The position in the list is the language index, as fillLanguages adds the names in that
    // order. The report language is left as it is.
    m_langIndex = index;
    showTextsIn(index);
    SetCaptions();
    UpdateOK();
}

void TfrmInitialSettings::cbRepLangChange(int index)
{
    if (isLangIndex(index))
        m_repLangIndex = index;
    UpdateOK();
}

void TfrmInitialSettings::showTextsIn(int langIndex)
{
    if (TxLngManager *languages = LangManager())
        languages->setActiveLngIndex(langIndex);
}

void TfrmInitialSettings::btnOKClick()
{
    // Keeps applyChoice from running with no country or no interface language.
    if (!btnOK->isEnabled())
        return;
    // The choice is in force before done ends the dialog, so whoever waits for mrOk already finds
    // the new settings.
    applyChoice();
    done(mrOk);
}

void TfrmInitialSettings::btnCancelClick()
{
    // The active text language is the one thing the handlers change outside the dialog, so putting
    // it back undoes the whole visit.
    showTextsIn(m_textsBefore);
    done(mrCancel);
}

// Esc and the window's close button are a Cancel where there is one.
void TfrmInitialSettings::reject()
{
    // Without Cancel nothing happens and the dialog stays open. btnCancelClick ends through done,
    // not through reject, so it does not come back here.
    if (m_canCancel)
        btnCancelClick();
}

void TfrmInitialSettings::applyChoice()
{
    if (TCountryRules *countries = CountryRules()) {
        // GetDefAccRules takes no country, so the new one has to be selected before its default is
        // asked for.
        countries->SelectByID(m_countryId);
        countries->SetAccRules(countries->GetDefAccRules());
    }
    // This is a reference to the program's own selection, so the two writes below take effect at
    // once. ApplyLangInfo is given only the interface language and the country, which is why the
    // report language is set here, before the call.
    LangSelection &selection = CurrentLangSelection();
    selection.RepLangIndex = m_repLangIndex;
    // The index needs no check: each assignment to m_repLangIndex is either tested with
    // isLangIndex or copied from m_langIndex, which is tested or 0.
    selection.RepLang = LangCodes[std::size_t(m_repLangIndex)];
    ApplyLangInfo(m_langIndex, m_countryId);
}
