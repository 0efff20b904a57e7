#pragma once

#include "catalog/goods/edit/GoodsListRows.h"

#include <QList>

class TMemoryDataSet;
class TdnSocketConnection;
struct DocContextRecord;

// Adds the goods among `selected` (rows of the goods list, in selection order)
// to the pick list `mdMats` of a document, one line each, even for goods it
// already holds: the amount is the profile's default for incoming waybills,
// the price the one proposed for a new incoming position in the document's
// currency on its date with its VAT rate (0 when none can be proposed).
// Subgroup rows and archived goods are left out, as a double click leaves them.
// The progress window follows the loop when more than one row is selected.
// Answers the posids of the new lines.
QList<int> AddGoodsToPickList(TdnSocketConnection &connection, const DocContextRecord &context,
                              const QList<GoodsListRow> &selected, TMemoryDataSet &mdMats);

// Removes the lines `posids` from the pick list; the progress window follows
// when there is more than one.
void RemovePickLines(TMemoryDataSet &mdMats, const QList<int> &posids);
