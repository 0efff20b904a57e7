/*
 * Runs the position dialog from opening to saving. The constructor builds the panels, connects
 * their signals and then sets the captions; setid afterwards fills the edits from the opener's
 * row, from a stored position or with defaults for a new one. The change handlers of goods,
 * amount, price and VAT rate adjust the related edits and lead to CalcSummary, which requests the
 * action update that decides whether OK is enabled. The handlers share a few flags: Loaded tells
 * typing from filling, Modified records that there is something to save, and m_pricesFilling keeps
 * the two price edits from rewriting each other. Saving goes through writePosition, which either
 * writes table rows or runs a checked correction on the server.
 */
#include "documents/editors/EditPosition.h"

#include "common/CountryRules.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/dialogs/Serials.h"
#include "documents/editors/EditorControls.h"
#include "documents/editors/PositionRowWriter.h"
#include "documents/editors/StoredPosition.h"
#include "documents/model/DocModel.h"
#include "documents/rules/PositionPrices.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Applies to the whole text of the serial edit, so all serial numbers of a position share it,
// separators included.
constexpr int TextLimit = 255;
// The dialog that puts goods on a supplier order (aOrder).
const QString OrderDialog = QStringLiteral("TfrmEditOrderTmp");

// The producer edit, which reads its list on the first drop-down.
class ProducerCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // May stay empty; showPopup tests it before the call.
    std::function<void()> beforePopup;

    // The callback runs before the base class opens the popup, so items it adds are already in the
    // list at the first opening.
    void showPopup() override
    {
        if (beforePopup)
            runReporting(this, beforePopup);
        QComboBox::showPopup();
    }
};

} // namespace

// The order matters. aSN has to exist before the serial panel that takes it, the panels before
// setPanels, and the edits before connectInputs. SetCaptions comes after all of them because it
// calls SetCurrID, which recomputes the summary from the amount and price edits.
TfrmEditPosition::TfrmEditPosition(QWidget *parent) : GoodsPositionEditor(parent)
{
    setFormName("frmEditPosition");
    buildMat();
    buildPrice();
    aSN = newAction("aSN", [this] { aSNExecute(); });
    newSerialPanel(aSN);
    edSN->setMaxLength(TextLimit);
    buildPriceInterval();
    buildAddProps();
    newSummaryPanel();
    setPanels({panMat, panPrice, panSN, panPriceInterval, PanAddProps, panSummary},
              {{"PanMat", panMat},
               {"PanPrice", panPrice},
               {"PanSN", panSN},
               {"PanPriceInterval", panPriceInterval},
               {"PanAddProps", PanAddProps},
               {"PanSummary", panSummary}});
    buildActions();
    connectInputs();
    resize(560, 440);
    restoreSettings();
    restoreIncomingSettings();
    SetCaptions();
    openWarehouses();
}

TfrmEditPosition::~TfrmEditPosition() = default;

void TfrmEditPosition::buildMat()
{
    newGoodsPanel(QStringLiteral("Find"));
    edFindMat->setAllowZeroRest(true);
    // Both loads feed later steps: edMatChange copies the goods' VAT rate into edNDS, and
    // CalcSummary takes the goods' taxes from this edit when UseTaxes is set.
    edFindMat->setLoadNDS(true);
    edFindMat->setLoadTaxes(true);
    // Tag 0 means the warehouse was not picked by the user; 1 means it was. chooseWarehouse reads
    // it when the goods change.
    cbWHouse->setProperty("Tag", 0);
    edMatRB = named(new QGroupBox(panMat), "edMatRB");
    // fillSearchFields casts this group's layout to QGridLayout without a check, so the layout
    // type must stay the same in both places.
    new QGridLayout(edMatRB);
    m_searchFields = new QButtonGroup(edMatRB);
    newScannerMode(panMat);
    btnOrder = named(new QToolButton(panMat), "btnOrder");
    btnOrder->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QHBoxLayout *windows = layOutGoodsPanel(edMatRB, {cbReuseModal});
    // Inserts the button before the last item of the row, so that item stays at the end.
    windows->insertWidget(windows->count() - 1, btnOrder);
}

void TfrmEditPosition::buildPrice()
{
    QGridLayout *grid = newPricePanel();
    newPriceEdit(panPrice);
    newPriceWithoutVat(panPrice);
    newVatRateEdit(panPrice);
    lRemain = newLabel(panPrice, "lRemain");
    stRemain = newLabel(panPrice, "stRemain");
    lRemainAll = newLabel(panPrice, "lRemainAll");
    stRemainAll = newLabel(panPrice, "stRemainAll");
    lRsv = newLabel(panPrice, "lRsv");
    stRsv = newLabel(panPrice, "stRsv");
    grid->addWidget(lPrice, 1, 0);
    grid->addWidget(edPrice, 1, 1);
    grid->addWidget(stCurrShortName, 1, 2);
    grid->addWidget(btnShowNDS, 1, 3);
    grid->addWidget(lNDSRate, 1, 4);
    grid->addWidget(edNDS, 1, 5);
    grid->addWidget(lPriceNoNDS, 2, 0);
    grid->addWidget(edPriceNoNDS, 2, 1);
    grid->addWidget(stCurrShortNameOutNDS, 2, 2);
    auto *stock = new QHBoxLayout;
    stock->setSpacing(4);
    // Each caption is followed by its figure and then a gap, which keeps the three pairs apart in
    // one row.
    for (const auto &[label, figure] : {std::pair{lRemain, stRemain}, {lRsv, stRsv}, {lRemainAll, stRemainAll}}) {
        stock->addWidget(label);
        stock->addWidget(figure);
        stock->addSpacing(16);
    }
    stock->addStretch();
    grid->addLayout(stock, 3, 0, 1, 6);
    refuseNegative({edPrice, edPriceNoNDS}, {edNDS});
}

