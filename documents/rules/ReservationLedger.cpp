/*
 * Keeps what a document's positions reserve on stock batches, as a list of rows matching what was
 * registered through the port. Stored turns are amounts the saved document already holds, so only
 * differences to them are registered, a negative amount giving stock back. DoSetRsv and
 * reserveLine first offset the position's own holding with compensating rows, read the free
 * batches, remove the offset and then replace the position's rows. savePosition swaps in a choice
 * already made. Port calls can throw, so the local list changes only after a call succeeds, and
 * the callers undo or give up what was half done.
 */
#include "documents/rules/ReservationLedger.h"

#include "core/rules/Rounding.h"

#include <QHash>

#include <algorithm>

namespace {

// A need of `need` on a batch the document's other lines hold `onBatch` of:
// what they gave back (a negative `onBatch`) is taken again unseen first,
// only the rest visibly.
QList<std::pair<bool, double>> splitNeed(double need, double onBatch, const std::function<double(double)> &round)
{
    if (onBatch >= 0)
        return {{true, need}};
    const double givenBack = round(-onBatch);
    if (givenBack > need)
        return {{false, need}};
    QList<std::pair<bool, double>> parts{{false, givenBack}};
    // With a need of 5 on a batch where the others gave back 3, 3 are taken unseen and 2 visibly.
    // A need of exactly 3 leaves no rest, and no empty row is added.
    if (const double rest = round(need + onBatch); rest != 0)
        parts.append({true, rest});
    return parts;
}

} // namespace

// Plans the line's rows as differences to its stored turns, which must all belong to this line
// since they are matched by batch alone. With 10 stored, choosing 7 plans -3 unseen, choosing 12
// plans a need of 2, and choosing 10 plans nothing.
QList<PlannedReservation> PlanLineReservations(const QList<ChosenBatch> &chosen, const QList<BatchTurn> &stored,
                                               const std::function<double(int posid)> &heldByOthers,
                                               int amountDigits)
{
    const auto round = [amountDigits](double amount) { return RoundToDigits(amountDigits, amount); };
    QList<PlannedReservation> planned;
    QSet<int> kept;
    for (const ChosenBatch &batch : chosen) {
        double need = round(batch.amount);
        const auto saved = std::find_if(stored.cbegin(), stored.cend(),
                                        [&batch](const BatchTurn &turn) { return turn.posid == batch.posid; });
        if (saved != stored.cend()) {
            // Marked even when the amount is unchanged, or the last loop would give the whole
            // stored amount back.
            kept.insert(batch.posid);
            need = round(need - round(saved->amount));
            if (need < 0)
                planned.append({batch.posid, need, false});
        }
        if (need <= 0)
            continue;
        for (const auto &[visible, amount] : splitNeed(need, round(heldByOthers(batch.posid)), round))
            planned.append({batch.posid, amount, visible});
    }
    // Stored batches no longer chosen are given back in full.
    for (const BatchTurn &turn : stored) {
        if (!kept.contains(turn.posid))
            planned.append({turn.posid, round(-round(turn.amount)), false});
    }
    return planned;
}

ReservationLedger::ReservationLedger(ReservationPort &port, int amountDigits)
    : m_port(port), m_amountDigits(amountDigits)
{
}

double ReservationLedger::round(double amount) const
{
    return RoundToDigits(m_amountDigits, amount);
}

// Sums this session's rows only, not the stored turns. A negative result means the positions
// together gave back more of the batch than they took, which splitNeed relies on.
double ReservationLedger::heldOn(int posId) const
{
    double held = 0;
    for (const TmpRsv &row : m_rows) {
        if (row.posid == posId)
            held = round(held + round(row.amount));
    }
    return held;
}

double ReservationLedger::heldByOthers(int sourceId, int posId) const
{
    double held = 0;
    for (const TmpRsv &row : m_rows) {
        if (row.posid == posId && row.sourceid != sourceId)
            held = round(held + round(row.amount));
    }
    return held;
}

QList<BatchTurn> ReservationLedger::storedOf(int sourceId) const
{
    QList<BatchTurn> stored;
    for (const BatchTurn &turn : m_storedTurns) {
        if (turn.sourceid == sourceId)
            stored.append(turn);
    }
    return stored;
}

