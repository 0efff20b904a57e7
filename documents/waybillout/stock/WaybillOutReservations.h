#pragma once

#include "documents/rules/ReservationLedger.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DocModel;
struct DocPos;
class TdnSocketConnection;
class DocPrompts;

// The reservation actions of the outgoing waybill over its document model:
// which batches each goods position takes (mdWMatTurn), whether it is
// reserved (`status` 1) and the serial numbers of its batches (`sn`), with
// the temporary reservations held on the server through the ledger, so that
// other sessions see the reserved stock at once. The batches stored when the
// document was loaded (mdWMatTurnOld) count as the position's own.
//
// A reservation the server refuses (the stock was taken meanwhile) leaves the
// position unreserved and is shown with the server's reason; it is never kept
// as an id.
class WaybillOutReservations
{
public:
    WaybillOutReservations(DocModel &doc, ReservationLedger &ledger, DocPrompts &prompts,
                           TdnSocketConnection &connection);

    // Off while a copy re-reserves its positions or positions are filled from
    // a pick list: no confirmation and no error box is shown then.
    bool Interactive = true;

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
    // Frees every batch of the position.
    void DoRemoveRsv(int posId);
    // Deletes the current position with its batches and reservations.
    void DelPos();

    // Reserves the selected positions (in selection order) that are goods
    // and not reserved yet; the dialog then marks its positions changed and
    // recomputes its totals.
    void aSetRsvExecute(const QList<int> &selectedPosIds);
    // Frees the selected positions that are reserved.
    void aRemoveRsvExecute(const QList<int> &selectedPosIds);

    // Whether every batch taken is stock that has arrived; `list` names the
    // positions that take goods only expected, while it is not longer than 255
    // characters.
    bool CheckOrdered(QString &list);
    // Whether no batch taken arrived after `docDate`; otherwise asks whether
    // to move the document to the latest arrival, and moves `docDate` to it
    // when the user agrees.
    bool CheckDatesIn(QDateTime &docDate);

private:
    bool askReserving();
    // Visits the selected positions in turn, with the progress window over
    // several, until `visit` answers false.
    void walkSelected(const QString &caption, const QList<int> &posIds,
                      const std::function<bool(const DocPos &, bool several)> &visit);
    bool reserveRow(const QString &matname, bool several, const PositionToReserve &position);
    // DoSetRsv, with the server's reason in `refusal` when it refused the claim.
    bool tryReserve(const PositionToReserve &position, bool askPartial, bool newPosition, QString &refusal);
    static QString notReservedText(const QString &matname, const QString &refusal);
    void takeStoredTurns();

    DocModel &m_doc;
    ReservationLedger &m_ledger;
    DocPrompts &m_prompts;
    TdnSocketConnection &m_connection;
};
