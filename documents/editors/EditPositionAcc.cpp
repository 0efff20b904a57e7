/*
 * Drives the dialog that adds or edits one goods position of a document, from picking goods to
 * writing the row. setid starts each session: it loads a stored position or prepares an empty one,
 * then runs the dialog if it is not already showing. LoadGoods fills the batches, purchase
 * statistics and free amount that the price lookup, batch choice and checks rely on. The input
 * handlers lead to CalcSummary, which recomputes the sums from the widgets and requests
 * ActionListUpdate, where OK and Apply are enabled. Saving goes through writeReserved: first the
 * reservation ledger, then the document row, then the batch table.
 */
#include "documents/editors/EditPositionAcc.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditorControls.h"
#include "documents/editors/PositionRowWriter.h"
#include "documents/editors/PositionStock.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/WarrantyWords.h"
#include "kit/forms/DialogOpener.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtDiscCardSearchEdit.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The settings key shared by restoreAccSettings and saveSettings. Changing it makes choices stored
// under the old key unreadable.
const QString ShowPriceInValue = QStringLiteral("aShowPriceIn.Checked");
// Counted in months because buildWarranty preselects item 1 of the period list, the month item.
constexpr int DefaultWarrantyMonths = 12;
constexpr int SummaryHeight = 93;
// The views of the lists the pick action opens as pickers.
constexpr int EditPositionAccGoodsViewType = 6;
constexpr int StockViewType = 5;

} // namespace

// The panels are built before connectInputs, so the starting values set while building reach none
// of the handlers connected there. SetCaptions ends in CalcSummary, which reads the goods, price
// and discount widgets, so it has to come after all of them exist.
TfrmEditPositionAcc::TfrmEditPositionAcc(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent)
    : ReservingPositionEditor(doc, tmpIds, parent)
{
    setFormName("frmEditPositionAcc");
    const ProfileValues &profile = Profile();
    m_priceSettings.autoPrice = PositionPriceSettings::AutoPrice(profile.WBOutAutoPrice);
    // Without this setting the price is taken to include VAT; SetCurrID picks the matching caption
    // for the base currency.
    m_priceSettings.pricesWithoutVAT = profile.WBOutPriceType == 1;
    m_priceSettings.potype = profile.POType;
    m_priceSettings.rounding = {profile.RPType, profile.PriceRoundInt, profile.PriceRoundFrac};

    buildMat();
    buildPrice();
    newBatchSerials();
    buildDiscount();
    buildInterval();
    newAddPropsPanel(new QComboBox);
    buildWarranty();
    newSummaryPanel();
    panSummary->setMinimumHeight(SummaryHeight);
    setPanels({panMat, panPrice, panSN, panDiscount, panInterval, PanAddProps, panWarranty, panSummary},
              {{"PanMat", panMat},
               {"PanPrice", panPrice},
               {"PanSN", panSN},
               {"PanAddProps", PanAddProps},
               {"PanDiscount", panDiscount},
               {"PanInterval", panInterval},
               {"PanWarranty", panWarranty},
               {"PanSummary", panSummary}});
    buildActions();
    connectInputs();
    resize(600, 480);
    restoreSettings();
    restoreAccSettings();
    SetCaptions();
    openPriceTypes();
}

TfrmEditPositionAcc::~TfrmEditPositionAcc() = default;

void TfrmEditPositionAcc::buildMat()
{
    newGoodsPanel(QStringLiteral("Find"));
    // A starting value only: setid sets it again, to true for each document kind except okAccount.
    edFindMat->setAllowZeroRest(false);
    edFindMat->setLoadNDS(true);
    edFindMat->setLoadTaxes(true);
    newReserveBox(panMat);
    newScannerMode(panMat);
    btnRemainsAtWH = named(new QToolButton(panMat), "btnRemainsAtWH");
    btnRemainsAtWH->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layOutGoodsPanel(nullptr, {chbRsv, cbReuseModal})->insertWidget(0, btnRemainsAtWH);
}

void TfrmEditPositionAcc::buildPrice()
{
    QGridLayout *grid = newPricePanel();
    newBatchControls(panPrice);
    lRemainAll = newLabel(panPrice, "lRemainAll");
    stRemainAll = newLabel(panPrice, "stRemainAll");
    lPriceType = newLabel(panPrice, "lPriceType");
    lcbPriceTypes = named(new QComboBox(panPrice), "lcbPriceTypes");
    newPriceEdit(panPrice);
    newVatRateEdit(panPrice);
    grid->addWidget(sbPartysSelect, 0, 3);
    grid->addWidget(lRemain, 1, 0);
    grid->addWidget(stRemain, 1, 1);
    grid->addWidget(lRemainAll, 1, 2);
    grid->addWidget(stRemainAll, 1, 3);
    grid->addWidget(lRsv, 1, 4);
    grid->addWidget(stRsv, 1, 5);
    grid->addWidget(lPriceType, 2, 0);
    grid->addWidget(lcbPriceTypes, 2, 1, 1, 5);
    grid->addWidget(lPrice, 3, 0);
    grid->addWidget(edPrice, 3, 1);
    grid->addWidget(btnShowNDS, 3, 2);
    grid->addWidget(lNDSRate, 3, 3);
    grid->addWidget(edNDS, 3, 4, 1, 2);
    lPriceType->setBuddy(lcbPriceTypes);
}

void TfrmEditPositionAcc::buildDiscount()
{
    // Row 0 holds the tick, the percentage and the discounted price; the lower rows choose between
    // a manual discount and one from a card. Manual is the starting choice, so without a partner
    // card the percentage is open for typing once the discount is ticked.
    panDiscount = newPanel(panMain, "panDiscount");
    auto *grid = gridOf(panDiscount);
    newDiscountEdit(panDiscount);
    rbtDiscManual = named(new QRadioButton(panDiscount), "rbtDiscManual");
    rbtDiscCard = named(new QRadioButton(panDiscount), "rbtDiscCard");
    rbtDiscManual->setChecked(true);
    edCard = named(new TvtDiscCardSearchEdit(panDiscount), "edCard");
    edCard->SetRemoteServer(&Connection());
    edCard->setMinimumHeight(edCard->height());
    lHolder = newLabel(panDiscount, "lHolder");
    stHolder = newLabel(panDiscount, "stHolder");
    grid->addWidget(chbDiscount, 0, 0);
    grid->addWidget(edDiscount, 0, 1);
    grid->addWidget(lPriceDiscount, 0, 2);
    grid->addWidget(stPriceDiscount, 0, 3);
    grid->addWidget(rbtDiscManual, 1, 0);
    grid->addWidget(rbtDiscCard, 1, 1);
    grid->addWidget(edCard, 2, 0, 1, 4);
    grid->addWidget(lHolder, 3, 0);
    grid->addWidget(stHolder, 3, 1, 1, 3);
    grid->setColumnStretch(3, 1);
}

