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
#include "documents/model/LineReservations.h"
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
    : m_doc(doc), m_ledger(ledger), m_prompts(prompts), m_connection(connection)
{
    m_ledger.setBatchOrder(Profile().ChargeType == 1 ? BatchOrder::NewestFirst : BatchOrder::OldestFirst);
    m_ledger.setPartialQuestion([this](const ShortStock &shortStock) {
        return m_prompts.askYesNoAll(waybillText("ResetToExisting")
                                         .arg(shortStock.matname, amountText(shortStock.available),
                                              amountText(shortStock.wanted)));
    });
}

void WaybillOutReservations::takeStoredTurns()
{
    m_ledger.setStoredTurns(BatchTurnTable::readAll(m_doc.mdWMatTurnOld));
}

bool WaybillOutReservations::DoSetRsv(const PositionToReserve &position, bool askPartial, bool newPosition)
{
    takeStoredTurns();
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
            LineReservations::putTurns(m_doc, position.posid, {});
            LineReservations::markPosition(m_doc, position.posid, 0, QString());
        }
        throw;
    }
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
    LineReservations::putTurns(m_doc, position.posid, result.turns);
    // Batches without serial numbers leave the position's own.
    LineReservations::markPosition(m_doc, position.posid, 1, result.serials.isEmpty() ? std::nullopt : std::optional(result.serials));
    return true;
}

void WaybillOutReservations::DoRemoveRsv(int posId)
{
    takeStoredTurns();
    LineReservations::putTurns(m_doc, posId, {});
    m_ledger.DoRemoveRsv(posId);
    LineReservations::markPosition(m_doc, posId, 0, QString());
}

void WaybillOutReservations::DelPos()
{
    const int posId = m_doc.mdDet.fieldByName(u"posid")->asInteger();
    takeStoredTurns();
    LineReservations::putTurns(m_doc, posId, {});
    m_ledger.DoRemoveRsv(posId);
    m_doc.mdDet.deleteRecord();
}

bool WaybillOutReservations::askReserving()
{
    return !Interactive || m_prompts.askYesNo(waybillText("SetRsvConfirm"));
}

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

bool WaybillOutReservations::reserveRow(const QString &matname, bool several, const PositionToReserve &position)
{
    QString refusal;
    if (tryReserve(position, false, false, refusal) || !Interactive)
        return true;
    if (!refusal.isEmpty())
        refusal += QLatin1Char('\n');
    if (several) {
        return m_prompts.askOnError(waybillText("RsvErrorPr1") + QStringLiteral(": <") + matname +
                                    QStringLiteral(">. ") + refusal + waybillText("RsvErrorPr2"));
    }
    m_prompts.showError(notReservedText(matname, refusal));
    return true;
}

void WaybillOutReservations::walkSelected(const QString &caption, const QList<int> &posIds,
                                          const std::function<bool(const DocPos &, bool)> &visit)
{
    WalkPositions(m_doc, caption, posIds, visit);
}

void WaybillOutReservations::aSetRsvExecute(const QList<int> &selectedPosIds)
{
    if (!askReserving())
        return;
    walkSelected(waybillText("SetRsvPr"), selectedPosIds, [this](const DocPos &pos, bool several) {
        if (pos.postype != ptGoods || pos.status.value_or(0) == 1)
            return true;
        return reserveRow(pos.matname, several, {pos.posid, pos.matid, pos.wid, pos.amount, pos.matname});
    });
}

void WaybillOutReservations::aRemoveRsvExecute(const QList<int> &selectedPosIds)
{
    if (!m_prompts.askYesNo(waybillText("DelRsvConfirm")))
        return;
    walkSelected(waybillText("DelRsvPr"), selectedPosIds, [this](const DocPos &pos, bool) {
        if (pos.status.value_or(0) == 0)
            return true;
        DoRemoveRsv(pos.posid);
        return true;
    });
}

bool WaybillOutReservations::CheckOrdered(QString &list)
{
    list.clear();
    bool allArrived = true;
    const QList<BatchTurn> turns = BatchTurnTable::readAll(m_doc.mdWMatTurn);
    KeptCursor kept(m_doc.mdDet);
    for (const BatchTurn &turn : turns) {
        const auto status = OpenProvider(m_connection, QStringLiteral("pWMat_GetPosStatus"),
                                         {{QStringLiteral("posid"), turn.posid}});
        if (!status->isEmpty() && status->fieldByName(u"turntype")->asInteger() == 1)
            continue;
        allArrived = false;
        if (list.size() > 255)
            break;
        if (locatePosition(m_doc.mdDet, turn.sourceid)) {
            const DocPos pos = DocPosTable::read(m_doc.mdDet);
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
