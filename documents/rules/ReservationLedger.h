#pragma once

#include "documents/rules/BatchChoice.h"
#include "documents/rules/BatchTurn.h"
#include "documents/rules/ReservationPort.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A temporary server reservation the document holds (a row of mdTmpIds).
// `free` marks a compensating row that lives only while a position's batches
// are chosen; `forall` one that counts for every session.
struct TmpRsv
{
    int sourceid = 0;
    int posid = 0;
    double amount = 0;
    int tmpid = 0;
    bool free = false;
    bool forall = false;
    bool operator==(const TmpRsv &) const = default;
};

// A goods position to reserve: `amount` of goods `matid` at warehouse `wid`.
struct PositionToReserve
{
    int posid = 0;
    int matid = 0;
    int wid = 0;
    double amount = 0;
    QString matname;
};

// The stock is short of what a position asks: the question whether to take
// only what there is.
struct ShortStock
{
    QString matname;
    double available = 0;
    double wanted = 0;
};
enum class PartialAnswer { No, Yes, YesForAll };
using PartialQuestion = std::function<PartialAnswer(const ShortStock &)>;

// What a reservation run gave the position.
struct ReserveResult
{
    bool reserved = false;
    double amount = 0;        // the position's amount: cut to the stock when the user agreed
    QList<BatchTurn> turns;   // its batch rows, in place of those it had
    QString serials;          // the serial numbers of its batches, "; " between
    QList<FreeBatch> batches; // the free batches read, in the batch order
};

// Position `sourceid`, holding nothing stored, claims `amount` of batch
// `posid` of goods `matid` at warehouse `wid`.
struct BatchClaim
{
    int sourceid = 0;
    int posid = 0;
    int matid = 0;
    int wid = 0;
    double amount = 0;
};

// A reservation row planned for a position before the server holds it:
// `amount` of batch `posid`, negative to give stock back.
struct PlannedReservation
{
    int posid = 0;
    double amount = 0;
    bool visible = false;
    bool operator==(const PlannedReservation &) const = default;
};

// The reservations that hold a line's new batches `chosen` in place of the
// turns the document stored for it (`stored`, of that line alone): on each
// batch the difference to what was stored, a rise taken unseen from what the
// document's other lines gave back of the batch (`heldByOthers` negative)
// and visibly beyond it, a fall given back unseen; a stored batch no longer
// used is given back whole. Amounts are rounded to 10^amountDigits.
QList<PlannedReservation> PlanLineReservations(const QList<ChosenBatch> &chosen, const QList<BatchTurn> &stored,
                                               const std::function<double(int posid)> &heldByOthers,
                                               int amountDigits);

// The position that takes the chosen batch `index` (from 0) when a position
// is split over its batches; the first one is the position itself.
using PositionOfBatch = std::function<int(int index)>;

// The temporary reservations of one document dialog and its position
// editors: which stock each goods position claims, gives back or keeps, held
// on the server through the port so that other sessions see it at once.
//
// A position's claim on a batch is weighed against what the document stored
// for it (the stored turns) and what the document holds on the batch in all
// (S): stock the document itself gave back is taken again unseen by others,
// only the rest is claimed visibly. A refused or failed server call never
// leaves an id that is none, and its error goes on to the caller. A
// reservation run that fails while the position's new holdings are
// registered leaves the position unreserved: its reservations dropped and its
// stored batches given back to this document's own view. Before that, the
// position keeps what it held; a failed save always leaves it so.
class ReservationLedger
{
public:
    // `amountDigits`: amounts are rounded to 10^amountDigits (the negated MatPrecision).
    ReservationLedger(ReservationPort &port, int amountDigits);

    // The batch rows of the document as it was loaded.
    void setStoredTurns(const QList<BatchTurn> &turns) { m_storedTurns = turns; }
    const QList<TmpRsv> &rows() const { return m_rows; }
    // Where the reservations are made and the free stock is read.
    ReservationPort &port() const { return m_port; }
    int amountDigits() const { return m_amountDigits; }

    // Asked when the stock is short of what a position wants; without it the answer is No.
    void setPartialQuestion(PartialQuestion question) { m_partialQuestion = std::move(question); }
    // Which batches a position takes first; the oldest unless set.
    void setBatchOrder(BatchOrder order) { m_batchOrder = order; }
    // Set by the answer Yes for all: from then on short positions are cut without asking.
    bool reduceForAll() const { return m_reduceForAll; }

