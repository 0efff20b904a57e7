#include "documents/editors/EditPositionMov.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DeferredCall.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/dialogs/Serials.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/PositionRuns.h"
#include "documents/rules/ReservationLedger.h"
#include "kit/forms/DialogOpener.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SettingsKey = QStringLiteral("Software\\Fenwald\\Dorna\\frmEditPositionMov");
const QString SearchSettingsKey = SettingsKey + QStringLiteral("\\edFindMat");
constexpr int SummaryHeight = 93;
constexpr int AddFromListImage = 26;
constexpr int WarehouseViewType = 7;
constexpr int GoodsViewType = 6;
// The stock list picks one batch.
constexpr int OneBatchPickMode = 1;

// The profile's document type whose default amount a new position of kind `kind` starts with; 0 none.
int amountDocTypeOf(int kind)
{
    switch (kind) {
    case 2:
        return 4;
    case 8:
        return 9;
    default:
        return 0;
    }
}

bool isReturnToSupplier(int kind)
{
    return kind == 11;
}

} // namespace

TfrmEditPositionMov::TfrmEditPositionMov(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent)
    : TBaseDlg(parent), m_doc(doc), m_tmpIds(tmpIds), m_amountDigits(Profile().MatPrecision)
{
    setObjectName(QStringLiteral("frmEditPositionMov"));
    FormStorage.IniSection = QStringLiteral("frmEditPositionMov");
    FormStorage.Active = true;
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMat();
    buildPrice();
    buildSN();
    buildSummary();
    for (QFrame *panel : {panMat, panPrice, panSN, panSummary})
        layout->addWidget(panel);
    layout->addStretch();
    buildActions();
    connectInputs();
    chbRsv->setChecked(true);
    resize(520, 360);
    edFindMat->LoadFromRegistry(SearchSettingsKey);
    restorePanels();
    SetCaptions();
}

TfrmEditPositionMov::~TfrmEditPositionMov() = default;