// The port is called first, so an exception leaves the list without a row that was never
// registered.
void ReservationLedger::add(int sourceId, int posId, int matId, int wid, bool visible, double amount, bool compensating)
{
    const int tmpId = m_port.Rsv_Add(posId, matId, wid, visible, amount);
    m_rows.append({sourceId, posId, amount, tmpId, compensating, visible});
}

// Deletes at the port before removing from the list. The index moves on only past rows that stay,
// because a removal shifts the next row into the same place.
void ReservationLedger::dropRows(int sourceId, const std::function<bool(const TmpRsv &)> &pick)
{
    // One row at a time, so that a failed call leaves listed what the server still holds.
    for (qsizetype i = 0; i < m_rows.size();) {
        const TmpRsv &row = m_rows.at(i);
        if (row.sourceid == sourceId && pick(row)) {
            m_port.Rsv_Delete(row.tmpid);
            m_rows.removeAt(i);
        } else {
            ++i;
        }
    }
}

// Registers the opposite of everything the position holds, so that the free stock read next
// includes its own share. With 10 stored and a row of -3 from an earlier reduction, it adds -10
// and +3, together the 7 really held. The rows are marked as compensating, which lets
// dropCompensation find them again; a failure halfway removes those already added.
void ReservationLedger::compensate(int posId)
{
    try {
        for (const BatchTurn &stored : std::as_const(m_storedTurns)) {
            if (stored.sourceid != posId)
                continue;
            if (const std::optional<BatchPlace> place = m_port.batchPlace(stored.posid))
                add(posId, stored.posid, place->matid, place->wid, false, round(-stored.amount), true);
        }
        // A copy, because add appends to m_rows while this loop runs.
        const QList<TmpRsv> held = m_rows;
        for (const TmpRsv &row : held) {
            if (row.sourceid != posId || row.free)
                continue;
            if (const std::optional<BatchPlace> place = m_port.batchPlace(row.posid))
                add(posId, row.posid, place->matid, place->wid, false, -row.amount, true);
        }
    } catch (...) {
        dropCompensation(posId);
        throw;
    }
}

void ReservationLedger::dropCompensation(int posId)
{
    dropRows(posId, [](const TmpRsv &row) { return row.free; });
}

// Gives the stored amounts back with ordinary rows, which stay, unlike those of compensate. The
// position's earlier rows have to be dropped beforehand, or a release already among them would
// count twice.
void ReservationLedger::releaseStored(int posId)
{
    for (const BatchTurn &stored : std::as_const(m_storedTurns)) {
        if (stored.sourceid != posId)
            continue;
        if (const std::optional<BatchPlace> place = m_port.batchPlace(stored.posid))
            add(posId, stored.posid, place->matid, place->wid, false, round(-stored.amount));
    }
}

// Dropping comes first, since it would otherwise delete the fresh releases too. A second call
// therefore ends with the same holding instead of releasing the stored amounts twice.
void ReservationLedger::DoRemoveRsv(int posId)
{
    dropRows(posId, [](const TmpRsv &) { return true; });
    releaseStored(posId);
}

void ReservationLedger::claim(int sourceId, int posId, int matId, int wid, double amount)
{
    claimAll({{sourceId, posId, matId, wid, amount}});
}

// Registers all claims with one port call and lists the rows only once it has succeeded, so a
// refusal leaves m_rows as it was.
void ReservationLedger::claimAll(const QList<BatchClaim> &claims)
{
    QList<TmpRsv> rows;
    QList<ReservationRequest> requests;
    QList<qsizetype> claimOf;  // the claim each request serves
    QHash<int, double> held;   // on each batch, with the claims before
    for (qsizetype i = 0; i < claims.size(); ++i) {
        const BatchClaim &c = claims.at(i);
        const auto plan = [&](bool visible, double amount) {
            rows.append({c.sourceid, c.posid, amount, 0, false, visible});
            requests.append({c.posid, c.matid, c.wid, visible ? 1 : 0, amount});
            claimOf.append(i);
            // The running balance keeps two claims from using the same returned stock. With -3
            // held and two claims of 2, the first takes 2 unseen and leaves -1, the second takes 1
            // unseen and 1 visibly.
            held[c.posid] = round(held[c.posid] + round(amount));
        };
        if (!held.contains(c.posid))
            held.insert(c.posid, heldOn(c.posid));
        const auto rounded = [this](double amount) { return round(amount); };
        for (const auto &[visible, amount] : splitNeed(c.amount, held.value(c.posid), rounded))
            plan(visible, amount);
    }
    QList<int> ids;
    try {
        ids = m_port.Rsv_AddList(requests);
    } catch (const ReservationRefused &refusal) {
        // The port reports the index of a request, while callers know claims. If the first claim
        // was split in two, claimOf is 0, 0, 1 and a refusal of request 2 is passed on as claim 1.
        if (const std::optional<qsizetype> refused = refusal.refused(); refused && *refused < claimOf.size())
            throw ReservationRefused(refusal.what(), claimOf.at(*refused));
        throw;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Relies on the port returning one id per request, in the order of the requests.
        rows[i].tmpid = ids.at(i);
        m_rows.append(rows.at(i));
    }
}

