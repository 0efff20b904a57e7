/*
 * Edits one goods position whose stock comes from chosen batches. LoadGoods reads and sorts the
 * free batches into mdPosition and sums them into FreeTotal. A change of the amount or the reserve
 * box goes through edAmountChange, which clears or rechooses mdRsv, the batches taken, and
 * CalcSummary shows their sums. On confirm writeReserved first asks the reservation ledger for the
 * stock and then writes the rows of mdDet, split by batch, or one row without a batch.
 * m_programSets is on while a stored position is loaded, so that its batches are not chosen anew.
 */
#include "documents/editors/EditPositionMov.h"

#include "common/MessageDlg.h"
#include "core/data/DeferredCall.h"
#include "core/rules/Rounding.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditorControls.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/PositionRuns.h"
#include "documents/rules/ReservationLedger.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

constexpr int EditPositionMovSummaryHeight = 93;
// The stock list picks one batch.
constexpr int OneBatchPickMode = 1;
// The stock list's warehouse when it is not bound to one.
constexpr int EveryWarehouse = 0;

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
    : ReservingPositionEditor(doc, tmpIds, parent)
{
    setFormName("frmEditPositionMov");
    newGoodsPanel(QStringLiteral("edFindMat"));
    edFindMat->setAllowZeroRest(true);
    edFindMat->setLoadNDS(true);
    newReserveBox(panMat);
    layOutGoodsPanel(nullptr, {chbRsv});
    buildPrice();
    newBatchSerials();
    newSummaryPanel();
    panSummary->setMinimumHeight(EditPositionMovSummaryHeight);
    setPanels({panMat, panPrice, panSN, panSummary},
              {{"PanMat", panMat}, {"PanPrice", panPrice}, {"PanSN", panSN}, {"PanSummary", panSummary}});
    onChange(edFindMat, &TvtSearchEdit::OnChange, [this] { goodsChanged(); });
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { cbWHouseChange(); });
    onChange(edAmount, &QLineEdit::textChanged, [this] { edAmountChange(); });
    onChange(chbRsv, &QCheckBox::toggled, [this] { edAmountChange(); });
    // Set after the connections are made, so a change of the box here already runs edAmountChange;
    // the panels and labels that it writes to must exist by now.
    chbRsv->setChecked(true);
    resize(520, 360);
    SetCaptions();
}

TfrmEditPositionMov::~TfrmEditPositionMov() = default;

void TfrmEditPositionMov::buildPrice()
{
    // This call comes first because the controls below are created on panPrice and placed in its
    // grid.
    QGridLayout *grid = newPricePanel();
    newBatchControls(panPrice);
    lOnSumm = newLabel(panPrice, "lOnSumm");
    stOnSumm = newLabel(panPrice, "stOnSumm");
    grid->addWidget(sbPartysSelect, 0, 3);
    grid->addWidget(lRemain, 1, 0);
    grid->addWidget(stRemain, 1, 1);
    grid->addWidget(lRsv, 1, 2);
    grid->addWidget(stRsv, 1, 3);
    grid->addWidget(lOnSumm, 2, 0);
    grid->addWidget(stOnSumm, 2, 1);
}

void TfrmEditPositionMov::SetCaptions()
{
    // The base captions go first, so that the texts set below for the same labels are the ones
    // that stay.
    ReservingPositionEditor::SetCaptions();
    sbPartysSelect->setToolTip(waybillText("PartySelectHint"));
    lOnSumm->setText(labelText("OnSumm"));
    lSummWONDS->setText(labelText("Summ"));
    lSummWithNDS->setText(labelText("withNDS"));
}

// ---- opening --------------------------------------------------------------------------

