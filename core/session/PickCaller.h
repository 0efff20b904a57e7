#pragma once

#include "core/session/GoodsPick.h"
#include "core/session/StockPick.h"

class TDataSet;

// The window that opened a picker, as the picker answers it when the user
// confirms (the Parts' messages to the opener, as calls). Each answer does
// nothing unless the window overrides it: a picker may be opened by a window
// that cares for only some of them.
class IPickCaller
{
public:
    virtual ~IPickCaller() = default;

    // Record `id` picked in a list of `frameKind`: the list's current record.
    virtual void WMRefresh(int, int) {}
    // A picker's list passes `value` on (its frame's WMDelete).
    virtual void WMDelete(int, int) {}
    // The goods list opened without a document: the goods chosen.
    virtual void WMPickRecord(const GoodsPickRecord &, int) {}
    // The goods or services list opened for a document: its pick list.
    virtual void WMPickList(const GoodsPickList &, int) {}
    // The stock view picking for a document: its pick list, which lives
    // while the call runs.
    virtual void WMStockPickList(TDataSet *, int) {}
    // The stock view picking one batch or goods item.
    virtual void WMPickResult(const StockPickRecord &, int) {}
};
