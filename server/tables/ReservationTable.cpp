#include "server/tables/ReservationTable.h"

#include <QDateTime>

namespace {

FieldDefs reservationFields()
{
    return {
        {QStringLiteral("id"), TFieldType::Integer},       {QStringLiteral("addr"), TFieldType::Integer},
        {QStringLiteral("posid"), TFieldType::Integer},    {QStringLiteral("matid"), TFieldType::Integer},
        {QStringLiteral("wid"), TFieldType::Integer},      {QStringLiteral("amount"), TFieldType::Float},
        {QStringLiteral("at_time"), TFieldType::DateTime}, {QStringLiteral("visible"), TFieldType::Integer},
    };
}

} // namespace

ReservationTable::ReservationTable()
{
    m_reservations.fields = reservationFields();
}

TableResult ReservationTable::AddReservation(int session, int posId, int matId, int wid, int visible, double amount, int &id)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    int &held = m_heldBySession[session];
    if (held >= MaxReservationsPerSession)
        return TableResult::LimitReached;
    ++held;
    id = ++m_lastReservationId;
    m_reservations.rows.append({id, session, posId, matId, wid, amount, QDateTime::currentDateTime(), visible});
    return TableResult::Done;
}

TableResult ReservationTable::DeleteReservation(int id, int session)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    const qsizetype idCol = m_reservations.fieldIndex(u"id");
    const qsizetype addrCol = m_reservations.fieldIndex(u"addr");
    const qsizetype removed = m_reservations.rows.removeIf([&](const DataRow &row) {
        return row.value(addrCol).toInt() == session && (id == -1 || row.value(idCol).toInt() == id);
    });
    const auto held = m_heldBySession.find(session);
    if (held != m_heldBySession.end() && (*held -= int(removed)) <= 0)
        m_heldBySession.erase(held);
    return TableResult::Done;
}


TableResult ReservationTable::CountedFor(int session, HeldByBatch &heldByBatch)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    const qsizetype addrCol = m_reservations.fieldIndex(u"addr");
    const qsizetype posidCol = m_reservations.fieldIndex(u"posid");
    const qsizetype matidCol = m_reservations.fieldIndex(u"matid");
    const qsizetype amountCol = m_reservations.fieldIndex(u"amount");
    const qsizetype visibleCol = m_reservations.fieldIndex(u"visible");
    for (const DataRow &row : std::as_const(m_reservations.rows)) {
        if (row.value(visibleCol).toInt() == 1 || row.value(addrCol).toInt() == session)
            heldByBatch[{row.value(posidCol).toInt(), row.value(matidCol).toInt()}] += row.value(amountCol).toDouble();
    }
    return TableResult::Done;
}
