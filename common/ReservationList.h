#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// A temporary reservation asked for: `amount` (negative gives stock back) of
// batch `posId` of goods `matId` at warehouse `wid`; `visible` 1 counts for
// every session of the database, any other value only for the owner's.
struct ReservationRequest
{
    int posId = 0;
    int matId = 0;
    int wid = 0;
    int visible = 0;
    double amount = 0;
};

// A list of reservations as one argument of the wire: packed, so that a
// thousand of them are a few kilobytes and a single value.
QByteArray packReservations(const QList<ReservationRequest> &requests);
// Nothing when `bytes` holds no such list.
std::optional<QList<ReservationRequest>> unpackReservations(const QByteArray &bytes);
