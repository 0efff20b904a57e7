/*
 * Edits one returned position against the shipments the partner received. Choosing goods fills
 * mdPosition with their returnable shipments; SetPos then makes one of them current and derives
 * warehouse, rate, price, currency, serial number and the amount still available from it. Changes
 * of price or amount run on through edPriceChange and CalcSummary to the totals, and
 * ActionListUpdate decides from the same state whether the position can be confirmed. PartnerID
 * and WBillID have to be set before setid, because the shipment query uses both. A confirmed
 * position goes into the document's mdDet by writePosition, together with its link to the
 * shipment.
 */
#include "documents/returnin/EditPosReturnIn.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "documents/dialogs/PartySelect.h"
#include "documents/editors/EditorControls.h"
#include "documents/editors/PositionRowWriter.h"
#include "documents/model/DocModel.h"
#include "documents/rules/PositionPrices.h"
#include "documents/returnin/KAOutParty.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int TextLimit = 64;

} // namespace

// The order of building matters: buildActions connects the fields and attaches aPartysSelect to a
// button made in buildPrice, and SetCaptions sets texts on both the labels and the actions.
// Setting the default amount after the connections already marks the dialog as modified; setid
// clears that mark.
TfrmEditPosReturnIn::TfrmEditPosReturnIn(DocModel &doc, QWidget *parent)
    : GoodsPositionEditor(parent), m_doc(doc)
{
    setFormName("frmEditPosReturnIn");
    newGoodsPanel(QStringLiteral("Find"));
    // A return brings goods in, so goods with nothing left in stock have to be selectable as well.
    edFindMat->setAllowZeroRest(true);
    layOutGoodsPanel(nullptr, {});
    buildPrice();
    newSerialPanel(nullptr);
    edSN->setMaxLength(TextLimit);
    newSummaryPanel();
    setPanels({panMat, panPrice, panSN, panSummary},
              {{"PanMat", panMat}, {"PanPrice", panPrice}, {"PanSN", panSN}, {"PanSummary", panSummary}});
    buildActions();
    resize(520, 400);
    SetCaptions();
    openWarehouses();
    edAmount->setValue(Profile().docSettings(pdtReturnIn).DefAmount);
    CurrID = Profile().BaseCurrID;
    setWindowTitle(waybillText("PosAdd"));
}

TfrmEditPosReturnIn::~TfrmEditPosReturnIn() = default;

void TfrmEditPosReturnIn::buildPrice()
{
    QGridLayout *grid = newPricePanel();
    sbPartysSelect = named(new QToolButton(panPrice), "sbPartysSelect");
    lRemain = newLabel(panPrice, "lRemain");
    stRemain = newLabel(panPrice, "stRemain");
    newPriceEdit(panPrice);
    newPriceWithoutVat(panPrice);
    lDisclaimer = newLabel(panPrice, "lDisclaimer");
    lDisclaimer->setWordWrap(true);
    setColor(*lDisclaimer, Qt::darkGray);
    // The price is the shipment's: it is shown, never typed.
    edPrice->setEnabled(false);
    edPriceNoNDS->setEnabled(false);
    grid->addWidget(sbPartysSelect, 0, 3);
    grid->addWidget(lRemain, 0, 4);
    grid->addWidget(stRemain, 0, 5);
    grid->addWidget(lPrice, 1, 0);
    grid->addWidget(edPrice, 1, 1);
    grid->addWidget(stCurrShortName, 1, 2);
    grid->addWidget(lPriceNoNDS, 2, 0);
    grid->addWidget(edPriceNoNDS, 2, 1);
    grid->addWidget(stCurrShortNameOutNDS, 2, 2);
    grid->addWidget(lDisclaimer, 3, 0, 1, 6);
}