void TfrmEditPositionMov::buildMat()
{
    panMat = newPanel(panMain, "panMat");
    panMat->setProperty("Tag", 1);
    auto *grid = gridOf(panMat);
    edFindMat = named(new TvtMatSearchEdit(panMat), "edFindMat");
    edFindMat->setAllowZeroRest(true);
    edFindMat->setLoadNDS(true);
    edFindMat->SetRemoteServer(&Connection());
    edFindMat->setMinimumHeight(edFindMat->height());
    lWHouse = newLabel(panMat, "lWHouse");
    cbWHouse = named(new QComboBox(panMat), "cbWHouse");
    btnAddWHouse = named(new QToolButton(panMat), "btnAddWHouse");
    chbRsv = named(new QCheckBox(panMat), "chbRsv");
    btnSetPanels = named(new QToolButton(panMat), "btnSetPanels");
    grid->addWidget(edFindMat, 0, 0, 1, 5);
    grid->addWidget(lWHouse, 1, 0);
    grid->addWidget(cbWHouse, 1, 1, 1, 2);
    grid->addWidget(btnAddWHouse, 1, 3);
    grid->addWidget(btnSetPanels, 1, 4);
    grid->addWidget(chbRsv, 2, 1);
    auto *windows = new QHBoxLayout;
    btnMC = named(new QToolButton(panMat), "btnMC");
    btnInfo = named(new QToolButton(panMat), "btnInfo");
    btnMove = named(new QToolButton(panMat), "btnMove");
    btnRsv = named(new QToolButton(panMat), "btnRsv");
    for (QToolButton *button : {btnMC, btnInfo, btnMove, btnRsv}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        windows->addWidget(button);
    }
    windows->addStretch();
    grid->addLayout(windows, 3, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    lWHouse->setBuddy(cbWHouse);
}

void TfrmEditPositionMov::buildPrice()
{
    panPrice = newPanel(panMain, "panPrice");
    panPrice->setProperty("Tag", 1);
    auto *grid = gridOf(panPrice);
    lAmount = newLabel(panPrice, "lAmount");
    edAmount = newNumberEdit(panPrice, "edAmount", -m_amountDigits);
    stMeasure = newLabel(panPrice, "stMeasure");
    btnPartysSelect = named(new QToolButton(panPrice), "btnPartysSelect");
    lRemain = newLabel(panPrice, "lRemain");
    stRemain = newLabel(panPrice, "stRemain");
    lRsv = newLabel(panPrice, "lRsv");
    stRsv = newLabel(panPrice, "stRsv");
    lSumm = newLabel(panPrice, "lSumm");
    stSumm = newLabel(panPrice, "stSumm");
    grid->addWidget(lAmount, 0, 0);
    grid->addWidget(edAmount, 0, 1);
    grid->addWidget(stMeasure, 0, 2);
    grid->addWidget(btnPartysSelect, 0, 3);
    grid->addWidget(lRemain, 1, 0);
    grid->addWidget(stRemain, 1, 1);
    grid->addWidget(lRsv, 1, 2);
    grid->addWidget(stRsv, 1, 3);
    grid->addWidget(lSumm, 2, 0);
    grid->addWidget(stSumm, 2, 1);
    grid->setColumnStretch(1, 1);
    lAmount->setBuddy(edAmount);
}

void TfrmEditPositionMov::buildSN()
{
    panSN = newPanel(panMain, "panSN");
    auto *grid = gridOf(panSN);
    lSN = newLabel(panSN, "lSN");
    edSN = named(new QLineEdit(panSN), "edSN");
    btnShowSN = named(new QToolButton(panSN), "btnShowSN");
    grid->addWidget(lSN, 0, 0);
    grid->addWidget(edSN, 0, 1);
    grid->addWidget(btnShowSN, 0, 2);
    grid->setColumnStretch(1, 1);
    lSN->setBuddy(edSN);
}

void TfrmEditPositionMov::buildSummary()
{
    panSummary = newPanel(panMain, "panSummary");
    panSummary->setMinimumHeight(SummaryHeight);
    auto *grid = gridOf(panSummary);
    lAmountEx = newLabel(panSummary, "lAmountEx");
    stAmountEx = newLabel(panSummary, "stAmountEx");
    lSummEx = newLabel(panSummary, "lSummEx");
    stSummEx = newLabel(panSummary, "stSummEx");
    lNDS = newLabel(panSummary, "lNDS");
    stSummNDS = newLabel(panSummary, "stSummNDS");
    lSummWithNDS = newLabel(panSummary, "lSummWithNDS");
    stSummWithNDS = newLabel(panSummary, "stSummWithNDS");
    addSummaryRows(*grid, {{lAmountEx, stAmountEx}, {lSummEx, stSummEx}, {lNDS, stSummNDS},
                           {lSummWithNDS, stSummWithNDS}});
}

void TfrmEditPositionMov::buildActions()
{
    const auto newAction = [this](const char *name, const std::function<void()> &work) {
        auto *action = named(new QAction(this), name);
        connect(action, &QAction::triggered, this, [this, work] { runReporting(this, work); });
        addAction(action);
        return action;
    };
    aAddMatR = newAction("aAddMatR", [this] { aAddMatRExecute(); });
    aAddMatR->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aPartysSelect = newAction("aPartysSelect", [this] { aPartysSelectExecute(); });
    aShowSN = newAction("aShowSN", [this] { aShowSNExecute(); });
    aAddWHouse = newAction("aAddWHouse", [this] { aAddWHouseExecute(); });
    aSetPanels = newAction("aSetPanels", [this] { aSetPanelsExecute(); });
    SetActionProgramImage(aAddMatR, AddFromListImage);
    for (QAction *action : {aPartysSelect, aShowSN, aAddWHouse})
        action->setText(QStringLiteral("…"));
    aSetPanels->setText(QStringLiteral("☰"));
    btnAddWHouse->setDefaultAction(aAddWHouse);
    btnPartysSelect->setDefaultAction(aPartysSelect);
    btnShowSN->setDefaultAction(aShowSN);
    btnSetPanels->setDefaultAction(aSetPanels);
    const auto onClick = [this](QToolButton *button, const QString &className) {
        connect(button, &QToolButton::clicked, this,
                [this, className] { runReporting(this, [this, className] { showGoodsWindow(className); }); });
    };
    onClick(btnInfo, QStringLiteral("TfrmEditMaterials"));
    onClick(btnMove, QStringLiteral("TfrmMatMove"));
    onClick(btnRsv, QStringLiteral("TfrmMatRsv"));
    onClick(btnMC, QStringLiteral("TfrmMCList"));
}

void TfrmEditPositionMov::connectInputs()
{
    const auto onChange = [this](auto *sender, auto signal, const std::function<void()> &work) {
        connect(sender, signal, this, [this, work] { runReporting(this, work); });
    };
    onChange(edFindMat, &TvtSearchEdit::OnChange, [this] { edFindMatChange(); });
    onChange(edFindMat, &TvtSearchEdit::OnRefButtonClick, [this] {
        edFindMat->setFocus();
        aAddMatRExecute();
    });
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { cbWHouseChange(); });
    onChange(edAmount, &QLineEdit::textChanged, [this] { edAmountChange(); });
    onChange(chbRsv, &QCheckBox::toggled, [this] { chbRsvClick(); });
}

