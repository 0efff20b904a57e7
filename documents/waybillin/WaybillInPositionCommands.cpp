/*
 * Runs the position commands of the incoming waybill dialog by opening a goods editor, a service
 * editor or a pick list with values taken from the dialog's header and document. The goods editor
 * works on the dialog's own position table and reports through its PositionWritten signal, which
 * is passed on to the dialog as a refresh message. positionWritten() then brings sums, spread
 * services and totals up to date. Apart from the reference to the dialog no state is kept here, so
 * each command reads the header as it stands at that moment.
 */
#include "documents/waybillin/WaybillInPositionCommands.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/rules/Prices.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPosition.h"
#include "documents/waybillin/EditWaybill.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "kit/widgets/ModalRunner.h"

namespace {

QString incomingCommandText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

} // namespace

WaybillInPositionCommands::WaybillInPositionCommands(TfrmEditWaybill &waybill) : QObject(&waybill), m_waybill(waybill) {}

// Works on the current row. The order matters: the row's own sums come first, then the spread over
// the goods prices, then the totals, which read the prices the spread has just changed.
void WaybillInPositionCommands::positionWritten()
{
    m_waybill.UpdatePos();
    // The empty test comes first because an empty table has no current row whose postype could be
    // read.
    if (!m_waybill.Doc.mdDet.isEmpty() && m_waybill.Doc.mdDet.fieldByName(u"postype")->asInteger() == ptGoods)
        m_waybill.RecalcSvc();
    m_waybill.GetSummAll();
    m_waybill.Positions->SelectFocusedNode();
    m_waybill.requestActionUpdate();
}

void WaybillInPositionCommands::aCInsExecute()
{
    DocPositionsSection::RunDefaultAdd(Profile().WBInDefAction, m_waybill.aAddMat, m_waybill.aAddSvc,
                                       m_waybill.aAddMatList);
}

// What the goods position editor takes from the document, for a new
// position and for a stored one alike.
void WaybillInPositionCommands::prepareGoodsEditor(TfrmEditPosition &editor)
{
    editor.setConnection(&m_waybill.Connection());
    editor.SetParentName(m_waybill.ParentName);
    editor.SetWID(m_waybill.lcbWH->GetID());
    // The rate goes in as it stands, with the payer flag beside it; takePickParams() instead folds
    // both into one rate.
    editor.NDS = m_waybill.DocNDS;
    editor.NDSPayer = m_waybill.currentEntPaysVAT();
    editor.SetCurrID(m_waybill.Header->documentCurrency());
    editor.OnValue = m_waybill.State().rate();
    editor.PosTable = &m_waybill.Doc;
    editor.SetByOrder(m_waybill.OrderID > 0);
    editor.BaseCurrName = Profile().BaseCurrShortName;
    // The editor is a local object of each command, so the connection ends with it and handlers do
    // not pile up from one run to the next.
    connect(&editor, &TfrmEditPosition::PositionWritten, this,
            [this] { m_waybill.WMRefresh(0, TfrmEditWaybill::rcPositionWritten); });
}

void WaybillInPositionCommands::aAddMatExecute()
{
    try {
        TfrmEditPosition editor;
        prepareGoodsEditor(editor);
        editor.SetOnDate(m_waybill.Header->DocDateTime());
        // Id 0 asks for a new position; aCUpdExecute() passes the stored posid here.
        editor.setid(0);
        editor.SetCurrName(m_waybill.cbCurr->currentText());
        editor.setWindowTitle(incomingCommandText("PosAdd"));
        RunModal(editor);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    // Reached after a cancel or an error as well, so the focus moves to the grid whenever it has a
    // row to show.
    if (!m_waybill.Doc.mdDet.isEmpty())
        m_waybill.dbgWaybillDet->setFocus();
}

void WaybillInPositionCommands::aAddSvcExecute()
{
    try {
        // A new service is offered the profile's VAT rate, while an edited one keeps the rate
        // stored in its row.
        m_waybill.RunServiceEditor(0, Profile().NDS, true);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
    m_waybill.dbgWaybillDet->setFocus();
}

void WaybillInPositionCommands::aCUpdExecute()
{
    if (m_waybill.Doc.mdDet.isEmpty())
        return;
    try {
        const DocPos pos = DocPosTable::read(m_waybill.Doc.mdDet);
        if (pos.postype == ptService) {
            m_waybill.RunServiceEditor(pos.posid, pos.nds, true);
            return;
        }
        // Rows that are neither goods nor services have no editor here, so the command ends
        // silently.
        if (pos.postype != ptGoods)
            return;
        TfrmEditPosition editor;
        prepareGoodsEditor(editor);
        editor.SetOnDate(m_waybill.OnDate);
        m_waybill.dbgWaybillDet->setFocus();
        editor.setid(pos.posid);
        editor.SetCurrName(m_waybill.cbCurr->currentText());
        editor.setWindowTitle(incomingCommandText("PosEdit"));
        RunModal(editor);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

void WaybillInPositionCommands::takePickParams()
{
    // A partner's own price type wins when it is above 0. Without a partner, or with a price type
    // of 0, the default price type is looked up instead.
    const int partnerPriceType = m_waybill.edKAgent->KAID() > 0 ? m_waybill.edKAgent->KAgent().values().ptypeid : 0;
    m_waybill.PickParams = DocContextRecord{.kaid = 0,
                                            .onDate = m_waybill.Header->DocDateTime(),
                                            .ptypeid = partnerPriceType > 0 ? partnerPriceType : GetDefPriceType(m_waybill.Connection()),
                                            .currencyShortName = m_waybill.cbCurr->currentText().left(10),
                                            .currid = m_waybill.Header->documentCurrency(),
                                            .rate = m_waybill.State().rate(),
                                            .nds = m_waybill.currentEntPaysVAT() ? m_waybill.DocNDS : 0,
                                            .entIsNdsPayer = false};
}

void WaybillInPositionCommands::aAddMatListExecute()
{
    // The parameters are taken anew before each opening, so a currency, rate or partner changed
    // since the last pick is respected.
    takePickParams();
    ShowModalGoods(&m_waybill, m_waybill.PickParams);
}

void WaybillInPositionCommands::aAddSvcListExecute()
{
    takePickParams();
    ShowModalServices(&m_waybill, m_waybill.PickParams, m_waybill.OnDate);
}