void TfrmEditPosReturnIn::buildActions()
{
    aAddMat = newAction("aAddMat", [this] { aAddMatExecute(); });
    aPartysSelect = newAction("aPartysSelect", [this] { aPartysSelectExecute(); });
    aPartysSelect->setText(QStringLiteral("…"));
    sbPartysSelect->setDefaultAction(aPartysSelect);
    onChange(edFindMat, &TvtSearchEdit::OnChange, [this] { edFindMatChange(); });
    onChange(edPrice, &QLineEdit::textChanged, [this] { edPriceChange(); });
    // The amount, unlike the price, is the user's own input, so its change also sets Modified.
    // textChanged and currentIndexChanged fire for changes made by code too, which is why setid
    // resets Modified after it has filled the fields.
    onChange(edAmount, &QLineEdit::textChanged, [this] {
        CalcSummary();
        Modified = true;
    });
    onChange(cbWHouse, &QComboBox::currentIndexChanged, [this] { Modified = true; });
    // textEdited is emitted for typing but not for setText, so the serial number that SetPos
    // copies from a shipment does not count as a change by the user.
    onChange(edSN, &QLineEdit::textEdited, [this] { Modified = true; });
}

void TfrmEditPosReturnIn::SetCaptions()
{
    GoodsPositionEditor::SetCaptions();
    const QString goods = text("fmInventory", "NameShort");
    lPrice->setText(labelText("PriceWithNDS"));
    lRemain->setText(labelText("RemainPos"));
    lPriceNoNDS->setText(waybillText("Price") + u' ' + labelText("outNDS"));
    lSummWithNDS->setText(waybillText("Summ") + u' ' + text("Common", "withNDS") + u':');
    lSummWONDS->setText(waybillText("Summ") + u' ' + text("Common", "withoutNDS") + u':');
    lDisclaimer->setText(waybillText("Disclaimer") + QStringLiteral(" \"") + goods + u'"');
    aPartysSelect->setToolTip(waybillText("Partys"));
    aAddMat->setText(waybillText("PartyOuts"));
    edFindMat->setToolTip(waybillText("PartyOuts"));
    // The caption is refreshed with the current rate, so a later change of captions keeps the rate
    // of the chosen shipment.
    showVatCaption(NDS);
}

// With 0 the dialog is emptied for a new position; with another number that row is loaded, and
// loadRow throws if the document has no such row. Both ways set fields whose handlers mark a
// change, so Modified is cleared after them. The shipment picker opens after that reset, so a
// shipment chosen there still counts as a change.
void TfrmEditPosReturnIn::setid(int posId)
{
    if (posId == 0) {
        ID = 0;
        mdPosition.clear();
        {
            // Emptying the search field must not run edFindMatChange, which would set the position
            // and the Modified mark itself; the shipment list is already cleared above and
            // SetPos({}) does the rest.
            const QSignalBlocker quiet(edFindMat);
            edFindMat->SetID(0);
        }
        SetPos({});
        edAmount->setValue(Profile().docSettings(pdtReturnIn).DefAmount);
        edPrice->setValue(0);
    } else {
        loadRow(posId);
    }
    setWindowTitle(waybillText(posId == 0 ? "PosAdd" : "PosEdit"));
    Modified = false;
    requestActionUpdate();
    if (posId == 0)
        aAddMatExecute();
}

void TfrmEditPosReturnIn::loadRow(int posId)
{
    TMemoryDataSet &rows = m_doc.mdDet;
    if (!rows.locate(QStringLiteral("posid"), {posId}))
        throw std::runtime_error("The position to edit is not in the document.");
    // ID has to be set before the goods and the shipment: claimedByOtherRows leaves out the row
    // with this ID, and otherwise the edited row would count against its own available amount.
    ID = posId;
    const DocPos row = DocPosTable::read(rows);
    const TPos shipment = ReturnPositions::shipmentOf(rows);
    // The change of goods runs edFindMatChange, which loads mdPosition and picks its first
    // shipment. SetPos below needs that list to find the row's own shipment, so the goods come
    // first.
    edFindMat->SetID(row.matid);
    edAmount->setValue(row.amount);
    SetPos(shipment);
    // The warehouse and serial number are the position's, whatever the shipment's were.
    selectWarehouse(row.wid);
    edSN->setText(row.sn);
}