void TfrmEditPositionMov::setid(int id)
{
    ID = id;
    openWarehouses();
    const int profDocType = amountDocTypeOf(DocNumKind);
    // A return starts with amount 1, a movement with the DefAmount of document type 4, a write-off
    // with that of type 9, and other kinds with 0.
    m_defaultAmount = isReturnToSupplier(DocNumKind) ? 1 : profDocType ? Profile().docSettings(profDocType).DefAmount
                                                                         : 0;
    const bool returning = isReturnToSupplier(DocNumKind);
    // The warehouse can be changed for returns only; in other documents the position keeps the one
    // selected when it was opened.
    for (QWidget *control : {static_cast<QWidget *>(cbWHouse), static_cast<QWidget *>(sbAddWHouse)})
        control->setEnabled(returning);
    aAddWHouse->setEnabled(returning);
    if (id != 0)
        prepareExisting(id);
    else
        prepareNew();
    requestActionUpdate();
    // setid is also called on a dialog already shown, by stayOnStoredPosition after the position
    // was stored; that call must reload the inputs without starting a second modal run.
    if (!isVisible())
        RunModal(*this);
}

void TfrmEditPositionMov::prepareNew()
{
    setWindowTitle(waybillText("PosAdd"));
    selectWarehouse(WID);
    // WID is read back from the combo, so that it names the warehouse really selected there.
    WID = currentWarehouse();
    setAmountByProgram(m_defaultAmount);
    // Movements, write-offs and returns may open the pick window straight away if the profile asks
    // for it. The call is put off because setid shows the dialog only after this method has
    // returned.
    const bool pickAtOnce = amountDocTypeOf(DocNumKind) != 0 || isReturnToSupplier(DocNumKind);
    if (pickAtOnce && Profile().WBOutAutoWH)
        callLater(this, [this] { runReporting(this, [this] { pickGoods(); }); });
}

// What the position holds counts as free while it is edited; Cancel gives it back.
void TfrmEditPositionMov::prepareExisting(int id)
{
    const LoadScope loading(*this);
    setWindowTitle(waybillText("PosEdit"));
    if (!m_doc.mdDet.locate(QStringLiteral("posid"), {id}))
        throw std::runtime_error("The position to edit is not in the document.");
    const DocPos row = DocPosTable::read(m_doc.mdDet);
    // Must come before LoadGoods, which reads the free batches. If a batch has 3 free and this
    // position holds 2 of it, the load then finds 5, and the stored amount is not taken for more
    // than the stock.
    m_tmpIds.compensate(id);
    selectWarehouse(row.wid);
    WID = currentWarehouse();
    {
        // With the flag on, edAmountChange leaves mdRsv alone when the goods and the amount are
        // set. The blocker keeps the reserve box from running it before the goods are loaded.
        const QScopedValueRollback quiet(m_programSets, true);
        const QSignalBlocker keepReserve(chbRsv);
        chbRsv->setChecked(row.status.value_or(0) == 1);
        LoadGoods(row.matid);
        setAmountByProgram(row.amount);
    }
    // The chosen batches are rebuilt from the document's batch rows whose sourceid is this
    // position, not chosen by the current batch order, so a choice made by hand survives
    // reopening.
    mdRsv.clear();
    for (const BatchTurn &turn : BatchTurnTable::readAll(m_doc.mdWMatTurn)) {
        if (turn.sourceid != id)
            continue;
        // The price comes from the batch itself; a batch that is no longer listed gets the price
        // stored in the row.
        const auto listed = std::find_if(mdPosition.cbegin(), mdPosition.cend(),
                                         [&turn](const FreeBatch &batch) { return batch.posid == turn.posid; });
        mdRsv.append({turn.posid, listed != mdPosition.cend() ? listed->price : row.price, turn.amount, turn.SN});
    }
    edSN->setText(row.sn);
    // The sums shown so far were worked out before mdRsv was filled, so they are computed again.
    // Modified is cleared last because loading the goods set it.
    CalcSummary();
    Modified = false;
}

// ---- goods and batches -----------------------------------------------------------------

