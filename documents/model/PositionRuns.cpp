/*
 * Runs over the positions of a document: visiting chosen ones, checking their batches' arrival
 * dates, and rewriting a position with or without batch data. They share two tables of the model,
 * mdDet with the positions and mdWMatTurn with the batches taken. A turn's sourceid is the posid
 * of its position, while its own posid names the batch. The two reading runs put a KeptCursor on
 * mdDet before they move it; the two writing runs edit or append rows there and finish each with
 * UpdatePos.
 */
#include "documents/model/PositionRuns.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/KeptCursor.h"
#include "documents/rules/DocPrompts.h"
#include "documents/rules/ReservationPort.h"
#include "core/data/DataSetHelpers.h"
#include "core/session/ProgressScope.h"

#include <QLocale>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

QString waybillText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QString dateTimeText(const QDateTime &moment)
{
    return QLocale().toString(moment, QLocale::ShortFormat);
}

} // namespace

void WalkPositions(DocModel &doc, const QString &caption, const QList<int> &posIds,
                   const std::function<bool(const DocPos &, bool)> &visit)
{
    const bool several = posIds.size() > 1;
    std::optional<ProgressScope> progress;
    if (several)
        progress.emplace(caption, int(posIds.size()));
    const KeptCursor kept(doc.mdDet);
    for (const int posId : posIds) {
        // An id that is not in the table gets neither a progress step nor a visit, and the run
        // goes on with the next.
        if (!doc.mdDet.locate(QStringLiteral("posid"), {posId}))
            continue;
        // The row is copied out before the callback runs and the next id is located afresh, so
        // `visit` may move the cursor or edit the table.
        const DocPos pos = DocPosTable::read(doc.mdDet);
        if (progress)
            progress->step(pos.matname);
        if (!visit(pos, several))
            break;
    }
}

bool CheckBatchDates(TdnSocketConnection &connection, DocModel &doc, DocPrompts &prompts, QDateTime &docDate)
{
    const QList<BatchTurn> turns = BatchTurnTable::readAll(doc.mdWMatTurn);
    if (turns.isEmpty())
        return true;
    QStringList batchIds;
    for (const BatchTurn &turn : turns)
        batchIds.append(QString::number(turn.posid));
    // Several positions can take from one batch: turns on 101, 101 and 102 ask the server for
    // "101,102".
    batchIds.removeDuplicates();
    const auto arrivals = OpenProvider(connection, QStringLiteral("pWaybill_TurnDateMin"),
                                       {{QStringLiteral("ondate"), docDate},
                                        {QStringLiteral("ids"), batchIds.join(QLatin1Char(','))}});
    if (arrivals->isEmpty())
        return true;
    // A floor below real arrival dates, so that the first matching arrival replaces it.
    QDateTime latest(QDate(1, 1, 1), QTime(0, 0));
    QString text;
    TMemoryDataSet &positions = doc.mdDet;
    KeptCursor kept(positions);
    for (positions.first(); !positions.eof(); positions.next()) {
        const DocPos pos = DocPosTable::read(positions);
        // The batches this position takes. Arrivals carry the batch id in field 0 and the date in
        // field 1; no date is compared here, so a returned row counts as late for the positions
        // that take its batch.
        QSet<int> batchesOfRow;
        for (const BatchTurn &turn : turns) {
            if (turn.sourceid == pos.posid)
                batchesOfRow.insert(turn.posid);
        }
        QStringList dates;
        for (arrivals->first(); !arrivals->eof(); arrivals->next()) {
            if (!batchesOfRow.contains(arrivals->field(0)->asInteger()))
                continue;
            const QDateTime arrived = arrivals->field(1)->asDateTime();
            dates.append(dateTimeText(arrived));
            latest = std::max(latest, arrived);
        }
        if (!dates.isEmpty()) {
            text += QLatin1Char(' ') + GetLangText(QStringLiteral("Common"), QStringLiteral("amountPrefix")) +
                    QString::number(positions.recNo()) + QLatin1Char(' ') + pos.matname + QLatin1Char(' ') +
                    waybillText("AccErr1") + QLatin1Char(' ') + dates.join(QStringLiteral(", ")) + QLatin1Char('\r');
        }
    }
    // One arg call with five values fills the places in a single pass, so a percent sign in a
    // goods name inside `text` is not taken for another place.
    const QString question = waybillText("AccErr2").arg(dateTimeText(docDate), QStringLiteral("\r"), text,
                                                         QStringLiteral("\r"), dateTimeText(latest));
    if (!prompts.askYesCancel(question))
        return false;
    // Reached only on consent: after a cancel the caller's date is unchanged.
    docDate = latest;
    return true;
}