void TfrmEditPositionAcc::buildWarranty()
{
    constexpr int LongestWarranty = 10000;
    panWarranty = newPanel(panMain, "panWarranty");
    auto *grid = gridOf(panWarranty);
    chbWarranty = named(new QCheckBox(panWarranty), "chbWarranty");
    lWPeriod = newLabel(panWarranty, "lWPeriod");
    edWPeriod = named(new QSpinBox(panWarranty), "edWPeriod");
    edWPeriod->setRange(1, LongestWarranty);
    edWPeriod->setValue(DefaultWarrantyMonths);
    cbWPeriodType = named(new QComboBox(panWarranty), "cbWPeriodType");
    // The position in this list is what writeRow stores as the period type: 0 for years, 1 for
    // months. The texts are empty here because SetCaptions and the edWPeriod handler fill them in,
    // so the order of the items must not change.
    cbWPeriodType->addItems({QString(), QString()});
    cbWPeriodType->setCurrentIndex(1);
    grid->addWidget(chbWarranty, 0, 0);
    grid->addWidget(lWPeriod, 0, 1);
    grid->addWidget(edWPeriod, 0, 2);
    grid->addWidget(cbWPeriodType, 0, 3);
    grid->setColumnStretch(4, 1);
    panWarranty->hide();
}

void TfrmEditPositionAcc::buildInterval()
{
    panInterval = newPanel(panMain, "panInterval");
    auto *row = new QHBoxLayout(panInterval);
    row->setContentsMargins(0, 0, 0, 0);
    newPurchasePrices(panInterval);
    // Captions and values alternate in one row, so the six labels take columns 0 to 5.
    auto *prices = gridOf(panPriceIn);
    int column = 0;
    for (QLabel *label : {lMinPrice, stMinPrice, lMaxPrice, stMaxPrice, lAvgPrice, stAvgPrice})
        prices->addWidget(label, 0, column++);
    sbKurs = named(new QToolButton(panInterval), "sbKurs");
    sbKurs->hide();
    row->addWidget(sbShowPriceIn);
    row->addWidget(sbKurs);
    row->addWidget(panPriceIn, 1);
    panInterval->hide();
}

void TfrmEditPositionAcc::buildActions()
{
    // The window answers the chosen warehouse through WMRefresh (rcRemainsAtWH).
    aRemainsAtWH = newAction("aRemainsAtWH", [this] {
        ShowModalByClass(*this, dialogClassOf(QStringLiteral("TfrmRemainsAtWH")), {}, MatID, 0, 0);
    });
    aRemainsAtWH->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    aMC->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    aShowPriceIn = named(new QAction(this), "aShowPriceIn");
    aShowPriceIn->setCheckable(true);
    addAction(aShowPriceIn);
    // The action and the button mirror each other. This cannot loop, because toggled is emitted
    // only when the state really changes.
    connect(aShowPriceIn, &QAction::toggled, sbShowPriceIn, &QToolButton::setChecked);
    connect(sbShowPriceIn, &QToolButton::toggled, aShowPriceIn, &QAction::setChecked);
    // The rate is set by the document; the button only shows it.
    aSetKurs = newAction("aSetKurs", [] {});
    btnRemainsAtWH->setDefaultAction(aRemainsAtWH);
    sbKurs->setDefaultAction(aSetKurs);
}

void TfrmEditPositionAcc::connectInputs()
{
    onChange(edFindMat, &TvtSearchEdit::OnChange, [this] { goodsChanged(); });
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { cbWHouseChange(); });
    onChange(lcbPriceTypes, &QComboBox::currentIndexChanged, [this] { lcbPriceTypesChange(); });
    onChange(edAmount, &QLineEdit::textChanged, [this] { edAmountChange(); });
    onChange(chbRsv, &QCheckBox::toggled, [this] { chbRsvClick(); });
    // textEdited reports the user's typing and not a price set by code. A typed price belongs to
    // no price category, so the selection is dropped and writeRow stores no category. Without the
    // blocker, dropping it would run lcbPriceTypesChange, which would overwrite what was just
    // typed.
    onChange(edPrice, &QLineEdit::textEdited, [this] {
        const QSignalBlocker keep(lcbPriceTypes);
        lcbPriceTypes->setCurrentIndex(-1);
    });
    // textChanged also fires when code sets the rate, so the loading methods block this signal
    // while they fill the field. Text that yields no number counts as a rate of 0.
    onChange(edNDS, &QLineEdit::textChanged, [this] {
        VATRate = numberIn(*edNDS).value_or(0);
        Modified = true;
        CalcSummary();
    });
    onChange(chbWarranty, &QCheckBox::toggled, [this] {
        if (chbWarranty->isChecked() && edWPeriod->text().isEmpty())
            edWPeriod->setValue(DefaultWarrantyMonths);
        Modified = true;
        requestActionUpdate();
    });
    onChange(edWPeriod, &QSpinBox::valueChanged, [this] {
        // The word for years or months depends on the count, so both items are renamed on each
        // change, not just the selected one.
        const int count = edWPeriod->value();
        cbWPeriodType->setItemText(0, GetLangText(QStringLiteral("Period"), WarrantyWordKey(count, 0)));
        cbWPeriodType->setItemText(1, GetLangText(QStringLiteral("Period"), WarrantyWordKey(count, 1)));
        Modified = true;
    });
    connectDiscount();
}