QList<QFrame *> TfrmEditPositionMov::optionalPanels() const
{
    return {panSN, panSummary};
}

void TfrmEditPositionMov::SetCaptions()
{
    aShowSN->setToolTip(waybillText("SNs"));
    lSN->setText(labelText("SNs"));
    aPartysSelect->setToolTip(waybillText("Partys"));
    btnPartysSelect->setToolTip(waybillText("PartySelectHint"));
    aAddWHouse->setToolTip(waybillText("WHouseRef"));
    aSetPanels->setToolTip(waybillText("SetPanels"));
    lWHouse->setText(labelText("WHouse"));
    lAmount->setText(labelText("Amount"));
    lAmountEx->setText(labelText("Amount"));
    lRemain->setText(labelText("RemainWH"));
    lRsv->setText(labelText("Rsv"));
    lSumm->setText(labelText("OnSumm"));
    lSummEx->setText(labelText("Summ"));
    lNDS->setText(labelText("NDS"));
    lSummWithNDS->setText(labelText("withNDS"));
    chbRsv->setText(waybillText("RsvMat"));
    btnRsv->setText(waybillText("RsvInfo"));
    btnMove->setText(waybillText("MoveInfo"));
    btnInfo->setText(waybillText("MatInfo"));
    btnMC->setText(waybillText("MCList"));
    for (QToolButton *button : {btnMC, btnInfo, btnMove, btnRsv})
        button->setToolTip(button->text());
    TBaseDlg::SetCaptions();
}

// ---- opening --------------------------------------------------------------------------

void TfrmEditPositionMov::setid(int id)
{
    ID = id;
    openWarehouses();
    const int profDocType = amountDocTypeOf(DocNumKind);
    m_defaultAmount = isReturnToSupplier(DocNumKind) ? 1 : profDocType ? Profile().docSettings(profDocType).DefAmount
                                                                         : 0;
    const bool returning = isReturnToSupplier(DocNumKind);
    for (QWidget *control : {static_cast<QWidget *>(cbWHouse), static_cast<QWidget *>(btnAddWHouse)})
        control->setEnabled(returning);
    aAddWHouse->setEnabled(returning);
    if (id != 0)
        prepareExisting(id);
    else
        prepareNew();
    requestActionUpdate();
    if (!isVisible())
        RunModal(*this);
}

void TfrmEditPositionMov::openWarehouses()
{
    const QSignalBlocker keep(cbWHouse);
    fillWarehouses(*cbWHouse, Connection());
    selectByData(*cbWHouse, WID);
}

void TfrmEditPositionMov::selectWarehouse(int wid)
{
    const QSignalBlocker keep(cbWHouse);
    selectByData(*cbWHouse, wid);
    WID = currentWarehouse();
}

int TfrmEditPositionMov::currentWarehouse() const
{
    return cbWHouse->currentData().toInt();
}

void TfrmEditPositionMov::prepareNew()
{
    setWindowTitle(waybillText("PosAdd"));
    selectWarehouse(WID);
    setAmountByProgram(m_defaultAmount);
    const bool pickAtOnce = amountDocTypeOf(DocNumKind) != 0 || isReturnToSupplier(DocNumKind);
    if (pickAtOnce && Profile().WBOutAutoWH)
        callLater(this, [this] { runReporting(this, [this] { pickGoods(); }); });
}