// The names run parallel to the claims, as claimAll has already translated the refused index.
// Without a usable index the bare reason is returned; other exceptions pass through.
std::optional<QString> ReservationLedger::claimAllOrRefusal(const QList<BatchClaim> &claims, const QStringList &names)
{
    try {
        claimAll(claims);
    } catch (const ReservationRefused &refusal) {
        const QString reason = QString::fromUtf8(refusal.what());
        const std::optional<qsizetype> refused = refusal.refused();
        if (refused && *refused >= 0 && *refused < names.size())
            return names.at(*refused) + QStringLiteral(": ") + reason;
        return reason;
    }
    return std::nullopt;
}

// Registers the choice batch by batch under the ids positionOf gives, while stored amounts are
// looked up under the old position. For a batch already stored only the change goes out: 12
// against 10 claims 2, 7 against 10 gives back 3. The returned turns carry the full amounts, and
// keptStored tells releaseUnkept which batches to leave alone.
QList<BatchTurn> ReservationLedger::takeChosen(int oldPosId, const PositionOfBatch &positionOf, int matId, int wid,
                                               const QList<ChosenBatch> &chosen, QSet<int> &keptStored)
{
    QList<BatchTurn> turns;
    for (int index = 0; index < chosen.size(); ++index) {
        const ChosenBatch &batch = chosen.at(index);
        const int newPosId = positionOf(index);
        const double taken = round(batch.amount);
        turns.append(
            {.posid = batch.posid, .matid = matId, .wid = wid, .sourceid = newPosId, .amount = taken, .SN = batch.sn});
        const auto stored = std::find_if(m_storedTurns.cbegin(), m_storedTurns.cend(), [&](const BatchTurn &turn) {
            return turn.posid == batch.posid && turn.sourceid == oldPosId;
        });
        if (stored == m_storedTurns.cend()) {
            claim(newPosId, batch.posid, matId, wid, taken);
            continue;
        }
        keptStored.insert(batch.posid);
        const double storedAmount = round(stored->amount);
        const double change = round(taken - storedAmount);
        if (taken > storedAmount)
            claim(newPosId, batch.posid, matId, wid, change);
        else if (change != 0)
            add(newPosId, batch.posid, matId, wid, false, change);
    }
    return turns;
}

void ReservationLedger::releaseUnkept(int posId, const QSet<int> &keptStored)
{
    for (const BatchTurn &stored : std::as_const(m_storedTurns)) {
        if (stored.sourceid == posId && !keptStored.contains(stored.posid))
            add(posId, stored.posid, stored.matid, stored.wid, false, -round(stored.amount));
    }
}

// The old rows go first, so that claim does not count them as held on the batch. An exception
// leaves the swap half done, and the caller has to clean up.
QList<BatchTurn> ReservationLedger::swapHoldings(int oldPosId, const PositionOfBatch &positionOf, int matId, int wid,
                                                 const QList<ChosenBatch> &chosen)
{
    dropRows(oldPosId, [](const TmpRsv &) { return true; });
    QSet<int> keptStored;
    QList<BatchTurn> turns = takeChosen(oldPosId, positionOf, matId, wid, chosen, keptStored);
    releaseUnkept(oldPosId, keptStored);
    return turns;
}

// Unlike savePosition, a failure here does not bring the earlier holding back.
QList<BatchTurn> ReservationLedger::replaceHoldings(int oldPosId, const PositionOfBatch &positionOf, int matId,
                                                    int wid, const QList<ChosenBatch> &chosen)
{
    try {
        return swapHoldings(oldPosId, positionOf, matId, wid, chosen);
    } catch (...) {
        // What the run registered goes; the position is left unreserved.
        for (int index = 0; index < chosen.size(); ++index)
            dropRows(positionOf(index), [](const TmpRsv &) { return true; });
        releaseStored(oldPosId);
        throw;
    }
}

