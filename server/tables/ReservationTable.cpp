#include "server/tables/ReservationTable.h"

#include <QDateTime>
#include <algorithm>

namespace {

// Amounts closer than this are equal: the database keeps four decimals.
constexpr double AmountTolerance = 1e-8;

enum ReservationColumn { IdCol, AddrCol, PosIdCol, MatIdCol, WidCol, AmountCol, AtTimeCol, VisibleCol };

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

TableResult ReservationTable::AddReservation(const ReservationOwner &owner, const ReservationRequest &request,
                                             const StoredFreeStock &storedFree, int &id)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    int &held = m_heldBySession[owner.session];
    if (held >= MaxReservationsPerSession)
        return TableResult::LimitReached;
    if (request.amount > 0
        && request.amount > claimableBy(owner, request, storedFree(request.posId)) + AmountTolerance)
        return TableResult::Short;
    ++held;
    id = ++m_lastReservationId;
    m_reservations.rows.append({id, owner.session, request.posId, request.matId, request.wid, request.amount,
                                QDateTime::currentDateTime(), request.visible});
    m_owners.insert(id, owner);
    return TableResult::Done;
}

double ReservationTable::claimableBy(const ReservationOwner &owner, const ReservationRequest &request,
                                     double storedFree) const
{
    double takenByVisible = 0;
    double ownInvisible = 0;
    for (const DataRow &row : m_reservations.rows) {
        const ReservationOwner &rowOwner = m_owners.value(row.value(IdCol).toInt());
        if (row.value(PosIdCol).toInt() != request.posId || rowOwner.database != owner.database)
            continue;
        if (row.value(VisibleCol).toInt() == 1)
            takenByVisible += row.value(AmountCol).toDouble();
        else if (rowOwner.session == owner.session)
            ownInvisible += row.value(AmountCol).toDouble();
    }
    const double freeForAll = storedFree - takenByVisible;
    // What the owner gave back to its own view it may take again, but only unseen by the others.
    return request.visible == 1 ? freeForAll - std::max(0.0, ownInvisible) : freeForAll - ownInvisible;
}

TableResult ReservationTable::DeleteReservation(int id, int session)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    removeRows(session, [id](int rowId, const ReservationOwner &) { return id == -1 || rowId == id; });
    return TableResult::Done;
}

TableResult ReservationTable::DeleteScope(int session, int scope)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    removeRows(session, [scope](int, const ReservationOwner &owner) { return owner.scope == scope; });
    return TableResult::Done;
}

void ReservationTable::removeRows(int session,
                                  const std::function<bool(int id, const ReservationOwner &owner)> &matches)
{
    const qsizetype removed = m_reservations.rows.removeIf([&](const DataRow &row) {
        const int id = row.value(IdCol).toInt();
        const ReservationOwner &owner = m_owners.value(id);
        if (owner.session != session || !matches(id, owner))
            return false;
        m_owners.remove(id);
        return true;
    });
    const auto held = m_heldBySession.find(session);
    if (held != m_heldBySession.end() && (*held -= int(removed)) <= 0)
        m_heldBySession.erase(held);
}

TableResult ReservationTable::CountedFor(const ReservationOwner &asker, HeldStock &held)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    for (const DataRow &row : std::as_const(m_reservations.rows)) {
        const ReservationOwner &owner = m_owners.value(row.value(IdCol).toInt());
        if (owner.database != asker.database)
            continue;
        if (row.value(VisibleCol).toInt() == 1 || owner.session == asker.session)
            held.add(row.value(PosIdCol).toInt(), row.value(MatIdCol).toInt(), row.value(WidCol).toInt(),
                     row.value(AmountCol).toDouble());
    }
    return TableResult::Done;
}

DataPacket ReservationTable::rowsOf(const QString &database) const
{
    DataPacket rows;
    rows.fields = m_reservations.fields;
    for (const DataRow &row : m_reservations.rows) {
        if (m_owners.value(row.value(IdCol).toInt()).database == database)
            rows.rows.append(row);
    }
    return rows;
}
