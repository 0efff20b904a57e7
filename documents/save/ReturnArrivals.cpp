/*
 * Brings the goods of a customer's return back into stock and takes them out again, purely by
 * provider calls. A caller reads the stored positions, obtains one new arrival id for each, and
 * hands both lists to the posting, which pairs them by index. Unposting needs just the document
 * id. The calls of either direction depend on their order, so they belong in one transaction.
 */
#include "documents/save/ReturnArrivals.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

namespace ReturnArrivals {

namespace {

const QString WbillId = QStringLiteral("wbillid");

} // namespace

QList<ReturnedPosition> StoredPositions(TdnSocketConnection &connection, int wbillid)
{
    const auto rows = OpenProvider(connection, QStringLiteral("pRetInDet_GetEx"), {{WbillId, wbillid}});
    QList<ReturnedPosition> positions;
    // A return without positions gives an empty list.
    for (rows->first(); !rows->eof(); rows->next()) {
        const auto field = [&rows](QStringView name) { return rows->fieldByName(name); };
        positions.append({.posid = field(u"posid")->asInteger(),
                          .matid = field(u"matid")->asInteger(),
                          .wid = field(u"wid")->asInteger(),
                          .amount = field(u"amount")->asFloat(),
                          .price = field(u"price")->asFloat(),
                          .nds = field(u"nds")->asFloat(),
                          .currid = field(u"currid")->asInteger(),
                          .onvalue = field(u"onvalue")->asFloat(),
                          .num = field(u"num")->asInteger()});
    }
    return positions;
}

void SendPosting(TdnSocketConnection &connection, int wbillid, const QDateTime &returnDate,
                 const QList<ReturnedPosition> &positions, const QList<int> &arrivalIds)
{
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const ReturnedPosition &pos = positions.at(i);
        const int arrival = arrivalIds.at(i);
        // The goods are in stock again from the day they came back, worth
        // what they were sold for at the sale's rate.
        SendProvider(connection, QStringLiteral("pWaybillDet_Ins"),
                     {{QStringLiteral("posid"), arrival}, {WbillId, wbillid},
                      {QStringLiteral("matid"), pos.matid}, {QStringLiteral("wid"), pos.wid},
                      {QStringLiteral("amount"), pos.amount}, {QStringLiteral("price"), pos.price},
                      {QStringLiteral("nds"), pos.nds}, {QStringLiteral("currid"), pos.currid},
                      {QStringLiteral("ondate"), returnDate}, {QStringLiteral("onvalue"), pos.onvalue},
                      {QStringLiteral("discount"), QVariant()}, {QStringLiteral("ptypeid"), QVariant()},
                      {QStringLiteral("num"), pos.num}, {QStringLiteral("total"), QVariant()}});
        // Follows the insert, so that the arrival it names is already there.
        SendProvider(connection, QStringLiteral("pRetRel_Upd"),
                     {{QStringLiteral("posid"), pos.posid}, {QStringLiteral("dposid"), arrival}});
    }
    // Goes once per return, after the last arrival, and also when there are no positions.
    SendProvider(connection, QStringLiteral("pRetWMT_Ins"), {{WbillId, wbillid}});
}

void SendUnposting(TdnSocketConnection &connection, int wbillid)
{
    // The arrival positions go last, after the turns and links that refer to them.
    for (const char *provider : {"pWMatTurn_Del", "pRetRelD_SetNull", "pRetDDet_Del"})
        SendProvider(connection, QString::fromLatin1(provider), {{WbillId, wbillid}});
}

} // namespace ReturnArrivals
