#pragma once

#include "core/session/ModalOpeners.h"

// The pick mode of a stock view opened otherwise than by a document's picker,
// and of the invoice position editor's reservation pick.
constexpr int spmNone = 0;

// Modes in which the picker collects a pick list rather than one item.
inline bool isListPickMode(int mode)
{
    return mode >= spmOutgoingWaybill && mode <= spmCustomerOrder;
}

// Modes that price the pick list (the others hide its sum, price and price type).
inline bool isPricedPickMode(int mode)
{
    return mode == spmOutgoingWaybill || mode == spmCustomerInvoice;
}

// How the picker answers the document that opened it, when the document has
// the slot: in the single modes WMPickResult(StockPickRecord, frameKind),
// in the list modes WMPickList(mdMats, frameKind) while the pick list exists.
inline constexpr const char *PickResultSlot = "WMPickResult(StockPickRecord,int)";
inline constexpr const char *PickListSlot = "WMPickList(TDataSet*,int)";