void TfrmEditPosReturnIn::edFindMatChange()
{
    const int matid = edFindMat->GetID();
    // Without goods no query is made and the list is empty, which makes SetPos reset the position.
    // With goods, the first shipment returned becomes the default choice; callers that want a
    // particular one call SetPos again afterwards.
    mdPosition = matid > 0 ? ReturnableShipments(Connection(), matid, PartnerID, WBillID) : QList<ReturnShipment>{};
    SetPos(mdPosition.isEmpty() ? TPos{} : mdPosition.first().pos);
    stMeasureName->setText(matid > 0 ? edFindMat->values().msrname : QString());
    Modified = true;
}

// Returns a pointer into mdPosition, so it must not be kept across edFindMatChange, which replaces
// the list. An empty pos is answered with null before the search.
const ReturnShipment *TfrmEditPosReturnIn::shipmentOf(TPos pos) const
{
    if (pos.isEmpty())
        return nullptr;
    const auto found = std::find_if(mdPosition.cbegin(), mdPosition.cend(),
                                    [pos](const ReturnShipment &shipment) { return shipment.pos == pos; });
    return found == mdPosition.cend() ? nullptr : &*found;
}

// Adds up the rows that take from the same shipment, meaning both the batch (pposid) and the
// outgoing position (sourceid) match. Rows of the same batch sold through another outgoing
// position do not count. The values are read by row index, so the current record of mdDet stays
// where it is.
double TfrmEditPosReturnIn::claimedByOtherRows(TPos pos) const
{
    const TMemoryDataSet &rows = m_doc.mdDet;
    const int posid = rows.fieldByName(u"posid")->index();
    const int amount = rows.fieldByName(u"amount")->index();
    const int batch = rows.fieldByName(u"pposid")->index();
    const int source = rows.fieldByName(u"sourceid")->index();
    double claimed = 0;
    for (int row = 0; row < rows.recordCount(); ++row) {
        if (rows.valueAt(row, posid).toInt() != ID && rows.valueAt(row, batch).toInt() == pos.posid
            && rows.valueAt(row, source).toInt() == pos.sourceid)
            claimed += rows.valueAt(row, amount).toDouble();
    }
    return claimed;
}

double TfrmEditPosReturnIn::availableOf(const ReturnShipment &shipment) const
{
    // With 10 returnable and another row taking 4, this position may take 6, even if it already
    // holds 3 itself. If the other rows claim 12, the result is 0 instead of -2. Rounding removes
    // the tiny remainders that subtracting doubles leaves.
    return std::max(0.0, RoundToDigits(amountDigits(), shipment.amount - claimedByOtherRows(shipment.pos)));
}

// Takes pos only if mdPosition lists it; otherwise the position falls back to no shipment, base
// currency, zero rate, price and available amount. The warehouse selection is left as it is in
// that case.
void TfrmEditPosReturnIn::SetPos(TPos pos)
{
    if (const ReturnShipment *shipment = shipmentOf(pos)) {
        Pos = pos;
        selectWarehouse(shipment->wid);
        AvailAmount = availableOf(*shipment);
        // The rate must be in place before edPrice is set, since the price's change handler
        // already uses NDS to work out the price without VAT.
        NDS = shipment->nds;
        Rate = shipment->onvalue;
        CurrID = shipment->currid;
        edPrice->setValue(shipment->price);
        showCurrencyName(shipment->currname);
        edSN->setText(shipment->sn);
    } else {
        Pos = {};
        showCurrencyName({});
        CurrID = Profile().BaseCurrID;
        Rate = 0;
        NDS = 0;
        AvailAmount = 0;
        edPrice->setValue(0);
        edSN->clear();
    }
    stRemain->setText(formatNumber(RoundToDigits(amountDigits(), AvailAmount), CurrentDisplayFormats().AmountFormat));
    showVatCaption(NDS);
    // Called directly because setting the price sends no textChanged when the text stays the same.
    // Two shipments at an equal price but with different VAT rates would otherwise keep the old
    // net price and totals.
    edPriceChange();
}

void TfrmEditPosReturnIn::edPriceChange()
{
    const std::optional<double> price = numberIn(*edPrice);
    if (price)
        edPriceNoNDS->setValue(RoundToDigits(PriceDecimals, RemovePercent(*price, NDS)));
    else
        edPriceNoNDS->clear();
    CalcSummary();
}