void TfrmEditPosition::buildPriceInterval()
{
    panPriceInterval = newPanel(panMain, "panPriceInterval");
    auto *row = new QHBoxLayout(panPriceInterval);
    row->setContentsMargins(6, 3, 6, 3);
    newPurchasePrices(panPriceInterval);
    // The default for a user without a saved choice; restoreIncomingSettings runs later and
    // replaces it when a value is stored.
    sbShowPriceIn->setChecked(true);
    auto *prices = new QHBoxLayout(panPriceIn);
    prices->setContentsMargins(0, 0, 0, 0);
    for (QLabel *label : {lMinPrice, stMinPrice, lMaxPrice, stMaxPrice, lAvgPrice, stAvgPrice})
        prices->addWidget(label);
    prices->addStretch();
    lPriceInterval = newLabel(panPriceInterval, "lPriceInterval");
    row->addWidget(sbShowPriceIn);
    row->addWidget(lPriceInterval);
    row->addWidget(panPriceIn, 1);
}

void TfrmEditPosition::buildAddProps()
{
    // A plain combo box would do for typing; this subclass is needed so that the server is asked
    // for producers when the list is opened and not when the dialog is built.
    auto *producers = new ProducerCombo;
    producers->beforePopup = [this] { GetProducers(); };
    newAddPropsPanel(producers);
}

void TfrmEditPosition::buildActions()
{
    aMC->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    aOrder = newAction("aOrder", [this] { ShowModalByClass(*this, dialogClassOf(OrderDialog), {}, 0, 0, 0); });
    aOrder->setShortcut(QKeySequence(Qt::Key_F5));
    EnableFormCommand(*aOrder, true, OrderDialog);
    // With a default action the button takes its text, enabled state and click from aOrder, so the
    // caption set later in SetCaptions reaches the button by itself.
    btnOrder->setDefaultAction(aOrder);
}

void TfrmEditPosition::connectInputs()
{
    onChange(edFindMat, &TvtSearchEdit::OnChange, [this] { edMatChange(); });
    // Keeps the radio buttons in step when the search field changes inside the goods edit.
    // Checking a button from code does not emit idClicked, so this does not loop back through the
    // connection below.
    onChange(edFindMat, &TvtSearchEdit::OnTypeChanged, [this] {
        if (QAbstractButton *field = m_searchFields->button(edFindMat->SearchIndex()))
            field->setChecked(true);
    });
    onChange(m_searchFields, &QButtonGroup::idClicked,
             [this] { edFindMat->SetSearchIndex(m_searchFields->checkedId()); });
    // Two signals are needed: currentIndexChanged also fires when the program selects a warehouse,
    // while activated fires on a user's choice. The second therefore sets the Tag that protects
    // the choice from chooseWarehouse.
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { Modified = true; });
    onChange(cbWHouse, &QComboBox::activated, [this] { cbWHouse->setProperty("Tag", 1); });
    onChange(edAmount, &QLineEdit::textChanged, [this] { edAmountChange(); });
    onChange(edPrice, &QLineEdit::textChanged, [this] { edPriceChange(); });
    onChange(edPriceNoNDS, &QLineEdit::textChanged, [this] { edPriceNoNDSChange(); });
    onChange(edNDS, &QLineEdit::textChanged, [this] { edNDSChange(); });
    // Fires for typed text and for setText alike. Code that wants to keep SNEachUnit true has to
    // block the edit's signals, as aSNExecute does.
    onChange(edSN, &QLineEdit::textChanged, [this] {
        SNEachUnit = false;
        Modified = true;
    });
    // Fires for typing but not for setText, so code that fills the edit sets Serials itself.
    // Typing "A1; B2;" gives the two entries A1 and B2: the empty part after the last semicolon is
    // skipped and the blank before B2 trimmed.
    onChange(edSN, &QLineEdit::textEdited, [this] {
        Serials = edSN->text().split(u';', Qt::SkipEmptyParts);
        for (QString &serial : Serials)
            serial = serial.trimmed();
    });
}

void TfrmEditPosition::SetCaptions()
{
    // The base class goes first, so the captions set below are the ones that remain for labels
    // both of them touch.
    GoodsPositionEditor::SetCaptions();
    for (const auto &[label, key] : std::initializer_list<std::pair<QLabel *, const char *>>{
             {lPriceInterval, "InPriceInterval"},
             {lPriceNoNDS, "PriceWONDS"},
             {lRsv, "Rsv"},
             {lRemainAll, "RemainAll"},
             {lRemain, "WBInRemain"}})
        label->setText(labelText(key));
    edFindMat->setToolTip(waybillText("MatAdd"));
    aOrder->setText(text("fmOrders", "ToOrder"));
    edMatRB->setTitle(text("Common", "FindParams"));
    fillSearchFields();
    aSN->setToolTip(waybillText("SNs"));
    // Customs and certificate data exist only where the accounting rules know them.
    const AccRulesCode rules = CountryRules()->GetAccRules();
    const bool certificates = rules == arcRussia || rules == arcUkraine;
    for (QWidget *control : std::initializer_list<QWidget *>{lGTD, edGTD, lCertNum, edCertNum, lCertDate, edCertDate})
        control->setVisible(certificates);
    // Reapplies the current currency because the price, net sum and VAT captions depend on it and
    // are set there.
    SetCurrID(CurrID);
}