void WriteSplitPositions(DocModel &doc, int oldPosId, const DocPos &pos, const QList<BatchTurn> &turns,
                         const QList<FreeBatch> &batches, const std::optional<QString> &serials)
{
    {
        const ControlsDisabled quiet(doc.mdWMatTurn);
        // The old turns go first, because the new ones carry their own sourceid and need not
        // belong to `oldPosId`. For example, 10 of position -1 may become 8 for -1 and 2 for -2.
        BatchTurnTable::replaceTurnsOf(doc.mdWMatTurn, oldPosId, {});
        for (const BatchTurn &turn : turns) {
            doc.mdWMatTurn.append();
            BatchTurnTable::write(doc.mdWMatTurn, turn);
            doc.mdWMatTurn.post();
        }
    }
    TMemoryDataSet &positions = doc.mdDet;
    for (const BatchTurn &turn : turns) {
        const auto batch = std::find_if(batches.cbegin(), batches.cend(),
                                        [&turn](const FreeBatch &free) { return free.posid == turn.posid; });
        DocPos row = pos;
        row.posid = turn.sourceid;
        row.status = 1;
        row.postype = ptGoods;
        row.amount = turn.amount;
        // For a turn whose batch is not in `batches`, the row keeps the price, rate and papers of
        // `pos`.
        if (batch != batches.cend()) {
            row.price = batch->price;
            row.currid = batch->currid;
            row.discount = batch->discount;
            row.nds = batch->nds;
            row.ondate = batch->ondate;
            row.onvalue = batch->onvalue;
            row.currname = batch->currname;
            row.sn = batch->sn;
            row.producer = batch->producer;
            row.gtd = batch->gtd;
            row.certnum = batch->certnum;
            row.certdate = batch->certdate;
        }
        // Tests whether a value was given, not whether it has text: an empty string replaces the
        // batch's number too.
        if (serials)
            row.sn = *serials;
        if (positions.locate(QStringLiteral("posid"), {row.posid}))
            positions.edit();
        else
            positions.append();
        DocPosTable::write(positions, row);
        // Computes the sums of the row and posts it, which is why no post stands here.
        doc.UpdatePos();
    }
}

void WriteUnbatchedPosition(DocModel &doc, const DocPos &goods)
{
    // Members not named here take their defaults, which is how the batch data is dropped. The
    // turns in mdWMatTurn are not touched.
    const DocPos kept{.posid = goods.posid, .wbillid = goods.wbillid, .matid = goods.matid, .wid = goods.wid,
                      .amount = goods.amount, .matname = goods.matname, .msrname = goods.msrname,
                      .artikul = goods.artikul, .whname = goods.whname, .postype = goods.postype,
                      .barcode = goods.barcode};
    TMemoryDataSet &positions = doc.mdDet;
    if (positions.locate(QStringLiteral("posid"), {goods.posid}))
        positions.edit();
    else
        positions.append();
    DocPosTable::write(positions, kept);
    // A plain number such as the price has no null in the struct and would be stored as 0, so the
    // fields are cleared after the write and before UpdatePos posts the row.
    for (const char16_t *field : {u"status", u"price", u"currid", u"ptypeid", u"personid", u"ondate", u"certdate"})
        positions.fieldByName(field)->clear();
    doc.UpdatePos();
}
