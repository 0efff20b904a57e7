#pragma once

#include "common/ReservationList.h"
#include "common/TxMutex.h"
#include "platform/data/DataPacket.h"
#include "server/tables/HeldStock.h"
#include "server/tables/TableResult.h"

#include <QHash>
#include <functional>
#include <optional>
#include <utility>

// Whose a reservation is: the session, the scope inside the session that
// made it (a dialog; 0 for none), and the database its batch belongs to.
struct ReservationOwner
{
    int session = 0;
    int scope = 0;
    QString database;
};

// What the database holds free of a batch, its stored turns taken off.
using StoredFreeStock = std::function<double(int posId)>;

// The temporary reservations of all sessions, read under mtxReserved.
class ReservationTable
{
public:
    ReservationTable();

    // No client holds this many reservations at once; a session that asks
    // for more is refused, so that it cannot fill the server's memory.
    static constexpr int MaxReservationsPerSession = 10000;

    TxMutex mtxReserved{TableMutexWaitMs};

    const DataPacket &packet() const { return m_reservations; }
    // Done with the new reservation's id, LimitReached, Short when the batch
    // has less free than a claim takes, or a failed wait. A claim may take what
    // the batch holds free for every session, and an invisible one also what
    // the owner's own negative rows gave back to it. `storedFree` is read while
    // the table is held, so that two sessions never both take the last units.
    TableResult AddReservation(const ReservationOwner &owner, const ReservationRequest &request,
                               const StoredFreeStock &storedFree, int &id);
    // The requests as one: Done with an id for each, in order, or none added
    // at all, `refused` naming the first request that a batch cannot cover
    // when the answer is Short. A claim counts what the requests before it
    // in the list take of the same batch.
    TableResult AddReservations(const ReservationOwner &owner, const QList<ReservationRequest> &requests,
                                const StoredFreeStock &storedFree, QList<int> &ids, qsizetype &refused);
    // -1 removes every reservation of the session; any other id only the session's own.
    TableResult DeleteReservation(int id, int session);
    // Removes the session's reservations of one scope.
    TableResult DeleteScope(int session, int scope);
    // What the reservations that count for `asker` hold of its database:
    // every visible one, and the session's own invisible ones.
    TableResult CountedFor(const ReservationOwner &asker, HeldStock &held);
    // The table's rows of `database`, read under mtxReserved.
    DataPacket rowsOf(const QString &database) const;

private:
    // What the reservations that a claim of `owner` weighs hold of one batch.
    struct BatchHolding
    {
        double takenByVisible = 0;
        double ownInvisible = 0;
        std::optional<double> storedFree;
        // The most a claim, visible or not, may take now.
        double claimable(bool visible) const;
        void take(bool visible, double amount);
    };
    // The holdings of `owner`'s database on the batches of `requests`.
    QHash<int, BatchHolding> holdingsOn(const ReservationOwner &owner,
                                        const QList<ReservationRequest> &requests) const;
    // Removes the session's rows that `matches` picks out.
    void removeRows(int session, const std::function<bool(int id, const ReservationOwner &owner)> &matches);

    DataPacket m_reservations;
    QHash<int, ReservationOwner> m_owners;
    QHash<int, int> m_heldBySession;
    int m_lastReservationId = 0;
};
