/*
 * Reserves stock batches for the positions of an outgoing waybill and checks the batches already
 * taken. DoSetRsv is the core: it hands the position to the ledger and carries the outcome back
 * into the position's amount, its batch rows and its mark. tryReserve turns the ledger's refusal
 * exception into text; reserveTelling shows that text and reserveSelected passes it up.
 * CheckOrdered works on the batch rows that earlier reserving left in the document.
 */
#include "documents/waybillout/stock/WaybillOutReservations.h"

#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/KeptCursor.h"
#include "documents/model/PositionRuns.h"
#include "documents/rules/DocPrompts.h"

#include <QStringList>
#include <algorithm>

namespace {

QString waybillText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

QString amountText(double amount)
{
    return formatNumber(amount, CurrentDisplayFormats().AmountFormat);
}

bool locatePosition(TDataSet &positions, int posId)
{
    return positions.locate(QStringLiteral("posid"), {posId});
}

} // namespace

WaybillOutReservations::WaybillOutReservations(DocModel &doc, ReservationLedger &ledger, DocPrompts &prompts,
                                               TdnSocketConnection &connection)
    : LineReservations(doc, ledger, prompts), m_connection(connection)
{
    // ChargeType is read once, here, so a profile changed later does not alter the batch order of
    // a ledger already set up.
    m_ledger.setBatchOrder(Profile().ChargeType == 1 ? BatchOrder::NewestFirst : BatchOrder::OldestFirst);
    m_ledger.setPartialQuestion([this](const ShortStock &shortStock) {
        return m_prompts.askYesNoAll(waybillText("ResetToExisting")
                                         .arg(shortStock.matname, amountText(shortStock.available),
                                              amountText(shortStock.wanted)));
    });
}

bool WaybillOutReservations::DoSetRsv(const PositionToReserve &position, bool askPartial, bool newPosition)
{
    takeStoredTurns();
    // Reads the ledger rows as they are at the moment of the call, so a second call after a
    // failure shows whether the run gave anything up.
    const auto heldBefore = [&] {
        QList<TmpRsv> held;
        for (const TmpRsv &row : m_ledger.rows()) {
            if (row.sourceid == position.posid)
                held.append(row);
        }
        return held;
    };
    const QList<TmpRsv> before = heldBefore();
    ReserveResult result;
    try {
        result = m_ledger.DoSetRsv(position, askPartial, newPosition);
    } catch (...) {
        // Only a run that got as far as giving up what the position held leaves it unreserved.
        if (heldBefore() != before) {
            // The position lost what it held, so its batch rows, status and serial numbers are
            // cleared before the exception goes on; otherwise the document would still show
            // batches the ledger no longer has.
            putTurns(m_doc, position.posid, {});
            markPosition(m_doc, position.posid, 0, QString());
        }
        throw;
    }
    // Stands before the test of result.reserved, so a changed amount is written either way. With 2
    // free of 5 and a yes from the user the amount becomes 2; a line cut to 0 is later removed by
    // shipRemains.
    if (result.amount != position.amount) {
        KeptCursor kept(m_doc.mdDet);
        if (locatePosition(m_doc.mdDet, position.posid)) {
            m_doc.mdDet.edit();
            m_doc.mdDet.fieldByName(u"amount")->setAsFloat(result.amount);
            m_doc.UpdatePos();
        }
    }
    if (!result.reserved)
        return false;
    putTurns(m_doc, position.posid, result.turns);
    // Batches without serial numbers leave the position's own.
    markPosition(m_doc, position.posid, 1,
                 result.serials.isEmpty() ? std::nullopt : std::optional(result.serials));
    return true;
}

// Only ReservationRefused becomes text, other exceptions pass through. False with an empty refusal
// means short stock or a declined cut.
bool WaybillOutReservations::tryReserve(const PositionToReserve &position, bool askPartial, bool newPosition,
                                        QString &refusal)
{
    try {
        return DoSetRsv(position, askPartial, newPosition);
    } catch (const ReservationRefused &refused) {
        refusal = QString::fromStdString(refused.what());
        return false;
    }
}

bool WaybillOutReservations::reserveSelected(const PositionToReserve &position, QString &refusal)
{
    return tryReserve(position, false, false, refusal);
}

QString WaybillOutReservations::notReservedText(const QString &matname, const QString &refusal)
{
    return waybillText("RsvErrorPr1") + QStringLiteral(" <") + matname + QStringLiteral(">. ") + refusal;
}

bool WaybillOutReservations::reserveTelling(const PositionToReserve &position, bool askPartial, bool newPosition)
{
    QString refusal;
    const bool reserved = tryReserve(position, askPartial, newPosition, refusal);
    if (!refusal.isEmpty() && Interactive)
        m_prompts.showError(notReservedText(position.matname, refusal));
    return reserved;
}

bool WaybillOutReservations::CheckOrdered(QString &list)
{
    list.clear();
    bool allArrived = true;
    const QList<BatchTurn> turns = BatchTurnTable::readAll(m_doc.mdWMatTurn);
    KeptCursor kept(m_doc.mdDet);
    for (const BatchTurn &turn : turns) {
        // One server call per batch row. An empty answer counts as not arrived, like a turntype
        // other than 1.
        const auto status = OpenProvider(m_connection, QStringLiteral("pWMat_GetPosStatus"),
                                         {{QStringLiteral("posid"), turn.posid}});
        if (!status->isEmpty() && status->fieldByName(u"turntype")->asInteger() == 1)
            continue;
        allArrived = false;
        // Tested before a name is added, so the list may end up somewhat longer than 255. Stopping
        // early cannot change the result, which is already false here.
        if (list.size() > 255)
            break;
        if (locatePosition(m_doc.mdDet, turn.sourceid)) {
            const DocPos pos = DocPosTable::read(m_doc.mdDet);
            // The amount is the whole position's, and a position with two expected batches is
            // named twice: "Screw (2 pc) Screw (2 pc) ".
            list += pos.matname + QStringLiteral(" (") + amountText(pos.amount) + QLatin1Char(' ') + pos.msrname +
                    QStringLiteral(") ");
        }
    }
    return allArrived;
}

bool WaybillOutReservations::CheckDatesIn(QDateTime &docDate)
{
    return CheckBatchDates(m_connection, m_doc, m_prompts, docDate);
}
