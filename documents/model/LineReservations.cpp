/*
 * Keeps three things in step for a goods line: its reservation in the ledger, its batch rows, and
 * its status with serial numbers. Reserving, freeing and deleting first hand the stored batches to
 * the ledger, then call it, and rewrite the document's tables only once it returns, so a failure
 * other than ReservationLost leaves them unchanged. Picked rows are appended, their sums computed,
 * and the goods among them reserved the same way. The commands on selected lines walk the
 * positions and reserve through a virtual step that a derived class can replace.
 */
#include "documents/model/LineReservations.h"

#include "common/LangText.h"
#include "core/session/ProgressScope.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/KeptCursor.h"
#include "documents/model/PositionRuns.h"
#include "documents/rules/DocPrompts.h"

namespace {

QString reservingText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

} // namespace

DocPos PickedPosition(const TDataSet &picked, bool services, const PickTarget &target, int posid)
{
    const auto value = [&](const char *name) { return picked.fieldByName(QString::fromLatin1(name))->value(); };
    DocPos pos{.posid = posid,
               .matid = value("matid").toInt(),
               .amount = value("amount").toDouble(),
               .price = value("price").toDouble(),
               .nds = target.nds,
               .matname = value("name").toString(),
               .msrname = value("msrname").toString(),
               .artikul = value("artikul").toString(),
               .onvalue = target.rate,
               .postype = services ? ptService : ptGoods,
               .producer = value("producer").toString(),
               .barcode = value("barcode").toString()};
    // A service takes no discount from the picked row, so its price is also its full price;
    // warehouse, currency and status keep their defaults.
    if (services) {
        pos.fullprice = pos.price;
    } else {
        pos.fullprice = value("fullprice").toDouble();
        pos.discount = value("discount").toDouble();
        pos.wid = value("wid").toInt();
        pos.whname = value("whname").toString();
        pos.currname = target.currname;
        pos.currid = target.currid;
        pos.status = 0;
    }
    // A missing price type, or one below 1, leaves ptypeid without a value instead of storing 0.
    if (const TField *priceType = picked.findField(QStringLiteral("ptypeid")); priceType && priceType->asInteger() >= 1)
        pos.ptypeid = priceType->asInteger();
    return pos;
}

LineReservations::LineReservations(DocModel &doc, ReservationLedger &ledger, DocPrompts &prompts)
    : m_doc(doc), m_ledger(ledger), m_prompts(prompts)
{
}

void LineReservations::takeStoredTurns()
{
    m_ledger.setStoredTurns(BatchTurnTable::readAll(m_doc.mdWMatTurnOld));
}

void LineReservations::putTurns(DocModel &doc, int posId, const QList<BatchTurn> &turns)
{
    const KeptCursor kept(doc.mdWMatTurn);
    BatchTurnTable::replaceTurnsOf(doc.mdWMatTurn, posId, turns);
}

void LineReservations::markPosition(DocModel &doc, int posId, int status, const std::optional<QString> &serials)
{
    TMemoryDataSet &lines = doc.mdDet;
    const KeptCursor kept(lines);
    if (!lines.locate(QStringLiteral("posid"), {posId}))
        return;
    lines.edit();
    lines.fieldByName(u"status")->setAsInteger(status);
    // No value keeps the serial numbers as they are, whereas an empty string clears them, as
    // freeing a line does.
    if (serials)
        lines.fieldByName(u"sn")->setAsString(*serials);
    lines.post();
}

bool LineReservations::DoSetRsv(const PositionToReserve &position)
{
    takeStoredTurns();
    ReserveResult result;
    try {
        result = m_ledger.reserveLine(position);
    } catch (const ReservationLost &) {
        // The reservation the line held is gone too, so its batches, status and serial numbers are
        // cleared before the caller learns of it.
        putTurns(m_doc, position.posid, {});
        markPosition(m_doc, position.posid, 0, QString());
        throw;
    }
    if (!result.reserved)
        return false;
    putTurns(m_doc, position.posid, result.turns);
    // Batches without serial numbers leave the line's own.
    markPosition(m_doc, position.posid, 1,
                 result.serials.isEmpty() ? std::nullopt : std::optional<QString>(result.serials));
    return true;
}

