#pragma once

#include "core/rules/DocKinds.h"

#include <QDateTime>
#include <QString>

class TdnSocketConnection;

// The documents made from a posted inventory, by their kind (wtype): the
// write-off of its shortages and the opening balance of its surpluses.
constexpr int MadeWriteOff = wtypeOf(DocKind::WriteOff);
constexpr int MadeOpeningBalance = wtypeOf(DocKind::OpeningBalance);

struct MadeFromInventory
{
    int wtype = MadeWriteOff;
    int invId = 0;
    QString invNum;
    // The inventory's warehouse, which a write-off takes its goods from.
    int wid = 0;
    QDateTime onDate;
};

// The class of the editor that makes documents of kind `wtype`.
QString MadeFromInventoryEditor(int wtype);

// Opens that editor on a new document filled from the inventory; true when
// the user saved it.
bool MakeFromInventory(const MadeFromInventory &request, TdnSocketConnection &connection);