// What the position holds counts as free while it is edited; Cancel gives it back.
void TfrmEditPositionMov::prepareExisting(int id)
{
    setWindowTitle(waybillText("PosEdit"));
    if (!m_doc.mdDet.locate(QStringLiteral("posid"), {id}))
        throw std::runtime_error("The position to edit is not in the document.");
    const DocPos row = DocPosTable::read(m_doc.mdDet);
    m_tmpIds.compensate(id);
    m_compensated = true;
    selectWarehouse(row.wid);
    {
        const QScopedValueRollback quiet(m_programSets, true);
        const QSignalBlocker keepReserve(chbRsv);
        chbRsv->setChecked(row.status.value_or(0) == 1);
        LoadGoods(row.matid);
        setAmountByProgram(row.amount);
    }
    mdRsv.clear();
    for (const BatchTurn &turn : BatchTurnTable::readAll(m_doc.mdWMatTurn)) {
        if (turn.sourceid != id)
            continue;
        const auto listed = std::find_if(mdPosition.cbegin(), mdPosition.cend(),
                                         [&turn](const FreeBatch &batch) { return batch.posid == turn.posid; });
        mdRsv.append({turn.posid, listed != mdPosition.cend() ? listed->price : row.price, turn.amount, turn.SN});
    }
    edSN->setText(row.sn);
    CalcSummary();
    Modified = false;
}

// ---- goods and batches -----------------------------------------------------------------

void TfrmEditPositionMov::WMRefresh(int wParam, int lParam)
{
    runReporting(this, [&] {
        switch (lParam) {
        case rcGoods:
        case rcGoodsPicked:
            LoadGoods(wParam);
            break;
        case rcWarehouse:
            openWarehouses();
            selectWarehouse(wParam);
            break;
        default:
            break;
        }
    });
}

void TfrmEditPositionMov::WMPickResult(const StockPickRecord &picked, int)
{
    runReporting(this, [&] {
        if (picked.MatID <= 0)
            return;
        if (picked.WID > 0)
            selectWarehouse(picked.WID);
        LoadGoods(picked.MatID);
        const auto batch = std::find_if(mdPosition.cbegin(), mdPosition.cend(),
                                        [&picked](const FreeBatch &free) { return free.posid == picked.PosID; });
        if (picked.PosID < 1 || batch == mdPosition.cend())
            return;
        const double free = RoundToDigits(m_amountDigits, batch->amount);
        double amount = RoundToDigits(m_amountDigits, typedAmount());
        if (amount > free) {
            amount = free;
            setAmountByProgram(amount);
        }
        mdRsv = {{batch->posid, batch->price, amount, batch->sn}};
        edSN->setText(batch->sn);
        CalcSummary();
        requestActionUpdate();
    });
}

void TfrmEditPositionMov::LoadGoods(int matId)
{
    Loading = true;
    const auto done = qScopeGuard([this] {
        Loading = false;
        requestActionUpdate();
        finishPendingClose();
    });
    if (edFindMat->GetID() != matId) {
        const QSignalBlocker keep(edFindMat);
        edFindMat->SetID(matId);
    }
    readGoods();
    WID = currentWarehouse();
    mdPosition = MatID > 0 ? m_tmpIds.port().freeBatches(MatID, WID) : QList<FreeBatch>{};
    sortBatches(mdPosition, BatchOrder(Profile().ChargeType));
    double free = 0;
    double reserved = 0;
    for (FreeBatch &batch : mdPosition) {
        batch.amount = RoundToDigits(m_amountDigits, batch.amount);
        free += batch.amount;
        reserved += batch.rsv;
    }
    FreeTotal = RoundToDigits(m_amountDigits, free);
    RsvTotal = RoundToDigits(m_amountDigits, reserved);
    stRemain->setText(amountText(FreeTotal, m_amountDigits));
    stRsv->setText(amountText(RsvTotal, m_amountDigits));
    edAmountChange();
    Modified = true;
}

void TfrmEditPositionMov::readGoods()
{
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    MatID = goods.matid;
    MatName = goods.name;
    Artikul = goods.artikul;
    MsrName = goods.msrname;
    Barcode = goods.barcode;
    HasSerials = goods.serials;
    edAmount->setDecimalPlaces(HasSerials ? 0 : -m_amountDigits);
    stMeasure->setText(MsrName);
    const QString title = windowTitle().section(QStringLiteral(": "), 0, 0);
    setWindowTitle(MatID > 0 ? title + QStringLiteral(": ") + MatName : title);
}

void TfrmEditPositionMov::edFindMatChange()
{
    if (edFindMat->GetID() == 0) {
        MatID = 0;
        mdPosition.clear();
        mdRsv.clear();
        requestActionUpdate();
        return;
    }
    LoadGoods(edFindMat->GetID());
}

