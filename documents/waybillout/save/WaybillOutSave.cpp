#include "documents/waybillout/save/WaybillOutSave.h"

#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"

#include <QHash>
#include <QSet>

using namespace WaybillSaveSteps;

namespace {

constexpr int OutgoingWaybill = -1;
constexpr int IssueTurn = -1;
constexpr int ReservationTurn = 2;
constexpr int IncomingPayment = 1;
constexpr int OrderPosted = 1;
constexpr int OrderNotPosted = 2;
constexpr int WarrantyNumbering = 15;
constexpr int OrderedListLimit = 255;

QList<BatchTurn> turnsOf(TDataSet &table)
{
    QList<BatchTurn> turns;
    forEachRow(table, [&] { turns.append(BatchTurnTable::read(table)); });
    return turns;
}

} // namespace

// What a failed save gives back: every id and flag it may have changed.
struct WaybillOutSave::Snapshot
{
    WaybillOutValues values;
    QList<std::pair<int, int>> positionIds;  // posid and realposid of each position
    QList<int> turnSources;                  // sourceid of each batch row
};

// The keys the save takes before it writes, one list per table in row order.
struct WaybillOutSave::NewIds
{
    QList<int> goods;
    QList<int> services;
    QList<int> serials;
    int paydocid = 0;
    int wdocid = 0;
    QString warrantyNum;  // set when the warranty card is new
};

WaybillOutSave::WaybillOutSave(TdnSocketConnection &connection, WaybillOutValues &values, DocModel &model,
                               ReservationLedger &ledger, int amountDigits)
    : m_connection(connection), m_values(values), m_model(model), m_ledger(ledger), m_amountDigits(amountDigits)
{
}

QString WaybillOutSave::CheckOrdered()
{
    const QList<BatchTurn> turns = turnsOf(m_model.mdWMatTurn);
    const QSet<int> arrived = arrivedBatches(turns);
    QString list;
    for (const BatchTurn &turn : turns) {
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
        if (!listed.contains(turn.posid)) {
            listed.insert(turn.posid);
            batches.append(QString::number(turn.posid));
        }
    }
    QSet<int> arrived;
    if (batches.isEmpty())
        return arrived;
    const auto arrivals = OpenProvider(m_connection, QStringLiteral("pWaybill_TurnDateMin"),
                                       {{QStringLiteral("ondate"), QDateTime(QDate(1, 1, 1), QTime(0, 0))},
                                        {QStringLiteral("ids"), batches.join(u',')}});
    for (arrivals->first(); !arrivals->eof(); arrivals->next())
        arrived.insert(arrivals->fieldByName(u"posid")->asInteger());
    return arrived;
}

void WaybillOutSave::save()
{
    const Snapshot before = snapshot();
    const bool isNewWaybill = isNew();
    try {
        RunInTransaction(m_connection, [&] { write(takeIds(isNewWaybill), isNewWaybill); });
    } catch (...) {
        restore(before);
        throw;
    }
    afterCommit();
}

bool WaybillOutSave::rewritesPositions(bool isNewWaybill) const
{
    // A stored waybill's positions are written again at every save: their
    // turns follow its posting state and date.
    return m_values.PosModified || !isNewWaybill;
}

WaybillOutSave::Snapshot WaybillOutSave::snapshot() const
{
    Snapshot before{m_values, {}, {}};
    forEachRow(m_model.mdDet, [&] {
        before.positionIds.append({m_model.mdDet.fieldByName(u"posid")->asInteger(),
                                   m_model.mdDet.fieldByName(u"realposid")->asInteger()});
    });
    forEachRow(m_model.mdWMatTurn,
               [&] { before.turnSources.append(m_model.mdWMatTurn.fieldByName(u"sourceid")->asInteger()); });
    return before;
}

void WaybillOutSave::restore(const Snapshot &before)
{
    m_values = before.values;
    int row = 0;
    forEachRow(m_model.mdDet, [&] {
        const auto [posid, realposid] = before.positionIds.at(row++);
        m_model.mdDet.edit();
        m_model.mdDet.fieldByName(u"posid")->setAsInteger(posid);
        m_model.mdDet.fieldByName(u"realposid")->setAsInteger(realposid);
        m_model.mdDet.post();
    });
    row = 0;
    forEachRow(m_model.mdWMatTurn, [&] { setInteger(m_model.mdWMatTurn, u"sourceid", before.turnSources.at(row++)); });
}