void TfrmEditPositionAcc::connectDiscount()
{
    onChange(edCard, &TvtSearchEdit::OnChange, [this] { edCardChange(); });
    // clicked comes from the user and not from setChecked, so loading a position or finding a
    // partner card can switch these buttons without rbtDiscClick replacing the discount.
    onChange(rbtDiscManual, &QRadioButton::clicked, [this] { rbtDiscClick(); });
    onChange(rbtDiscCard, &QRadioButton::clicked, [this] { rbtDiscClick(); });
    onChange(edDiscount, &QLineEdit::textEdited, [this] {
        // Remembered so that rbtDiscClick no longer puts the partner's discount over the user's
        // own entry.
        DiscountTyped = true;
        const std::optional<double> bounded =
            BoundTypedDiscount(typedDiscount(), DiscountType::Percent, edPrice->Value());
        // Written back only when bounding changed the number; an accepted entry keeps its text and
        // cursor while the user types.
        if (bounded && bounded != typedDiscount())
            edDiscount->setValue(*bounded);
    });
    // Unlike textEdited above, textChanged also covers values set by code, so a discount filled in
    // from a card recalculates the sums too. The casts give both edits one pointer type for the
    // list.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(edPrice), static_cast<QLineEdit *>(edDiscount)})
        onChange(edit, &QLineEdit::textChanged, [this] {
            Modified = true;
            CalcSummary();
        });
    onChange(chbDiscount, &QCheckBox::toggled, [this] {
        Modified = true;
        CalcSummary();
    });
}

void TfrmEditPositionAcc::SetCaptions()
{
    ReservingPositionEditor::SetCaptions();
    aAddMatR->setToolTip(waybillText(chbRsv->isChecked() ? "WHouse" : "MatAdd"));
    btnRemainsAtWH->setToolTip(text("fmWMat", "MatsAtWH"));
    aRemainsAtWH->setText(text("fmWMat", "MatsAtWH"));
    aShowPriceIn->setToolTip(waybillText("ShowPriceIn"));
    aSetKurs->setToolTip(waybillText("SetKurs"));
    chbDiscount->setText(waybillText("ApplyDiscount"));
    rbtDiscManual->setText(waybillText("Manual"));
    rbtDiscCard->setText(waybillText("DiscCard"));
    lHolder->setText(text("fmDiscCards", "Holder") + u':');
    lRemainAll->setText(labelText("RemainAll"));
    lPriceType->setText(labelText("PriceType"));
    chbWarranty->setText(waybillText("WarrantyDoc"));
    lWPeriod->setText(labelText("WarrantyPeriod"));
    cbWPeriodType->setItemText(0, text("Period", "Year_RM"));
    cbWPeriodType->setItemText(1, text("Period", "Month_RM"));
    fitCardCaption();
    // The price and net sum captions depend on the currency, so applying the current one again
    // renews them in the new language.
    SetCurrID(CurrID);
}

// In some languages the card number's caption is wider than the room the
// search edit keeps for it.
void TfrmEditPositionAcc::fitCardCaption()
{
    constexpr int CaptionGap = 6;
    // The offset only grows: a caption 80 wide asks for 86, and a larger existing offset stays.
    // Without a caption label nothing changes.
    if (const auto *caption = edCard->findChild<QLabel *>(QStringLiteral("lCaption")))
        edCard->setEditorOffset(qMax(edCard->EditorOffset(), caption->sizeHint().width() + CaptionGap));
}

// The currency decides more than a caption. The with-VAT or without-VAT wording and the VAT totals
// apply to the base currency alone; for other currencies the price is captioned plainly. The sums
// are recalculated because the currency is one of their inputs.
void TfrmEditPositionAcc::SetCurrID(int currId)
{
    CurrID = currId;
    const bool isBase = isBaseCurrency();
    lPrice->setText(labelText(!isBase                           ? "Price"
                              : m_priceSettings.pricesWithoutVAT ? "PriceWONDS"
                                                                 : "PriceWithNDS"));
    showNetSumCaption();
    enableVatTotals(isBase);
    CalcSummary();
}

// The name is only displayed and enters no calculation, so redrawing the sums is enough.
void TfrmEditPositionAcc::SetCurrName(const QString &name)
{
    CurrName = name;
    showSummary();
}

// An id of 0 means a new position. The warehouse has to be settled before the goods are loaded,
// because LoadGoods reads the batches of WID. For a new position the automatic pick also happens
// here, before the dialog is run.
void TfrmEditPositionAcc::setid(int id)
{
    setWindowTitle(waybillText(id == 0 ? "PosAdd" : "PosEdit"));
    openWarehouses();
    WID = currentWarehouse();
    {
        const QSignalBlocker keep(edNDS);
        edNDS->setValue(VATRate);
    }
    edFindMat->setAllowZeroRest(OwnerKind != okAccount);
    // In a locked outgoing waybill the goods, warehouse, amount and reservation are fixed, while
    // the price and discount stay editable. GetMatRestsLocal limits the batches of a locked
    // document in the same spirit.
    const bool fixed = OwnerKind == okWaybillOut && Locked;
    for (QWidget *control : {static_cast<QWidget *>(lWHouse), static_cast<QWidget *>(cbWHouse),
                             static_cast<QWidget *>(sbAddWHouse), static_cast<QWidget *>(chbRsv),
                             static_cast<QWidget *>(edFindMat), static_cast<QWidget *>(edAmount)})
        control->setEnabled(!fixed);
    if (OwnerKind == okOrder)
        chbRsv->setChecked(false);
    // A stored position stays at its warehouse.
    if (id != 0 && m_doc.mdDet.locate(QStringLiteral("posid"), {id})) {
        // Done before SetWIDs below, so that the goods search is given the position's own
        // warehouse and not the one preselected by openWarehouses.
        selectWarehouse(DocPosTable::read(m_doc.mdDet).wid);
        WID = currentWarehouse();
    }
    {
        const QSignalBlocker keep(edFindMat);
        // An order passes no warehouse to the search; the other document kinds pass the selected
        // one. The signal is blocked so that this does not count as a change of goods.
        edFindMat->SetWIDs(OwnerKind == okOrder ? QList<int>{} : QList<int>{currentWarehouse()});
    }
    if (id != 0) {
        loadStoredPosition(id);
    } else {
        setNewPosition();
        pickAtOnce();
    }
    // Categories can be chosen only when prices are set automatically by category; in the other
    // modes the list just shows its selection.
    lcbPriceTypes->setEnabled(m_priceSettings.autoPrice == PositionPriceSettings::AutoPrice::PriceCategory);
    applyScannerVisibility();
    requestActionUpdate();
    // stayOnStoredPosition calls setid again while the dialog may be open. Running it again then
    // would nest a second modal run inside the first.
    if (!isVisible())
        RunModal(*this);
}

