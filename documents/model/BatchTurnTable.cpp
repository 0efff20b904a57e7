/*
 * Moves batch turns between table rows and BatchTurn values through one list of field bindings.
 * The same list creates the columns, reads a row and writes one, so the three cannot drift apart.
 */
#include "documents/model/BatchTurnTable.h"

#include "documents/model/KeptCursor.h"
#include "documents/model/RowBinding.h"

namespace {

// A member of BatchTurn without an entry here gets no column and is neither read nor written.
const FieldBinding<BatchTurn> Fields[] = {
    {"posid", 0, &BatchTurn::posid},
    {"matid", 0, &BatchTurn::matid},
    {"wid", 0, &BatchTurn::wid},
    {"turntype", 0, &BatchTurn::turntype},
    {"sourceid", 0, &BatchTurn::sourceid},
    {"amount", 0, &BatchTurn::amount},
    {"ondate", 0, &BatchTurn::ondate},
    {"flag", 0, &BatchTurn::flag},
    {"SN", 1024, &BatchTurn::SN},
};

} // namespace

namespace BatchTurnTable {

void addFields(TMemoryDataSet &table)
{
    RowBinding::addFields<BatchTurn>(table, Fields);
}

BatchTurn read(const TDataSet &table)
{
    return RowBinding::read<BatchTurn>(table, Fields);
}

void write(TDataSet &table, const BatchTurn &turn)
{
    RowBinding::write<BatchTurn>(table, turn, Fields);
}

QList<BatchTurn> readAll(TDataSet &table)
{
    QList<BatchTurn> turns;
    const KeptCursor kept(table);
    for (table.first(); !table.eof(); table.next())
        turns.append(read(table));
    return turns;
}

void replaceTurnsOf(TDataSet &table, int sourceId, const QList<BatchTurn> &turns)
{
    // Deleting brings the following row to the cursor, so next() is called only for a row that
    // stays; otherwise two adjacent rows of the position would leave the second behind.
    for (table.first(); !table.eof();) {
        if (table.fieldByName(u"sourceid")->asInteger() == sourceId)
            table.deleteRecord();
        else
            table.next();
    }
    // With an empty list the position simply ends up without turns.
    for (const BatchTurn &turn : turns) {
        table.append();
        write(table, turn);
        table.post();
    }
}

} // namespace BatchTurnTable