void TfrmEditPositionMov::cbWHouseChange()
{
    WID = currentWarehouse();
    Modified = true;
    if (MatID > 0)
        LoadGoods(MatID);
}

void TfrmEditPositionMov::edAmountChange()
{
    Modified = true;
    if (!chbRsv->isChecked())
        mdRsv.clear();
    else if (!m_programSets)
        AutoChoose();
    CalcSummary();
    requestActionUpdate();
}

void TfrmEditPositionMov::chbRsvClick()
{
    edAmountChange();
}

void TfrmEditPositionMov::AutoChoose()
{
    mdRsv = chooseBatches(mdPosition, RoundToDigits(m_amountDigits, typedAmount()));
    edSN->setText(serialsOf(mdRsv));
}

void TfrmEditPositionMov::CalcSummary()
{
    double vat = 0;
    double total = 0;
    double lastRate = 0;
    for (const ChosenBatch &chosen : std::as_const(mdRsv)) {
        const auto batch = std::find_if(mdPosition.cbegin(), mdPosition.cend(),
                                        [&chosen](const FreeBatch &free) { return free.posid == chosen.posid; });
        const double onvalue = batch != mdPosition.cend() ? batch->onvalue : 1;
        lastRate = batch != mdPosition.cend() ? batch->nds : 0;
        double sum = 0;
        double tax = 0;
        NDSCalc(1, sum, tax, chosen.amount, chosen.pricein * onvalue, lastRate);
        vat += RoundToDigits(-2, tax);
        total += RoundToDigits(-2, sum + tax);
    }
    stAmountEx->setText(edAmount->text());
    lNDS->setText(waybillText("NDS") + u' ' + QString::number(lastRate) + QStringLiteral("%:"));
    stSummEx->setText(priceText(RoundToDigits(-2, total - vat)));
    stSummNDS->setText(priceText(RoundToDigits(-2, vat)));
    stSummWithNDS->setText(priceText(RoundToDigits(-2, total)));
    stSumm->setText(stSummWithNDS->text());
}

void TfrmEditPositionMov::aPartysSelectExecute()
{
    if (mdPosition.isEmpty() || !chbRsv->isChecked())
        return;
    TfrmPartySelect chooser(this);
    chooser.SerialMode = HasSerials;
    chooser.RequiredCount = qRound(typedAmount());
    chooser.SetMatName(MatName);
    QList<PartyBatch> listed;
    for (const FreeBatch &batch : std::as_const(mdPosition)) {
        if (batch.postype != 0)
            continue;
        listed.append({.posid = batch.posid, .postype = batch.postype, .wbillid = batch.wbillid, .wtype = batch.wtype,
                       .docnumtxt = batch.docnum + u' ' + waybillText("AttDate") + u' ' +
                                    QLocale().toString(batch.docdate, QLocale::ShortFormat),
                       .ondate = batch.ondate, .amount = batch.amount, .price = batch.price,
                       .currname = batch.currname, .sn = batch.sn, .producer = batch.producer, .gtd = batch.gtd,
                       .certnum = batch.certnum, .certdate = batch.certdate});
    }
    QList<ChosenParty> chosen;
    for (const ChosenBatch &batch : std::as_const(mdRsv))
        chosen.append({batch.posid, batch.amount, 0});
    chooser.SetBatches(listed, chosen);
    if (RunModal(chooser) != mrOk)
        return;
    QList<BatchPick> picks;
    for (const ChosenParty &party : chooser.Chosen())
        picks.append({party.posid, true, party.amount});
    mdRsv = chosenFromPicks(picks, mdPosition, m_amountDigits);
    edSN->setText(serialsOf(mdRsv));
    double sum = 0;
    for (const ChosenBatch &batch : std::as_const(mdRsv))
        sum += batch.amount;
    setAmountByProgram(RoundToDigits(m_amountDigits, sum));
    CalcSummary();
}

void TfrmEditPositionMov::aShowSNExecute()
{
    if (!HasSerials)
        return;
    TfrmSerials serials(this);
    serials.setSNEditable(false);
    int num = 0;
    for (const ChosenBatch &batch : std::as_const(mdRsv)) {
        if (!batch.sn.isEmpty())
            serials.appendSerial(++num, batch.sn);
    }
    if (num > 0)
        RunModal(serials);
}

