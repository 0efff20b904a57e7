#pragma once

#include "common/TxMutex.h"
#include "platform/data/DataPacket.h"
#include "server/tables/TableResult.h"

#include <QHash>
#include <utility>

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
    // Done with the new reservation's id, LimitReached, or a failed wait.
    TableResult AddReservation(int session, int posId, int matId, int wid, int visible, double amount, int &id);
    // -1 removes every reservation of the session; any other id only the session's own.
    TableResult DeleteReservation(int id, int session);
    // A batch and the goods a reservation names of it.
    using BatchGoods = std::pair<int, int>;
    using HeldByBatch = QHash<BatchGoods, double>;
    // What the reservations that count for `session` hold of each batch and
    // goods (posid, matid): every visible one, and the session's own invisible ones.
    TableResult CountedFor(int session, HeldByBatch &heldByBatch);

private:
    DataPacket m_reservations;
    QHash<int, int> m_heldBySession;
    int m_lastReservationId = 0;
};