bool ReservationLedger::cutToStock(const PositionToReserve &position, double available, bool askPartial)
{
    if (!askPartial)
        return false;
    PartialAnswer answer = PartialAnswer::Yes;
    // Once a position was answered with YesForAll, the ledger cuts later ones without asking.
    // Without a question callback the answer is No.
    if (!m_reduceForAll)
        answer = m_partialQuestion ? m_partialQuestion({position.matname, available, position.amount})
                                   : PartialAnswer::No;
    if (answer == PartialAnswer::YesForAll)
        m_reduceForAll = true;
    return answer != PartialAnswer::No;
}

ReserveResult ReservationLedger::DoSetRsv(const PositionToReserve &position, bool askPartial, bool newPosition)
{
    return DoSetRsv(position, askPartial, newPosition, [&position](int) { return position.posid; });
}

// Reserves the whole amount, or what is available if cutting is agreed to: 10 wanted with 7 free
// becomes 7. If it is not, the result carries the batches and the wanted amount with reserved left
// false.
ReserveResult ReservationLedger::DoSetRsv(const PositionToReserve &position, bool askPartial, bool newPosition,
                                          const PositionOfBatch &positionOf)
{
    if (!newPosition)
        compensate(position.posid);
    QList<FreeBatch> batches;
    try {
        batches = m_port.freeBatches(position.matid, position.wid);
    } catch (...) {
        dropCompensation(position.posid);
        throw;
    }
    sortBatches(batches, m_batchOrder);
    double available = 0;
    for (FreeBatch &batch : batches) {
        batch.amount = round(batch.amount);
        available = round(available + batch.amount);
    }
    ReserveResult result;
    result.batches = batches;
    result.amount = position.amount;
    if (round(position.amount) > available && cutToStock(position, available, askPartial))
        result.amount = available;
    const QList<ChosenBatch> chosen = chooseBatches(batches, result.amount);
    if (!newPosition)
        dropCompensation(position.posid);
    // Returning here leaves the position's earlier rows in place, as only the compensation has
    // been removed so far.
    if (round(result.amount) > available)
        return result;
    // A new position holds nothing, so nothing of it is dropped or given back here.
    result.turns = replaceHoldings(position.posid, positionOf, position.matid, position.wid, chosen);
    result.serials = serialsOf(chosen);
    result.reserved = true;
    return result;
}

QList<BatchTurn> ReservationLedger::savePosition(int oldPosId, int newPosId, int matId, int wid,
                                                 const QList<ChosenBatch> &chosen)
{
    return savePosition(oldPosId, [newPosId](int) { return newPosId; }, matId, wid, chosen);
}

QList<BatchTurn> ReservationLedger::savePosition(int oldPosId, const PositionOfBatch &positionOf, int matId, int wid,
                                                 const QList<ChosenBatch> &chosen)
{
    // Taken before the compensation is dropped, so that a failed save brings those rows back as
    // well and the edit continues from the same state. An old id of 0 stands for a position
    // without earlier holdings.
    const QList<TmpRsv> before = m_rows;
    try {
        if (oldPosId != 0)
            dropCompensation(oldPosId);
        return swapHoldings(oldPosId, positionOf, matId, wid, chosen);
    } catch (...) {
        // The edit goes on: the position keeps what it held, as its batch rows in the document say.
        restoreRows(before);
        throw;
    }
}

// Deletes the rows added since the snapshot before registering the missing ones again, so that
// their stock is free by then. A row registered again gets a new tmpid but keeps its visibility
// and compensation marks; one whose batch has no place any more stays out.
void ReservationLedger::restoreRows(const QList<TmpRsv> &before)
{
    for (qsizetype i = 0; i < m_rows.size();) {
        if (before.contains(m_rows.at(i))) {
            ++i;
            continue;
        }
        m_port.Rsv_Delete(m_rows.at(i).tmpid);
        m_rows.removeAt(i);
    }
    for (const TmpRsv &row : before) {
        if (m_rows.contains(row))
            continue;
        if (const std::optional<BatchPlace> place = m_port.batchPlace(row.posid))
            add(row.sourceid, row.posid, place->matid, place->wid, row.forall, row.amount, row.free);
    }
}