void TfrmEditPosition::fillSearchFields()
{
    // SetCaptions may run more than once, so the old buttons are deleted first. A deleted button
    // leaves its group and layout, which frees the ids and cells for the new set.
    qDeleteAll(m_searchFields->buttons());
    auto *columns = static_cast<QGridLayout *>(edMatRB->layout());
    const QStringList &fields = edFindMat->SearchNames();
    for (int index = 0; index < fields.size(); ++index) {
        // The caption is the part of the search name before the first semicolon. The button's id
        // is the search index itself, which connectInputs relies on in both directions. With three
        // columns, index 4 lands in row 1, column 1.
        auto *field = new QRadioButton(fields.at(index).section(u';', 0, 0), edMatRB);
        field->setObjectName(QStringLiteral("edMatRB%1").arg(index));
        m_searchFields->addButton(field, index);
        columns->addWidget(field, index / 3, index % 3);
    }
    if (QAbstractButton *current = m_searchFields->button(edFindMat->SearchIndex()))
        current->setChecked(true);
}

// Agreement documents lose the serial and the additional panel, a taxed invoice the serial panel
// alone. For other types nothing is hidden, and a later call does not bring back a panel hidden by
// an earlier one.
void TfrmEditPosition::SetDocType(int docType)
{
    DocType = docType;
    QList<QFrame *> forced;
    if (IsAgreementDoc(docType))
        forced = {panSN, PanAddProps};
    else if (docType == idtTaxedInvoice)
        forced = {panSN};
    // Tag -1: the panel is neither offered nor its forced state kept for the next run.
    for (QFrame *panel : forced) {
        panel->hide();
        panel->setProperty("Tag", -1);
    }
}

void TfrmEditPosition::SetMode(int mode)
{
    Mode = mode;
}

void TfrmEditPosition::SetWID(int wid)
{
    // Kept besides being selected: chooseWarehouse passes WID on as the preset warehouse each time
    // the goods change.
    WID = wid;
    selectWarehouse(wid);
}

// Passing true disables the controls; passing false records the flag and leaves their state as it
// is.
void TfrmEditPosition::SetLocked(bool value)
{
    Locked = value;
    if (value) {
        for (QWidget *control : std::initializer_list<QWidget *>{edFindMat, edAmount, cbWHouse, sbAddWHouse, lWHouse})
            control->setEnabled(false);
    }
}

void TfrmEditPosition::SetByOrder(bool value)
{
    ByOrder = value;
    if (value) {
        edFindMat->setEnabled(false);
        edAmount->setEnabled(false);
    }
}

void TfrmEditPosition::SetCurrID(int currId)
{
    CurrID = currId;
    lPrice->setText(labelText(isBaseCurrency() ? "PriceWithNDS" : "Price"));
    showNetSumCaption();
    if (!isBaseCurrency()) {
        // A price in another currency carries no VAT split: once off, these stay off.
        enableVatTotals(false);
        // The disabled net price edit also acts as a switch: edPriceChange does not fill it while
        // it is disabled.
        for (QWidget *vatPart : std::initializer_list<QWidget *>{lPriceNoNDS, edPriceNoNDS, lNDSRate, edNDS})
            vatPart->setEnabled(false);
        setColor(*stCurrShortNameOutNDS, Qt::gray);
    }
    showVatCaption(NDS);
    CalcSummary();
}

void TfrmEditPosition::SetCurrName(const QString &name)
{
    CurrName = name;
    showCurrencyName(name);
    CalcSummary();
}

// Loads one position. Loaded stays false throughout, so a VAT rate put into edNDS by the goods
// handler does not replace NDS, which the loaders set from the position. Modified is cleared at
// the end because the handlers that run during filling set it.
void TfrmEditPosition::setid(int id)
{
    Loaded = false;
    NDS = NDSPayer ? Profile().NDS : 0;
    m_storedPrices = {};
    if (id != 0 && isServerMode()) {
        loadStoredPosition(id);
    } else if (id != 0) {
        loadRow(id);
    } else {
        ID = 0;
        // Clearing the goods first makes serialGoods() false, so the default amount set below does
        // not generate serial numbers.
        edFindMat->SetID(0);
        const QSignalBlocker keepSerials(edSN);
        edSN->clear();
        Serials.clear();
        edAmount->setValue(Profile().docSettings(pdtWaybillIn).DefAmount);
        edPrice->setValue(0);
    }
    setWindowTitle(waybillText(id == 0 ? "PosAdd" : "PosEdit"));
    {
        // The signal is blocked because NDS already holds this value; the call to edPriceChange
        // below does the recalculation.
        const QSignalBlocker keep(edNDS);
        edNDS->setValue(NDS);
    }
    // Called directly because setting a price equal to the one already shown emits no change. The
    // net price and totals then still follow the final NDS.
    edPriceChange();
    SNEachUnit = false;
    Loaded = true;
    Modified = false;
    requestActionUpdate();
}

