#pragma once

#include "core/session/ModalOpeners.h"

// What a document dialog hands to the stock picker: its partner, date, price
// type, currency with rate and VAT, as the dialogs fill it.
using DocPickContext = DocContextRecord;

// The stock picker's answer in the single pick modes (reservation of a goods
// item by the invoice position editor, a batch for a movement or write-off
// position): the chosen batch or ordered position (0: none), the goods item
// and the warehouse.
struct PickResult
{
    int PosID = 0;
    int MatID = 0;
    int WID = 0;
    bool operator==(const PickResult &) const = default;
};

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