// Refills the price categories for the current goods, or with a null goods id when none is chosen.
// Signals stay blocked, so no price is looked up here; LoadGoods calls lcbPriceTypesChange itself
// once the purchase statistics are read.
void TfrmEditPositionAcc::openPriceTypes()
{
    // Read before the list is cleared, which would lose the user's selection.
    const QVariant kept = lcbPriceTypes->currentData();
    cdsPriceTypes = OpenProvider(Connection(), QStringLiteral("pPriceTypes_MatList"),
                                 {{QStringLiteral("matid"), MatID > 0 ? QVariant(MatID) : QVariant()}});
    const QSignalBlocker keep(lcbPriceTypes);
    lcbPriceTypes->clear();
    int byDefault = -1;
    for (cdsPriceTypes->first(); !cdsPriceTypes->eof(); cdsPriceTypes->next()) {
        lcbPriceTypes->addItem(cdsPriceTypes->fieldByName(u"name")->asString(),
                               cdsPriceTypes->fieldByName(u"ptypeid")->asInteger());
        if (cdsPriceTypes->fieldByName(u"def")->asInteger() == 1)
            byDefault = lcbPriceTypes->count() - 1;
    }
    // The earlier selection wins, then the partner's category, then the one marked as default.
    // With categories 3, 5 and 8, 5 being the default and 8 the partner's, a kept 3 selects index
    // 0, nothing kept selects index 2, and without a partner category index 1 is selected. If none
    // applies, the index is -1.
    const int partners = lcbPriceTypes->findData(PartnerPriceType);
    const int keptIndex = kept.isValid() ? lcbPriceTypes->findData(kept) : -1;
    if (keptIndex >= 0)
        lcbPriceTypes->setCurrentIndex(keptIndex);
    else
        lcbPriceTypes->setCurrentIndex(PartnerPriceType > 0 && partners >= 0 ? partners : byDefault);
}

// ID 0 marks the position as unsaved, and writeReserved takes a new id for it. The amount and
// price are set with signals blocked, so the sums are calculated once, at the end, after a partner
// card may have brought its discount.
void TfrmEditPositionAcc::setNewPosition()
{
    ID = 0;
    mdPosition.clear();
    mdRsv.clear();
    {
        const QSignalBlocker keepAmount(edAmount);
        const QSignalBlocker keepPrice(edPrice);
        // The default amount comes from the outgoing waybill settings, whatever the document kind.
        edAmount->setValue(Profile().docSettings(pdtWaybillOut).DefAmount);
        edPrice->setValue(0);
    }
    findPartnerCard();
    CalcSummary();
}

// A new position of a document whose profile setting says so starts with the
// pick, before the dialog shows.
void TfrmEditPositionAcc::pickAtOnce()
{
    // Waybills and accounts have separate profile switches; other document kinds do not start with
    // the pick.
    const bool picks = (OwnerKind == okWaybillOut && Profile().WBOutAutoWH)
                       || (OwnerKind == okAccount && Profile().AccOutAutoWH);
    if (!picks)
        return;
    runReporting(this, [this] { pickGoods(); });
    Modified = true;
}

// Looks up the partner's discount card for the document date. PartnerCardID stays 0 when there is
// none, and takePartnerDiscount later uses it to decide whether the partner's own discount
// applies.
void TfrmEditPositionAcc::findPartnerCard()
{
    PartnerCardID = 0;
    const std::unique_ptr<TdnClientDataSet> card =
        OpenProvider(Connection(), QStringLiteral("pDC_GetByKA"),
                     {{QStringLiteral("kaid"), PartnerID}, {QStringLiteral("ondate"), OnDate}});
    if (card->isEmpty())
        return;
    PartnerCardID = card->fieldByName(u"cardid")->asInteger();
    chbDiscount->setChecked(true);
    // Switched before the card is set, because showHolder shows a name only while the card option
    // is on.
    rbtDiscCard->setChecked(true);
    edCard->SetID(PartnerCardID);
}

bool TfrmEditPositionAcc::cardChosen() const
{
    return edCard->GetID() > 0;
}

// All three conditions are needed: a card left in the edit while the discount is unticked or set
// to manual is not saved with the position.
bool TfrmEditPositionAcc::discountFromCard() const
{
    return chbDiscount->isChecked() && rbtDiscCard->isChecked() && cardChosen();
}

void TfrmEditPositionAcc::showHolder()
{
    stHolder->setText(rbtDiscCard->isChecked() && cardChosen() ? edCard->DiscCard().values().name : QString());
}

// Takes the discount the chosen card gives. Thresholds count only when the profile asks for them
// and the document has supplied a table; otherwise an empty list is passed.
void TfrmEditPositionAcc::edCardChange()
{
    showHolder();
    const TvtDiscCard::Values &card = edCard->DiscCard().values();
    const bool checkThresholds = Profile().WBOutCheckDC && CardThresholdTable.has_value();
    const double discount =
        CardDiscount({edCard->GetID(), card.onvalue, card.total}, checkThresholds,
                     CardThresholdTable.value_or(QList<CardThreshold>{}), GetDCSum(CardUseTable, edCard->GetID(), ID));
    edDiscount->setValue(discount);
    Modified = true;
    // textChanged stays silent when the new discount equals the old one, so the sums are
    // recalculated here in any case.
    CalcSummary();
}

void TfrmEditPositionAcc::rbtDiscClick()
{
    showHolder();
    // Once the user has typed a discount, going back to manual leaves the field as it stands
    // instead of restoring the partner's.
    if (rbtDiscManual->isChecked() && !DiscountTyped)
        edDiscount->setValue(PartnerDiscount);
    else if (rbtDiscCard->isChecked() && cardChosen())
        edDiscount->setValue(edCard->DiscCard().values().onvalue);
    Modified = true;
    CalcSummary();
}

