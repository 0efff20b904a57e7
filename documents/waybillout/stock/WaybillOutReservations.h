#pragma once

#include "documents/model/LineReservations.h"

#include <QDateTime>
#include <QString>

class DocModel;
class TdnSocketConnection;
class DocPrompts;

// The reservation actions of the outgoing waybill over its document model,
// as of every sales line (LineReservations), but that a position the stock
// does not cover may be cut to what there is when the user agrees.
//
// A reservation the server refuses (the stock was taken meanwhile) leaves the
// position unreserved and is shown with the server's reason; it is never kept
// as an id.
class WaybillOutReservations : public LineReservations
{
public:
    WaybillOutReservations(DocModel &doc, ReservationLedger &ledger, DocPrompts &prompts,
                           TdnSocketConnection &connection);

    // Reserves the position's amount on its batches in stock order; true when
    // it is reserved. `askPartial` allows the question whether to take only
    // what there is (the position's amount is cut then); `newPosition` says
    // that it holds nothing yet. Unreserved for short stock, nothing changed.
    // Throws ReservationRefused, with the position unreserved, when the server
    // refuses the claim.
    bool DoSetRsv(const PositionToReserve &position, bool askPartial, bool newPosition);
    // The same, telling the user of a reservation the server refused (unless
    // not Interactive) instead of throwing.
    bool reserveTelling(const PositionToReserve &position, bool askPartial, bool newPosition);

    // Whether every batch taken is stock that has arrived; `list` names the
    // positions that take goods only expected, while it is not longer than 255
    // characters.
    bool CheckOrdered(QString &list);
    // Whether no batch taken arrived after `docDate`; otherwise asks whether
    // to move the document to the latest arrival, and moves `docDate` to it
    // when the user agrees.
    bool CheckDatesIn(QDateTime &docDate);

protected:
    bool reserveSelected(const PositionToReserve &position, QString &refusal) override;

private:
    // DoSetRsv, with the server's reason in `refusal` when it refused the claim.
    bool tryReserve(const PositionToReserve &position, bool askPartial, bool newPosition, QString &refusal);
    static QString notReservedText(const QString &matname, const QString &refusal);

    TdnSocketConnection &m_connection;
};
