/*
 * Keeps the goods, the amount and the chosen batches (mdRsv) of a line in step while the user
 * edits it. Goods found by search, picked from a list or answered by a stock window all go through
 * LoadGoods. mdRsv is then filled by the automatic choice, by one picked batch or by the chooser
 * dialog, and edSN shows the serials of the result. Saving checks the choice against the
 * reservation ledger before writeReserved runs.
 */
#include "documents/editors/ReservingPositionEditor.h"

#include "common/MessageDlg.h"
#include "core/rules/Rounding.h"
#include "documents/dialogs/Serials.h"
#include "documents/editors/EditorControls.h"
#include "documents/editors/PositionStock.h"
#include "documents/model/DocPosTable.h"
#include "documents/rules/ReservationLedger.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

ReservingPositionEditor::ReservingPositionEditor(DocModel &doc, ReservationLedger &tmpIds, QWidget *parent)
    : GoodsPositionEditor(parent), m_doc(doc), m_tmpIds(tmpIds)
{
}

ReservingPositionEditor::~ReservingPositionEditor() = default;

void ReservingPositionEditor::newReserveBox(QWidget *parent)
{
    chbRsv = named(new QCheckBox(parent), "chbRsv");
    addCaptions([this] { chbRsv->setText(waybillText("RsvMat")); });
}

void ReservingPositionEditor::newBatchControls(QWidget *parent)
{
    sbPartysSelect = named(new QToolButton(parent), "sbPartysSelect");
    aPartysSelect = newAction("aPartysSelect", [this] { aPartysSelectExecute(); });
    aPartysSelect->setText(QStringLiteral("…"));
    // The button takes its text, tooltip and enabled state from the action, so ActionListUpdate
    // switches only the action.
    sbPartysSelect->setDefaultAction(aPartysSelect);
    lRemain = newLabel(parent, "lRemain");
    stRemain = newLabel(parent, "stRemain");
    lRsv = newLabel(parent, "lRsv");
    stRsv = newLabel(parent, "stRsv");
    addCaptions([this] {
        aPartysSelect->setToolTip(waybillText("Partys"));
        lRemain->setText(labelText("RemainWH"));
        lRsv->setText(labelText("Rsv"));
    });
}

void ReservingPositionEditor::newBatchSerials()
{
    // Created before the panel, whose button is given this action.
    aShowSN = newAction("aShowSN", [this] { aShowSNExecute(); });
    newSerialPanel(aShowSN);
    addCaptions([this] { aShowSN->setToolTip(waybillText("SNs")); });
}

void ReservingPositionEditor::readGoods()
{
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    MatID = goods.matid;
    MatName = goods.name;
    Artikul = goods.artikul;
    MsrName = goods.msrname;
    SerialGoods = goods.serials;
    // Goods with serial numbers are counted in whole pieces. For others amountDigits() is a
    // negative power of ten: -3 gives three decimals.
    edAmount->setDecimalPlaces(SerialGoods ? 0 : -amountDigits());
    stMeasureName->setText(MsrName);
    showTitle();
}

void ReservingPositionEditor::goodsChanged()
{
    // An emptied search drops the batches and the choice and returns before saveIfScanned, so no
    // line is saved without goods.
    if (edFindMat->GetID() == 0) {
        MatID = 0;
        forgetBatches();
        mdRsv.clear();
        requestActionUpdate();
        return;
    }
    LoadGoods(edFindMat->GetID());
    saveIfScanned();
}

// Replaces the whole previous choice, one made by hand included, to cover the typed amount.
void ReservingPositionEditor::AutoChoose()
{
    mdRsv = chooseBatches(freeBatches(), RoundToDigits(amountDigits(), typedAmount()));
    edSN->setText(serialsOf(mdRsv));
    requestActionUpdate();
}

void ReservingPositionEditor::WMPickResult(const StockPickRecord &picked, int)
{
    runReporting(this, [&] {
        if (picked.MatID <= 0)
            return;
        // The order matters: the warehouse is set first so that LoadGoods runs with it, and the
        // batch is chosen last because it is looked up among the free batches.
        const LoadScope loading(*this);
        if (picked.WID > 0) {
            {
                // Signals are held back so that narrowing the search to the warehouse cannot start
                // a goods change before the picked goods are loaded.
                const QSignalBlocker keep(edFindMat);
                edFindMat->SetWIDs({picked.WID});
            }
            selectWarehouse(picked.WID);
            // Read back from the combo, so WID matches what is really selected there.
            WID = currentWarehouse();
        }
        LoadGoods(picked.MatID);
        choosePickedBatch(picked.PosID);
    });
}

// Makes one batch the whole choice and lowers the amount to what it has free: with 3 free, a typed
// 5 becomes 3, while a typed 2 stays. A batch that is not listed changes nothing.
void ReservingPositionEditor::choosePickedBatch(int posId)
{
    const QList<FreeBatch> listed = freeBatches();
    const auto batch = std::find_if(listed.cbegin(), listed.cend(),
                                    [posId](const FreeBatch &free) { return free.posid == posId; });
    if (posId < 1 || batch == listed.cend())
        return;
    const double free = RoundToDigits(amountDigits(), batch->amount);
    if (free < RoundToDigits(amountDigits(), typedAmount()))
        setAmountByProgram(free);
    mdRsv = {{batch->posid, batch->price, RoundToDigits(amountDigits(), typedAmount()), batch->sn}};
    edSN->setText(batch->sn);
    // Needed even after setAmountByProgram, whose own summary ran before mdRsv held this batch.
    CalcSummary();
    batchesChosen();
    requestActionUpdate();
}