// Shows a stored row in the widgets. Signals are blocked around the fields whose handlers would
// choose batches or look up a price again, since that would replace stored values with fresh ones.
void TfrmEditPositionAcc::loadStoredPosition(int id)
{
    const LoadScope loading(*this);
    ID = id;
    m_tmpIds.compensate(id);
    // setid passes over an unknown id without complaint, so a missing row is reported here.
    if (!m_doc.mdDet.locate(QStringLiteral("posid"), {id}))
        throw std::runtime_error("The position to edit is not in the document.");
    const DocPos row = DocPosTable::read(m_doc.mdDet);
    // LoadGoods fills in the current VAT rate, price, discount and batches of the goods. The
    // stored values have to be applied after it, or they would be overwritten.
    LoadGoods(row.matid);
    showAddProps(row.producer, row.gtd, row.certnum, row.certdate.date());
    VATRate = row.nds;
    {
        const QSignalBlocker keepVat(edNDS);
        edNDS->setValue(VATRate);
    }
    if (row.cardid) {
        rbtDiscCard->setChecked(true);
        edCard->SetID(*row.cardid);
    } else {
        rbtDiscManual->setChecked(true);
        edCard->SetID(0);
    }
    showHolder();
    // A stored discount of 0 loads as unticked, the same state writeRow saves as 0.
    chbDiscount->setChecked(row.discount > 0);
    edDiscount->setValue(row.discount);
    {
        const QSignalBlocker keepPrice(edPrice);
        const QSignalBlocker keepAmount(edAmount);
        // The row keeps the final price after discount, while the edit shows the price before it,
        // so the edit's value is worked back from the row. VATRate must already hold the row's
        // rate at this point.
        edPrice->setValue(PriceEditOfStoredPosition(m_priceSettings, row.price, row.discount, row.fullprice, VATRate));
        edAmount->setValue(row.amount);
    }
    chbWarranty->setChecked(row.warrantyperiod.has_value());
    if (row.warrantyperiod) {
        // A row without a period type is shown in months, item 1.
        edWPeriod->setValue(*row.warrantyperiod);
        cbWPeriodType->setCurrentIndex(row.warrantyperiodtype.value_or(1));
    }
    {
        // With signals on, chbRsvClick would choose batches automatically; the stored choice is
        // rebuilt just below instead.
        const QSignalBlocker keepReserve(chbRsv);
        chbRsv->setChecked(row.status.value_or(0) == 1);
    }
    rebuildChosenFromBatchTable(id);
    edSN->setText(row.sn);
    Loading = true;
    {
        const QSignalBlocker keepCategory(lcbPriceTypes);
        // Selecting the category with signals on would look up a current price and replace the
        // stored one. A category that is no longer listed gives index -1, meaning none.
        lcbPriceTypes->setCurrentIndex(row.ptypeid ? lcbPriceTypes->findData(*row.ptypeid) : -1);
    }
    // Cleared before CalcSummary, which passes this flag on to the calculation.
    Loading = false;
    CalcSummary();
    SetAddProps();
    // Comes last because the steps above set the flag; a freshly loaded position has nothing to
    // apply yet.
    Modified = false;
}

// Restores mdRsv from the document's batch table. The table gives the amounts, while price and
// serials come from mdPosition, so LoadGoods must have run. With turns of 2 from batch 11 and 3
// from batch 14, but only batch 11 listed, the choice ends up as 2 from batch 11.
void TfrmEditPositionAcc::rebuildChosenFromBatchTable(int id)
{
    mdRsv.clear();
    TMemoryDataSet &batches = m_doc.mdWMatTurn;
    for (batches.first(); !batches.eof(); batches.next()) {
        const BatchTurn turn = BatchTurnTable::read(batches);
        if (turn.sourceid != id)
            continue;
        if (const PartyBatch *listed = FindBatch(mdPosition, turn.posid))
            mdRsv.append({turn.posid, listed->price, turn.amount, listed->sn});
    }
}

void TfrmEditPositionAcc::WMRefresh(int wParam, int lParam)
{
    switch (lParam) {
    case rcTargetOrder:
        TargetOrderID = wParam;
        break;
    case rcRemainsAtWH:
        runReporting(this, [&] {
            selectWarehouse(wParam);
            // Called directly because the combo box sends no signal when the chosen warehouse was
            // already selected; the goods are reloaded in that case as well.
            cbWHouseChange();
        });
        break;
    default:
        ReservingPositionEditor::WMRefresh(wParam, lParam);
        break;
    }
}

// Loads everything that depends on the goods, in order of need: the warehouse decides the batches,
// the batches decide the reservation, and the purchase statistics feed the price. When only the
// warehouse changed, FromWHChange skips the warehouse selection, the category refill and the price
// lookup, so the price in the edit survives.
void TfrmEditPositionAcc::LoadGoods(int matId)
{
    const LoadScope loading(*this);
    showGoods(matId);
    takeGoodsValues();
    takePartnerDiscount();
    if (!FromWHChange) {
        // Goods found at a particular warehouse bring that warehouse with them; otherwise the
        // selected one stays.
        const int found = edFindMat->values().wid;
        selectWarehouse(found > 0 ? found : currentWarehouse());
        WID = currentWarehouse();
    }
    mdPosition = GetMatRestsLocal();
    if (!FromWHChange)
        openPriceTypes();
    // Emptied first, so that figures of the previous goods cannot linger.
    PurchaseStats = {};
    GetMatPrices(Connection(), MatID, PurchaseStats);
    showStock();
    // Runs after the batches are read: with reservation on, it chooses again from the new goods'
    // batches; with it off, it clears the old choice.
    edAmountChange();
    if (!FromWHChange)
        lcbPriceTypesChange();
    SetAddProps();
    Modified = true;
}

void TfrmEditPositionAcc::takeGoodsValues()
{
    readGoods();
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    cbProducer->setEditText(goods.producer);
    // Someone who pays no VAT sells at a rate of 0, whatever rate the goods carry.
    VATRate = VATPayer ? goods.nds : 0;
    const QSignalBlocker keep(edNDS);
    edNDS->setValue(VATRate);
}

