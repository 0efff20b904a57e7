/*
 * Writes an outgoing waybill, an invoice or a customer order to the database through named
 * providers, and can list goods taken from batches that have not arrived. Three overrides of
 * DocumentSave share the work: takeKeys copies the dialog's values into m_work and takes the ids,
 * sendPlan sends the rows under those ids, and committed puts the result back into the dialog.
 * sendPlan reads what takeKeys left in m_work, m_rows and the id maps, so it cannot come first.
 * Until committed runs, the dialog's values and row contents stay as they were, so a failed save
 * can be tried again.
 */
#include "documents/waybillout/save/WaybillOutSave.h"

#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/save/BatchTurnRows.h"
#include "documents/save/ProviderRows.h"

using namespace WaybillSaveSteps;

namespace {

constexpr int IncomingPayment = 1;
constexpr int OrderPosted = 1;
constexpr int OrderNotPosted = 2;
constexpr int OrderedListLimit = 255;

} // namespace

// isSalesDocument() reads m_values while the initialisers still run. That works because m_values
// is declared before m_rows; with the two swapped it would read an unbound reference. The kind of
// rows is settled here, so header.kind must be set before the object is built.
WaybillOutSave::WaybillOutSave(TdnSocketConnection &connection, WaybillOutValues &values, DocModel &model,
                               ReservationLedger &ledger, int amountDigits)
    : DocumentSave(connection), m_values(values), m_model(model), m_ledger(ledger), m_amountDigits(amountDigits),
      m_rows(isSalesDocument() ? PositionRows::Kind::Sales : PositionRows::Kind::Plain)
{
}

QString WaybillOutSave::CheckOrdered()
{
    const QList<BatchTurn> turns = BatchTurnTable::readAll(m_model.mdWMatTurn);
    const QSet<int> arrived = arrivedBatches(turns);
    QString list;
    for (const BatchTurn &turn : turns) {
        // Tested before a turn is handled, so the entry that crosses the limit is still written
        // whole: at 250 characters another is added, at 256 the loop ends.
        if (list.size() > OrderedListLimit)
            break;
        if (arrived.contains(turn.posid))
            continue;
        forEachRow(m_model.mdDet, [&] {
            const DocPos pos = DocPosTable::read(m_model.mdDet);
            if (pos.posid == turn.sourceid)
                list += QStringLiteral("%1 (%2 %3) ").arg(pos.matname).arg(pos.amount).arg(pos.msrname);
        });
    }
    return list;
}

// The batches of `turns` that have arrived: those that arrived after the
// earliest date.
QSet<int> WaybillOutSave::arrivedBatches(const QList<BatchTurn> &turns)
{
    QStringList batches;
    QSet<int> listed;
    for (const BatchTurn &turn : turns) {
        // Several positions may draw on one batch. Turns on 101, 102 and 101 send "101,102".
        if (!listed.contains(turn.posid)) {
            listed.insert(turn.posid);
            batches.append(QString::number(turn.posid));
        }
    }
    QSet<int> arrived;
    if (batches.isEmpty())
        return arrived;
    const auto arrivals = OpenProvider(connection(), QStringLiteral("pWaybill_TurnDateMin"),
                                       {{QStringLiteral("ondate"), QDateTime(QDate(1, 1, 1), QTime(0, 0))},
                                        {QStringLiteral("ids"), batches.join(u',')}});
    // A batch the provider does not return stays out of the set, and CheckOrdered then treats it
    // as not arrived.
    for (arrivals->first(); !arrivals->eof(); arrivals->next())
        arrived.insert(arrivals->fieldByName(u"posid")->asInteger());
    return arrived;
}

// A stored waybill's positions are written again at every save: their turns
// follow its posting state and date.
bool WaybillOutSave::rewritesPositions() const
{
    // False only for a new waybill with PosModified unset. takeKeys and sendPlan both ask this and
    // must get the same answer, or the rows sent would not be the rows gathered.
    return m_values.PosModified || !isNew();
}

