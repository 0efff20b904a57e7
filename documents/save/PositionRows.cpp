/*
 * Collects a document's goods and services and writes them through the providers of its kind. Rows
 * are added first, takeKeys then gives each one an id, and send writes goods, what is attached to
 * them, and services. The id lists run parallel to the row lists, so index i in m_goodsIds belongs
 * to m_goods.at(i), and a row added after takeKeys would have no id. Each provider gets its rows
 * as one list, whose values match the declared columns by position.
 */
#include "documents/save/PositionRows.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"
#include "documents/model/DocPosTable.h"
#include "documents/save/WaybillHeader.h"

namespace {

// The provider and columns for goods of one kind. goodsValues lists its values in this same order,
// so a column added or moved here needs the same change there.
ProviderRows goodsRows(PositionRows::Kind kind, bool keepsIds)
{
    using enum TFieldType;
    if (kind == PositionRows::Kind::Inventory)
        return ProviderRows(QStringLiteral("pWaybillDet_InvIns"),
                            {{u"posid", Integer}, {u"matid", Integer}, {u"wid", Integer}, {u"amount", Float},
                             {u"price", Float}, {u"discount", Float}, {u"nds", Float}, {u"currid", Integer},
                             {u"ondate", DateTime}, {u"ptypeid", Integer}, {u"num", Integer},
                             {u"checked", Integer}});
    // Incoming rows have 14 columns, one more than the 13 of plain and sales rows: baseprice
    // stands between price and discount.
    if (kind == PositionRows::Kind::Incoming)
        return ProviderRows(keepsIds ? QStringLiteral("pWaybillDet_UpdExIn") : QStringLiteral("pWaybillDet_InsIn"),
                            {{u"posid", Integer}, {u"matid", Integer}, {u"wid", Integer}, {u"amount", Float},
                             {u"onvalue", Float}, {u"price", Float}, {u"baseprice", Float}, {u"discount", Float},
                             {u"nds", Float}, {u"currid", Integer}, {u"ondate", DateTime}, {u"ptypeid", Integer},
                             {u"num", Integer}, {u"total", Float}});
    // Only a sales position that keeps its id is written over; plain rows go to the insert
    // provider whatever keepsIds says.
    const bool storedOver = kind == PositionRows::Kind::Sales && keepsIds;
    return ProviderRows(storedOver ? QStringLiteral("pWaybillDet_UpdEx2") : QStringLiteral("pWaybillDet_Ins"),
                        {{u"posid", Integer}, {u"matid", Integer}, {u"wid", Integer}, {u"amount", Float},
                         {u"onvalue", Float}, {u"price", Float}, {u"discount", Float}, {u"nds", Float},
                         {u"currid", Integer}, {u"ondate", DateTime}, {u"ptypeid", Integer}, {u"num", Integer},
                         {u"total", Float}});
}

// Builds the values in the column order of goodsRows. Optional fields pass through paramOrNull, so
// an absent price does not turn into a price of 0.
QList<QVariant> goodsValues(PositionRows::Kind kind, int posid, const GoodsRow &row)
{
    if (kind == PositionRows::Kind::Inventory)
        return {posid, row.matid, row.wid, row.amount, paramOrNull(row.price), paramOrNull(row.discount), paramOrNull(row.nds),
                paramOrNull(row.currid), paramOrNull(row.ondate), paramOrNull(row.ptypeid), row.num, row.checked};
    QList<QVariant> values{posid, row.matid, row.wid, row.amount, paramOrNull(row.onvalue), paramOrNull(row.price)};
    // Has to be appended at this point, between price and discount, to land in its column.
    if (kind == PositionRows::Kind::Incoming)
        values.append(paramOrNull(row.baseprice));
    values.append({paramOrNull(row.discount), paramOrNull(row.nds), paramOrNull(row.currid), paramOrNull(row.ondate),
                   paramOrNull(row.ptypeid), row.num, paramOrNull(row.total)});
    return values;
}

} // namespace

// A period type means nothing without a period, so it is dropped when the position has none.
PositionProperties PositionProperties::of(const DocPos &pos)
{
    return {.producer = pos.producer,
            .certnum = pos.certnum,
            .gtd = pos.gtd,
            .certdate = pos.certdate,
            .warrantyperiod = pos.warrantyperiod,
            .warrantyperiodtype = pos.warrantyperiod ? pos.warrantyperiodtype : std::nullopt,
            .cardid = pos.cardid};
}

// A card id of 0 or less counts as no card, but a warranty period counts as soon as it is present,
// even when it is 0. The period type alone does not make the properties worth a row.
bool PositionProperties::isEmpty() const
{
    return producer.isEmpty() && certnum.isEmpty() && gtd.isEmpty() && !certdate.isValid()
           && cardid.value_or(0) <= 0 && !warrantyperiod;
}

