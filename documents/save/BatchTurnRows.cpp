/*
 * Picks the turn type of a document's batch rows, writes the rows as stock turns and translates
 * their position ids. Both send and stored look sourceid up in the same map, so the rows a dialog
 * keeps after a save name the positions the database rows name.
 */
#include "documents/save/BatchTurnRows.h"

#include "core/rules/Rounding.h"
#include "documents/save/ProviderRows.h"

namespace BatchTurnRows {

namespace {

constexpr int IssueTurn = -1;
constexpr int ReservationTurn = 2;
constexpr int OrderReservationTurn = -16;

} // namespace

int turnTypeOf(bool isPosted)
{
    return isPosted ? IssueTurn : ReservationTurn;
}

// A customer order gives -16 whether it is posted or not; other kinds give -1 when posted and 2
// before.
int turnTypeOf(DocKind kind, bool isPosted)
{
    return kind == DocKind::OrderOut ? OrderReservationTurn : turnTypeOf(isPosted);
}

void send(TdnSocketConnection &connection, const QList<BatchTurn> &turns, const QHash<int, int> &storedIdOf,
          int turnType, const QDateTime &ondate, int amountDigits)
{
    using enum TFieldType;
    ProviderRows rows(QStringLiteral("pWMatTurnOut_Ins"), {{u"posid", Integer}, {u"sourceid", Integer},
                                                            {u"matid", Integer}, {u"wid", Integer},
                                                            {u"turntype", Integer}, {u"amount", Float}});
    for (const BatchTurn &turn : turns)
        rows.append({turn.posid, storedIdOf.value(turn.sourceid, turn.sourceid), turn.matid, turn.wid, turnType,
                     RoundToDigits(amountDigits, turn.amount)});
    rows.send(connection, {{QStringLiteral("ondate"), ondate}});
}

QList<BatchTurn> stored(QList<BatchTurn> turns, const QHash<int, int> &storedIdOf)
{
    // The list was taken by value, so the caller's rows keep their old ids.
    for (BatchTurn &turn : turns)
        turn.sourceid = storedIdOf.value(turn.sourceid, turn.sourceid);
    return turns;
}

} // namespace BatchTurnRows
