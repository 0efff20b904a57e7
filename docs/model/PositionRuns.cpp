/*
 * Holds two runs over a document's positions: one visits chosen positions under a progress window,
 * the other compares the arrival of the batches taken with the document date. Both walk the live
 * position table and use KeptCursor to return to the user's row. The batch check asks the server
 * once for all batches and then sorts the answer out by position.
 */
#include "docs/model/PositionRuns.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "docs/model/BatchTurnTable.h"
#include "docs/model/DocModel.h"
#include "docs/model/KeptCursor.h"
#include "docs/rules/DocPrompts.h"

#include <QLocale>
#include <QScopeGuard>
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

void WalkPositions(DocModel &doc, DocPrompts &prompts, const QString &caption, const QList<int> &posIds,
                   const std::function<bool(const DocPos &, bool)> &visit)
{
    const bool several = posIds.size() > 1;
    if (several)
        prompts.showProgress(caption, int(posIds.size()));
    // Runs on every way out, so the progress window also goes when `visit` stops the run or
    // throws.
    const auto progressHidden = qScopeGuard([&] {
        if (several)
            prompts.hideProgress();
    });
    const KeptCursor kept(doc.mdDet);
    for (const int posId : posIds) {
        // An id that is no longer in the table is skipped, so a visit may remove positions that
        // are still to come.
        if (!doc.mdDet.locate(QStringLiteral("posid"), {posId}))
            continue;
        if (!visit(DocPosTable::read(doc.mdDet), several))
            break;
        if (several)
            prompts.stepProgress();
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
    // Several positions can take from the same batch, which needs to be asked for only once.
    batchIds.removeDuplicates();
    auto arrivals =
        ProviderDataSet(connection, QStringLiteral("pWaybill_TurnDateMin"), {{QStringLiteral("ondate"), docDate}});
    // The ids go into the query as one list such as "101,102", which has to be set before the data
    // set opens.
    arrivals->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(batchIds.join(QLatin1Char(',')));
    arrivals->open();
    if (arrivals->isEmpty())
        return true;
    // Lies before any real arrival, so the first one found replaces it.
    QDateTime latest(QDate(1, 1, 1), QTime(0, 0));
    QString text;
    TMemoryDataSet &positions = doc.mdDet;
    KeptCursor kept(positions);
    for (positions.first(); !positions.eof(); positions.next()) {
        const DocPos pos = DocPosTable::read(positions);
        // Links the position to its batches: a turn's `sourceid` is the document's position and
        // its `posid` the batch.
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
    // All parts go in with one arg() call, so a goods name that contains "%1" is not taken for a
    // placeholder.
    const QString question = waybillText("AccErr2").arg(dateTimeText(docDate), QStringLiteral("\r"), text,
                                                         QStringLiteral("\r"), dateTimeText(latest));
    if (!prompts.askYesCancel(question))
        return false;
    // Changed only after a yes: with arrivals on 14 and 15 March, a document of 12 March moves to
    // the 15th. A refusal leaves the caller's date as it was.
    docDate = latest;
    return true;
}
