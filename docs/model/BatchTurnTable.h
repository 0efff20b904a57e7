#pragma once

#include <QDateTime>
#include <QString>

class TDataSet;
class TMemoryDataSet;

// One batch a goods position takes its stock from: a row of mdWMatTurn (the
// batches taken now) or of mdWMatTurnOld (those stored when the document was
// loaded).
struct BatchTurn
{
    int posid = 0;       // the incoming batch position
    int matid = 0;
    int wid = 0;
    int turntype = 0;
    int sourceid = 0;    // the posid of the document's own position
    double amount = 0;
    QDateTime ondate{};  // not valid until the save stamps the document date
    int flag = 0;        // marks, during one reservation run, a stored batch the position keeps
    QString SN{};

    bool operator==(const BatchTurn &) const = default;
};

// The structure of the batch tables and the passage between their rows and
// BatchTurn values.
namespace BatchTurnTable {

void addFields(TMemoryDataSet &table);
BatchTurn read(const TDataSet &table);
// Into the current row, in edit or insert state.
void write(TDataSet &table, const BatchTurn &turn);

} // namespace BatchTurnTable
