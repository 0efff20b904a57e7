#pragma once

#include "core/rules/DocKinds.h"
#include "documents/rules/BatchTurn.h"

#include <QDateTime>
#include <QHash>
#include <QList>

class TdnSocketConnection;

// The stock turns of a document that takes goods out batch by batch.
namespace BatchTurnRows {

// The kind of turn a document's batch rows are stored as: issues once it is
// posted, reservations before.
int turnTypeOf(bool isPosted);
// Of a document of `kind`: a customer order's lines hold their batches by
// reservations of their own.
int turnTypeOf(DocKind kind, bool isPosted);

// One turn of kind `turnType` on `ondate` per batch row, by its position's
// stored id (`storedIdOf` maps the dialog's ids; others stay), in one list.
void send(TdnSocketConnection &connection, const QList<BatchTurn> &turns, const QHash<int, int> &storedIdOf,
          int turnType, const QDateTime &ondate, int amountDigits);

// The batch rows under their positions' stored ids.
QList<BatchTurn> stored(QList<BatchTurn> turns, const QHash<int, int> &storedIdOf);

} // namespace BatchTurnRows