bool ReservationLedger::CheckRest(int matId, int wid, const QList<ChosenBatch> &chosen)
{
    // Needed because all_of is true for an empty list.
    if (chosen.isEmpty())
        return false;
    const QList<FreeBatch> fresh = m_port.freeBatches(matId, wid);
    return std::all_of(chosen.cbegin(), chosen.cend(), [&](const ChosenBatch &batch) {
        const auto listed = std::find_if(fresh.cbegin(), fresh.cend(),
                                         [&](const FreeBatch &free) { return free.posid == batch.posid; });
        // A batch that is no longer listed fails the check; an amount equal to what is left
        // passes.
        return listed != fresh.cend() && round(batch.amount) <= round(listed->amount);
    });
}

void ReservationLedger::dropAll()
{
    // If the port throws, the list stays and still names what is registered.
    m_port.dropAll();
    m_rows.clear();
}

// Reserves a line entirely or not at all: unlike DoSetRsv it neither asks nor cuts. With too
// little stock, chosen stays empty and the line keeps its earlier rows.
ReserveResult ReservationLedger::reserveLine(const PositionToReserve &position)
{
    const int line = position.posid;
    ReserveResult result;
    result.amount = position.amount;
    QList<ChosenBatch> chosen;
    compensate(line);
    try {
        result.batches = m_port.freeBatches(position.matid, position.wid);
        sortBatches(result.batches, m_batchOrder);
        double available = 0;
        for (FreeBatch &batch : result.batches) {
            batch.amount = round(batch.amount);
            available = round(available + batch.amount);
        }
        if (round(position.amount) <= available)
            chosen = chooseBatches(result.batches, position.amount);
    } catch (...) {
        dropCompensation(line);
        throw;
    }
    dropCompensation(line);
    if (chosen.isEmpty())
        return result;
    // The line's own rows are left out because holdInstead drops them before the plan is
    // registered; counting them would split the need wrongly.
    const auto others = [this, line](int posId) { return heldByOthers(line, posId); };
    holdInstead(line, position.matid, position.wid,
                PlanLineReservations(chosen, storedOf(line), others, m_amountDigits));
    for (const ChosenBatch &batch : chosen)
        result.turns.append({.posid = batch.posid, .matid = position.matid, .wid = position.wid, .sourceid = line,
                             .amount = round(batch.amount), .SN = batch.sn});
    result.serials = serialsOf(chosen);
    result.reserved = true;
    return result;
}

void ReservationLedger::holdInstead(int sourceId, int matId, int wid, const QList<PlannedReservation> &planned)
{
    // Remembers the old rows so that they can be registered again if the new plan is refused.
    QList<PlannedReservation> held;
    for (const TmpRsv &row : std::as_const(m_rows)) {
        if (row.sourceid == sourceId)
            held.append({row.posid, row.amount, row.forall});
    }
    // The server weighs a claim for all against what is held for all, the
    // line's own old rows too: they go first.
    dropRows(sourceId, [](const TmpRsv &) { return true; });
    try {
        holdAll(sourceId, matId, wid, planned);
    } catch (const std::exception &failure) {
        // The text is kept because ReservationLost reports why the new plan failed, not why
        // putting the old rows back did.
        const std::string reason = failure.what();
        try {
            holdAll(sourceId, matId, wid, held);
        } catch (...) {
            // Another session took the stock between: the line holds nothing now.
            releaseStored(sourceId);
            throw ReservationLost(reason);
        }
        // The old rows are held again at this point, so the caller gets the original failure and
        // the line is unchanged.
        throw;
    }
}

void ReservationLedger::holdAll(int sourceId, int matId, int wid, const QList<PlannedReservation> &rows)
{
    // Amounts that free stock go first, so that those taking it are checked against what they free.
    QList<PlannedReservation> ordered;
    // Two passes keep the given order within both groups: 5, -3, 2 becomes -3, 5, 2.
    for (const bool freeing : {true, false}) {
        for (const PlannedReservation &row : rows) {
            if ((row.amount < 0) == freeing)
                ordered.append(row);
        }
    }
    QList<ReservationRequest> requests;
    for (const PlannedReservation &row : std::as_const(ordered))
        requests.append({row.posid, matId, wid, row.visible ? 1 : 0, row.amount});
    const QList<int> ids = m_port.Rsv_AddList(requests);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // The ids follow the reordered requests, so they are paired with ordered and not with
        // rows.
        const PlannedReservation &row = ordered.at(i);
        m_rows.append({sourceId, row.posid, row.amount, ids.at(i), false, row.visible});
    }
}