// isNew() looks at m_values, not at m_work, so a new waybill still counts as new after m_work has
// its wbillid. sendPlan relies on that to choose between inserting and updating.
void WaybillOutSave::takeKeys()
{
    m_work = m_values;
    WaybillHeader &header = m_work.header;
    if (isNew())
        header.wbillid = GetMaxID(connection(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    if (rewritesPositions()) {
        // Keys are taken for the rows gathered, so gathering comes first and the ids are read
        // last.
        gatherPositions();
        m_rows.takeKeys(connection());
        m_storedIdOfRow = m_rows.storedIds();
        // Here i counts goods rows alone. For the lines nut, delivery, bolt, the bolt is goods row
        // 1 but entry 2 of m_storedIdOfRow.
        for (qsizetype i = 0; i < m_dialogIdOfGoods.size(); ++i)
            m_storedIdOf.insert(m_dialogIdOfGoods.at(i), m_rows.goodsId(i));
    }
    m_paydocid = preparePayment(connection(), m_work.pay, header.ondate);
    takeWarrantyKeys();
}

// Every position as the save writes it, in the order of the table.
void WaybillOutSave::gatherPositions()
{
    const WaybillHeader &header = m_work.header;
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        // A sales document's line with a positive id is written over in place. A waybill's line is
        // not given its old id, since sendPositions deletes the old lines.
        const bool keepsId = isSalesDocument() && pos.posid > 0;
        if (pos.postype != ptGoods) {
            ServiceRow row = ServiceRow::of(pos, det.recNo(), header.currid.value_or(0), m_amountDigits);
            if (keepsId)
                row.storedId = pos.posid;
            m_rows.addService(row);
            return;
        }
        // Appended in step with addGoods below, so that one index serves both lists in takeKeys.
        m_dialogIdOfGoods.append(pos.posid);
        GoodsRow row = GoodsRow::ofLine(m_model, m_amountDigits);
        row.currid = header.currid;
        row.ondate = header.ondate;
        row.total = det.fieldByName(u"total")->asFloat();
        if (keepsId)
            row.storedId = pos.posid;
        // The serial numbers of a reserved line are its batches'; its own come when it is shipped.
        if (isSalesDocument())
            row.sn.clear();
        m_rows.addGoods(row);
    });
}

// Leaves m_wdocid at 0 when no goods carry a warranty, which sendWarranty takes as nothing to
// send. A number is drawn only for a new card, so an empty m_warrantyNum beside a non-zero
// m_wdocid means the card is already stored.
void WaybillOutSave::takeWarrantyKeys()
{
    if (!hasWarranty())
        return;
    if (!isNew()) {
        auto card = OpenProvider(connection(), QStringLiteral("pWarrantyDocs_Get"),
                                 {{QStringLiteral("wbillid"), m_work.header.wbillid}});
        m_wdocid = card->isEmpty() ? 0 : card->fieldByName(u"wdocid")->asInteger();
    }
    if (m_wdocid == 0) {
        m_wdocid = GetMaxID(connection(), QStringLiteral("warrantydocs"), QStringLiteral("wdocid"));
        m_warrantyNum = QString::number(GetDocNum(connection(), dnkWarranty, 1));
    }
}

void WaybillOutSave::sendPlan()
{
    // A copy, so that the shipdocid set for sending does not get into m_work and, through
    // committed, into the dialog.
    WaybillHeader header = m_work.header;
    // FInAccOut goes before OrderID: 7 and 5 give 7, 0 and 5 give 5.
    header.shipdocid = positiveOrNone(m_work.FInAccOut != 0 ? m_work.FInAccOut : m_work.OrderID);
    SendWaybillHeader(connection(), header, isNew());
    if (isNew()) {
        for (const int source : {m_work.FInAccOut, m_work.OrderID}) {
            if (source != 0)
                send(QStringLiteral("pDocsRel_WB_Acc_Ins"),
                     {{QStringLiteral("wbillid"), header.wbillid}, {QStringLiteral("accid"), source}});
        }
    }
    if (rewritesPositions())
        sendPositions();
    // A sales document's payment is stored posted: the document itself never is.
    writePayment(connection(), m_work.pay,
                 {header.wbillid, header.kaid.value_or(0), header.checked || isSalesDocument(), IncomingPayment},
                 m_paydocid);
    writeContract(connection(), header.wbillid, isNew(), m_work.OldContrID, m_work.contrId);
    // The card's detail call names only the card and the waybill, so it depends on the lines
    // stored by then.
    sendWarranty();
    // A posted waybill ships its invoice: the invoice counts what was shipped of it.
    if (m_work.FInAccOut > 0 && header.checked)
        send(QStringLiteral("pWaybill_UpdAccPos"), {{QStringLiteral("wbillid"), header.wbillid}});
    // Sent whether or not the waybill is posted, so unposting it changes the order's status too.
    // The id passed is the order's, not the waybill's.
    if (m_work.OrderID > 0)
        send(QStringLiteral("pOrder_UpdStatus"), {{QStringLiteral("wbillid"), m_work.OrderID},
                                                  {QStringLiteral("checked"),
                                                   header.checked ? OrderPosted : OrderNotPosted}});
}

