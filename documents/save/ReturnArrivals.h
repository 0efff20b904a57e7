#pragma once

#include <QDateTime>
#include <QList>

class TdnSocketConnection;

// A stored position of a return from a customer, as posting brings it back
// into stock.
struct ReturnedPosition
{
    int posid = 0;
    int matid = 0;
    int wid = 0;
    double amount = 0;
    double price = 0;
    double nds = 0;
    int currid = 0;
    double onvalue = 0;     // the rate of its currency, from the sale
    int num = 0;

    bool operator==(const ReturnedPosition &) const = default;
};

// Posting and unposting a return from a customer: the calls its save and its
// journal send alike, inside the caller's client transaction.
namespace ReturnArrivals {

// The stored positions of return `wbillid`, in their order (pRetInDet_GetEx).
QList<ReturnedPosition> StoredPositions(TdnSocketConnection &connection, int wbillid);

// Every position comes back into stock under an arrival position of its own
// (`arrivalIds`, in the same order, from GetMaxIDs of waybilldet), dated `returnDate` and carrying the
// position's rate; then the stock turns of the return.
void SendPosting(TdnSocketConnection &connection, int wbillid, const QDateTime &returnDate,
                 const QList<ReturnedPosition> &positions, const QList<int> &arrivalIds);

// The return's goods leave stock again: its turns, the links to its arrival
// positions and those positions go.
void SendUnposting(TdnSocketConnection &connection, int wbillid);

} // namespace ReturnArrivals