void TfrmEditPositionMov::aAddMatRExecute()
{
    if (edAmount->hasFocus()) {
        aPartysSelectExecute();
        return;
    }
    if (cbWHouse->hasFocus()) {
        aAddWHouseExecute();
        return;
    }
    pickGoods();
}

void TfrmEditPositionMov::aAddWHouseExecute()
{
    if (!isReturnToSupplier(DocNumKind))
        return;
    // The list answers through WMRefresh (rcWarehouse).
    ShowModalRef(this, fkWarehouses, WarehouseViewType, QStringLiteral("TfmWHouse"), OnDate, currentWarehouse(), 0);
}

void TfrmEditPositionMov::pickGoods()
{
    if (!chbRsv->isChecked()) {
        // The catalogue answers through WMRefresh (rcGoods).
        ShowModalRef(this, fkGoods, GoodsViewType, QStringLiteral("TfmMaterials"), OnDate, edFindMat->GetID(), 0);
    } else if (!isReturnToSupplier(DocNumKind)) {
        // The stock list answers through WMPickResult.
        ShowModalWH(this, MatID, OneBatchPickMode, MaxDate(), WID);
    } else if (KAID > 0) {
        ShowModalWH(this, MatID, OneBatchPickMode, MaxDate(), WID, KAID);
    }
    if (isVisible())
        edFindMat->setFocus();
}

void TfrmEditPositionMov::showGoodsWindow(const QString &className)
{
    if (MatID <= 0)
        return;
    if (className == u"TfrmEditMaterials")
        ShowReadOnlyByClass(className, QStringLiteral("fmMaterials"), MatID, OnDate, &Connection());
    else if (className == u"TfrmMCList")
        ShowReadOnlyByClass(className, {}, MatID, OnDate, &Connection());
    else
        ShowGoodsViewByClass(className, MatID, 0, OnDate, &Connection());
}

// ---- panels --------------------------------------------------------------------------------

void TfrmEditPositionMov::aSetPanelsExecute()
{
    choosePanels(this, {{waybillText("PanMat"), panMat}, {waybillText("PanPrice"), panPrice},
                        {waybillText("PanSN"), panSN}, {waybillText("PanSummary"), panSummary}},
                 [this](const QList<PanelChoice> &choices) { WMRealignPanels(choices); });
}

void TfrmEditPositionMov::WMRealignPanels(const QList<PanelChoice> &choices)
{
    applyPanelChoices(choices);
    savePanels();
    resize(width(), sizeHint().height());
}

void TfrmEditPositionMov::restorePanels()
{
    restorePanelVisibility(SettingsKey, optionalPanels());
}

void TfrmEditPositionMov::savePanels() const
{
    savePanelVisibility(SettingsKey, optionalPanels());
}

// ---- confirmation ---------------------------------------------------------------------------

double TfrmEditPositionMov::typedAmount() const
{
    return numberIn(*edAmount).value_or(0);
}

void TfrmEditPositionMov::setAmountByProgram(double amount)
{
    {
        const QSignalBlocker keep(edAmount);
        edAmount->setValue(amount);
    }
    Modified = true;
    CalcSummary();
    requestActionUpdate();
}

void TfrmEditPositionMov::ActionListUpdate()
{
    // Halfway through a load the goods and their stock do not match yet.
    if (Loading)
        return;
    const bool serials = HasSerials && MatID > 0;
    edSN->setEnabled(serials);
    lSN->setEnabled(serials);
    aShowSN->setEnabled(serials);
    aPartysSelect->setEnabled(!mdPosition.isEmpty() && chbRsv->isChecked());
    const std::optional<double> amount = numberIn(*edAmount);
    const bool tooMuch = amount && RoundToDigits(m_amountDigits, *amount) > FreeTotal;
    setColor(*stRemain, tooMuch ? Qt::red : Qt::darkRed);
    aOK->setEnabled(MatID > 0 && amount && *amount > 0 && (!chbRsv->isChecked() || !tooMuch));
    aApply->setEnabled(aOK->isEnabled() && Modified);
}

bool TfrmEditPositionMov::CheckRest()
{
    if (!chbRsv->isChecked())
        return true;
    return m_tmpIds.CheckRest(MatID, WID, mdRsv);
}