// Clears what the last save stored, writes the lines, then writes what refers to them: the turns
// and the source links.
void WaybillOutSave::sendPositions()
{
    const WaybillHeader &header = m_work.header;
    const ProviderParams document{{QStringLiteral("wbillid"), header.wbillid}};
    if (!isNew() && shipsSource())
        send(QStringLiteral("pAccOutDet_Fix"), document);
    if (isSalesDocument()) {
        if (!isNew())
            sendGoneLines();
    } else {
        send(QStringLiteral("pWaybillDet_Del"), document);
        send(QStringLiteral("pWaybillSvc_Del"), document);
    }
    m_rows.send(connection(), header.wbillid);
    if (isNew() && shipsSource())
        sendSourceReservations();
    // The turns still name their positions by the dialog's ids; m_storedIdOf translates them.
    BatchTurnRows::send(connection(), BatchTurnTable::readAll(m_model.mdWMatTurn), m_storedIdOf,
                        BatchTurnRows::turnTypeOf(header.kind, header.checked), header.ondate, m_amountDigits);
    if (shipsSource())
        sendSourceLinks();
}

// The stock turns of a stored sales document go, to be written again, and so
// do the lines the user deleted; the others are written over.
void WaybillOutSave::sendGoneLines()
{
    using enum TFieldType;
    const int wbillid = m_work.header.wbillid;
    send(QStringLiteral("pWMatTurn_Del"), {{QStringLiteral("wbillid"), wbillid}});
    QSet<int> kept;
    // With 501 and 502 stored and only 501 left in the dialog, 502 alone is deleted.
    forEachRow(m_model.mdDet, [&] { kept.insert(m_model.mdDet.fieldByName(u"posid")->asInteger()); });
    const std::pair<QString, const QList<int> &> stored[] = {
        {QStringLiteral("pWaybillDet_DelByPos"), m_work.storedGoods},
        {QStringLiteral("pWaybillSvc_DelByPos"), m_work.storedServices}};
    for (const auto &[provider, ids] : stored) {
        ProviderRows gone(provider, {{u"posid", Integer}});
        for (const int posid : ids) {
            if (!kept.contains(posid))
                gone.append({posid});
        }
        gone.send(connection(), {{QStringLiteral("wbillid"), wbillid}});
    }
}

// The source's own reservation on a batch the new waybill ships shrinks by
// what is shipped, before the waybill's own turns take it.
void WaybillOutSave::sendSourceReservations()
{
    using enum TFieldType;
    ProviderRows shrunk(QStringLiteral("pWMatTurn_UpdRsv"),
                        {{u"posid", Integer}, {u"sourceid", Integer}, {u"amount", Float}});
    const QList<BatchTurn> loaded = BatchTurnTable::readAll(m_model.mdWMatTurnOld);
    for (const BatchTurn &turn : BatchTurnTable::readAll(m_model.mdWMatTurn)) {
        if (!m_storedIdOf.contains(turn.sourceid))
            continue;
        for (const BatchTurn &old : loaded) {
            // Batch and line must both match, since one batch may be held for several lines. The
            // turn's sourceid is still the source line's id here, because committed has not
            // replaced it yet.
            if (old.posid == turn.posid && old.sourceid == turn.sourceid) {
                shrunk.append({old.posid, old.sourceid, -RoundToDigits(m_amountDigits, turn.amount)});
                break;
            }
        }
    }
    shrunk.send(connection());
}