void TfrmEditPositionMov::LoadGoods(int matId)
{
    const LoadScope loading(*this);
    showGoods(matId);
    readGoods();
    WID = currentWarehouse();
    // Without goods the list is empty and both totals become 0. The list is sorted before
    // edAmountChange below, since that call may choose batches from it.
    mdPosition = MatID > 0 ? m_tmpIds.port().freeBatches(MatID, WID) : QList<FreeBatch>{};
    sortBatches(mdPosition, BatchOrder(Profile().ChargeType));
    double free = 0;
    double reserved = 0;
    for (FreeBatch &batch : mdPosition) {
        // Batches and totals are rounded to the digits of an amount, as the typed amount is before
        // it is compared with FreeTotal. Otherwise 0.7 + 0.1 would give 0.7999999999999999, and a
        // typed 0.8 would count as too much.
        batch.amount = RoundToDigits(amountDigits(), batch.amount);
        free += batch.amount;
        reserved += batch.rsv;
    }
    FreeTotal = RoundToDigits(amountDigits(), free);
    RsvTotal = RoundToDigits(amountDigits(), reserved);
    stRemain->setText(amountText(FreeTotal, amountDigits()));
    stRsv->setText(amountText(RsvTotal, amountDigits()));
    edAmountChange();
    Modified = true;
}

QList<PartyBatch> TfrmEditPositionMov::chooserBatches() const
{
    QList<PartyBatch> listed;
    // Rows with another postype are not offered for choice by hand, though they stay in mdPosition
    // and count in FreeTotal.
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
    return listed;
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
    // Three cases: without a reserve no batch is held; when the user changed something the batches
    // are chosen again for the new amount; while a stored position is loaded the choice is left as
    // it is.
    if (!chbRsv->isChecked())
        mdRsv.clear();
    else if (!m_programSets)
        AutoChoose();
    CalcSummary();
    requestActionUpdate();
}

void TfrmEditPositionMov::CalcSummary()
{
    // The sums come from the batches chosen, not from the typed amount. The total includes VAT, so
    // the net sum is found by subtraction: a total of 120 with 20 of VAT shows 100, 20 and 120.
    const ChosenSums sums = sumsOfChosen(mdRsv, mdPosition);
    showVatCaption(sums.lastRate);
    showTotals({}, RoundToDigits(-2, sums.total - sums.vat), RoundToDigits(-2, sums.vat), RoundToDigits(-2, sums.total));
    stOnSumm->setText(stSummWithNDS->text());
}

void TfrmEditPositionMov::pickGoods()
{
    // A position without a reserve needs goods but no batch, so the base class's pick is enough.
    // For a return without a partner no list is opened, as its goods are looked up by supplier.
    if (!chbRsv->isChecked()) {
        ReservingPositionEditor::pickGoods();
        return;
    }
    // The stock list answers through WMPickResult. A return may take the
    // supplier's goods from any warehouse: the batch picked sets the editor's.
    if (!isReturnToSupplier(DocNumKind))
        ShowModalWH(this, MatID, OneBatchPickMode, MaxDate(), WID);
    else if (KAID > 0)
        ShowModalWH(this, MatID, OneBatchPickMode, MaxDate(), EveryWarehouse, KAID);
    if (isVisible())
        edFindMat->setFocus();
}

// ---- confirmation ---------------------------------------------------------------------------

bool TfrmEditPositionMov::canConfirm() const
{
    // The amount is rounded before the comparison: at three decimals, 5.0004 against 5 free passes
    // as 5. Exceeding the stock blocks the confirm only when the position reserves; an empty, zero
    // or negative amount blocks it in both cases.
    const std::optional<double> amount = numberIn(*edAmount);
    const bool tooMuch = amount && RoundToDigits(amountDigits(), *amount) > FreeTotal;
    return MatID > 0 && amount && *amount > 0 && (!chbRsv->isChecked() || !tooMuch);
}

