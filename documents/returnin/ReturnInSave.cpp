/*
 * Stores a customer return in steps: takeKeys reserves the ids and gathers the rows, sendPlan
 * sends header, positions, sale links, stock and payment in that order, and committed hands the
 * results back to the dialog. The steps work on m_work, a copy, so m_values keeps its state from
 * before the save until committed runs. Whether the positions are rewritten shapes the whole path:
 * m_rows is filled only then, and otherwise the stock step uses the ids the positions already
 * carry.
 */
#include "documents/returnin/ReturnInSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"
#include "documents/returnin/ReturnShipments.h"
#include "documents/save/ReturnArrivals.h"

using namespace WaybillSaveSteps;

namespace {

constexpr int OutgoingPayment = -1;
constexpr int PriceDigits = -6;

} // namespace

ReturnInSave::ReturnInSave(TdnSocketConnection &connection, ReturnInValues &values, DocModel &model,
                           int amountDigits)
    : DocumentSave(connection), m_values(values), m_model(model), m_amountDigits(amountDigits)
{
}

// A return stored posted whose positions stay has its arrivals already.
bool ReturnInSave::postsArrivals() const
{
    // A stored return posted for the first time gets arrivals even with untouched positions. One
    // posted before gets them again only when its positions are rewritten: if just its notes
    // changed, this is false.
    return m_values.header.checked && (rewritesPositions() || !m_values.wasPosted);
}

void ReturnInSave::takeKeys()
{
    m_work = m_values;
    // The new id goes into the copy only, so a save that fails does not leave it in m_values.
    if (isNew())
        m_work.header.wbillid = GetMaxID(connection(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    if (rewritesPositions()) {
        gatherPositions();
        // The rows are gathered first because the ids are taken for the rows m_rows holds.
        m_rows.takeKeys(connection());
    }
    // One arrival id per position, counted on the data set because m_rows is empty when the
    // positions stay.
    if (postsArrivals())
        m_arrivals = GetMaxIDs(connection(), QStringLiteral("waybilldet"), QStringLiteral("posid"),
                               int(m_model.mdDet.recordCount()));
    m_paydocid = preparePayment(connection(), m_work.pay, m_work.header.ondate);
}

// Every position again under a new id, with its serial number and the discount card of the sale.
void ReturnInSave::gatherPositions()
{
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        // Amount and price are rounded exactly as in sendStock, so a position and its arrival
        // agree. The total is taken as it stands, not worked out again from the rounded figures.
        m_rows.addGoods({.matid = pos.matid,
                         .wid = pos.wid,
                         .amount = RoundToDigits(m_amountDigits, pos.amount),
                         .onvalue = pos.onvalue,
                         .price = RoundToDigits(PriceDigits, pos.price),
                         .nds = pos.nds,
                         .currid = pos.currid,
                         .ondate = pos.ondate,
                         .num = det.recNo(),
                         .total = det.fieldByName(u"total")->asFloat(),
                         .sn = pos.sn,
                         .properties = {.cardid = pos.cardid}});
    });
}

void ReturnInSave::sendPlan()
{
    const WaybillHeader &header = m_work.header;
    SendWaybillHeader(connection(), header, isNew());
    if (rewritesPositions()) {
        if (!isNew()) {
            // The old links go before the old positions because they refer to them by id; the new
            // ones below are sent in the reverse order for the same reason.
            const ProviderParams document{{QStringLiteral("wbillid"), header.wbillid}};
            SendProvider(connection(), QStringLiteral("pRetRel_Del"), document);
            SendProvider(connection(), QStringLiteral("pWaybillDet_Del"), document);
        }
        m_rows.send(connection(), header.wbillid);
        sendSaleLinks();
    }
    sendStock();
    writePayment(connection(), m_work.pay,
                 {header.wbillid, header.kaid.value_or(0), header.checked, OutgoingPayment}, m_paydocid);
}

// Each position names the sale it comes back from.
void ReturnInSave::sendSaleLinks()
{
    using enum TFieldType;
    ProviderRows links(QStringLiteral("pRetRel_Ins"),
                       {{u"posid", Integer}, {u"pposid", Integer}, {u"outposid", Integer}, {u"dposid", Integer}});
    // The ids pair with the data set by place: gatherPositions walked the same rows in the same
    // order, so the order must not change in between.
    const QList<int> stored = m_rows.storedIds();
    qsizetype row = 0;
    forEachRow(m_model.mdDet, [&] {
        const TPos sale = ReturnPositions::shipmentOf(m_model.mdDet);
        links.append({stored.at(row++), sale.posid, sale.sourceid, QVariant()});
    });
    links.send(connection());
}

// Posted, the positions as just written come back into stock; unposted, the
// return has no stock turns, and a stored posted one whose positions stay
// loses its arrival positions as its journal's unposting takes them.
void ReturnInSave::sendStock()
{
    const WaybillHeader &header = m_work.header;
    // Only this case needs the arrivals taken back on their own. If the positions are rewritten as
    // well, the old ones are already deleted and the branch below clears the stock turns.
    if (!header.checked && m_values.wasPosted && !rewritesPositions()) {
        ReturnArrivals::SendUnposting(connection(), header.wbillid);
        return;
    }
    if (!header.checked) {
        SendProvider(connection(), QStringLiteral("pWMatTurn_Del"), {{QStringLiteral("wbillid"), header.wbillid}});
        return;
    }
    if (!postsArrivals())
        return;
    const QList<int> stored = m_rows.storedIds();
    QList<ReturnedPosition> positions;
    forEachRow(m_model.mdDet, [&] {
        const DocPos pos = DocPosTable::read(m_model.mdDet);
        const int row = m_model.mdDet.recNo() - 1;
        // Without rewritten positions there are no new ids, and a row keeps the one it was loaded
        // with. Otherwise the third row, recNo 3, takes stored.at(2) and gets num 3.
        positions.append({.posid = stored.isEmpty() ? pos.posid : stored.at(row),
                          .matid = pos.matid,
                          .wid = pos.wid,
                          .amount = RoundToDigits(m_amountDigits, pos.amount),
                          .price = RoundToDigits(PriceDigits, pos.price),
                          .nds = pos.nds,
                          .currid = pos.currid,
                          .onvalue = pos.onvalue,
                          .num = row + 1});
    });
    ReturnArrivals::SendPosting(connection(), header.wbillid, header.ondate, positions, m_arrivals);
}

void ReturnInSave::committed()
{
    m_values = m_work;
    m_values.Modified = false;
    m_values.PosModified = false;
    // The next save compares against this: after a posted save, a change of the header alone sends
    // no second set of arrivals.
    m_values.wasPosted = m_values.header.checked;
    // Follows the copy from m_work, which would overwrite whatever this changes in pay.
    paymentSaved(m_values.pay);
    takeStoredIds(m_model.mdDet, m_rows.storedIds());
}