void TfrmEditPosition::loadRow(int id)
{
    // Also moves the table's cursor to the row, which the reads below depend on. A missing row
    // throws before ID or any edit is changed.
    if (!PosTable || !PosTable->mdDet.locate(QStringLiteral("posid"), {id}))
        throw std::runtime_error("The position to edit is not in the document.");
    ID = id;
    const DocPos row = DocPosTable::read(PosTable->mdDet);
    const TField *amount = PosTable->mdDet.fieldByName(u"amount");
    const TField *price = PosTable->mdDet.fieldByName(u"price");
    // DocPos carries plain numbers, so an empty amount or price has to be recognised from the
    // fields themselves. An empty one is shown as an empty edit, not as 0.
    const bool amountIsNull = amount->isNull();
    const bool priceIsNull = price->isNull();
    // The goods come first: their change handler fills in warehouse, VAT rate, price and producer
    // from the goods, and the row's own values set afterwards must win.
    edFindMat->SetID(row.matid);
    selectWarehouse(row.wid);
    NDS = row.nds;
    if (amountIsNull)
        edAmount->clear();
    else
        edAmount->setValue(row.amount);
    // Both prices are kept as loaded. writeRow hands them to PricesToWrite when the same row is
    // saved again.
    m_storedPrices = {row.price, row.fullprice};
    if (priceIsNull)
        edPrice->clear();
    else
        edPrice->setValue(ShownPurchasePrice(m_storedPrices, hasServiceSpread()));
    showAddProps(row.producer, row.gtd, row.certnum, row.certdate.date());
    // Must follow the amount, whose handler rebuilds the serial list for serial goods. Serials is
    // filled by hand since setText does not emit textEdited.
    if (serialGoods() && !row.sn.isEmpty()) {
        Serials = row.sn.split(u';', Qt::SkipEmptyParts);
        for (QString &serial : Serials)
            serial = serial.trimmed();
        edSN->setText(row.sn);
    }
}

// Besides the edits, this sets what a correction needs later: the document and partner ids, and
// the old amount and sums. As in loadRow, the goods are set before the values that must replace
// the goods' defaults.
void TfrmEditPosition::loadStoredPosition(int id)
{
    ID = id;
    const StoredPosition pos = ReadStoredPosition(Connection(), id);
    // Set before the price is filled, so that for a foreign currency the net price edit is already
    // disabled when the price handler runs.
    SetCurrID(pos.currid);
    // A rate of 0 is taken as 1, so prices and sums are calculated one to one.
    OnValue = pos.onvalue != 0 ? pos.onvalue : 1;
    edFindMat->SetID(pos.matid);
    selectWarehouse(pos.wid);
    NDS = pos.nds;
    if (pos.amount)
        edAmount->setValue(*pos.amount);
    else
        edAmount->clear();
    OldAmount = pos.amount.value_or(0);
    showAddProps(pos.producer, pos.gtd, pos.certnum, pos.certdate);
    SetOnDate(pos.ondate);
    WBillID = pos.wbillid;
    KAID = pos.kaid;
    {
        const QSignalBlocker keep(edSN);
        // A stored position has one serial number, taken whole and not split at semicolons.
        Serials = pos.serialno.isEmpty() ? QStringList() : QStringList{pos.serialno};
        edSN->setText(pos.serialno);
    }
    if (pos.price)
        edPrice->setValue(*pos.price);
    else
        edPrice->clear();
    SetCurrShortName(pos.shortname);
    SetCurrName(pos.shortname);
    // The baseline of a later correction, calculated with the same function as the new sums so
    // that the two can be compared. A missing price counts as 0.
    const StoredPosSums stored = PositionSums(OldAmount, pos.price.value_or(0), OnValue, NDS);
    OldSumWithNDS = stored.withNDS;
    OldSumCurr = stored.inCurrency;
    // What came in stays: the goods, where they went and their serial number.
    for (QWidget *control : std::initializer_list<QWidget *>{edFindMat, cbWHouse, lWHouse, sbAddWHouse, edSN})
        control->setEnabled(false);
    aAddWHouse->setEnabled(false);
    if (serialGoods())
        lAmount->setEnabled(false);
}

bool TfrmEditPosition::serialGoods() const
{
    // The goods' values are consulted only once an item is selected; without one the answer is
    // false.
    return edFindMat->GetID() > 0 && edFindMat->values().serials;
}

bool TfrmEditPosition::hasServiceSpread() const
{
    // The presence of the column decides, not its content. Without an opener's table the answer is
    // false.
    return PosTable && PosTable->mdDet.findField(QStringLiteral("svctoprice"));
}

// Takes over a newly selected item. The steps build on each other: the figures give the average
// price, the VAT rate must be in NDS before GetPrice passes it on, and the warehouse follows.
// Without goods it stops early and leaves the other edits alone.
void TfrmEditPosition::edMatChange()
{
    // Serial goods are counted in whole units. For others the digits setting is negated, since it
    // is held as a negative number for rounding: -3 gives three decimal places.
    edAmount->setDecimalPlaces(serialGoods() ? 0 : -amountDigits());
    if (!serialGoods()) {
        const QSignalBlocker keep(edSN);
        edSN->clear();
        Serials.clear();
    }
    Modified = true;
    if (edFindMat->GetID() <= 0) {
        Stats = {};
        requestActionUpdate();
        return;
    }
    showGoodsFigures();
    // Goes through edNDSChange, which copies the rate into NDS once the dialog is loaded. During
    // loading NDS stays unchanged.
    edNDS->setValue(NDSPayer ? edFindMat->values().nds : 0);
    GetPrice(Stats.AvgPrice);
    stMeasureName->setText(edFindMat->values().msrname);
    cbProducer->setEditText(edFindMat->values().producer);
    chooseWarehouse();
    CalcSummary();
    // Last on purpose: by now VAT rate, price, producer and warehouse have been filled in for the
    // new goods.
    saveIfScanned();
}