// Applies the partner's discount for these goods, unless the partner card, a stored position or
// the chosen discount kind rules it out. Without a partner the discount is 0. A positive discount
// ticks the box and switches to manual; a zero leaves both as they are.
void TfrmEditPositionAcc::takePartnerDiscount()
{
    if (!TakesPartnerDiscount(PartnerCardID, ID == 0, rbtDiscManual->isChecked()))
        return;
    {
        const QSignalBlocker keepCard(edCard);
        edCard->SetID(0);
    }
    showHolder();
    PartnerDiscount = PartnerID > 0 ? GetDiscount(Connection(), MatID, PartnerID) : 0;
    // No recalculation is needed from this field, since LoadGoods calls edAmountChange afterwards.
    const QSignalBlocker keep(edDiscount);
    edDiscount->setValue(PartnerDiscount);
    if (PartnerDiscount > 0) {
        chbDiscount->setChecked(true);
        rbtDiscManual->setChecked(true);
    }
}

// Reads the batches of the goods at WID. The narrowing below applies only to a locked document
// that has stored batch rows.
QList<PartyBatch> TfrmEditPositionAcc::GetMatRestsLocal()
{
    QList<PartyBatch> batches =
        ReadPositionBatches(Connection(), MatID, WID, BatchOrder(Profile().ChargeType), amountDigits());
    TMemoryDataSet &stored = m_doc.mdWMatTurnOld;
    if (!Locked || stored.isEmpty())
        return batches;
    // A waybill that ships an account takes exactly the account's batches.
    QList<PartyBatch> storedOnly;
    // Each batch is a copy, so its amount can be replaced by the stored one. With batches 11
    // (amount 10) and 14 (amount 4) and a stored 3 from batch 11, the result is batch 11 alone
    // with amount 3.
    for (PartyBatch batch : std::as_const(batches)) {
        if (stored.locate(QStringLiteral("posid"), {batch.posid})) {
            batch.amount = stored.fieldByName(u"amount")->asFloat();
            storedOnly.append(batch);
        }
    }
    return storedOnly;
}

QList<FreeBatch> TfrmEditPositionAcc::freeBatches() const
{
    return FreeBatchesOf(mdPosition);
}

// Sets LocalRest, which canConfirm and ActionListUpdate compare with the amount, so it has to run
// after each reading of mdPosition. A positive AccRestAmount is shown in its place.
void TfrmEditPositionAcc::showStock()
{
    LocalRest = FreeAmountOf(mdPosition, amountDigits());
    stRemain->setText(amountText(AccRestAmount > 0 ? AccRestAmount : LocalRest, amountDigits()));
    // These statistics are read without a warehouse, unlike LocalRest: 50 in stock with 12
    // reserved shows 38.
    stRemainAll->setText(amountText(RoundToDigits(amountDigits(), PurchaseStats.Remain - PurchaseStats.Reserved),
                                    amountDigits()));
    stRsv->setText(amountText(PurchaseStats.Reserved, amountDigits()));
    setColor(*stRsv, PurchaseStats.Reserved > 0 ? Qt::red : Qt::darkRed);
    showPurchasePrices(PurchaseStats, 1, {stMinPrice, stMaxPrice, stAvgPrice});
}

void TfrmEditPositionAcc::cbWHouseChange()
{
    const int wid = currentWarehouse();
    if (wid <= 0)
        return;
    {
        const QSignalBlocker keep(edFindMat);
        edFindMat->SetWIDs({wid});
    }
    WID = wid;
    if (MatID > 0) {
        FromWHChange = true;
        // The guard resets the flag even when LoadGoods throws; left set, it would make the next
        // goods load skip its warehouse and price.
        const auto done = qScopeGuard([this] { FromWHChange = false; });
        LoadGoods(MatID);
    }
    Modified = true;
}

// Sets the price edit from the price rules of the profile. A last sale price or a category price
// is looked up first; for other sources PositionPrice works from the query alone.
void TfrmEditPositionAcc::lcbPriceTypesChange()
{
    if (Loading)
        return;
    const PriceLookupContext context{MatID, PartnerID, lcbPriceTypes->currentIndex() >= 0,
                                     PurchaseStats.AvgPrice * Rate, PurchaseStats.LastInPrice * Rate};
    const PriceQuery query = PriceQueryFor(m_priceSettings, context);
    std::optional<PriceAnswer> answer;
    try {
        if (query.source == PriceQuery::Source::LastSale) {
            answer = PriceAnswer{GetLastOutPrice(Connection(), MatID, query.partnerID, Rate, OnDate.date()), true};
        } else if (query.source == PriceQuery::Source::PriceCategory) {
            bool withVAT = true;
            const double price = GetDefPriceOut(Connection(), MatID, lcbPriceTypes->currentData().toInt(),
                                                query.basePrice, OnDate.date(), Rate, withVAT, CurrID);
            answer = PriceAnswer{price, withVAT};
        }
    } catch (const std::exception &) {
        // A price that cannot be looked up is 0: the user types one.
        answer.reset();
    }
    // The edit's handler would recalculate on the change; that is done once below, and also when
    // the price comes out the same.
    const QSignalBlocker keep(edPrice);
    edPrice->setValue(MatID < 1 ? 0 : PositionPrice(m_priceSettings, query, VATRate, answer));
    Modified = true;
    CalcSummary();
}

void TfrmEditPositionAcc::edAmountChange()
{
    Modified = true;
    CalcSummary();
    // mdRsv may hold batches only while reservation is on. A new amount needs a new choice, so
    // AutoChoose runs on each change of it.
    if (!chbRsv->isChecked()) {
        mdRsv.clear();
        return;
    }
    AutoChoose();
}

void TfrmEditPositionAcc::chbRsvClick()
{
    aAddMatR->setToolTip(waybillText(chbRsv->isChecked() ? "WHouse" : "MatAdd"));
    if (chbRsv->isChecked())
        AutoChoose();
    else
        mdRsv.clear();
    // Runs after the choice is made, because the shown properties come from the first chosen
    // batch.
    SetAddProps();
    requestActionUpdate();
}

// A reserved position shows the properties of its first chosen batch. Without reservation no batch
// is known, so the batch fields are emptied and the producer is left alone. With reservation on
// but nothing chosen, the fields stay as they are.
void TfrmEditPositionAcc::SetAddProps()
{
    const PartyBatch *first = chbRsv->isChecked() && !mdRsv.isEmpty() ? FindBatch(mdPosition, mdRsv.first().posid)
                                                                        : nullptr;
    if (!chbRsv->isChecked()) {
        edGTD->clear();
        edCertNum->clear();
        edCertDate->setDate({});
        return;
    }
    if (first)
        showAddProps(first->producer, first->gtd, first->certnum, first->certdate.date());
}