void TfrmEditPosReturnIn::CalcSummary()
{
    // An amount or price that cannot be read as a number blanks the totals instead of showing
    // zeros. The action update is requested in both cases, because canConfirm depends on the same
    // two fields.
    const std::optional<double> amount = numberIn(*edAmount);
    const std::optional<double> price = numberIn(*edPrice);
    if (amount && price) {
        PositionInput input;
        input.amount = *amount;
        input.price = *price;
        input.vatRate = NDS;
        // The leading :: is needed: inside the class the plain name would find this member
        // function and not the free one that does the calculation.
        const PositionSummary sums = ::CalcSummary(PositionPriceSettings{}, input);
        showTotals(stCurrShortName->text(), sums.netSum, sums.vat, sums.grossSum);
    } else {
        showTotals(stCurrShortName->text(), {}, {}, {});
    }
    requestActionUpdate();
}

void TfrmEditPosReturnIn::aAddMatExecute()
{
    TfrmKAOutParty picker(this);
    picker.setConnection(&Connection());
    picker.SetParentName(objectName());
    picker.SetOnDate(OnDate);
    picker.setReturnID(WBillID);
    // The picker's signal merely stores the choice, and a later signal replaces an earlier one.
    // The dialog is changed after the picker has finished; if nothing was chosen, everything stays
    // as it was.
    std::optional<TPos> chosen;
    connect(&picker, &TfrmKAOutParty::ShipmentChosen, this, [&chosen](TPos pos) { chosen = pos; });
    picker.setid(PartnerID);
    RunModal(picker);
    if (chosen)
        shipmentChosen(*chosen);
}

// The goods of the chosen shipment become the goods, then exactly that shipment is chosen.
void TfrmEditPosReturnIn::shipmentChosen(TPos pos)
{
    const int matid = GetMatIdByPosId(Connection(), pos.sourceid);
    // SetID reloads the shipments through its change signal. When the goods are the same no change
    // can be relied on, so the handler is called directly. Either way the first shipment is
    // selected for a moment, and the SetPos that follows replaces it with the chosen one.
    if (matid != edFindMat->GetID())
        edFindMat->SetID(matid);
    else
        edFindMatChange();
    SetPos(pos);
    edAmount->setFocus();
}

void TfrmEditPosReturnIn::aPartysSelectExecute()
{
    if (mdPosition.isEmpty())
        return;
    // Offers the shipments in mdPosition as batches. Their amounts come from availableOf, so what
    // other rows of this return already take is deducted before the user sees them.
    TfrmPartySelect chooser(this);
    chooser.SingleChoice = true;
    chooser.SerialMode = edFindMat->values().serials;
    chooser.SetMatName(edFindMat->values().name);
    chooser.dbgSN->setColumnCaption(QStringLiteral("colPrice"), waybillText("PriceOut"));
    const double entered = numberIn(*edAmount).value_or(0);
    QList<PartyBatch> batches;
    for (const ReturnShipment &shipment : std::as_const(mdPosition)) {
        const QString date = QLocale().toString(shipment.ondate, QLocale::ShortFormat);
        batches.append(PartyBatch{.posid = shipment.pos.posid,
                                  .wbillid = shipment.wbillid,
                                  .wtype = shipment.wtype,
                                  .docnumtxt = shipment.docnum + u' ' + waybillText("AttDate") + u' ' + date,
                                  .ondate = shipment.ondate,
                                  .amount = availableOf(shipment),
                                  .price = shipment.price,
                                  .currname = shipment.currname,
                                  .sn = shipment.sn,
                                  .producer = shipment.producer,
                                  .gtd = shipment.gtd,
                                  .certnum = shipment.certnum,
                                  .certdate = shipment.certdate,
                                  .sourceid = shipment.pos.sourceid});
    }
    chooser.SetBatches(batches, {ChosenParty{Pos.posid, entered, Pos.sourceid}});
    // Both keys are needed to find the current line, because one batch may have been issued
    // through several outgoing positions and then appears once for each.
    if (!Pos.isEmpty())
        chooser.mdSN->locate(QStringLiteral("posid;sourceid"), {Pos.posid, Pos.sourceid});
    const TPos previous = Pos;
    // Cancelling and confirming with nothing selected both end in an empty list, so one branch
    // puts the previous shipment back.
    const QList<ChosenParty> chosen = RunModal(chooser) == mrOk ? chooser.Chosen() : QList<ChosenParty>{};
    if (chosen.isEmpty()) {
        SetPos(previous);
        return;
    }
    SetPos(TPos{chosen.first().posid, chosen.first().sourceid});
    edAmount->setValue(chosen.first().amount);
}

