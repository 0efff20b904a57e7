/*
 * Reads one stored goods position, the free rest of its batch and the positions that drew on that
 * batch, and writes a correction of the position back, all through named server providers.
 * WriteCorrection joins the parts inside one transaction: it reads the free rest again, stops
 * there if the new amount does not fit, and otherwise reads the related positions, reprices them
 * and then rewrites the position itself. The helpers hold no state; what they need comes in
 * through the connection and the plain structures passed to them.
 */
#include "documents/editors/StoredPosition.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"

#include <stdexcept>

namespace {

// Keeps null apart from 0, so that a price the user may not see does not look like a price of
// zero.
std::optional<double> numberOrNothing(const TField &field)
{
    return field.isNull() ? std::nullopt : std::optional<double>(field.asFloat());
}

ProviderParams positionParam(int posid)
{
    return {{QStringLiteral("posid"), posid}};
}

void reprice(TdnSocketConnection &connection, const Repricing &plan)
{
    for (const RepricedPos &pos : plan.positions)
        SendProvider(connection, QStringLiteral("pWaybillDet_UpdPrice"),
                     {{QStringLiteral("posid"), pos.posid}, {QStringLiteral("price"), pos.price},
                      {QStringLiteral("nds"), pos.nds}});
    // The document sums follow from the same plan as the prices above, so both loops belong in the
    // caller's transaction: stopping between them would leave sums that do not match their
    // positions.
    for (const DocSumChange &sum : plan.sums)
        SendProvider(connection, QStringLiteral("pWaybill_UpdSum"),
                     {{QStringLiteral("wbillid"), sum.wbillid}, {QStringLiteral("summpos"), sum.summpos},
                      {QStringLiteral("summposcurr"), 0}});
}

void writePosition(TdnSocketConnection &connection, const PositionCorrection &c)
{
    SendProvider(connection, QStringLiteral("pWaybillDet_Upd"),
                 {{QStringLiteral("posid"), c.posid}, {QStringLiteral("price"), c.price},
                  {QStringLiteral("amount"), c.amount}, {QStringLiteral("nds"), c.nds}});
    // The properties are replaced whole, deleted and then inserted, also when the new ones are
    // blank. The other way round the delete would take the new row too.
    SendProvider(connection, QStringLiteral("pWaybillDetAP_Del"), positionParam(c.posid));
    SendProvider(connection, QStringLiteral("pWaybillDetAP_Ins"),
                 {{QStringLiteral("posid"), c.posid}, {QStringLiteral("producer"), c.producer},
                  {QStringLiteral("certnum"), c.certnum}, {QStringLiteral("gtd"), c.gtd},
                  {QStringLiteral("certdate"),
                   c.certdate.isValid() ? QVariant(QDateTime(c.certdate, QTime())) : QVariant()}});
    // The document gets the change of its sum, not the new sum: a position going from 120.00 to
    // 150.50 sends 30.50, and one going down sends a negative number. This relies on storedSums
    // being what the document now counts for the position.
    SendProvider(connection, QStringLiteral("pWaybill_UpdSum"),
                 {{QStringLiteral("wbillid"), c.wbillid},
                  {QStringLiteral("summpos"), RoundToDigits(-2, c.newSums.withNDS - c.storedSums.withNDS)},
                  {QStringLiteral("summposcurr"), RoundToDigits(-2, c.newSums.inCurrency - c.storedSums.inCurrency)}});
    SendProvider(connection, QStringLiteral("pWMatTurn_UpdPos"),
                 {{QStringLiteral("posid"), c.posid}, {QStringLiteral("amount"), c.amount}});
}

// Lists a kind once, in the order first met, and leaves out kinds that do not follow the batch
// price.
QList<int> kindsOf(const QList<RelatedPos> &rows)
{
    QList<int> kinds;
    for (const RelatedPos &row : rows) {
        if (FollowsBatchPrice(row.wtype) && !kinds.contains(row.wtype))
            kinds.append(row.wtype);
    }
    return kinds;
}

} // namespace

