#include "documents/returnin/ReturnInSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"
#include "documents/returnin/ReturnShipments.h"
#include "documents/save/ReturnArrivals.h"

using namespace WaybillSaveSteps;

namespace {

constexpr int CustomerReturn = 6;
constexpr int OutgoingPayment = -1;
constexpr int PriceDigits = -6;

} // namespace

// What a failed save gives back: every id and flag it may have changed.
struct ReturnInSave::Snapshot
{
    ReturnInValues values;
    QList<int> positionIds;
};

// The keys the save takes before it writes, in the order of the positions.
struct ReturnInSave::NewIds
{
    QList<int> positions;
    QList<int> serials;      // one for each position with a serial number
    QList<int> arrivals;
    int paydocid = 0;
};

ReturnInSave::ReturnInSave(TdnSocketConnection &connection, ReturnInValues &values, DocModel &model,
                           int amountDigits)
    : m_connection(connection), m_values(values), m_model(model), m_amountDigits(amountDigits)
{
}

void ReturnInSave::save()
{
    const Snapshot before = snapshot();
    const bool isNewReturn = m_values.ID == 0;
    try {
        const NewIds ids = takeIds();
        RunInTransaction(m_connection, [&] { write(ids, isNewReturn); });
    } catch (...) {
        restore(before);
        throw;
    }
    afterCommit();
}

// A return stored posted whose positions stay has its arrivals already.
bool ReturnInSave::postsArrivals() const
{
    return m_values.isPosted && (rewritesPositions() || !m_values.wasPosted);
}

ReturnInSave::Snapshot ReturnInSave::snapshot() const
{
    Snapshot before{m_values, {}};
    forEachRow(m_model.mdDet,
               [&] { before.positionIds.append(m_model.mdDet.fieldByName(u"posid")->asInteger()); });
    return before;
}

void ReturnInSave::restore(const Snapshot &before)
{
    m_values = before.values;
    int row = 0;
    forEachRow(m_model.mdDet, [&] { setInteger(m_model.mdDet, u"posid", before.positionIds.at(row++)); });
}