void WaybillOutSave::sendSourceLinks()
{
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        if (pos.postype != ptGoods && pos.postype != ptService)
            return;
        for (const SourcePosition &source : std::as_const(m_work.sourcePositions)) {
            // The lines of a new waybill are matched by the source's own posid, those of a stored
            // one by realposid; accposid then names the source line.
            if ((isNew() ? source.posid : source.realposid) != pos.posid)
                continue;
            const int accposid = isNew() ? source.posid : source.accposid;
            if (accposid != 0) {
                const bool isGoods = pos.postype == ptGoods;
                // A service's accposid goes out with its sign turned: -7 is sent as 7.
                send(isGoods ? QStringLiteral("pAccOutPosRel_Ins") : QStringLiteral("pAccOutSvcRel_Ins"),
                     {{QStringLiteral("posid"), m_storedIdOfRow.at(det.recNo() - 1)},
                      {QStringLiteral("accposid"), isGoods ? accposid : -accposid}});
            }
            return;
        }
    });
}

void WaybillOutSave::sendWarranty()
{
    if (m_wdocid == 0)
        return;
    const int wbillid = m_work.header.wbillid;
    if (!m_warrantyNum.isEmpty())
        send(QStringLiteral("pWarrantyDocs_Ins"), {{QStringLiteral("wdocid"), m_wdocid},
                                                   {QStringLiteral("wbillid"), wbillid},
                                                   {QStringLiteral("num"), m_warrantyNum}});
    // Also sent for a card stored earlier, since the waybill's lines may just have been written
    // again under new ids.
    send(QStringLiteral("pWarrantyDet_Ins"), {{QStringLiteral("wdocid"), m_wdocid}, {QStringLiteral("wbillid"), wbillid}});
}

bool WaybillOutSave::hasWarranty() const
{
    bool found = false;
    forEachRow(m_model.mdDet, [&] {
        const DocPos pos = DocPosTable::read(m_model.mdDet);
        found = found || (pos.postype == ptGoods && pos.warrantyperiod.value_or(0) > 0);
    });
    return found;
}

// The dialog now shows the waybill as stored: its positions under their
// stored ids, its batch rows as the stored turns, no reservation of its own.
void WaybillOutSave::committed()
{
    // From here on isNew() is false. This must come first, as the assignments below adjust
    // m_values and would be overwritten.
    m_values = m_work;
    m_values.Modified = false;
    m_values.PosModified = false;
    paymentSaved(m_values.pay);
    m_values.OldContrID = m_values.contrId;
    // These lists are what sendGoneLines compares with the table at the next save. They are filled
    // by row number, which holds because m_storedIdOfRow follows the order of mdDet.
    if (isSalesDocument() && !m_storedIdOfRow.isEmpty()) {
        m_values.storedGoods.clear();
        m_values.storedServices.clear();
        int row = 0;
        forEachRow(m_model.mdDet, [&] {
            const bool isGoods = m_model.mdDet.fieldByName(u"postype")->asInteger() == ptGoods;
            (isGoods ? m_values.storedGoods : m_values.storedServices).append(m_storedIdOfRow.at(row++));
        });
    }
    if (!m_storedIdOfRow.isEmpty()) {
        int row = 0;
        forEachRow(m_model.mdDet, [&] {
            const int stored = m_storedIdOfRow.at(row++);
            m_model.mdDet.edit();
            m_model.mdDet.fieldByName(u"realposid")->setAsInteger(stored);
            m_model.mdDet.fieldByName(u"posid")->setAsInteger(stored);
            m_model.mdDet.post();
        });
    }
    const WaybillHeader &header = m_values.header;
    forEachRow(m_model.mdWMatTurn, [&] {
        BatchTurn turn = BatchTurnTable::read(m_model.mdWMatTurn);
        // A position's posid has just become its stored id, so the turn must follow or lose its
        // line. A sourceid without an entry is kept, as when no positions were written.
        turn.sourceid = m_storedIdOf.value(turn.sourceid, turn.sourceid);
        turn.turntype = BatchTurnRows::turnTypeOf(header.kind, header.checked);
        turn.ondate = header.ondate;
        turn.amount = RoundToDigits(m_amountDigits, turn.amount);
        m_model.mdWMatTurn.edit();
        BatchTurnTable::write(m_model.mdWMatTurn, turn);
        m_model.mdWMatTurn.post();
    });
    // Copied after the loop, so that both tables hold the stored ids, types and rounded amounts.
    m_model.mdWMatTurnOld.copyFrom(m_model.mdWMatTurn);
    m_ledger.dropAll();
    m_ledger.setStoredTurns(BatchTurnTable::readAll(m_model.mdWMatTurnOld));
}

void WaybillOutSave::send(const QString &provider, const ProviderParams &params)
{
    SendProvider(connection(), provider, params);
}
