/*
 * Keeps the temporary reservations as rows of a packet, with two side tables: the owner of each
 * row by reservation id, and the number of rows each session holds. Adding and removing must
 * change all three together. The methods that answer a TableResult take mtxReserved themselves and
 * return the wait's result when they don't get it. A claim is weighed against the stored free
 * stock less the rows its owner can see.
 */
#include "server/tables/ReservationTable.h"

#include <QDateTime>
#include <algorithm>

namespace {

// Amounts closer than this are equal: the database keeps four decimals.
constexpr double AmountTolerance = 1e-8;

// The order must match reservationFields and the cells appended in AddReservations, since the rows
// are read by these positions.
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

// A list of one request; id is left untouched unless the answer is Done.
TableResult ReservationTable::AddReservation(const ReservationOwner &owner, const ReservationRequest &request,
                                             const StoredFreeStock &storedFree, int &id)
{
    QList<int> ids;
    qsizetype refused = -1;
    const TableResult result = AddReservations(owner, {request}, storedFree, ids, refused);
    if (result == TableResult::Done)
        id = ids.first();
    return result;
}

// Works in two passes: the first checks the requests against running holdings and changes no
// member, the second appends the rows. A refusal in the first therefore leaves nothing to undo.
TableResult ReservationTable::AddReservations(const ReservationOwner &owner, const QList<ReservationRequest> &requests,
                                              const StoredFreeStock &storedFree, QList<int> &ids, qsizetype &refused)
{
    TxMutexLocker lock(mtxReserved);
    if (!lock.acquired())
        return waitResult(lock);
    const int held = m_heldBySession.value(owner.session);
    // A session with 9998 reservations may add 2 more, but a list of 3 is refused as a whole.
    if (held + requests.size() > MaxReservationsPerSession)
        return TableResult::LimitReached;
    QHash<int, BatchHolding> holdings = holdingsOn(owner, requests);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const ReservationRequest &request = requests.at(i);
        BatchHolding &holding = holdings[request.posId];
        const bool visible = request.visible == 1;
        // Zero and negative amounts are not checked. A negative one gives stock back, which later
        // requests of the list may claim.
        if (request.amount > 0) {
            // The stored stock is asked for once per batch, and only if something is claimed from
            // it.
            if (!holding.storedFree)
                holding.storedFree = storedFree(request.posId);
            if (request.amount > holding.claimable(visible) + AmountTolerance) {
                refused = i;
                return TableResult::Short;
            }
        }
        // Booked at once for the requests that follow: with 5 free, two claims of 3 end with the
        // second refused, and refused is 1.
        holding.take(visible, request.amount);
    }
    // Going on would leave a count of 0 for a session that holds nothing.
    if (requests.isEmpty())
        return TableResult::Done;
    m_heldBySession[owner.session] = held + int(requests.size());
    const QDateTime now = QDateTime::currentDateTime();
    for (const ReservationRequest &request : requests) {
        // Ids start at 1, so none meets the -1 that stands for all in DeleteReservation.
        const int id = ++m_lastReservationId;
        m_reservations.rows.append(
            {id, owner.session, request.posId, request.matId, request.wid, request.amount, now, request.visible});
        // The row itself holds only the session; scope and database are found through this table.
        m_owners.insert(id, owner);
        ids.append(id);
    }
    return TableResult::Done;
}

QHash<int, ReservationTable::BatchHolding>
ReservationTable::holdingsOn(const ReservationOwner &owner, const QList<ReservationRequest> &requests) const
{
    QHash<int, BatchHolding> holdings;
    // Each batch asked for gets an entry, so that the loop below can pass over rows of other
    // batches.
    for (const ReservationRequest &request : requests)
        holdings.insert(request.posId, {});
    for (const DataRow &row : m_reservations.rows) {
        const auto holding = holdings.find(row.value(PosIdCol).toInt());
        if (holding == holdings.end())
            continue;
        const ReservationOwner &rowOwner = m_owners.value(row.value(IdCol).toInt());
        // The same posid in another database is a different batch.
        if (rowOwner.database != owner.database)
            continue;
        const bool visible = row.value(VisibleCol).toInt() == 1;
        // Invisible rows of other sessions don't count for this owner.
        if (visible || rowOwner.session == owner.session)
            holding->take(visible, row.value(AmountCol).toDouble());
    }
    return holdings;
}

// With 10 stored, 4 taken visibly and 3 by own invisible rows, either kind of claim may take 3.
// With own invisible rows of -2, an invisible claim may take 8 and a visible one 6. The caller
// must have filled storedFree, or it counts as 0.
double ReservationTable::BatchHolding::claimable(bool visible) const
{
    const double freeForAll = storedFree.value_or(0) - takenByVisible;
    // What the owner gave back to its own view it may take again, but only unseen by the others.
    return visible ? freeForAll - std::max(0.0, ownInvisible) : freeForAll - ownInvisible;
}

void ReservationTable::BatchHolding::take(bool visible, double amount)
{
    (visible ? takenByVisible : ownInvisible) += amount;
}

// An id that is unknown or belongs to another session removes nothing, and the answer is still
// Done.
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

// Expects the caller to hold mtxReserved. The session is compared before matches is asked, so no
// condition can reach another session's rows.
void ReservationTable::removeRows(int session,
                                  const std::function<bool(int id, const ReservationOwner &owner)> &matches)
{
    const qsizetype removed = m_reservations.rows.removeIf([&](const DataRow &row) {
        const int id = row.value(IdCol).toInt();
        // value() returns a copy that lives as long as this reference, so owner stays valid after
        // the remove below.
        const ReservationOwner &owner = m_owners.value(id);
        if (owner.session != session || !matches(id, owner))
            return false;
        m_owners.remove(id);
        return true;
    });
    const auto held = m_heldBySession.find(session);
    // The condition also lowers the count; the entry goes when the session's last row has gone.
    if (held != m_heldBySession.end() && (*held -= int(removed)) <= 0)
        m_heldBySession.erase(held);
}

// Adds to what held already contains, without clearing it first.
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

// Takes no lock itself, so the caller must hold mtxReserved. The fields are copied even when no
// row matches.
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
