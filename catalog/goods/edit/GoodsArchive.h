#pragma once

#include "catalog/goods/edit/GoodsListRows.h"

#include <QList>

class TdnSocketConnection;

// Putting goods of the goods list into the archive and taking them out.

enum GoodsArchiveMode { gamExtract = 0, gamArchive = 1 };

// Extract when the current row is archived, else archive.
GoodsArchiveMode ArchiveModeFor(const GoodsListRow &current);

struct GoodsArchiveResult
{
    bool confirmed = false;   // the user agreed to go on
    QList<int> changed;       // goods archived or taken out
    QList<int> keptForStock;  // goods left as they were: they have stock
};

// Asks the user, then archives (or takes out) the goods among `selected` in
// their order; subgroup rows are left aside. The server leaves goods with stock
// out of the archive and answers their stock; archiving then asks whether to go
// on, go on without further questions (Skip) or stop. Goods are taken out of
// the archive whatever their stock. The progress window follows the loop.
// Server errors reach the caller; what was done before them stays done.
GoodsArchiveResult ArchiveGoods(TdnSocketConnection &connection, const QList<GoodsListRow> &selected,
                                GoodsArchiveMode mode);