ProviderRows PositionProperties::rows()
{
    using enum TFieldType;
    return ProviderRows(QStringLiteral("pWaybillDetAP_Ins"),
                        {{u"posid", Integer}, {u"producer", String}, {u"certnum", String}, {u"gtd", String},
                         {u"certdate", DateTime}, {u"warrantyperiod", Integer}, {u"warrantyperiodtype", Integer},
                         {u"cardid", Integer}});
}

void PositionProperties::addTo(ProviderRows &rows, int posid) const
{
    if (!isEmpty())
        rows.append({posid, producer, certnum, gtd, paramOrNull(certdate), paramOrNull(warrantyperiod),
                     paramOrNull(warrantyperiodtype), paramOrNull(cardid)});
}

// Leaves storedId, baseprice, total, checked and taxes at their defaults; a document that needs
// them sets them afterwards. Without a storedId the row counts as new and draws a key in takeKeys.
GoodsRow GoodsRow::of(const DocPos &pos, int num, int amountDigits)
{
    return {.matid = pos.matid,
            .wid = pos.wid,
            .amount = RoundToDigits(amountDigits, pos.amount),
            .onvalue = pos.onvalue,
            .price = pos.price,
            .discount = pos.discount,
            .nds = pos.nds,
            .currid = pos.currid,
            .ondate = pos.ondate,
            // No price type is none, not a type 0 the database does not know.
            .ptypeid = positiveOrNone(pos.ptypeid),
            .num = num,
            .sn = pos.sn,
            .properties = PositionProperties::of(pos)};
}

GoodsRow GoodsRow::ofLine(const DocModel &model, int amountDigits)
{
    // The row is read from where mdDet currently stands, so the caller has to place the table on
    // the wanted line first.
    GoodsRow row = of(DocPosTable::read(model.mdDet), model.mdDet.recNo(), amountDigits);
    row.taxes = TaxRatesOf(model.lineTaxes());
    return row;
}

// A service position carries its service id in matid. The currency comes from the caller, not from
// the position, and storedId and spreadsOverGoods stay unset.
ServiceRow ServiceRow::of(const DocPos &pos, int num, int currid, int amountDigits)
{
    return {.svcid = pos.matid,
            .amount = RoundToDigits(amountDigits, pos.amount),
            .price = pos.price,
            .norm = pos.norm,
            .discount = pos.discount,
            .nds = pos.nds,
            .currid = currid,
            .num = num,
            .personid = pos.personid};
}

PositionRows::PositionRows(Kind kind) : m_kind(kind)
{
}

void PositionRows::addGoods(GoodsRow row)
{
    m_goods.append(std::move(row));
    // One flag is added per position, here and in addService, so that storedIds can restore the
    // mixed order of the two separate lists.
    m_addedServices.append(false);
}

void PositionRows::addService(ServiceRow row)
{
    m_services.append(std::move(row));
    m_addedServices.append(true);
}

// Walks the flags with one counter per list. For goods A, service B, goods C the flags are false,
// true, false, and the result is goods id 0, service id 0, goods id 1. It needs the ids from
// takeKeys.
QList<int> PositionRows::storedIds() const
{
    QList<int> ids;
    ids.reserve(m_addedServices.size());
    qsizetype goods = 0;
    qsizetype services = 0;
    for (const bool isService : m_addedServices)
        ids.append(isService ? m_serviceIds.at(services++) : m_goodsIds.at(goods++));
    return ids;
}

// Counts the missing keys first, so that each table is asked once for a whole block, then deals
// them out in row order. With three goods of which the second keeps id 40, two keys are drawn, and
// the ids become first key, 40, second key.
void PositionRows::takeKeys(TdnSocketConnection &connection)
{
    int newGoods = 0;
    int serials = 0;
    for (const GoodsRow &row : std::as_const(m_goods)) {
        // Presence decides, not the value: a storedId holding 0 would still count as a kept id.
        newGoods += !row.storedId;
        // One key per position with serial text, not per serial number, because the whole text is
        // stored as one row.
        serials += !row.sn.isEmpty();
    }
    const QList<int> goodsKeys = GetMaxIDs(connection, QStringLiteral("waybilldet"), QStringLiteral("posid"), newGoods);
    int newServices = 0;
    for (const ServiceRow &row : std::as_const(m_services))
        newServices += !row.storedId;
    const QList<int> serviceKeys =
        GetMaxIDs(connection, QStringLiteral("waybillsvc"), QStringLiteral("posid"), newServices);
    // Cleared before filling, so that a repeated call replaces the ids and does not append a
    // second set.
    m_serviceIds.clear();
    qsizetype nextServiceKey = 0;
    for (const ServiceRow &row : std::as_const(m_services))
        m_serviceIds.append(row.storedId ? *row.storedId : serviceKeys.at(nextServiceKey++));
    m_serialIds = GetMaxIDs(connection, QStringLiteral("serials"), QStringLiteral("sid"), serials);
    m_goodsIds.clear();
    qsizetype nextKey = 0;
    for (const GoodsRow &row : std::as_const(m_goods))
        m_goodsIds.append(row.storedId ? *row.storedId : goodsKeys.at(nextKey++));
}