bool TfrmEditPosReturnIn::canConfirm() const
{
    const std::optional<double> amount = numberIn(*edAmount);
    const std::optional<double> price = numberIn(*edPrice);
    if (!amount || !price)
        return false;
    // Both sides are rounded alike before they are compared, so an amount of 0.30000000000000004
    // still passes against 0.3. The shipment must also be found in mdPosition, a condition
    // writePosition depends on.
    return edFindMat->GetID() > 0 && shipmentOf(Pos) && *amount > 0
           && RoundToDigits(amountDigits(), *amount) <= RoundToDigits(amountDigits(), AvailAmount)
           && (*price > 0 || Profile().docSettings(pdtWaybillIn).AllowZero);
}

void TfrmEditPosReturnIn::ActionListUpdate()
{
    GoodsPositionEditor::ActionListUpdate();
    // canConfirm is evaluated once and aApply builds on its result: it additionally needs a
    // change, while aOK is also available for an unchanged valid position.
    aOK->setEnabled(canConfirm());
    aApply->setEnabled(aOK->isEnabled() && Modified);
    ShowOKBlock(edFindMat->GetID() > 0 ? amountBlock(AvailAmount, QStringLiteral("OKOffReturn")) : OKBlock{});
    aPartysSelect->setEnabled(!mdPosition.isEmpty());
    for (QToolButton *button : {btnInfo, btnMove, btnRsv, btnMC})
        button->setEnabled(edFindMat->GetID() > 0);
}

// Relies on canConfirm having held, since the shipment's currency name, date and card are read
// through the pointer. The row writer gets ID and a way to draw a new posid from the document.
bool TfrmEditPosReturnIn::writePosition()
{
    PositionRowWriter row(m_doc.mdDet, ID, [this] { return m_doc.NextPosID(); });
    DocPos &pos = row.pos;
    const ReturnShipment *shipment = shipmentOf(Pos);
    const TvtMatSearchEdit::Values &goods = edFindMat->values();
    pos.matid = goods.matid;
    pos.matname = goods.name;
    pos.artikul = goods.artikul;
    pos.msrname = stMeasureName->text();
    pos.postype = ptGoods;
    pos.wid = cbWHouse->currentData().toInt();
    pos.whname = cbWHouse->currentText();
    pos.amount = numberIn(*edAmount).value_or(0);
    pos.price = numberIn(*edPrice).value_or(0);
    pos.currid = CurrID;
    pos.nds = NDS;
    pos.onvalue = Rate;
    pos.sn = edSN->text();
    pos.currname = shipment->currname;
    pos.ondate = shipment->ondate;
    pos.cardid = shipment->cardid;
    row.write();
    // The link to the shipment goes in between write and post, so the row is posted complete and
    // later calls of shipmentOf and claimedByOtherRows can recognise it. Listeners are told after
    // the post, when the row can be read.
    ReturnPositions::setShipment(row.row(), Pos);
    row.post();
    tellWritten(pos.posid);
    return true;
}

void TfrmEditPosReturnIn::startNextPosition()
{
    stRemain->clear();
    GoodsPositionEditor::startNextPosition();
}

void TfrmEditPosReturnIn::showEvent(QShowEvent *event)
{
    GoodsPositionEditor::showEvent(event);
    if (edFindMat->GetID() > 0)
        edAmount->setFocus();
    else
        edFindMat->setFocus();
}

QWidget *TfrmEditPosReturnIn::nextOnEnter(QWidget *focused)
{
    if (focused == cbWHouse)
        return edAmount;
    if (focused == edAmount)
        return panSN->isVisible() ? static_cast<QWidget *>(edSN) : btnOK;
    return nullptr;
}