void TfrmEditPosition::showGoodsFigures()
{
    // Without the ShowPrices right the statistics stay empty, so GetPrice later receives a base
    // price of 0 and the stock figures are not touched.
    Stats = {};
    if (Profile().ShowPrices)
        GetMatPrices(Connection(), edFindMat->GetID(), Stats);
    showPurchasePrices(Stats, OnValue > 0 ? OnValue : 1, {stMinPrice, stMaxPrice, stAvgPrice});
    if (!Profile().ShowPrices)
        return;
    // What is in stock, what of it is reserved, and what is free: three figures.
    const QString &format = CurrentDisplayFormats().AmountFormat;
    // stRemainAll shows the free quantity, not a total: with 10 in stock and 3 reserved the labels
    // read 10, 3 and 7.
    stRemain->setText(formatNumber(RoundToDigits(amountDigits(), Stats.Remain), format));
    stRsv->setText(formatNumber(RoundToDigits(amountDigits(), Stats.Reserved), format));
    stRemainAll->setText(formatNumber(RoundToDigits(amountDigits(), Stats.Remain - Stats.Reserved), format));
}

// Gathers what may decide the warehouse and leaves the choice to IncomingWarehouse: the preset
// one, whether the user picked one, whether the position is new, the goods' own and the one now
// selected.
void TfrmEditPosition::chooseWarehouse()
{
    WarehouseChoice choice{WID, cbWHouse->property("Tag").toInt() == 1, ID == 0, 0, currentWarehouse()};
    // The goods' own warehouse is read only when it may count.
    if (choice.presetWid <= 0 && !choice.chosenByUser && choice.isNewPosition)
        choice.goodsWid = goodsWarehouse();
    const int wid = IncomingWarehouse(choice);
    // The chosen warehouse may be absent from the list, which is then read again before selecting.
    if (cbWHouse->findData(wid) < 0)
        openWarehouses();
    selectWarehouse(wid);
}

int TfrmEditPosition::goodsWarehouse() const
{
    const std::unique_ptr<TdnClientDataSet> goods =
        OpenProvider(Connection(), QStringLiteral("pMaterials_Get"), {{QStringLiteral("matid"), edFindMat->GetID()}});
    // 0 stands for no warehouse, also when the provider returns no row.
    return goods->isEmpty() ? 0 : goods->fieldByName(u"wid")->asInteger();
}

void TfrmEditPosition::GetPrice(double basePrice)
{
    // With automatic prices switched off in the profile, the price in the edit stays as it is.
    if (!Profile().WBInAutoPrice)
        return;
    edPrice->setValue(GetDefPriceIn(Connection(), edFindMat->GetID(), CurrID, OnDate.date(), NDS, basePrice, OnValue));
}

// Also runs when the net price handler fills edPrice. The fill is skipped then, but the totals and
// Modified are still updated, which is why edPriceNoNDSChange does neither itself.
void TfrmEditPosition::edPriceChange()
{
    if (!m_pricesFilling && edPriceNoNDS->isEnabled())
        fillOtherPrice(*edPrice, *edPriceNoNDS, [this](double price) { return RemovePercent(price, NDS); });
    CalcSummary();
    Modified = true;
}

void TfrmEditPosition::edPriceNoNDSChange()
{
    // At a rate of 20, a typed net price of 100 puts 120 into edPrice.
    if (!m_pricesFilling)
        fillOtherPrice(*edPriceNoNDS, *edPrice, [this](double price) { return AddPercent(price, NDS); });
}

void TfrmEditPosition::fillOtherPrice(const TdnCalcEdit &from, TdnCalcEdit &to,
                                      const std::function<double(double)> &convert)
{
    m_pricesFilling = true;
    // The guard resets the flag on every way out, an exception included; left set, it would stop
    // both edits from following each other.
    const auto filled = qScopeGuard([this] { m_pricesFilling = false; });
    // Three outcomes: an empty source gives 0, or an empty target on a supplier order; unreadable
    // text clears the target; a number is converted and rounded to PriceDecimals.
    const bool empty = from.text().trimmed().isEmpty();
    const std::optional<double> price = numberIn(from);
    // A supplier order may leave its price open; elsewhere no price is 0.
    if (empty && DocType != idtSupplierOrder)
        to.setValue(0);
    else if (empty || !price)
        to.clear();
    else
        to.setValue(RoundToDigits(PriceDecimals, convert(*price)));
}

void TfrmEditPosition::edNDSChange()
{
    // While a position is being loaded the edit may hold the goods' rate, so its text is ignored
    // until Loaded is set.
    if (Loaded) {
        NDS = numberIn(*edNDS).value_or(0);
        showVatCaption(NDS);
    }
    Modified = true;
    CalcSummary();
}