void LineReservations::DoRemoveRsv(int posId)
{
    {
        const KeptCursor kept(m_doc.mdDet);
        if (!m_doc.mdDet.locate(QStringLiteral("posid"), {posId}) ||
            m_doc.mdDet.fieldByName(u"postype")->asInteger() != ptGoods)
            return;
    }
    takeStoredTurns();
    m_ledger.DoRemoveRsv(posId);
    putTurns(m_doc, posId, {});
    markPosition(m_doc, posId, 0, QString());
}

void LineReservations::DelPos()
{
    // The id is read first and the row deleted last: putTurns moves only the batch table, so the
    // line to delete is still current.
    const int posId = m_doc.mdDet.fieldByName(u"posid")->asInteger();
    takeStoredTurns();
    m_ledger.DoRemoveRsv(posId);
    putTurns(m_doc, posId, {});
    m_doc.mdDet.deleteRecord();
}

QStringList LineReservations::FillMatsFromWMat(TDataSet &picked, bool services, const PickTarget &target)
{
    QStringList refused;
    ProgressScope progress(GetLangText(QStringLiteral("Common"), QStringLiteral("Reserving")), picked.recordCount());
    const KeptCursor quietPicks(picked);
    for (picked.first(); !picked.eof(); picked.next()) {
        // The id is asked anew for each row, as the line appended before has taken the last one:
        // with -2 the lowest in mdDet, the next is -3.
        const DocPos pos = PickedPosition(picked, services, target, m_doc.NextPosID());
        progress.step(pos.matname);
        m_doc.mdDet.append();
        DocPosTable::write(m_doc.mdDet, pos);
        // This works on the current row, so it must follow the append and the write directly;
        // reserving later puts the cursor back on this line.
        m_doc.UpdatePos();
        if (services)
            continue;
        try {
            // The result is not needed: short stock leaves the line in place unreserved and adds
            // nothing to the list, which holds server refusals only.
            DoSetRsv({pos.posid, pos.matid, pos.wid, pos.amount, pos.matname});
        } catch (const ReservationRefused &refusal) {
            refused << pos.matname + QStringLiteral(": ") + QString::fromUtf8(refusal.what());
        }
    }
    return refused;
}

bool LineReservations::reserveSelected(const PositionToReserve &position, QString &refusal)
{
    // False with an empty refusal means short stock; false with a text means the server refused.
    try {
        return DoSetRsv(position);
    } catch (const ReservationRefused &refused) {
        refusal = QString::fromUtf8(refused.what());
        return false;
    }
}

bool LineReservations::reserveRow(const QString &matname, bool several, const PositionToReserve &position)
{
    QString refusal;
    // The answer says whether the walk goes on, not whether the line was reserved, so a failure
    // while not Interactive also gives true.
    if (reserveSelected(position, refusal) || !Interactive)
        return true;
    if (!refusal.isEmpty())
        refusal += QLatin1Char('\n');
    if (several) {
        return m_prompts.askOnError(reservingText("RsvErrorPr1") + QStringLiteral(": <") + matname +
                                    QStringLiteral(">. ") + refusal + reservingText("RsvErrorPr2"));
    }
    m_prompts.showError(reservingText("RsvErrorPr1") + QStringLiteral(" <") + matname + QStringLiteral(">. ") +
                        refusal);
    return true;
}

void LineReservations::aSetRsvExecute(const QList<int> &selectedPosIds)
{
    if (Interactive && !m_prompts.askYesNo(reservingText("SetRsvConfirm")))
        return;
    WalkPositions(m_doc, reservingText("SetRsvPr"), selectedPosIds, [this](const DocPos &pos, bool several) {
        // Services and lines already reserved are passed over; a line without a status counts as
        // not reserved.
        if (pos.postype != ptGoods || pos.status.value_or(0) == 1)
            return true;
        return reserveRow(pos.matname, several, {pos.posid, pos.matid, pos.wid, pos.amount, pos.matname});
    });
}

void LineReservations::aRemoveRsvExecute(const QList<int> &selectedPosIds)
{
    if (!m_prompts.askYesNo(reservingText("DelRsvConfirm")))
        return;
    WalkPositions(m_doc, reservingText("DelRsvPr"), selectedPosIds, [this](const DocPos &pos, bool) {
        if (pos.status.value_or(0) != 0)
            DoRemoveRsv(pos.posid);
        return true;
    });
}