void ReservingPositionEditor::aPartysSelectExecute()
{
    if (freeBatches().isEmpty())
        return;
    TfrmPartySelect chooser(this);
    chooser.SerialMode = SerialGoods;
    chooser.RequiredCount = qRound(typedAmount());
    chooser.CountCheck = checksSerialCount();
    chooser.SetMatName(MatName);
    chooser.SetBatches(chooserBatches(), PartiesOf(mdRsv));
    // Any answer but OK leaves the earlier choice and amount untouched.
    if (RunModal(chooser) != mrOk)
        return;
    QList<BatchPick> picks;
    for (const ChosenParty &party : chooser.Chosen())
        picks.append({party.posid, true, party.amount});
    mdRsv = chosenFromPicks(picks, freeBatches(), amountDigits());
    edSN->setText(serialsOf(mdRsv));
    batchesChosen();
    // The amount follows the choice, not the reverse: batches of 2 and 3 set it to 5, whatever was
    // typed before.
    double sum = 0;
    for (const ChosenBatch &batch : std::as_const(mdRsv))
        sum += batch.amount;
    setAmountByProgram(RoundToDigits(amountDigits(), sum));
}

void ReservingPositionEditor::aShowSNExecute()
{
    if (!SerialGoods)
        return;
    TfrmSerials serials(this);
    serials.setSNEditable(false);
    int num = 0;
    for (const ChosenBatch &batch : std::as_const(mdRsv)) {
        // Batches without a serial are skipped and use up no number, so the list runs 1, 2, 3
        // without gaps; if none has one, the window stays closed.
        if (!batch.sn.isEmpty())
            serials.appendSerial(++num, batch.sn);
    }
    if (num > 0)
        RunModal(serials);
}

// Sets the amount without edAmount's signals, so that handlers of a typed change do not run; the
// modified flag, the summary and the actions are therefore updated here.
void ReservingPositionEditor::setAmountByProgram(double amount)
{
    {
        const QSignalBlocker keep(edAmount);
        edAmount->setValue(amount);
    }
    Modified = true;
    CalcSummary();
    requestActionUpdate();
}

// Fills only the goods and warehouse fields; the caller sets the amount and prices. The barcode
// comes from the search edit because readGoods keeps no copy.
void ReservingPositionEditor::writeGoods(DocPos &pos) const
{
    pos.postype = ptGoods;
    pos.matid = MatID;
    pos.matname = MatName;
    pos.artikul = Artikul;
    pos.barcode = edFindMat->values().barcode;
    pos.msrname = MsrName;
    pos.wid = currentWarehouse();
    pos.whname = cbWHouse->currentText();
}

// Without the reservation box ticked nothing is held in stock, so the check passes at once.
bool ReservingPositionEditor::CheckRest()
{
    return !chbRsv->isChecked() || m_tmpIds.CheckRest(MatID, currentWarehouse(), mdRsv);
}

bool ReservingPositionEditor::writePosition()
{
    if (!CheckRest()) {
        // Reloaded before the warning, so the user returns to fresh goods data; false reports that
        // the position was not written.
        LoadGoods(MatID);
        ShowMessageDlg(waybillText("WMatChange"), mdkWarning, mdbOk);
        return false;
    }
    return writeReserved();
}

void ReservingPositionEditor::positionCancelled()
{
    // Compensation is dropped by position id, so there is nothing to look up while ID is 0.
    if (ID != 0)
        m_tmpIds.dropCompensation(ID);
}

void ReservingPositionEditor::startNextPosition()
{
    // showGoods does not run the goods change, so the state that goodsChanged would reset is
    // cleared by hand below. The warehouse stays for the next line, and the base call comes last
    // to move the focus.
    showGoods(0);
    MatID = 0;
    MatName.clear();
    forgetBatches();
    mdRsv.clear();
    stRemain->setText(QStringLiteral("0"));
    stRsv->setText(QStringLiteral("0"));
    GoodsPositionEditor::startNextPosition();
}

void ReservingPositionEditor::goodsPicked(int matId)
{
    LoadGoods(matId);
}

// Any other focus, none included, falls through to the goods list.
void ReservingPositionEditor::pickInContext(QWidget *focused)
{
    if (focused == edAmount)
        aPartysSelect->trigger();
    else if (focused == cbWHouse)
        aAddWHouse->trigger();
    else
        pickGoods();
}

void ReservingPositionEditor::ActionListUpdate()
{
    GoodsPositionEditor::ActionListUpdate();
    // MatID is tested too, because SerialGoods can keep the value of the previous goods after the
    // search is emptied.
    const bool serialsWanted = SerialGoods && MatID > 0;
    edSN->setEnabled(serialsWanted);
    lSN->setEnabled(serialsWanted);
    aShowSN->setEnabled(serialsWanted);
    // Choosing batches needs something free, an editable amount, since the choice rewrites it, and
    // the reservation box ticked.
    aPartysSelect->setEnabled(!freeBatches().isEmpty() && edAmount->isEnabled() && chbRsv->isChecked());
}