void TfrmEditPosition::edAmountChange()
{
    CalcSummary();
    Modified = true;
    if (!serialGoods())
        return;
    // The serial list is fitted to the new amount, and an unreadable amount empties it. Writing
    // the text also resets SNEachUnit through the edit's change signal.
    const std::optional<double> amount = numberIn(*edAmount);
    Serials = amount ? SerialsForAmount(Serials, *amount) : QStringList();
    edSN->setText(JoinedSerials(Serials));
}

void TfrmEditPosition::CalcSummary()
{
    const std::optional<double> amount = numberIn(*edAmount);
    const std::optional<double> price = numberIn(*edPrice);
    // Cleared first, so that an unreadable input or a foreign currency leaves no result of an
    // earlier calculation for writeRow to pick up.
    SumWONDS = 0;
    m_summary = {};
    if (!amount || !price) {
        showTotals({}, {}, {}, {});
    } else if (isBaseCurrency()) {
        PositionInput input;
        input.amount = *amount;
        input.price = *price;
        input.vatRate = NDS;
        input.partner = PartnerKind(TaxMode);
        if (UseTaxes)
            input.taxes = goodsTaxesOf(*edFindMat);
        // The leading :: is needed: inside this method the plain name would find the member
        // function. The result is kept because writeRow takes its taxes.
        m_summary = ::CalcSummary(PositionPriceSettings{}, input);
        SumWONDS = m_summary.netSum;
        showTotals({}, m_summary.netSum, m_summary.vat, m_summary.grossSum);
    } else {
        // Without a VAT split there is one figure, amount times price to two decimals: 3 at 1.25
        // shows 3.75.
        showTotals({}, RoundToDigits(-2, *amount * *price), {}, {});
    }
    requestActionUpdate();
}

void TfrmEditPosition::GetProducers()
{
    if (cbProducer->count() > 0)
        return;
    // Adding the first item to an empty combo box selects it and replaces the text, so what the
    // user typed is kept here and put back after the loop. Signals are blocked meanwhile.
    const QString typed = cbProducer->currentText();
    const std::unique_ptr<TdnClientDataSet> producers = OpenProvider(Connection(), QStringLiteral("p_Mat_GetProducers"));
    const QSignalBlocker keep(cbProducer);
    for (producers->first(); !producers->eof(); producers->next()) {
        const QString producer = producers->fieldByName(u"producer")->asString();
        if (!producer.isEmpty())
            cbProducer->addItem(producer);
    }
    cbProducer->setEditText(typed);
}

void TfrmEditPosition::aSNExecute()
{
    if (!serialGoods())
        return;
    // Asked only while the serial numbers are not yet kept one per unit; after a completed run the
    // dialog opens without the question.
    if (!SNEachUnit
        && ShowMessageDlg(waybillText("SNForEachUnit"), mdkConfirmation, mdbYes | mdbNo, QStringLiteral("PosSNWarning"),
                          true)
               != mrYes)
        return;
    TfrmSerials serials(this);
    const int units = int(std::llround(numberIn(*edAmount).value_or(0)));
    // One line per unit, filled from the known serial numbers. Serials.value returns an empty
    // string past the end, so an amount of 3 with one known number gives that number and two blank
    // lines.
    for (int unit = 0; unit < units; ++unit)
        serials.appendSerial(unit + 1, Serials.value(unit));
    serials.mdSN->first();
    // Up to here nothing in the editor has changed, so cancelling leaves amount and serial numbers
    // as they were.
    if (RunModal(serials) != mrOk)
        return;
    QStringList typed;
    for (serials.mdSN->first(); !serials.mdSN->eof(); serials.mdSN->next()) {
        const QString serial = serials.mdSN->fieldByName(u"SN")->asString().trimmed();
        // Blank lines are dropped and the amount follows the rest: two numbers filled in out of
        // three lines make the amount 2.
        if (!serial.isEmpty())
            typed.append(serial);
    }
    // The amount must be set first. Its handler rewrites Serials and the edit and resets
    // SNEachUnit, so the typed list, the blocked text update and the flag have to come after it.
    edAmount->setValue(typed.size());
    Serials = typed;
    {
        const QSignalBlocker keep(edSN);
        edSN->setText(JoinedSerials(Serials));
    }
    SNEachUnit = true;
    Modified = true;
}

std::optional<IncomingInput> TfrmEditPosition::typedInput() const
{
    // Empty and unreadable are kept apart: an empty edit counts as 0 and is judged by the validity
    // rules, while text that is not a number makes the whole input unavailable.
    const auto readable = [](const QLineEdit &edit) {
        return edit.text().trimmed().isEmpty() || numberIn(edit).has_value();
    };
    if (!readable(*edAmount) || !readable(*edPrice) || !readable(*edNDS))
        return std::nullopt;
    return IncomingInput{edFindMat->GetID(),
                         DocType,
                         numberIn(*edAmount).value_or(0),
                         numberIn(*edPrice).value_or(0),
                         NDS,
                         Profile().docSettings(pdtWaybillIn).AllowZero,
                         edPrice->isEnabled()};
}

bool TfrmEditPosition::canConfirm() const
{
    const std::optional<IncomingInput> input = typedInput();
    return input && IsIncomingInputValid(*input);
}