void TfrmEditPositionAcc::pickGoods()
{
    edFindMat->setFocus();
    // Orders, and positions that neither reserve nor pick stock automatically, choose from the
    // catalogue; the others choose from stock.
    if (FromOrder || (!chbRsv->isChecked() && !Profile().WBOutAutoWH)) {
        // The catalogue answers through WMRefresh (rcGoods).
        ShowModalRef(this, fkGoods, EditPositionAccGoodsViewType, QStringLiteral("TfmMaterials"), OnDate, edFindMat->GetID(), 0);
        return;
    }
    // The stock list answers through WMPickResult.
    ShowModalRef(this, fkStock, StockViewType, QStringLiteral("TfmWMat"), QDateTime::currentDateTime(), 0, -MatID);
}

void TfrmEditPositionAcc::restoreAccSettings()
{
    const SettingsStore store(SettingsScope::User);
    // Only a stored 1 ticks the box. This is a preference for new positions: setid unticks it for
    // orders, and loadStoredPosition replaces it with the row's own state.
    chbRsv->setChecked(store.value(settingsKey(), QStringLiteral("Rsv")).toInt() == 1);
    aShowPriceIn->setChecked(store.value(settingsKey(), ShowPriceInValue).toBool());
}

void TfrmEditPositionAcc::saveSettings() const
{
    ReservingPositionEditor::saveSettings();
    SettingsStore store(SettingsScope::User);
    store.setValue(settingsKey(), QStringLiteral("Rsv"), chbRsv->isChecked() ? 1 : 0);
    store.setValue(settingsKey(), ShowPriceInValue, aShowPriceIn->isChecked());
    store.sync();
}

void TfrmEditPositionAcc::CalcSummary()
{
    // The leading :: reaches the free function; without it the name would find this method, which
    // takes no arguments.
    Summary = ::CalcSummary(m_priceSettings, summaryInput());
    showSummary();
    requestActionUpdate();
}

// A price that cannot be read counts as 0, while the discount is passed on as typed, so a missing
// one can still be told from 0. Taxes are read only once goods are chosen.
PositionInput TfrmEditPositionAcc::summaryInput() const
{
    PositionInput input;
    input.amount = typedAmount();
    input.price = numberIn(*edPrice).value_or(0);
    input.vatRate = VATRate;
    input.discountTicked = chbDiscount->isChecked();
    input.discount = typedDiscount();
    input.baseCurrency = isBaseCurrency();
    input.loading = Loading;
    input.partner = PartnerType;
    if (MatID > 0)
        input.taxes = goodsTaxesOf(*edFindMat);
    return input;
}

void TfrmEditPositionAcc::showSummary()
{
    // Up to 15 significant digits without padding, so 12.50 appears as 12.5, followed by the
    // currency name if there is one.
    stPriceDiscount->setText(QString::number(Summary.finalPrice, 'g', 15)
                             + (CurrName.isEmpty() ? QString() : u' ' + CurrName));
    showVatCaption(VATRate);
    // Invalid sums leave all three places blank. The base currency shows net sum, VAT and total;
    // another currency shows only the total, in the first place.
    if (!Summary.sumsValid)
        showTotals(CurrName, {}, {}, {});
    else if (isBaseCurrency())
        showTotals(CurrName, Summary.netSum, Summary.vat, Summary.posTotal);
    else
        showTotals(CurrName, Summary.posTotal, {}, {});
}

bool TfrmEditPositionAcc::canConfirm() const
{
    // A position from an order skips the stock checks, but never goes without goods or a price.
    if (FromOrder)
        return MatID > 0 && isPriceAllowed(numberIn(*edPrice), pdtWaybillOut);
    const double available = AccRestAmount > 0 ? AccRestAmount : LocalRest;
    // Rounded before comparing, so digits beyond the allowed precision cannot cause a shortage: at
    // three digits, 10.0004 against 10 available still passes.
    const double amount = RoundToDigits(amountDigits(), typedAmount());
    // A shortage blocks OK only while reserving; without reservation the amount may exceed the
    // stock.
    const bool stockShort = chbRsv->isChecked() && amount > available;
    const bool discountValid = !chbDiscount->isChecked() || IsValidDiscount(typedDiscount());
    return !stockShort && isPriceAllowed(numberIn(*edPrice), pdtWaybillOut) && discountValid && MatID > 0
           && amount > 0 && VATRate >= 0;
}

void TfrmEditPositionAcc::ActionListUpdate()
{
    // Halfway through a load the goods and their stock do not match yet.
    if (isLoading())
        return;
    ReservingPositionEditor::ActionListUpdate();
    aRemainsAtWH->setEnabled(MatID > 0);
    aSetKurs->setEnabled(CurrID != Profile().BaseCurrID);
    const double amount = RoundToDigits(amountDigits(), typedAmount());
    // Reserving more than is free is not offered: the position is saved unreserved then.
    if (chbRsv->isChecked() && amount > LocalRest && AccRestAmount <= 0 && MatID > 0) {
        // Unticking runs chbRsvClick, which clears the chosen batches. With 5 free and 6 typed,
        // the box is unticked, disabled and red; typing 5 enables it and clears the colour, but
        // the user has to tick it again.
        chbRsv->setChecked(false);
        chbRsv->setEnabled(false);
        setColor(*chbRsv, Qt::red);
    } else if (amount <= LocalRest || MatID <= 0) {
        // Follows the amount field, so a position fixed by setid does not get its reservation box
        // back.
        chbRsv->setEnabled(edAmount->isEnabled());
        chbRsv->setStyleSheet({});
    }
    const double available = AccRestAmount > 0 ? AccRestAmount : LocalRest;
    // Matters when AccRestAmount is positive: the box then stays ticked despite a shortage, and
    // this colour shows it while canConfirm holds OK back.
    setColor(*stRemain, chbRsv->isChecked() && amount > available ? Qt::red : Qt::darkRed);
    edDiscount->setEnabled(chbDiscount->isChecked() && chbDiscount->isEnabled() && rbtDiscManual->isChecked());
    rbtDiscManual->setEnabled(chbDiscount->isChecked());
    rbtDiscCard->setEnabled(chbDiscount->isChecked());
    edCard->setEnabled(chbDiscount->isChecked() && rbtDiscCard->isChecked());
    lHolder->setEnabled(edCard->isEnabled());
    lWPeriod->setEnabled(chbWarranty->isChecked());
    edWPeriod->setEnabled(chbWarranty->isChecked());
    cbWPeriodType->setEnabled(chbWarranty->isChecked());
    aOK->setEnabled(canConfirm());
    // Apply also needs an unsaved change, whereas OK is available for an unchanged valid position.
    aApply->setEnabled(aOK->isEnabled() && Modified);
    ShowOKBlock(FromOrder ? OKBlock{}
                          : amountBlock(chbRsv->isChecked() ? std::optional(available) : std::nullopt,
                                        QStringLiteral("OKOffStock")));
}