    // Reserves a goods position on its batches in the batch order. `askPartial`
    // allows the question when the stock is short; `newPosition` says that the
    // position holds nothing yet. Unreserved when the stock is short and was
    // not cut: then nothing has changed.
    ReserveResult DoSetRsv(const PositionToReserve &position, bool askPartial, bool newPosition);
    // The same, each chosen batch becoming a position of its own that
    // `positionOf` names (the batch rows and reservations are that position's).
    ReserveResult DoSetRsv(const PositionToReserve &position, bool askPartial, bool newPosition,
                           const PositionOfBatch &positionOf);
    // Reserves line `position` whole on its batches in the batch order (no
    // question when the stock is short), or leaves the line and what it holds
    // as they were: when the stock is short (not reserved), and when reading
    // or choosing the batches or the server's check fails (the error goes on,
    // ReservationRefused when the server refused). The new reservations are
    // asked of the server as one list, all or none, in place of the line's
    // old ones; when the server refuses them the old ones are held again.
    // Should another session have taken that stock in the moment between,
    // the line holds nothing and ReservationLost says so.
    ReserveResult reserveLine(const PositionToReserve &position);
    // Drops the position's reservations and gives its stored batches back to
    // this document's own view; the caller drops its batch rows.
    void DoRemoveRsv(int posId);

    // While position `posId` is edited what it holds counts as free for this
    // session only (compensating rows).
    void compensate(int posId);
    // Drops the compensating rows of the position (the edit is cancelled).
    void dropCompensation(int posId);
    // The edited position `oldPosId` (0 for a new one), written as `newPosId`,
    // takes the chosen batches in place of what it held: its new batch rows.
    // A failed run leaves the reservations as they were before it.
    QList<BatchTurn> savePosition(int oldPosId, int newPosId, int matId, int wid, const QList<ChosenBatch> &chosen);
    // The same, each chosen batch written as the position `positionOf` names.
    QList<BatchTurn> savePosition(int oldPosId, const PositionOfBatch &positionOf, int matId, int wid,
                                  const QList<ChosenBatch> &chosen);
    // Whether every chosen batch still has its amount free, read afresh; never
    // for an empty choice.
    bool CheckRest(int matId, int wid, const QList<ChosenBatch> &chosen);

    // Position `sourceId`, holding nothing stored, claims `amount` of batch
    // `posId`: visibly, but for what the document itself gave back of the batch.
    void claim(int sourceId, int posId, int matId, int wid, double amount);
    // The claims as one, in one server call: every one held as claim would
    // hold it, or, when the server refuses one, none and ReservationRefused
    // naming the place of that claim in the list.
    void claimAll(const QList<BatchClaim> &claims);
    // The same, telling instead of raising: when the server refuses, nothing
    // is held and the answer is the refusal as the user reads it, the goods
    // of the refused claim (`names`, one for each claim) before the reason.
    std::optional<QString> claimAllOrRefusal(const QList<BatchClaim> &claims, const QStringList &names);

    // Drops every reservation of the document: it was stored, or the dialog closes.
    void dropAll();

private:
    double round(double amount) const;
    // What the document holds on the batch: every row, whatever its position.
    double heldOn(int posId) const;
    // The same without the rows of line `sourceId`.
    double heldByOthers(int sourceId, int posId) const;
    QList<BatchTurn> storedOf(int sourceId) const;
    // The line's rows become `planned`, or stay as they were (see reserveLine).
    void holdInstead(int sourceId, int matId, int wid, const QList<PlannedReservation> &planned);
    // Holds `rows` for the line, asked of the server in one list.
    void holdAll(int sourceId, int matId, int wid, const QList<PlannedReservation> &rows);
    // Registers one reservation row with the server.
    void add(int sourceId, int posId, int matId, int wid, bool visible, double amount, bool compensating = false);
    // Drops the rows of the position that `pick` selects.
    void dropRows(int sourceId, const std::function<bool(const TmpRsv &)> &pick);
    // Gives the stored batches of the position back to this document's own view.
    void releaseStored(int posId);
    // Steps of a run that replace what the position holds by the chosen batches.
    QList<BatchTurn> swapHoldings(int oldPosId, const PositionOfBatch &positionOf, int matId, int wid,
                                  const QList<ChosenBatch> &chosen);
    // The same, leaving the position unreserved when it fails.
    QList<BatchTurn> replaceHoldings(int oldPosId, const PositionOfBatch &positionOf, int matId, int wid,
                                     const QList<ChosenBatch> &chosen);
    QList<BatchTurn> takeChosen(int oldPosId, const PositionOfBatch &positionOf, int matId, int wid,
                                const QList<ChosenBatch> &chosen, QSet<int> &keptStored);
    void releaseUnkept(int posId, const QSet<int> &keptStored);
    // Drops the rows registered since `before` and registers again those dropped since.
    void restoreRows(const QList<TmpRsv> &before);
    bool cutToStock(const PositionToReserve &position, double available, bool askPartial);

    ReservationPort &m_port;
    int m_amountDigits;
    QList<BatchTurn> m_storedTurns;
    QList<TmpRsv> m_rows;
    PartialQuestion m_partialQuestion;
    bool m_reduceForAll = false;
    BatchOrder m_batchOrder = BatchOrder::OldestFirst;
};