// What is missing of the required inputs is drawn in the error look; a value
// that cannot be read leaves the looks as they are.
void TfrmEditPosition::showMissingInputs()
{
    const std::optional<IncomingInput> input = typedInput();
    if (!input)
        return;
    showMissing(edFindMat->editor(), input->matId <= 0);
    showMissing(edAmount, !IsIncomingAmountValid(*input));
    showMissing(edPrice, !IsIncomingPriceValid(*input));
}

void TfrmEditPosition::ActionListUpdate()
{
    // An existing position of serial goods keeps its item and amount, so both edits are disabled
    // at each update, whatever enabled them before.
    if (ID != 0 && serialGoods()) {
        edFindMat->setEnabled(false);
        edAmount->setEnabled(false);
    }
    GoodsPositionEditor::ActionListUpdate();
    const bool serialsWanted = serialGoods() && !isServerMode();
    for (QWidget *control : std::initializer_list<QWidget *>{lSN, edSN})
        control->setEnabled(serialsWanted);
    aSN->setEnabled(serialsWanted);
    // Valid input alone is not enough: a position that has been loaded but not changed cannot be
    // confirmed.
    aOK->setEnabled(canConfirm() && Modified);
    aApply->setEnabled(aOK->isEnabled());
    showMissingInputs();
}

// Table mode either succeeds or throws. A false result comes from server mode, when the amount is
// refused or the user declines.
bool TfrmEditPosition::writePosition()
{
    if (isServerMode()) {
        const BusyCursor busy;
        return correctStoredPosition();
    }
    writeRows();
    emit PositionsSaved();
    return true;
}

void TfrmEditPosition::writeRows()
{
    if (!PosTable)
        throw std::logic_error("The position editor has no positions to write to.");
    const std::optional<double> amount = numberIn(*edAmount);
    // Decided once, before anything is written, so that all rows of this save are treated alike.
    const bool isNew = ID == 0;
    if (WritesRowPerSerial(serialGoods(), SNEachUnit, DocType, isNew)) {
        // Serial goods entered per unit become separate rows: an amount of 3 gives three new rows
        // of amount 1, each with its own serial number where the document type stores them.
        const int units = int(std::llround(amount.value_or(0)));
        for (int unit = 0; unit < units; ++unit)
            writeRow(true, 1, StoresSerials(DocType) ? Serials.value(unit) : QString());
        return;
    }
    // The amount is passed on as optional, so an empty edit stays distinguishable from 0.
    writeRow(isNew, amount, serialGoods() ? edSN->text() : QString());
}

void TfrmEditPosition::writeRow(bool isNew, std::optional<double> amount, const QString &serial)
{
    PositionRowWriter writer(PosTable->mdDet, isNew ? 0 : ID, [this] { return PosTable->NextPosID(); });
    DocPos &pos = writer.pos;
    TDataSet &rows = writer.row();
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    const std::optional<double> entered = numberIn(*edPrice);
    // A new row has no earlier prices, so empty ones are passed; an existing row passes those it
    // was loaded or last saved with.
    const PurchasePrices prices = PricesToWrite(entered.value_or(0), hasServiceSpread(), isNew ? PurchasePrices{}
                                                                                              : m_storedPrices);
    pos.matid = goods.matid;
    pos.matname = goods.name;
    pos.artikul = goods.artikul;
    pos.barcode = goods.barcode;
    pos.msrname = goods.msrname;
    pos.wid = currentWarehouse();
    pos.whname = cbWHouse->currentText();
    pos.postype = ptGoods;
    pos.amount = amount.value_or(0);
    pos.price = prices.price;
    pos.fullprice = prices.fullprice;
    pos.currid = CurrID;
    pos.currname = CurrName;
    pos.nds = NDS;
    pos.onvalue = OnValue;
    writeAddProps(pos);
    pos.sn = serial;
    // Copies pos into the row. The changes below work on the row's fields directly and therefore
    // have to stand between this call and post().
    writer.write();
    if (TField *country = rows.findField(QStringLiteral("country")))
        country->setValue(goods.country);
    // DocPos turned a missing amount into 0; clearing the field restores the difference. The same
    // is done for the two prices, so an open price on a supplier order is stored as empty.
    if (!amount)
        rows.fieldByName(u"amount")->clear();
    if (!entered) {
        rows.fieldByName(u"price")->clear();
        rows.fieldByName(u"fullprice")->clear();
    }
    if (UseTaxes)
        writer.writeTaxes(m_summary.taxes);
    writer.post();
    // The dialog can save the same row again without reloading it, and the next save must start
    // from the prices just written.
    if (!isNew)
        m_storedPrices = prices;
    tellWritten(pos.posid);
}

