#pragma once

#include "documents/dialogs/PartySelect.h"
#include "documents/rules/BatchChoice.h"

#include <QList>

class TdnSocketConnection;

// The stock side of a goods position editor: the batches of one goods item
// at one warehouse with what this session may still take of each (the
// editor's mdPosition), and the passage between them and the batch rules.

// The batches of goods `matId` at warehouse `wid` in stock order, read afresh
// through `connection` (the one the document's reservations are made on, so
// that its own invisible ones count).
QList<PartyBatch> ReadPositionBatches(TdnSocketConnection &connection, int matId, int wid, BatchOrder order,
                                      int amountDigits);

// The batches as the batch rules take them.
QList<FreeBatch> FreeBatchesOf(const QList<PartyBatch> &batches);

// Round(sum of what is free of the batches).
double FreeAmountOf(const QList<PartyBatch> &batches, int amountDigits);

// The chosen batches as the chooser ticks them.
QList<ChosenParty> PartiesOf(const QList<ChosenBatch> &chosen);

// The chooser's answer as chosen batches of those listed.
QList<ChosenBatch> ChosenFromParties(const QList<ChosenParty> &parties, const QList<PartyBatch> &listed,
                                     int amountDigits);

// The listed batch `posId`; null when it is not listed.
const PartyBatch *FindBatch(const QList<PartyBatch> &batches, int posId);
