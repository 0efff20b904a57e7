#include "documents/model/LineReservations.h"

#include "common/LangText.h"
#include "core/session/ProgressScope.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/model/KeptCursor.h"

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
    if (const TField *priceType = picked.findField(QStringLiteral("ptypeid")); priceType && priceType->asInteger() >= 1)
        pos.ptypeid = priceType->asInteger();
    return pos;
}

LineReservations::LineReservations(DocModel &doc, ReservationLedger &ledger) : m_doc(doc), m_ledger(ledger)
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
    if (serials)
        lines.fieldByName(u"sn")->setAsString(*serials);
    lines.post();
}

bool LineReservations::DoSetRsv(const PositionToReserve &position)
{
    takeStoredTurns();
    const ReserveResult result = m_ledger.reserveLine(position);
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
        const DocPos pos = PickedPosition(picked, services, target, m_doc.NextPosID());
        progress.step(pos.matname);
        m_doc.mdDet.append();
        DocPosTable::write(m_doc.mdDet, pos);
        m_doc.UpdatePos();
        if (services)
            continue;
        try {
            DoSetRsv({pos.posid, pos.matid, pos.wid, pos.amount, pos.matname});
        } catch (const ReservationRefused &refusal) {
            refused << pos.matname + QStringLiteral(": ") + QString::fromUtf8(refusal.what());
        }
    }
    return refused;
}
