#pragma once

#include "documents/rules/BatchTurn.h"

#include <QList>

class TDataSet;
class TMemoryDataSet;

// The structure of the batch tables and the passage between their rows and
// BatchTurn values.
namespace BatchTurnTable {

void addFields(TMemoryDataSet &table);
BatchTurn read(const TDataSet &table);
// Into the current row, in edit or insert state.
void write(TDataSet &table, const BatchTurn &turn);
// Every row, the current row kept.
QList<BatchTurn> readAll(TDataSet &table);
// The rows of position `sourceId` become `turns`.
void replaceTurnsOf(TDataSet &table, int sourceId, const QList<BatchTurn> &turns);

} // namespace BatchTurnTable
