/*
 * Pure arithmetic and decisions behind the stock view, with no data set or widget involved. One
 * function turns a row's raw amounts into derived figures, another turns the state of the frame
 * into query parameters, and the last decides from the finished figures how a row is painted.
 */
#include "catalog/stock/StockFigures.h"

#include "core/rules/Rounding.h"
#include "core/session/ModalOpeners.h"

#include <cmath>

namespace {

// Amounts below this are nothing on hand.
constexpr double NothingLeft = 0.000001;

} // namespace

// With remain 10, rsv 3, tempReserved 1, ordered 5, orsv 2 and minreserv 12, reserved is 4, free
// 6, ofree 3, freeTotal 9 and minrsvneeded 3.
StockRowFigures ComputeStockRow(const StockRowInput &input, int matPrecision)
{
    const auto amount = [matPrecision](double value) { return RoundToDigits(matPrecision, value); };
    StockRowFigures f;
    f.remain = amount(input.remain);
    f.rsv = amount(input.rsv);
    f.reserved = amount(f.rsv + input.tempReserved);
    f.free = amount(f.remain - f.reserved);
    if (input.ordered)
        f.ordered = amount(*input.ordered);
    f.orsv = amount(input.orsv);
    const double ordered = f.ordered.value_or(0);
    if (f.ordered)
        f.ofree = amount(ordered - f.orsv);
    f.freeTotal = amount(f.remain + ordered - f.reserved - f.orsv);
    const double minreserv = input.minreserv.value_or(0);
    // Exactly at the minimum the shortage is 0, not empty; LookOfStockRow highlights only above 0.
    if (minreserv > 0 && f.freeTotal <= minreserv)
        f.minrsvneeded = amount(minreserv - f.freeTotal);
    f.tremain = amount(f.remain + ordered);
    f.trsv = amount(f.reserved + f.orsv);
    f.tfree = amount(f.remain - f.reserved + f.ofree.value_or(0));
    f.atWH = amount(f.remain - ordered);
    return f;
}

WMatListParams MakeWMatListParams(const WMatListState &state)
{
    WMatListParams params;
    // Picking for a customer order lists goods with nothing on hand, whatever the user's switches
    // say.
    const bool pickingAll = state.pickMode == spmCustomerOrder;
    params.getempty = (state.showNull || pickingAll) ? 1 : 0;
    params.showallmats = (pickingAll || (state.showNull && state.showAllProgram)) ? 1 : 0;
    params.kaid = state.supplier;
    params.showNumbers = state.groupID > 0 && !state.byWHouse;
    if (state.groupID == 0) {
        params.wid = state.frameWID;
    } else if (!state.byWHouse) {
        if (state.drillDown)
            params.drillDownGroup = state.groupID;
        else
            params.grpid = state.groupID;
    } else if (state.groupsUnderWH) {
        params.wid = state.frameWID;
        if (state.drillDown && state.groupID > 0)
            params.drillDownGroup = state.groupID;
        else
            params.grpid = state.groupID;
    } else {
        // The node's negative id is the warehouse: -7 asks for wid 7.
        params.wid = std::abs(state.groupID);
    }
    return params;
}

StockRowLook LookOfStockRow(const StockRowFigures &figures, bool highlightNeeded)
{
    return {.grey = figures.remain < NothingLeft,
            .highlight = highlightNeeded && figures.minrsvneeded.value_or(0) > 0};
}