bool TfrmEditPositionMov::FormCloseQuery(int &modalResult)
{
    if (Loading) {
        // The load is further up the stack: the close waits for its end.
        m_pendingClose = modalResult;
        return false;
    }
    if (modalResult != mrOk && modalResult != mrYes) {
        if (m_compensated)
            m_tmpIds.dropCompensation(ID);
        m_compensated = false;
        return true;
    }
    if (!aOK->isEnabled())
        return false;
    const auto told = qScopeGuard([this] { emit PositionWritten(ID); });
    if (!CheckRest()) {
        LoadGoods(MatID);
        ShowMessageDlg(waybillText("WMatChange"), mdkWarning, mdbOk);
        return false;
    }
    if (!WritePosition())
        return false;
    m_compensated = false;
    if (modalResult == mrOk)
        return true;
    if (ID != 0) {
        Modified = false;
        setid(ID);
        emit PositionApplied(ID);
    } else {
        startNextPosition();
    }
    return false;
}

bool TfrmEditPositionMov::WritePosition()
{
    const bool reserved = chbRsv->isChecked() && !mdRsv.isEmpty();
    const int firstNewId = m_doc.NextPosID();
    // The edited position keeps its id for its first batch; every other row is new.
    const PositionOfBatch positionOf = [this, firstNewId](int index) {
        const int shift = ID != 0 ? 1 : 0;
        return index == 0 && ID != 0 ? ID : firstNewId - (index - shift);
    };
    QList<BatchTurn> turns;
    try {
        const QList<ChosenBatch> chosen = reserved ? mdRsv : QList<ChosenBatch>{};
        turns = m_tmpIds.savePosition(ID, positionOf, MatID, currentWarehouse(), chosen);
    } catch (const ReservationRefused &refused) {
        LoadGoods(MatID);
        ShowMessageDlg(waybillText("WMatChange") + u'\n' + QString::fromStdString(refused.what()), mdkWarning,
                       mdbOk);
        return false;
    }
    m_compensated = false;
    TMemoryDataSet &positions = m_doc.mdDet;
    DocPos base;
    if (ID != 0 && positions.locate(QStringLiteral("posid"), {ID}))
        base = DocPosTable::read(positions);
    base.postype = ptGoods;
    base.matid = MatID;
    base.matname = MatName;
    base.artikul = Artikul;
    base.barcode = Barcode;
    base.wid = currentWarehouse();
    base.whname = cbWHouse->currentText();
    base.msrname = MsrName;
    const int mainId = ID != 0 ? ID : firstNewId;
    if (!reserved) {
        DocPos row = base;
        row.posid = mainId;
        row.amount = RoundToDigits(m_amountDigits, typedAmount());
        WriteUnbatchedPosition(m_doc, row);
    }
    WriteSplitPositions(m_doc, ID, base, turns, mdPosition, edSN->text());
    positions.locate(QStringLiteral("posid"), {mainId});
    return true;
}

void TfrmEditPositionMov::startNextPosition()
{
    {
        const QScopedValueRollback loading(Loading, true);
        const QSignalBlocker keep(edFindMat);
        edFindMat->SetID(0);
    }
    MatID = 0;
    MatName.clear();
    mdPosition.clear();
    mdRsv.clear();
    FreeTotal = 0;
    RsvTotal = 0;
    edSN->clear();
    stRemain->setText(QStringLiteral("0"));
    stRsv->setText(QStringLiteral("0"));
    setid(0);
    Modified = false;
    edFindMat->setFocus();
}

void TfrmEditPositionMov::finishPendingClose()
{
    if (!m_pendingClose || Loading)
        return;
    // Asked again from the event loop, once the load's callers have returned.
    callLater(this, [this] {
        if (!m_pendingClose || Loading)
            return;
        runReporting(this, [this] {
            int result = *std::exchange(m_pendingClose, std::nullopt);
            if (FormCloseQuery(result))
                done(result);
        });
    });
}

void TfrmEditPositionMov::done(int modalResult)
{
    edFindMat->SaveToRegistry(SearchSettingsKey);
    TBaseDlg::done(modalResult);
}

void TfrmEditPositionMov::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    requestActionUpdate();
}

void TfrmEditPositionMov::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEnter(*event)) {
        QWidget *focused = focusWidget();
        if (focused == edAmount || focused == cbWHouse) {
            focusNextChild();
            return;
        }
    }
    TBaseDlg::keyPressEvent(event);
}
