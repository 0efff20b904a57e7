#pragma once

#include "documents/rules/ReservationPort.h"

class TdnSocketConnection;

// The reservations of one document dialog on the application server: made
// within a scope of its own in the session, so that dropping them leaves
// those of every other dialog, also of the one that opened it. Its stock
// reads count the reservations of the connection's own session, so it makes
// and reads them on the same connection.
class ServerReservationPort : public ReservationPort
{
public:
    explicit ServerReservationPort(TdnSocketConnection &connection);

    int scope() const { return m_scope; }
    // The partner whose batches alone freeBatches lists (a return to a
    // supplier); 0 lists every batch of the warehouse.
    int PartnerID = 0;

    int Rsv_Add(int posId, int matId, int wid, bool visible, double amount) override;
    QList<int> Rsv_AddList(const QList<ReservationRequest> &reservations) override;
    void Rsv_Delete(int tmpId) override;
    void dropAll() override;
    std::optional<BatchPlace> batchPlace(int posId) override;
    QList<FreeBatch> freeBatches(int matId, int wid) override;

private:
    TdnSocketConnection &m_connection;
    int m_scope;
};
