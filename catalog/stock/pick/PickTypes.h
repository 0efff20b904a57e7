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

// The picker answers the document that opened it (IPickCaller) in the single
// modes with WMPickResult, in the list modes with WMStockPickList while the
// pick list exists.