ReturnInSave::NewIds ReturnInSave::takeIds()
{
    NewIds ids;
    if (m_values.ID == 0)
        m_values.ID = GetMaxID(m_connection, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    const int count = int(m_model.mdDet.recordCount());
    if (rewritesPositions()) {
        int serials = 0;
        forEachRow(m_model.mdDet, [&] { serials += !m_model.mdDet.fieldByName(u"sn")->asString().isEmpty(); });
        ids.positions = GetMaxIDs(m_connection, QStringLiteral("waybilldet"), QStringLiteral("posid"), count);
        ids.serials = GetMaxIDs(m_connection, QStringLiteral("serials"), QStringLiteral("sid"), serials);
    }
    if (postsArrivals())
        ids.arrivals = GetMaxIDs(m_connection, QStringLiteral("waybilldet"), QStringLiteral("posid"), count);
    ids.paydocid = preparePayment(m_connection, m_values.pay, m_values.ondate);
    return ids;
}

void ReturnInSave::write(const NewIds &ids, bool isNewReturn)
{
    writeHeader(isNewReturn);
    if (rewritesPositions())
        writePositions(ids);
    writeStock(ids);
    writePayment(m_connection, m_values.pay, {m_values.ID, m_values.kaid, m_values.isPosted, OutgoingPayment},
                 ids.paydocid);
}

void ReturnInSave::writeHeader(bool isNewReturn)
{
    const ReturnInValues &v = m_values;
    ProviderParams header{
        {QStringLiteral("wbillid"), v.ID},
        {QStringLiteral("num"), v.num},
        {QStringLiteral("defnum"), 0},
        {QStringLiteral("ondate"), v.ondate},
        {QStringLiteral("kaid"), v.kaid},
        {QStringLiteral("currid"), QVariant()},
        {QStringLiteral("attnum"), QVariant()},
        {QStringLiteral("attdate"), QVariant()},
        {QStringLiteral("reason"), v.reason},
        {QStringLiteral("notes"), v.notes},
        {QStringLiteral("personid"), positiveOrNull(v.personid)},
        {QStringLiteral("checked"), v.isPosted ? 1 : 0},
        {QStringLiteral("deleted"), 0},
        {QStringLiteral("summall"), RoundToDigits(-2, v.SummAll)},
        {QStringLiteral("nds"), QVariant()},
        {QStringLiteral("received"), QVariant()},
        {QStringLiteral("todate"), QVariant()},
    };
    if (isNewReturn)
        header.append({QStringLiteral("wtype"), CustomerReturn});
    SendProvider(m_connection, isNewReturn ? QStringLiteral("pWaybill_Ins") : QStringLiteral("pWaybill_Upd"), header);
}

// Every position again under a new id, with its serial number, the discount
// card of the sale and its link to what was sold.
void ReturnInSave::writePositions(const NewIds &ids)
{
    if (m_values.ID != 0) {
        SendProvider(m_connection, QStringLiteral("pRetRel_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
        SendProvider(m_connection, QStringLiteral("pWaybillDet_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
    }
    TDataSet &det = m_model.mdDet;
    int position = 0;
    int serial = 0;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        const int posid = ids.positions.at(position++);
        setInteger(det, u"posid", posid);
        SendProvider(m_connection, QStringLiteral("pWaybillDet_Ins"),
                     {{QStringLiteral("posid"), posid}, {QStringLiteral("wbillid"), m_values.ID},
                      {QStringLiteral("matid"), pos.matid}, {QStringLiteral("wid"), pos.wid},
                      {QStringLiteral("amount"), RoundToDigits(m_amountDigits, pos.amount)},
                      {QStringLiteral("price"), RoundToDigits(PriceDigits, pos.price)},
                      {QStringLiteral("discount"), QVariant()}, {QStringLiteral("nds"), pos.nds},
                      {QStringLiteral("currid"), pos.currid}, {QStringLiteral("onvalue"), pos.onvalue},
                      {QStringLiteral("ondate"), pos.ondate}, {QStringLiteral("ptypeid"), QVariant()},
                      {QStringLiteral("num"), det.recNo()},
                      {QStringLiteral("total"), det.fieldByName(u"total")->asFloat()}});
        if (!pos.sn.isEmpty())
            SendProvider(m_connection, QStringLiteral("rSN_Ins"),
                         {{QStringLiteral("sid"), ids.serials.at(serial++)}, {QStringLiteral("posid"), posid},
                          {QStringLiteral("serialno"), pos.sn}});
        if (pos.cardid.value_or(0) > 0)
            SendProvider(m_connection, QStringLiteral("pWaybillDetAP_Ins"),
                         {{QStringLiteral("posid"), posid}, {QStringLiteral("producer"), QString()},
                          {QStringLiteral("certnum"), QString()}, {QStringLiteral("gtd"), QString()},
                          {QStringLiteral("certdate"), QVariant()}, {QStringLiteral("warrantyperiod"), QVariant()},
                          {QStringLiteral("warrantyperiodtype"), QVariant()},
                          {QStringLiteral("cardid"), *pos.cardid}});
        const TPos sale = ReturnPositions::shipmentOf(det);
        SendProvider(m_connection, QStringLiteral("pRetRel_Ins"),
                     {{QStringLiteral("posid"), posid}, {QStringLiteral("pposid"), sale.posid},
                      {QStringLiteral("outposid"), sale.sourceid}, {QStringLiteral("dposid"), QVariant()}});
    });
}

// Posted, the positions as just written come back into stock; unposted, the
// return has no stock turns.
void ReturnInSave::writeStock(const NewIds &ids)
{
    if (!m_values.isPosted) {
        SendProvider(m_connection, QStringLiteral("pWMatTurn_Del"), {{QStringLiteral("wbillid"), m_values.ID}});
        return;
    }
    if (!postsArrivals())
        return;
    QList<ReturnedPosition> positions;
    forEachRow(m_model.mdDet, [&] {
        const DocPos pos = DocPosTable::read(m_model.mdDet);
        positions.append({.posid = pos.posid,
                          .matid = pos.matid,
                          .wid = pos.wid,
                          .amount = RoundToDigits(m_amountDigits, pos.amount),
                          .price = RoundToDigits(PriceDigits, pos.price),
                          .nds = pos.nds,
                          .currid = pos.currid,
                          .onvalue = pos.onvalue,
                          .num = m_model.mdDet.recNo()});
    });
    ReturnArrivals::SendPosting(m_connection, m_values.ID, m_values.ondate, positions, ids.arrivals);
}

void ReturnInSave::afterCommit()
{
    m_values.Modified = false;
    m_values.PosModified = false;
    m_values.wasPosted = m_values.isPosted;
    paymentSaved(m_values.pay);
}