WaybillOutSave::NewIds WaybillOutSave::takeIds(bool isNewWaybill)
{
    NewIds ids;
    if (isNewWaybill)
        m_values.ID = GetMaxID(m_connection, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    if (rewritesPositions(isNewWaybill)) {
        int goods = 0;
        int services = 0;
        int serials = 0;
        forEachRow(m_model.mdDet, [&] {
            const DocPos pos = DocPosTable::read(m_model.mdDet);
            ++(pos.postype == ptGoods ? goods : services);
            serials += pos.postype == ptGoods && !pos.sn.isEmpty();
        });
        ids.goods = GetMaxIDs(m_connection, QStringLiteral("waybilldet"), QStringLiteral("posid"), goods);
        ids.services = GetMaxIDs(m_connection, QStringLiteral("waybillsvc"), QStringLiteral("posid"), services);
        ids.serials = GetMaxIDs(m_connection, QStringLiteral("serials"), QStringLiteral("sid"), serials);
    }
    ids.paydocid = preparePayment(m_connection, m_values.pay, m_values.ondate);
    if (hasWarranty()) {
        if (!isNewWaybill) {
            auto card = OpenProvider(m_connection, QStringLiteral("pWarrantyDocs_Get"),
                                     {{QStringLiteral("wbillid"), m_values.ID}});
            ids.wdocid = card->isEmpty() ? 0 : card->fieldByName(u"wdocid")->asInteger();
        }
        if (ids.wdocid == 0) {
            ids.wdocid = GetMaxID(m_connection, QStringLiteral("warrantydocs"), QStringLiteral("wdocid"));
            ids.warrantyNum = QString::number(GetDocNum(m_connection, WarrantyNumbering, 1));
        }
    }
    return ids;
}

void WaybillOutSave::write(const NewIds &ids, bool isNewWaybill)
{
    writeHeader(isNewWaybill);
    if (isNewWaybill) {
        for (const int source : {m_values.FInAccOut, m_values.OrderID}) {
            if (source != 0)
                send(QStringLiteral("pDocsRel_WB_Acc_Ins"),
                     {{QStringLiteral("wbillid"), m_values.ID}, {QStringLiteral("accid"), source}});
        }
    }
    if (rewritesPositions(isNewWaybill)) {
        if (!isNewWaybill && shipsSource())
            send(QStringLiteral("pAccOutDet_Fix"), {{QStringLiteral("wbillid"), m_values.ID}});
        send(QStringLiteral("pWaybillDet_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
        send(QStringLiteral("pWaybillSvc_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
        writePositions(ids);
        writeTurns(isNewWaybill);
        if (shipsSource())
            writeSourceLinks(isNewWaybill);
    }
    writePayment(m_connection, m_values.pay, {m_values.ID, m_values.kaid, m_values.isPosted, IncomingPayment},
                 ids.paydocid);
    writeContract(m_connection, m_values.ID, isNewWaybill, m_values.OldContrID, m_values.contrId);
    writeWarranty(ids);
    if (m_values.OrderID > 0)
        send(QStringLiteral("pOrder_UpdStatus"), {{QStringLiteral("wbillid"), m_values.OrderID},
                                                  {QStringLiteral("checked"),
                                                   m_values.isPosted ? OrderPosted : OrderNotPosted}});
}

void WaybillOutSave::writeHeader(bool isNewWaybill)
{
    const WaybillOutValues &v = m_values;
    const int sourceId = v.FInAccOut != 0 ? v.FInAccOut : v.OrderID;
    ProviderParams header{
        {QStringLiteral("wbillid"), v.ID},
        {QStringLiteral("num"), v.num},
        {QStringLiteral("defnum"), v.isRetNDS ? 1 : 0},
        {QStringLiteral("ondate"), v.ondate},
        {QStringLiteral("kaid"), v.kaid},
        {QStringLiteral("currid"), v.currid},
        {QStringLiteral("onvalue"), v.rate},
        {QStringLiteral("attnum"), v.AttNum},
        {QStringLiteral("attdate"), v.AttDate.isValid() ? QVariant(v.AttDate.date().startOfDay()) : QVariant()},
        {QStringLiteral("received"), v.AttReceived},
        {QStringLiteral("reason"), v.reason},
        {QStringLiteral("notes"), v.notes},
        {QStringLiteral("personid"), positiveOrNull(v.personid)},
        {QStringLiteral("checked"), v.isPosted ? 1 : 0},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("summall"), RoundToDigits(-2, v.SummAll)},
        {QStringLiteral("summincurr"), v.SummCurr},
        {QStringLiteral("nds"), QVariant()},
        // The id of the shipped account or order travels as the whole days of a date.
        {QStringLiteral("todate"),
         sourceId != 0 ? QVariant(QDate(1899, 12, 30).addDays(sourceId).startOfDay()) : QVariant()},
        {QStringLiteral("entid"), valueOrNull(v.entid)},
    };
    if (isNewWaybill)
        header.append({QStringLiteral("wtype"), OutgoingWaybill});
    send(isNewWaybill ? QStringLiteral("pWaybill_InsEx") : QStringLiteral("pWaybill_UpdEx"), header);
}

void WaybillOutSave::writePositions(const NewIds &ids)
{
    QHash<int, int> storedIdOf;
    int goods = 0;
    int services = 0;
    int serials = 0;
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        const int num = det.recNo();
        if (pos.postype != ptGoods) {
            const int posid = ids.services.at(services++);
            setInteger(det, u"realposid", posid);
            send(QStringLiteral("pWaybillSvc_Ins"),
                 {{QStringLiteral("posid"), posid}, {QStringLiteral("wbillid"), m_values.ID},
                  {QStringLiteral("svcid"), pos.matid},
                  {QStringLiteral("amount"), RoundToDigits(m_amountDigits, pos.amount)},
                  {QStringLiteral("price"), pos.price}, {QStringLiteral("norm"), pos.norm},
                  {QStringLiteral("discount"), pos.discount}, {QStringLiteral("nds"), pos.nds},
                  {QStringLiteral("currid"), m_values.currid}, {QStringLiteral("num"), num},
                  {QStringLiteral("personid"), valueOrNull(pos.personid)}});
            return;
        }
        const int posid = ids.goods.at(goods++);
        storedIdOf.insert(pos.posid, posid);
        setInteger(det, u"realposid", posid);
        send(QStringLiteral("pWaybillDet_Ins"),
             {{QStringLiteral("posid"), posid}, {QStringLiteral("wbillid"), m_values.ID},
              {QStringLiteral("matid"), pos.matid}, {QStringLiteral("wid"), pos.wid},
              {QStringLiteral("amount"), RoundToDigits(m_amountDigits, pos.amount)},
              {QStringLiteral("price"), pos.price}, {QStringLiteral("onvalue"), pos.onvalue},
              {QStringLiteral("discount"), pos.discount}, {QStringLiteral("nds"), pos.nds},
              {QStringLiteral("currid"), m_values.currid}, {QStringLiteral("ondate"), m_values.ondate},
              {QStringLiteral("ptypeid"), valueOrNull(pos.ptypeid)}, {QStringLiteral("num"), num},
              {QStringLiteral("total"), det.fieldByName(u"total")->asFloat()}});
        writeGoods(posid);
        if (!pos.sn.isEmpty())
            send(QStringLiteral("rSN_Ins"), {{QStringLiteral("sid"), ids.serials.at(serials++)},
                                             {QStringLiteral("posid"), posid},
                                             {QStringLiteral("serialno"), pos.sn}});
    });
    forEachRow(m_model.mdWMatTurn, [&] {
        const int sourceid = m_model.mdWMatTurn.fieldByName(u"sourceid")->asInteger();
        if (storedIdOf.contains(sourceid))
            setInteger(m_model.mdWMatTurn, u"sourceid", storedIdOf.value(sourceid));
    });
}

// The properties and further taxes of the current goods position, stored as `posid`.
void WaybillOutSave::writeGoods(int posid)
{
    writeProperties(m_connection, posid, DocPosTable::read(m_model.mdDet));
    for (const int taxid : m_model.taxIds()) {
        const double rate = m_model.mdDet.fieldByName(DocPosTable::taxRateField(taxid))->asFloat();
        if (rate > 0)
            send(QStringLiteral("pWaybillDetTaxes_Ins"), {{QStringLiteral("posid"), posid},
                                                          {QStringLiteral("taxid"), taxid},
                                                          {QStringLiteral("onvalue"), rate}});
    }
}

void WaybillOutSave::writeTurns(bool isNewWaybill)
{
    const QList<BatchTurn> turns = turnsOf(m_model.mdWMatTurn);
    const QList<BatchTurn> loaded = turnsOf(m_model.mdWMatTurnOld);
    QHash<int, int> sourcePositionOf;  // stored id -> the position's id in the dialog
    forEachRow(m_model.mdDet, [&] {
        const DocPos pos = DocPosTable::read(m_model.mdDet);
        sourcePositionOf.insert(pos.realposid, pos.posid);
    });
    for (const BatchTurn &turn : turns) {
        const double amount = RoundToDigits(m_amountDigits, turn.amount);
        send(QStringLiteral("pWMatTurnOut_Ins"),
             {{QStringLiteral("posid"), turn.posid}, {QStringLiteral("matid"), turn.matid},
              {QStringLiteral("wid"), turn.wid}, {QStringLiteral("sourceid"), turn.sourceid},
              {QStringLiteral("turntype"), m_values.isPosted ? IssueTurn : ReservationTurn},
              {QStringLiteral("ondate"), m_values.ondate}, {QStringLiteral("amount"), amount}});
        if (!isNewWaybill || !shipsSource() || !sourcePositionOf.contains(turn.sourceid))
            continue;
        // The source's own reservation on the batch shrinks by what is shipped.
        const int sourcePosition = sourcePositionOf.value(turn.sourceid);
        for (const BatchTurn &old : loaded) {
            if (old.posid == turn.posid && old.sourceid == sourcePosition) {
                send(QStringLiteral("pWMatTurn_UpdRsv"), {{QStringLiteral("posid"), old.posid},
                                                          {QStringLiteral("sourceid"), old.sourceid},
                                                          {QStringLiteral("amount"), -amount}});
                break;
            }
        }
    }
}

void WaybillOutSave::writeSourceLinks(bool isNewWaybill)
{
    forEachRow(m_model.mdDet, [&] {
        const DocPos pos = DocPosTable::read(m_model.mdDet);
        if (pos.postype != ptGoods && pos.postype != ptService)
            return;
        for (const SourcePosition &source : m_values.sourcePositions) {
            if ((isNewWaybill ? source.posid : source.realposid) != pos.posid)
                continue;
            const int accposid = isNewWaybill ? source.posid : source.accposid;
            if (accposid != 0) {
                const bool isGoods = pos.postype == ptGoods;
                send(isGoods ? QStringLiteral("pAccOutPosRel_Ins") : QStringLiteral("pAccOutSvcRel_Ins"),
                     {{QStringLiteral("posid"), pos.realposid},
                      {QStringLiteral("accposid"), isGoods ? accposid : -accposid}});
            }
            return;
        }
    });
}

void WaybillOutSave::writeWarranty(const NewIds &ids)
{
    if (ids.wdocid == 0)
        return;
    if (!ids.warrantyNum.isEmpty())
        send(QStringLiteral("pWarrantyDocs_Ins"), {{QStringLiteral("wdocid"), ids.wdocid},
                                                   {QStringLiteral("wbillid"), m_values.ID},
                                                   {QStringLiteral("num"), ids.warrantyNum}});
    send(QStringLiteral("pWarrantyDet_Ins"),
         {{QStringLiteral("wdocid"), ids.wdocid}, {QStringLiteral("wbillid"), m_values.ID}});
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
void WaybillOutSave::afterCommit()
{
    m_values.Modified = false;
    m_values.PosModified = false;
    paymentSaved(m_values.pay);
    m_values.OldContrID = m_values.contrId;
    forEachRow(m_model.mdDet, [&] {
        const int realposid = m_model.mdDet.fieldByName(u"realposid")->asInteger();
        if (realposid > 0)
            setInteger(m_model.mdDet, u"posid", realposid);
    });
    forEachRow(m_model.mdWMatTurn, [&] {
        BatchTurn turn = BatchTurnTable::read(m_model.mdWMatTurn);
        turn.turntype = m_values.isPosted ? IssueTurn : ReservationTurn;
        turn.ondate = m_values.ondate;
        turn.amount = RoundToDigits(m_amountDigits, turn.amount);
        m_model.mdWMatTurn.edit();
        BatchTurnTable::write(m_model.mdWMatTurn, turn);
        m_model.mdWMatTurn.post();
    });
    m_model.mdWMatTurnOld.copyFrom(m_model.mdWMatTurn);
    m_ledger.dropAll();
    m_ledger.setStoredTurns(turnsOf(m_model.mdWMatTurnOld));
}

void WaybillOutSave::send(const QString &provider, const ProviderParams &params)
{
    SendProvider(m_connection, provider, params);
}