// Corrects the stored position in steps: collect the values, check the amount against what is left
// of the batch, ask about dependent documents, then write. Each refusal returns before the stored
// baseline is changed.
bool TfrmEditPosition::correctStoredPosition()
{
    PositionCorrection correction;
    correction.posid = ID;
    correction.wbillid = WBillID;
    correction.amount = numberIn(*edAmount).value_or(0);
    correction.price = numberIn(*edPrice).value_or(0);
    correction.nds = NDS;
    correction.storedAmount = OldAmount;
    correction.storedSums = {OldSumWithNDS, OldSumCurr};
    correction.newSums = PositionSums(correction.amount, correction.price, OnValue, NDS);
    correction.producer = cbProducer->currentText();
    correction.certnum = edCertNum->text();
    correction.gtd = edGTD->text();
    // An empty date edit is passed as a null QDate, whatever date() would return for it.
    correction.certdate = edCertDate->text().trimmed().isEmpty() ? QDate() : edCertDate->date();
    // Told before the question; the save checks again inside its transaction.
    const double free = ReadBatchFree(Connection(), ID);
    if (!AmountMayBecome(correction.amount, OldAmount, free)) {
        tellAmountTaken(SmallestAmount(OldAmount, free));
        return false;
    }
    if (!confirmRepricing(ReadRelatedPositions(Connection(), ID)))
        return false;
    // A filled smallestAmount means the write was refused because of the amount. This can happen
    // although the earlier check passed, as the free quantity may have changed while the question
    // was open.
    const CorrectionOutcome outcome = WriteCorrection(Connection(), correction);
    if (outcome.smallestAmount) {
        tellAmountTaken(*outcome.smallestAmount);
        return false;
    }
    // The saved values become the new baseline. After a change from 10 to 12, a further one to 15
    // must count as 3 more and not as 5.
    OldAmount = correction.amount;
    OldSumWithNDS = correction.newSums.withNDS;
    OldSumCurr = correction.newSums.inCurrency;
    afterCorrection(outcome.repricedKinds);
    return true;
}

bool TfrmEditPosition::confirmRepricing(const QList<RelatedPos> &related) const
{
    QStringList documents;
    for (const auto &[kind, key] : {std::pair{rdMovement, "DocsWBM"}, {rdWriteOff, "DocsWriteOff"},
                                    {rdReturnToSupplier, "DocsRetOut"}}) {
        // Kinds without documents are left out, so two movements and one write-off are listed as
        // two entries. If nothing remains, the answer is yes without asking.
        if (const int count = GetUDocCount(related, kind); count > 0)
            documents.append(QString::number(count) + u' ' + waybillText(key));
    }
    if (documents.isEmpty())
        return true;
    return ShowMessageDlg(waybillText("DocsToRecalc").arg(documents.join(QStringLiteral(", "))), mdkConfirmation,
                          mdbYes | mdbNo)
           == mrYes;
}

void TfrmEditPosition::tellAmountTaken(double smallestAmount) const
{
    ShowMessageDlg(waybillText("WrongAmount").arg(QLocale().toString(RoundToDigits(amountDigits(), smallestAmount))),
                   mdkError, mdbOk);
}

void TfrmEditPosition::afterCorrection(const QList<int> &repricedKinds)
{
    // The balance is recalculated only when the position has a partner.
    if (KAID > 0)
        DoRecalcKASaldo(Connection(), KAID, text("fmKAgent", "RecalcBallance"), true, OnDate);
    emit RecordSaved(ID, 0);
    RefreshFun(QStringLiteral("TfmWMat"), 0);
    for (const auto &[kind, className] : {std::pair{rdMovement, "TfmWaybillMov"}, {rdReturnToSupplier, "TfmWBReturnOut"},
                                          {rdWriteOff, "TfmWriteOff"}}) {
        // The stock list above is refreshed after each correction; a document list only if
        // documents of its kind were repriced.
        if (repricedKinds.contains(kind))
            RefreshFun(QString::fromLatin1(className), 0);
    }
}

void TfrmEditPosition::startNextPosition()
{
    const QString producer = cbProducer->currentText();
    // A producer typed by hand joins the list, so it can be picked for the next position. Names
    // already present are not added twice.
    if (!producer.isEmpty() && cbProducer->findText(producer) < 0) {
        const QSignalBlocker keep(cbProducer);
        cbProducer->addItem(producer);
    }
    // Cleared here because edMatChange returns before showing figures when no goods are selected;
    // the previous item's numbers would otherwise remain.
    for (QLabel *figure : {stMinPrice, stMaxPrice, stAvgPrice, stRemain, stRsv, stRemainAll})
        figure->clear();
    GoodsPositionEditor::startNextPosition();
}

void TfrmEditPosition::restoreIncomingSettings()
{
    const SettingsStore store(SettingsScope::User);
    const QVariant priceVisible = store.value(settingsKey(), QStringLiteral("PriceVis"));
    // Without a stored value the button keeps the checked state it was built with.
    if (priceVisible.isValid())
        sbShowPriceIn->setChecked(priceVisible.toInt() == 1);
}

void TfrmEditPosition::saveSettings() const
{
    GoodsPositionEditor::saveSettings();
    SettingsStore store(SettingsScope::User);
    // Stored as 1 or 0 under the same key that restoreIncomingSettings compares with 1.
    store.setValue(settingsKey(), QStringLiteral("PriceVis"), sbShowPriceIn->isChecked() ? 1 : 0);
    store.sync();
}

void TfrmEditPosition::showEvent(QShowEvent *event)
{
    GoodsPositionEditor::showEvent(event);
    // Focus goes to the first input the user can still change. In server mode the goods are
    // disabled, so the amount gets it; if that is disabled too, the price does.
    if (edFindMat->isEnabled())
        edFindMat->setFocus();
    else if (edAmount->isEnabled())
        edAmount->setFocus();
    else
        edPrice->setFocus();
}

// Enter leads from warehouse to amount, to price, to OK. For other widgets null is returned and no
// target is named.
QWidget *TfrmEditPosition::nextOnEnter(QWidget *focused)
{
    if (focused == cbWHouse)
        return edAmount;
    if (focused == edAmount)
        return edPrice;
    if (focused == edPrice)
        return btnOK;
    return nullptr;
}
