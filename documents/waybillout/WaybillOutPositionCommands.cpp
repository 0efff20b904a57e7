/*
 * Carries out the position commands of the outgoing waybill dialog, changing the dialog's tables,
 * reservations and state in place and keeping no data of its own. Goods are added and edited in a
 * position editor that prepareGoodsEditor fills first; the editor's signals lead back to
 * positionWritten, which refreshes the totals, and to WMDCRefresh, which records discount card
 * use. Rows from pick lists arrive through fillPicked instead. Card figures live in two of the
 * dialog's lists, mdDC and mdDCT, and a card's stored total is loaded there before a position's
 * share is added.
 */
#include "documents/waybillout/WaybillOutPositionCommands.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/dialogs/Serials.h"
#include "documents/dialogs/SetDiscount.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/rules/SelectedDiscount.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/widgets/ModalRunner.h"

#include <QCheckBox>
#include <QScopedValueRollback>

namespace {

QString outgoingCommandText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

// How the stock view picks goods for a document of `kind`.
int stockPickMode(DocKind kind)
{
    // Accounts and orders have a mode of their own; any other kind, one added later included, is
    // picked for as an outgoing waybill.
    switch (kind) {
    case DocKind::AccountOut:
        return spmCustomerInvoice;
    case DocKind::OrderOut:
        return spmCustomerOrder;
    default:
        return spmOutgoingWaybill;
    }
}

QString outgoingCommonText(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

} // namespace

WaybillOutPositionCommands::WaybillOutPositionCommands(TfrmEditWaybillOut &waybill)
    : QObject(&waybill), m_waybill(waybill)
{
}

void WaybillOutPositionCommands::takeCardUse(int cardId, int posId, double total)
{
    // The search must come before the append, since the new row would itself count as the card
    // being known and its stored figures would not be read. Card 7 with a stored total of 500,
    // used by position 3 for 120, ends as two rows: position 0 with 500 and position 3 with 120.
    if (std::none_of(m_waybill.mdDC.cbegin(), m_waybill.mdDC.cend(), [cardId](const CardUse &use) { return use.cardID == cardId; }))
        GetNewDC(cardId);
    m_waybill.mdDC.append({.cardID = cardId, .posID = posId, .total = total});
}

void WaybillOutPositionCommands::reserveCopiedPositions()
{
    // Interactive gets its former value back when the method is left, by an exception too.
    const QScopedValueRollback quiet(m_waybill.Reservations.Interactive, false);
    // The loop runs over a list of copies, so reserving may change the position table without
    // disturbing it.
    for (const DocPos &pos : allPositions()) {
        if (pos.postype == ptGoods)
            m_waybill.Reservations.reserveTelling({pos.posid, pos.matid, pos.wid, pos.amount, pos.matname}, false, true);
    }
}

void WaybillOutPositionCommands::reserveAction(const QList<int> &posIds, bool reserving)
{
    try {
        if (reserving)
            m_waybill.Reservations.aSetRsvExecute(posIds);
        else
            m_waybill.Reservations.aRemoveRsvExecute(posIds);
    } catch (const std::exception &e) {
        m_waybill.showError(QString::fromUtf8(e.what()));
    }
    // This part runs after a failure as well, so positions handled before the exception still show
    // their new state and the totals are marked stale.
    m_waybill.State().setPositionsChanged(true);
    m_waybill.State().setTotalsStale(true);
    m_waybill.Positions->SelectFocusedNode();
    m_waybill.dbgWaybillDet->viewport()->update();
    m_waybill.requestActionUpdate();
}

QList<DocPos> WaybillOutPositionCommands::allPositions() const
{
    QList<DocPos> positions;
    for (int row = 0; row < m_waybill.Doc.mdDet.recordCount(); ++row) {
        // The read below is given no row number; the reader in scope is what directs it to this
        // row, so it has to live until the read is done.
        const TDataSet::RowReader reader(m_waybill.Doc.mdDet, row);
        positions << DocPosTable::read(m_waybill.Doc.mdDet);
    }
    return positions;
}

QList<int> WaybillOutPositionCommands::allPosIds() const
{
    QList<int> ids;
    for (const DocPos &pos : allPositions())
        ids << pos.posid;
    return ids;
}

// Loads a card's stored total and its thresholds. The total goes in under position 0, which keeps
// it apart from what the document's positions add. An unknown card gets no total row. Callers
// check first that the card is not in mdDC, as a second call would append its figures again.
void WaybillOutPositionCommands::GetNewDC(int cardId)
{
    const auto card = OpenProvider(m_waybill.Connection(), QStringLiteral("pDiscCards_GetEx"), {{QStringLiteral("cardid"), cardId}});
    if (!card->isEmpty())
        m_waybill.mdDC.append({.cardID = cardId, .posID = 0, .total = card->fieldByName(u"total")->asFloat()});
    const auto thresholds =
        OpenProvider(m_waybill.Connection(), QStringLiteral("pDiscCards_AccumGet"), {{QStringLiteral("cardid"), cardId}});
    // The field name "treshold" is spelled as the provider's data has it and must stay so.
    for (thresholds->first(); !thresholds->eof(); thresholds->next())
        m_waybill.mdDCT.append({.cardID = cardId, .threshold = thresholds->fieldByName(u"treshold")->asFloat(),
                      .onvalue = thresholds->fieldByName(u"onvalue")->asFloat()});
}

void WaybillOutPositionCommands::WMDCRefresh(const DCTotalMessage &message)
{
    if (message.cardid > 0
        && std::none_of(m_waybill.mdDC.cbegin(), m_waybill.mdDC.cend(), [&](const CardUse &use) { return use.cardID == message.cardid; }))
        GetNewDC(message.cardid);
    // A position has one row here, found by its id and not by its card. When position 3 moves from
    // card 7 to card 9, its row is overwritten, so card 7 no longer counts that sum. A message
    // with card 0 overwrites the row too, though no figures are loaded for it.
    const auto own = std::find_if(m_waybill.mdDC.begin(), m_waybill.mdDC.end(), [&](const CardUse &use) { return use.posID == message.posid; });
    if (own == m_waybill.mdDC.end())
        m_waybill.mdDC.append({.cardID = message.cardid, .posID = message.posid, .total = message.total});
    else
        *own = {.cardID = message.cardid, .posID = message.posid, .total = message.total};
}

QSet<int> WaybillOutPositionCommands::batchSources() const
{
    QSet<int> sources;
    const TMemoryDataSet &turns = m_waybill.Doc.mdWMatTurn;
    // The column is looked up once and the rows are read by number, which leaves the table's
    // current row where it was. A position with several batches appears once in the set.
    const int source = turns.fieldByName(u"sourceid")->index();
    for (int row = 0; row < turns.recordCount(); ++row)
        sources.insert(turns.valueAt(row, source).toInt());
    return sources;
}

bool WaybillOutPositionCommands::WarrantyExist() const
{
    const TMemoryDataSet &positions = m_waybill.Doc.mdDet;
    const int field = positions.fieldByName(u"warrantyperiod")->index();
    for (int row = 0; row < positions.recordCount(); ++row) {
        // Null alone means no warranty; a stored period of 0 still counts as one.
        if (!positions.valueAt(row, field).isNull())
            return true;
    }
    return false;
}

void WaybillOutPositionCommands::ChangeMatsCur()
{
    TMemoryDataSet &positions = m_waybill.Doc.mdDet;
    // The loop moves the current row, so the place is kept and taken again before the controls are
    // enabled; the grid then doesn't follow the walk through the rows. The loop writes currid
    // alone and converts no price.
    const TBookmark kept = positions.bookmark();
    positions.disableControls();
    try {
        for (positions.first(); !positions.eof(); positions.next()) {
            positions.edit();
            positions.fieldByName(u"currid")->setAsInteger(m_waybill.Header->documentCurrency());
            positions.post();
        }
    } catch (const std::exception &) {
        // Drops the edit of the row that failed, so that the table isn't left in edit mode; rows
        // posted before it keep the new currency.
        positions.cancel();
    }
    if (positions.bookmarkValid(kept))
        positions.gotoBookmark(kept);
    positions.enableControls();
}

void WaybillOutPositionCommands::positionWritten()
{
    m_waybill.UpdatePos();
    m_waybill.GetSummAll();
    m_waybill.Positions->SelectFocusedNode();
    m_waybill.State().setHeaderChanged(true);
    m_waybill.requestActionUpdate();
}

void WaybillOutPositionCommands::aCInsExecute()
{
    DocPositionsSection::RunDefaultAdd(Profile().WBOutDefAction, m_waybill.aAddMat, m_waybill.aAddSvc,
                                       m_waybill.aAddMatList);
}

bool WaybillOutPositionCommands::entPaysVAT() const
{
    // With no enterprise loaded the answer is no, which makes defaultVATRate 0.
    return !m_waybill.cdsEnt->isEmpty() && m_waybill.cdsEnt->fieldByName(u"ndspayer")->asInteger() == 1;
}

double WaybillOutPositionCommands::defaultVATRate() const
{
    return entPaysVAT() ? Profile().NDS : 0;
}

// What the goods position editor takes from the document, for a new
// position and for a stored one alike.
void WaybillOutPositionCommands::prepareGoodsEditor(TfrmEditPositionAcc &editor, bool adding)
{
    // Both callers finish this setup before they call setid, so the editor has the partner,
    // currency, date and rate by the time it gets its position.
    editor.OwnerKind = wtypeOf(m_waybill.documentKind());
    editor.CardUseTable = m_waybill.mdDC;
    editor.CardThresholdTable = m_waybill.mdDCT;
    editor.setConnection(&m_waybill.Connection());
    editor.SetParentName(m_waybill.ParentName);
    const TvtKAgent::Values &partner = m_waybill.edKAgent->KAgent().values();
    editor.PartnerID = m_waybill.edKAgent->KAID();
    editor.PartnerType = PartnerKind(partner.ktype);
    editor.PartnerPriceType = partner.ptypeid;
    editor.VATPayer = entPaysVAT();
    editor.SetCurrID(m_waybill.Header->documentCurrency());
    editor.SetOnDate(m_waybill.Header->DocDateTime());
    editor.Rate = m_waybill.State().rate();
    editor.SetCurrName(m_waybill.cbCurr->currentText());
    editor.TargetOrderID = m_waybill.TargetOrderID;
    editor.setWindowTitle(outgoingCommandText(adding ? "PosAdd" : "PosEdit"));
    connect(&editor, &TfrmEditPositionAcc::PositionWritten, this, [this] {
        // Qt doesn't support exceptions that leave a slot, so a failure in the refresh is shown
        // here and goes no further.
        try {
            positionWritten();
        } catch (const std::exception &e) {
            ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
        }
    });
    connect(&editor, &TfrmEditPositionAcc::WMDCRefresh, this, &WaybillOutPositionCommands::WMDCRefresh);
}

void WaybillOutPositionCommands::aAddMatExecute()
{
    try {
        TfrmEditPositionAcc editor(m_waybill.Doc, m_waybill.mdTmpIds);
        prepareGoodsEditor(editor, true);
        // Set for a new position alone; when a stored one is edited, the document's default rate
        // isn't imposed on it.
        editor.VATRate = defaultVATRate();
        // A customer order may take goods that are not in stock yet.
        editor.FromOrder = m_waybill.documentKind() == DocKind::OrderOut;
        editor.setid(0);
        // The editor may end with another target order than it was given; keeping it lets
        // prepareGoodsEditor hand it to the next editor.
        m_waybill.TargetOrderID = editor.TargetOrderID;
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    if (!m_waybill.Doc.mdDet.isEmpty())
        m_waybill.dbgWaybillDet->setFocus();
}

void WaybillOutPositionCommands::aAddSvcExecute()
{
    try {
        // A service is sold at the VAT of the document's own enterprise, as goods are.
        m_waybill.RunServiceEditor(0, defaultVATRate());
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    m_waybill.dbgWaybillDet->setFocus();
}

void WaybillOutPositionCommands::aAddMatListExecute()
{
    try {
        ShowModalWH(&m_waybill, 0, stockPickMode(m_waybill.documentKind()), MaxDate(), 0, m_waybill.pickContext());
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void WaybillOutPositionCommands::fillPicked(const std::function<void(WaybillOutSources &, const PickTarget &)> &fill)
{
    try {
        // The sources and the target exist for the length of this call, so `fill` must not keep
        // references to them.
        WaybillOutSources sources(m_waybill.Doc, m_waybill.mdAcc, m_waybill.Reservations, m_waybill.Connection());
        fill(sources, {.currid = m_waybill.Header->documentCurrency(), .currname = m_waybill.cbCurr->currentText(), .rate = m_waybill.State().rate(),
                       .nds = defaultVATRate()});
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // Done after an error too, because `fill` may have added some positions before it failed.
    m_waybill.State().setPositionsChanged(true);
    m_waybill.State().setTotalsStale(true);
    m_waybill.Positions->RealignGrid();
    m_waybill.Positions->SelectFocusedNode();
    m_waybill.requestActionUpdate();
}

void WaybillOutPositionCommands::aCUpdExecute()
{
    if (m_waybill.Doc.mdDet.isEmpty())
        return;
    try {
        const DocPos pos = DocPosTable::read(m_waybill.Doc.mdDet);
        if (pos.postype == ptService) {
            // A service keeps the VAT rate stored in its position, unlike a new one, which gets
            // the default.
            m_waybill.RunServiceEditor(pos.posid, pos.nds);
            return;
        }
        TfrmEditPositionAcc editor(m_waybill.Doc, m_waybill.mdTmpIds);
        prepareGoodsEditor(editor, false);
        // An account locks the position unless an order is involved as well: with FInAccOut 5 and
        // OrderID 0 it is locked, with OrderID 8 it is not, while FromOrder and FromAccount are
        // then both set.
        editor.Locked = m_waybill.FInAccOut > 0 && m_waybill.OrderID == 0;
        editor.FromOrder = m_waybill.OrderID > 0;
        editor.FromAccount = m_waybill.FInAccOut > 0;
        // A position without a status counts as 0, so the box stays unticked.
        editor.chbRsv->setChecked(pos.status.value_or(0) == 1);
        editor.setid(pos.posid);
        m_waybill.TargetOrderID = editor.TargetOrderID;
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// A position goes with its batches and reservations; its stored batches
// become free for the document's other positions.
void WaybillOutPositionCommands::deletePosition(int posId)
{
    // Removes the position's own share; the card's stored total, held under position 0, stays for
    // other positions sold on the same card.
    m_waybill.mdDC.removeIf([posId](const CardUse &use) { return use.posID == posId; });
    // DelPos takes no id and works on the current row, so it may run only once the position was
    // found; otherwise another position would go.
    if (m_waybill.Doc.mdDet.locate(QStringLiteral("posid"), {posId}))
        m_waybill.Reservations.DelPos();
}

void WaybillOutPositionCommands::aCDelExecute()
{
    // The ids are taken before anything is deleted, because the selection can't be relied on while
    // rows disappear.
    const QList<int> ids = m_waybill.Positions->selectedPosIds();
    if (ids.isEmpty())
        return;
    const QString question =
        ids.size() == 1 ? outgoingCommonText("DelConfirm") : outgoingCommonText("DelConfirmEx").arg(ids.size());
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    // Held off until every deletion is done and LocateAfterDel has chosen the row to stand on. It
    // is switched back outside the try block, so a failed deletion doesn't leave it off.
    m_waybill.State().setSelectAfterPost(false);
    try {
        // An error ends the loop: if the second of three fails, the first stays deleted and the
        // third is not tried.
        for (const int id : ids)
            deletePosition(id);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    m_waybill.Positions->LocateAfterDel();
    m_waybill.State().setTotalsStale(true);
    m_waybill.State().setSelectAfterPost(true);
    m_waybill.Positions->SelectFocusedNode();
    m_waybill.Positions->RealignGrid();
    m_waybill.requestActionUpdate();
}

void WaybillOutPositionCommands::aSetDiscountExecute()
{
    TfrmSetDiscount dialog;
    if (RunModal(dialog) != mrOk)
        return;
    const double discount = BoundedDiscount(dialog.Discount());
    TMemoryDataSet &positions = m_waybill.Doc.mdDet;
    const TBookmark kept = positions.bookmark();
    for (const int id : m_waybill.Positions->selectedPosIds()) {
        if (!positions.locate(QStringLiteral("posid"), {id}))
            continue;
        const DocPos pos = DocPosTable::read(positions);
        positions.edit();
        // Reckoned from the full price and not from the current one, so a new discount replaces
        // the old: 10 followed by 20 gives a discount of 20 and doesn't compound.
        positions.fieldByName(u"price")->setAsFloat(DiscountedPrice(pos.fullprice, discount));
        positions.fieldByName(u"discount")->setAsFloat(discount);
        positions.post();
        // Called inside the loop, while the position just posted is still the current row.
        m_waybill.UpdatePos();
    }
    // locate moved the current row, so the user's place is restored when it is still valid.
    if (positions.bookmarkValid(kept))
        positions.gotoBookmark(kept);
}

void WaybillOutPositionCommands::aShowSNExecute()
{
    if (m_waybill.Doc.mdDet.isEmpty())
        return;
    const int posid = m_waybill.Doc.mdDet.fieldByName(u"posid")->asInteger();
    TfrmSerials dialog;
    dialog.setSNEditable(false);
    int num = 0;
    const TMemoryDataSet &turns = m_waybill.Doc.mdWMatTurn;
    for (int row = 0; row < turns.recordCount(); ++row) {
        const TDataSet::RowReader reader(turns, row);
        const BatchTurn turn = BatchTurnTable::read(turns);
        // The number rises only for batches that have a serial: of three batches with the second
        // lacking one, the first and third are listed as 1 and 2. If none has a serial, no dialog
        // opens.
        if (turn.sourceid == posid && !turn.SN.isEmpty())
            dialog.appendSerial(++num, turn.SN);
    }
    if (num > 0)
        RunModal(dialog);
}

void WaybillOutPositionCommands::aBallanceExecute()
{
    m_waybill.ShowPartnerBalance(m_waybill.edKAgent->KAID());
}

void WaybillOutPositionCommands::aOrdersInfoExecute()
{
    ShowOrdersInfo(m_waybill.edKAgent->KAID(), -16, m_waybill.OnDate);
}

void WaybillOutPositionCommands::aMatInfoExecute()
{
    m_waybill.ShowPositionCard(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), ptGoods);
}

void WaybillOutPositionCommands::aSvcInfoExecute()
{
    m_waybill.ShowPositionCard(QStringLiteral("TfrmEditServices"), QStringLiteral("fmServices"), ptService);
}