// The ledger works first and returns the batch rows for the final id; then the document row is
// written and the old batch rows are replaced. For a new position the ledger receives both 0 and
// the new id, so NextPosID is taken before either step.
bool TfrmEditPositionAcc::writeReserved()
{
    const int posId = ID != 0 ? ID : m_doc.NextPosID();
    // Without reservation an empty choice is passed, even if mdRsv still held batches.
    const QList<ChosenBatch> chosen = chbRsv->isChecked() ? mdRsv : QList<ChosenBatch>{};
    const QList<BatchTurn> turns = m_tmpIds.savePosition(ID, posId, MatID, currentWarehouse(), chosen);
    writeRow(posId);
    AfterPostPos();
    BatchTurnTable::replaceTurnsOf(m_doc.mdWMatTurn, posId, turns);
    // Puts the table back on the written row before the others are told of it, as the steps above
    // may have moved it.
    m_doc.mdDet.locate(QStringLiteral("posid"), {posId});
    tellWritten(posId);
    if (Profile().WBOutCheckDC) {
        // The signal is sent with card 0 when the discount is not from a card, so a position that
        // stopped using its card is reported as well.
        const int cardId = discountFromCard() ? edCard->GetID() : 0;
        emit WMDCRefresh({posId, cardId, RoundToDigits(-2, Summary.posTotal * Rate)});
    }
    return true;
}

void TfrmEditPositionAcc::writeRow(int posId)
{
    // Hands the writer the id already used by the ledger, so the row and its batch rows match.
    PositionRowWriter row(m_doc.mdDet, ID, [posId] { return posId; });
    DocPos &pos = row.pos;
    const bool reserved = chbRsv->isChecked();
    const double discount = chbDiscount->isChecked() ? typedDiscount().value_or(0) : 0;
    pos.status = reserved ? 1 : 0;
    writeGoods(pos);
    pos.amount = RoundToDigits(amountDigits(), typedAmount());
    // The price after discount is stored; loadStoredPosition works back from it to the price the
    // user typed.
    pos.price = Summary.finalPrice;
    writeAddProps(pos);
    // Only outgoing waybills carry a warranty; for other kinds both fields are stored empty,
    // matching the panel hidden in showEvent.
    const bool warranty = OwnerKind == okWaybillOut && chbWarranty->isChecked();
    pos.warrantyperiod = warranty ? std::optional<int>(edWPeriod->value()) : std::nullopt;
    pos.warrantyperiodtype = warranty ? std::optional<int>(cbWPeriodType->currentIndex()) : std::nullopt;
    pos.onvalue = Rate;
    pos.nds = VATRate;
    pos.ptypeid = lcbPriceTypes->currentIndex() >= 0 ? std::optional<int>(lcbPriceTypes->currentData().toInt())
                                                     : std::nullopt;
    pos.discount = discount;
    const bool fromCard = discountFromCard();
    pos.cardid = fromCard ? std::optional<int>(edCard->GetID()) : std::nullopt;
    pos.holder = fromCard ? edCard->DiscCard().values().name : QString();
    pos.cardnum = fromCard ? edCard->DiscCard().values().num : QString();
    // A full discount leaves nothing to derive the price before it from.
    pos.fullprice = FullPrice(Summary.finalPrice, discount, Summary.priceWithVAT);
    // Serials belong to the chosen batches, so an unreserved position stores none.
    pos.sn = reserved ? edSN->text() : QString();
    pos.currid = CurrID;
    pos.currname = CurrName;
    row.write();
    // The taxes go into the same row, after its fields and before it is posted.
    row.writeTaxes(Summary.taxes);
    row.post();
}

// Reloads the position from the document, discarding what the widgets held. setid also refreshes
// the warehouse and the enabled fields.
void TfrmEditPositionAcc::stayOnStoredPosition()
{
    mdRsv.clear();
    edSN->clear();
    setid(ID);
    Modified = false;
}

void TfrmEditPositionAcc::startNextPosition()
{
    {
        // With signals on, dropping the card would run edCardChange and alter the discount;
        // showHolder is therefore called by hand.
        const QSignalBlocker keepCard(edCard);
        edCard->SetID(0);
    }
    showHolder();
    PurchaseStats = {};
    LocalRest = 0;
    for (QLabel *price : {stMinPrice, stMaxPrice, stAvgPrice})
        price->clear();
    ReservingPositionEditor::startNextPosition();
}

void TfrmEditPositionAcc::showEvent(QShowEvent *event)
{
    if (OwnerKind != okWaybillOut) {
        panWarranty->hide();
        panWarranty->setProperty("Tag", -1);
    }
    ReservingPositionEditor::showEvent(event);
    // The amount is disabled for a fixed position, so typing starts at the price, the first field
    // in the Enter order that is still open.
    if (!edAmount->isEnabled())
        edPrice->setFocus();
}

// Enter leads from goods to amount, to price, to OK, skipping the optional panels. Null means no
// special target is named.
QWidget *TfrmEditPositionAcc::nextOnEnter(QWidget *focused)
{
    // The focus sits on a child inside the composite search edit, so ancestry is tested and not
    // equality.
    if (focused && edFindMat->isAncestorOf(focused))
        return edAmount;
    if (focused == edAmount)
        return edPrice;
    if (focused == edPrice)
        return btnOK;
    if (focused == rbtDiscCard && edCard->isEnabled())
        return edCard;
    return nullptr;
}
