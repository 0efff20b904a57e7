/*
 * Keeps batches and reservations in memory and works out free stock anew on each read, so that
 * adding or deleting a reservation shows at once. A test first adds batches and may then make
 * claims, place lookups or stock reads fail. Calls through the port act on that state, and the
 * counters and lists at the end let the test see what was asked.
 */
#pragma once

#include "documents/rules/ReservationPort.h"

#include <QHash>
#include <QMap>
#include <QSet>

// The server's reservations of one session as the ledger sees them: batches
// with what the database holds free of each, less every reservation made here
// (a session counts its own visible and invisible ones alike).
class FakeReservationPort : public ReservationPort
{
public:
    struct Batch
    {
        int matid = 1;
        int wid = 1;
        double stored = 0;  // free in the database
        QDateTime ondate;
        QString sn;
        int postype = 0;
        double price = 0;
    };
    struct Reservation
    {
        int posid;
        bool visible;
        double amount;
    };

    // Add each posid once: m_order lists it per call, while the hash keeps one batch per id.
    void addBatch(int posid, const Batch &batch)
    {
        m_batches.insert(posid, batch);
        m_order.append(posid);
    }
    // Affects batchPlace only; freeBatches still lists the batch.
    void forgetBatch(int posid) { m_gone.insert(posid); }
    // Refuses positive amounts only, so reservations of zero or less still go through on that
    // batch.
    void refuseClaimsOn(int posid) { m_refused.insert(posid); }
    // The stock reads fail, as when the server cannot be reached.
    void failStockReads(bool fail) { m_failReads = fail; }

    // Does not compare the amount with the free stock; refusal depends on refuseClaimsOn alone. A
    // refused call is not counted and uses up no id. Ids start at 1.
    int Rsv_Add(int posId, int, int, bool visible, double amount) override
    {
        if (amount > 0 && m_refused.contains(posId))
            throw ReservationRefused("refused");
        ++m_adds;
        m_live.insert(++m_lastId, {posId, visible, amount});
        return m_lastId;
    }
    // Looks through the whole list before adding anything, so a refusal leaves no part of it
    // reserved. The exception carries the index of the first refused request.
    QList<int> Rsv_AddList(const QList<ReservationRequest> &reservations) override
    {
        for (qsizetype i = 0; i < reservations.size(); ++i) {
            const ReservationRequest &r = reservations.at(i);
            if (r.amount > 0 && m_refused.contains(r.posId))
                throw ReservationRefused("refused", i);
        }
        QList<int> ids;
        // The ids come back in the order of the requests, and each request counts as one add.
        for (const ReservationRequest &r : reservations)
            ids.append(Rsv_Add(r.posId, r.matId, r.wid, r.visible == 1, r.amount));
        return ids;
    }
    void Rsv_Delete(int tmpId) override
    {
        // An id that is not live is noted instead of raising an error, so a test can check that
        // nothing was deleted twice.
        if (!m_live.remove(tmpId))
            m_unknownDeletes.append(tmpId);
    }
    // The id counter runs on, so ids given out before are not used again.
    void dropAll() override { m_live.clear(); }
    std::optional<BatchPlace> batchPlace(int posId) override
    {
        if (!m_batches.contains(posId) || m_gone.contains(posId))
            return std::nullopt;
        const Batch &batch = m_batches[posId];
        return BatchPlace{batch.matid, batch.wid};
    }
    // Lists batches in the order they were added; sorting is up to the caller.
    QList<FreeBatch> freeBatches(int matId, int wid) override
    {
        if (m_failReads)
            throw std::runtime_error("the stock could not be read");
        QList<FreeBatch> free;
        for (int posid : std::as_const(m_order)) {
            const Batch &batch = m_batches[posid];
            const double amount = batch.stored - reservedOn(posid);
            // The small threshold hides remainders of floating-point arithmetic: ten reservations
            // of 0.1 on a stock of 1 leave about 1e-16, which is not a free batch.
            if (batch.matid == matId && batch.wid == wid && amount > 1e-8)
                free.append({posid, amount, batch.price, batch.sn, batch.postype, batch.ondate});
        }
        return free;
    }

    // Sums with their sign, so a negative reservation raises what is free.
    double reservedOn(int posid) const
    {
        double reserved = 0;
        for (const Reservation &reservation : m_live) {
            if (reservation.posid == posid)
                reserved += reservation.amount;
        }
        return reserved;
    }
    // In ascending order, which is the order the reservations were made.
    QList<int> liveIds() const { return m_live.keys(); }
    int adds() const { return m_adds; }
    const QList<int> &unknownDeletes() const { return m_unknownDeletes; }

private:
    QHash<int, Batch> m_batches;
    // Keeps the order of adding, which the hash does not.
    QList<int> m_order;
    QSet<int> m_gone;
    QSet<int> m_refused;
    bool m_failReads = false;
    QMap<int, Reservation> m_live;
    QList<int> m_unknownDeletes;
    int m_lastId = 0;
    int m_adds = 0;
};