void TfrmEditPositionMov::ActionListUpdate()
{
    // Halfway through a load the goods and their stock do not match yet.
    if (isLoading())
        return;
    ReservingPositionEditor::ActionListUpdate();
    const std::optional<double> amount = numberIn(*edAmount);
    const bool tooMuch = amount && RoundToDigits(amountDigits(), *amount) > FreeTotal;
    setColor(*stRemain, tooMuch ? Qt::red : Qt::darkRed);
    aOK->setEnabled(canConfirm());
    aApply->setEnabled(aOK->isEnabled() && Modified);
    // Without a reserve no limit is passed, so the stock cannot be the reason shown for a blocked
    // OK.
    ShowOKBlock(amountBlock(chbRsv->isChecked() ? std::optional(FreeTotal) : std::nullopt, QStringLiteral("OKOffStock")));
}

bool TfrmEditPositionMov::writePosition()
{
    // The opener hears of every confirm tried, whether it wrote or not.
    const auto told = qScopeGuard([this] { tellWritten(ID); });
    return ReservingPositionEditor::writePosition();
}

bool TfrmEditPositionMov::writeReserved()
{
    // A ticked box with no batch chosen is handled like a position without a reserve.
    const bool reserved = chbRsv->isChecked() && !mdRsv.isEmpty();
    const int firstNewId = m_doc.NextPosID();
    // The edited position keeps its id for its first batch; every other row is new.
    const PositionOfBatch positionOf = [this, firstNewId](int index) {
        // New ids count down from firstNewId. If that is -5, three batches of a new position get
        // -5, -6 and -7, while those of edited position 12 get 12, -5 and -6.
        const int shift = ID != 0 ? 1 : 0;
        return index == 0 && ID != 0 ? ID : firstNewId - (index - shift);
    };
    QList<BatchTurn> turns;
    try {
        const QList<ChosenBatch> chosen = reserved ? mdRsv : QList<ChosenBatch>{};
        // The ledger is asked before mdDet is touched, so a refusal leaves the document's rows
        // unchanged. The batches are then read again and the dialog stays open with the new stock.
        turns = m_tmpIds.savePosition(ID, positionOf, MatID, currentWarehouse(), chosen);
    } catch (const ReservationRefused &refused) {
        LoadGoods(MatID);
        ShowMessageDlg(waybillText("WMatChange") + u'\n' + QString::fromStdString(refused.what()), mdkWarning,
                       mdbOk);
        return false;
    }
    TMemoryDataSet &positions = m_doc.mdDet;
    // An edited position starts from its stored row, so fields that writeGoods does not set are
    // carried into the rows written below.
    DocPos base;
    if (ID != 0 && positions.locate(QStringLiteral("posid"), {ID}))
        base = DocPosTable::read(positions);
    writeGoods(base);
    const int mainId = ID != 0 ? ID : firstNewId;
    if (!reserved) {
        DocPos row = base;
        row.posid = mainId;
        row.amount = RoundToDigits(amountDigits(), typedAmount());
        WriteUnbatchedPosition(m_doc, row);
    }
    WriteSplitPositions(m_doc, ID, base, turns, mdPosition, edSN->text());
    // Writing moves the cursor of mdDet; it is put back on the position's main row.
    positions.locate(QStringLiteral("posid"), {mainId});
    return true;
}

void TfrmEditPositionMov::stayOnStoredPosition()
{
    // Loads the stored position afresh, which also makes the stock it now holds count as free
    // again for further editing.
    setid(ID);
}

void TfrmEditPositionMov::startNextPosition()
{
    FreeTotal = 0;
    RsvTotal = 0;
    edSN->clear();
    ReservingPositionEditor::startNextPosition();
    Modified = false;
}

QWidget *TfrmEditPositionMov::nextOnEnter(QWidget *focused)
{
    return focused == edAmount || focused == cbWHouse ? this : nullptr;
}