StoredPosition ReadStoredPosition(TdnSocketConnection &connection, int posid)
{
    const std::unique_ptr<TdnClientDataSet> row =
        OpenProvider(connection, QStringLiteral("pWaybillDet_GetPos"), positionParam(posid));
    if (row->isEmpty())
        throw std::runtime_error(QStringLiteral("There is no stored position %1.").arg(posid).toStdString());
    StoredPosition pos;
    pos.posid = posid;
    pos.currid = row->fieldByName(u"currid")->asInteger();
    pos.onvalue = row->fieldByName(u"onvalue")->asFloat();
    pos.matid = row->fieldByName(u"matid")->asInteger();
    pos.wid = row->fieldByName(u"wid")->asInteger();
    pos.nds = row->fieldByName(u"nds")->asFloat();
    pos.amount = numberOrNothing(*row->fieldByName(u"amount"));
    pos.price = numberOrNothing(*row->fieldByName(u"price"));
    pos.producer = row->fieldByName(u"producer")->asString();
    pos.gtd = row->fieldByName(u"gtd")->asString();
    pos.certnum = row->fieldByName(u"certnum")->asString();
    const TField *certdate = row->fieldByName(u"certdate");
    // Day 0 of date-time numbers means no date.
    if (!certdate->isNull() && certdate->asDateTime().date() != QDate(1899, 12, 30))
        pos.certdate = certdate->asDateTime().date();
    pos.ondate = row->fieldByName(u"ondate")->asDateTime();
    pos.wbillid = row->fieldByName(u"wbillid")->asInteger();
    pos.kaid = row->fieldByName(u"kaid")->asInteger();
    pos.serialno = row->fieldByName(u"serialno")->asString();
    pos.shortname = row->fieldByName(u"shortname")->asString();
    return pos;
}

double ReadBatchFree(TdnSocketConnection &connection, int posid)
{
    const std::unique_ptr<TdnClientDataSet> batch =
        OpenProvider(connection, QStringLiteral("pWMat_PosRemainGet"),
                     {{QStringLiteral("posid"), posid}, {QStringLiteral("ondate"), MaxDate()}});
    // The latest possible date makes later movements count as well. With 10 remaining and 3
    // reserved the result is 7.
    return batch->fieldByName(u"remain")->asFloat() - batch->fieldByName(u"rsv")->asFloat();
}

QList<RelatedPos> ReadRelatedPositions(TdnSocketConnection &connection, int posid)
{
    const std::unique_ptr<TdnClientDataSet> rows =
        OpenProvider(connection, QStringLiteral("pWaybill_GetRelDocs"), positionParam(posid));
    QList<RelatedPos> related;
    for (rows->first(); !rows->eof(); rows->next()) {
        RelatedPos pos;
        pos.posid = rows->fieldByName(u"posid")->asInteger();
        pos.wbillid = rows->fieldByName(u"wbillid")->asInteger();
        pos.wtype = rows->fieldByName(u"wtype")->asInteger();
        pos.amount = rows->fieldByName(u"amount")->asFloat();
        pos.price = rows->fieldByName(u"price")->asFloat();
        pos.onvalue = rows->fieldByName(u"onvalue")->asFloat();
        pos.nds = rows->fieldByName(u"nds")->asFloat();
        related.append(pos);
    }
    return related;
}

CorrectionOutcome WriteCorrection(TdnSocketConnection &connection, const PositionCorrection &correction)
{
    CorrectionOutcome outcome;
    RunInTransaction(connection, [&] {
        // Read inside the transaction, so that what was taken meanwhile counts.
        const double free = ReadBatchFree(connection, correction.posid);
        if (!AmountMayBecome(correction.amount, correction.storedAmount, free)) {
            // The return leaves the lambda alone: the transaction ends without a write, and the
            // caller learns of the refusal from smallestAmount being set, not from an exception.
            outcome.smallestAmount = SmallestAmount(correction.storedAmount, free);
            return;
        }
        const QList<RelatedPos> related = ReadRelatedPositions(connection, correction.posid);
        reprice(connection, PlanRepricing(related, correction.price, correction.nds));
        writePosition(connection, correction);
        // Filled in after the writes, from the rows read before them, so a refused correction
        // reports no kinds.
        outcome.repricedKinds = kindsOf(related);
    });
    return outcome;
}
