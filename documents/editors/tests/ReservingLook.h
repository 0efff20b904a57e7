#pragma once

// What a look at an editor that reserves stock needs: the document it writes
// and the ledger of the session's reservations, which are dropped when the
// look ends.

#include "core/session/ProfileValues.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"

struct ReservingLook
{
    explicit ReservingLook(TdnSocketConnection &connection) : port(connection), ledger(port, Profile().MatPrecision)
    {
        // The editor is looked at without the stock pick a new position may start with.
        Profile().WBOutAutoWH = false;
    }
    ~ReservingLook() { ledger.dropAll(); }
    ReservingLook(const ReservingLook &) = delete;
    ReservingLook &operator=(const ReservingLook &) = delete;

    DocModel doc;
    ServerReservationPort port;
    ReservationLedger ledger;
};