// Goods go first because the attached rows carry their position ids.
void PositionRows::send(TdnSocketConnection &connection, int wbillid) const
{
    sendGoods(connection, wbillid);
    sendAttached(connection);
    sendServices(connection, wbillid);
}

void PositionRows::sendGoods(TdnSocketConnection &connection, int wbillid) const
{
    ProviderRows fresh = goodsRows(m_kind, false);
    ProviderRows kept = goodsRows(m_kind, true);
    for (qsizetype i = 0; i < m_goods.size(); ++i) {
        const GoodsRow &row = m_goods.at(i);
        // Incoming and sales goods with a kept id go to the update provider. For the other kinds
        // even a row with a storedId is inserted, under that id, and the kept list stays empty.
        const bool storedOver = (m_kind == Kind::Incoming || m_kind == Kind::Sales) && row.storedId;
        (storedOver ? kept : fresh).append(goodsValues(m_kind, m_goodsIds.at(i), row));
    }
    const ProviderParams document{{QStringLiteral("wbillid"), wbillid}};
    fresh.send(connection, document);
    kept.send(connection, document);
}

// The serial numbers, properties and further taxes, after the positions they belong to.
void PositionRows::sendAttached(TdnSocketConnection &connection) const
{
    using enum TFieldType;
    ProviderRows serials(QStringLiteral("rSN_Ins"), {{u"sid", Integer}, {u"posid", Integer}, {u"serialno", String}});
    ProviderRows replaced(QStringLiteral("pWaybillDetAP_Del"), {{u"posid", Integer}});
    ProviderRows properties = PositionProperties::rows();
    ProviderRows taxes(QStringLiteral("pWaybillDetTaxes_Ins"),
                       {{u"posid", Integer}, {u"taxid", Integer}, {u"onvalue", Float}});
    qsizetype serial = 0;
    for (qsizetype i = 0; i < m_goods.size(); ++i) {
        const GoodsRow &row = m_goods.at(i);
        const int posid = m_goodsIds.at(i);
        // The same test as in takeKeys, which drew exactly one key for each such row; if the two
        // conditions differed, serial would run out of step with m_serialIds.
        if (!row.sn.isEmpty())
            serials.append({m_serialIds.at(serial++), posid, row.sn});
        // Marks the old properties of a kept incoming position for deletion, even if it has no
        // properties now, so that removed ones do not linger.
        if (m_kind == Kind::Incoming && row.storedId)
            replaced.append({posid});
        row.properties.addTo(properties, posid);
        for (const auto &[taxid, rate] : row.taxes)
            taxes.append({posid, taxid, rate});
    }
    serials.send(connection);
    // The deletion has to go out before the insertion, or it would remove the properties just
    // written.
    replaced.send(connection);
    properties.send(connection);
    taxes.send(connection);
}

void PositionRows::sendServices(TdnSocketConnection &connection, int wbillid) const
{
    using enum TFieldType;
    const bool incoming = m_kind == Kind::Incoming;
    // All three service providers take the same columns, so one lambda serves them and the values
    // below fit each list.
    const auto rows = [](const QString &provider) {
        return ProviderRows(provider, {{u"posid", Integer}, {u"svcid", Integer}, {u"amount", Float}, {u"price", Float},
                                       {u"norm", Float}, {u"discount", Float}, {u"nds", Float}, {u"currid", Integer},
                                       {u"num", Integer}, {u"personid", Integer}, {u"svctoprice", Integer}});
    };
    ProviderRows fresh = rows(incoming ? QStringLiteral("pWaybillSvc_InsIn") : QStringLiteral("pWaybillSvc_Ins"));
    ProviderRows kept = rows(QStringLiteral("pWaybillSvc_UpdEx2"));
    for (qsizetype i = 0; i < m_services.size(); ++i) {
        const ServiceRow &row = m_services.at(i);
        // Unlike goods, a service is written over only in a sales document; an incoming service
        // with a kept id is inserted under that id.
        const bool storedOver = m_kind == Kind::Sales && row.storedId;
        (storedOver ? kept : fresh)
            .append({m_serviceIds.at(i), row.svcid, row.amount, row.price, row.norm, row.discount, row.nds,
                     row.currid, row.num, paramOrNull(row.personid), row.spreadsOverGoods ? 1 : 0});
    }
    const ProviderParams document{{QStringLiteral("wbillid"), wbillid}};
    fresh.send(connection, document);
    kept.send(connection, document);
}
