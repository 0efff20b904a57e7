#pragma once

#include "core/session/GoodsPick.h"

#include <QList>

class TDataSet;
class TMemoryDataSet;

// The pick list of the goods list opened for a document (mdMats): a memory
// table keyed by posid with the fields matid, name, amount, price, artikul,
// mid, msrname, producer, barcode, posid and the spare CF1 to CF5. Only amount
// and price may be edited in its grid.

// Gives `mdMats` its fields and opens it empty.
void CreatePickList(TMemoryDataSet &mdMats);

// Appends `line` as the list's next line: its posid is one above the highest
// of the list, so that no two lines share one after lines were removed.
// Answers that posid; the cursor stands on the new line.
int AppendPickLine(TMemoryDataSet &mdMats, GoodsPickLine line);

// The lines in the list's order; the cursor does not move.
QList<GoodsPickLine> PickLines(const TDataSet &mdMats);
