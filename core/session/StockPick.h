#pragma once

#include <QMetaType>

// What the stock view hands back from a pick of one item: the batch or the
// ordered position picked (0 when only the goods and a warehouse were), the
// goods item and its warehouse. A picker answers it to the window that
// opened it (IPickCaller::WMPickResult).
struct StockPickRecord
{
    int PosID = 0;
    int MatID = 0;
    int WID = 0;

    bool operator==(const StockPickRecord &) const = default;
};

Q_DECLARE_METATYPE(StockPickRecord)
