#pragma once

#include "documents/rules/ReservationLedger.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DocModel;
struct DocPos;
class DocPrompts;
class TDataSet;

// What lines picked into an open document take from its header.
struct PickTarget
{
    int currid = 0;
    QString currname;
    double rate = 1;
    // The VAT rate of a new line: see NewLineVatRate.
    double nds = 0;
};

// A row picked in the stock view (goods) or the services list as a new line
// `posid` of the document.
DocPos PickedPosition(const TDataSet &picked, bool services, const PickTarget &target, int posid);

// The stock reservation of the goods lines of a sales document (an account
// to a customer, a customer order) over its document model: the batches each
// line takes (mdWMatTurn), whether it is reserved (`status` 1) and the serial
// numbers of its batches (`sn`), held on the server through the ledger, so
// that other sessions see the reserved stock at once. The batches stored when
// the document was loaded (mdWMatTurnOld) count as the line's own.
//
// A line is reserved whole or stays as it was: short stock, a failure while
// its batches are read or chosen and a reservation the server refuses (the
// stock was taken meanwhile) leave its batches, status and reservations as
// they were, never half of them. The batches go in the ledger's batch order, which the dialog
// sets from the common parameter chargetype.
class LineReservations
{
public:
    LineReservations(DocModel &doc, ReservationLedger &ledger, DocPrompts &prompts);
    virtual ~LineReservations() = default;
    LineReservations(const LineReservations &) = delete;
    LineReservations &operator=(const LineReservations &) = delete;

    // Off while lines are filled in bulk: no confirmation and no error box is shown then.
    bool Interactive = true;

    // Reserves the line's amount on its batches in stock order: true when it
    // is reserved, false when the stock is short. Throws, the line as it was,
    // when the server refuses (ReservationRefused, with its reason) or fails;
    // only when the stock the line held was also taken in that moment
    // (ReservationLost) is the line left unreserved.
    bool DoSetRsv(const PositionToReserve &position);
    // Frees every batch of goods line `posId`; its stored batches count as
    // free for this document again. A service line has nothing to free.
    void DoRemoveRsv(int posId);
    // Deletes the current line with its batches and reservations.
    void DelPos();
    // Appends a line for each picked row (services when `services`), each
    // goods line reserved when the stock covers it and left unreserved
    // otherwise. Answers, for each goods line the server refused, its name and
    // the server's reason.
    QStringList FillMatsFromWMat(TDataSet &picked, bool services, const PickTarget &target);

    // Reserves the selected lines (in selection order) that are goods and
    // not reserved yet, after asking (unless not Interactive); a line that
    // cannot be reserved is told, and over several lines the user may stop.
    void aSetRsvExecute(const QList<int> &selectedPosIds);
    // Frees the selected lines that are reserved, after asking.
    void aRemoveRsvExecute(const QList<int> &selectedPosIds);

    // The batch rows of line `posId` become `turns`.
    static void putTurns(DocModel &doc, int posId, const QList<BatchTurn> &turns);
    // Sets the line's status, and its serial numbers unless none are given.
    static void markPosition(DocModel &doc, int posId, int status, const std::optional<QString> &serials);

protected:
    // How a selected line is reserved: whole, with DoSetRsv. `refusal` takes
    // the server's reason when it refused.
    virtual bool reserveSelected(const PositionToReserve &position, QString &refusal);
    void takeStoredTurns();

    DocModel &m_doc;
    ReservationLedger &m_ledger;
    DocPrompts &m_prompts;

private:
    bool reserveRow(const QString &matname, bool several, const PositionToReserve &position);
};
