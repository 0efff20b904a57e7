#pragma once

#include "documents/rules/ReservationLedger.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DocModel;
struct DocPos;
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
// stock was taken meanwhile) leave its batches, status and reservations
// untouched.
class LineReservations
{
public:
    LineReservations(DocModel &doc, ReservationLedger &ledger);

    // Reserves the line's amount on its batches in stock order: true when it
    // is reserved, false when the stock is short. Throws, the line as it was,
    // when the server refuses (ReservationRefused, with its reason) or fails.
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

    // The batch rows of line `posId` become `turns`.
    static void putTurns(DocModel &doc, int posId, const QList<BatchTurn> &turns);
    // Sets the line's status, and its serial numbers unless none are given.
    static void markPosition(DocModel &doc, int posId, int status, const std::optional<QString> &serials);

private:
    void takeStoredTurns();

    DocModel &m_doc;
    ReservationLedger &m_ledger;
};
