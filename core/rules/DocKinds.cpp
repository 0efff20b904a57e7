/*
 * Holds a constant table with one row per document kind and answers questions from it by document
 * number or by journal class and tag. Each search scans the table from the top; rows are handed
 * out as pointers, references or a span into static storage, so they stay valid while the program
 * runs and nobody frees them. The name and print lookups build on FindDocKind, whose null answer
 * for an unknown number they turn into an empty name or no printed form. The table never changes,
 * so calls may come in any order.
 */
#include "core/rules/DocKinds.h"

#include "common/LangText.h"

#include <array>

namespace {

using enum DocKind;
// The second and third fields of a row are both bool, so values in the wrong order would still
// compile; the names make a row readable where true and false would not.
constexpr bool InList = true;
constexpr bool ElsewhereKept = false;
constexpr bool Linked = true;
constexpr bool Unlinked = false;
constexpr auto Docs = DocSection::Documents;
constexpr auto Stock = DocSection::Warehouse;

// Values follow the field order of DocKindInfo. The array size must equal the number of rows: one
// row too many does not compile, but one too few leaves a zeroed entry at the end with null class
// names. Every enumerator of DocKind needs a row, because DocKindOf dereferences its lookup
// without a test. Kinds may share a journalClass, as the two TfmOrders rows do, and then their
// tags must differ.
constexpr std::array<DocKindInfo, 17> Kinds{{
    {WaybillIn, InList, Linked, "TfmWaybill", 0, Docs, "TfrmEditWaybill", dnkWaybillIn, pdtWaybillIn, rkWaybillIn,
     fkIncomingWaybills, StockEffect::Arrival, "DocWBIn", piWaybillIn},
    {WaybillOut, InList, Linked, "TfmWaybillOut", 0, Docs, "TfrmEditWaybillOut", dnkWaybillOut, pdtWaybillOut, rkWaybillOut,
     fkOutgoingWaybills, StockEffect::Issue, "DocWBOut", piWaybillOut},
    {AccountOut, InList, Linked, "TfmAccOut", 0, Docs, "TfrmEditAccOut", dnkAccountOut, pdtAccountOut, rkInvoice,
     fkCustomerInvoices, StockEffect::Reservation, "DocAccOut", piInvoice},
    {PayDocIn, ElsewhereKept, Linked, "TfmPayDoc", 206, Docs, "TfrmEditPayDoc", dnkPayDocIn, pdtPayDocIn, std::nullopt,
     fkIncomingPayments, StockEffect::None, "PDIn", piPaymentIn},
    {PayDocOut, ElsewhereKept, Linked, "TfmPayDoc", 207, Docs, "TfrmEditPayDoc", dnkPayDocOut, pdtPayDocOut, std::nullopt,
     fkOutgoingPayments, StockEffect::None, "PDOut", piPaymentOut},
    {Movement, InList, Unlinked, "TfmWaybillMov", 0, Stock, "TfrmEditWaybillMov", dnkWaybillMove, pdtMovement, rkMovement,
     fkMovements, StockEffect::Movement, "DocWBMove", piMovement},
    {OpeningBalance, InList, Linked, "TfmWBRest", 0, Stock, "TfrmEditWBRest", dnkWaybillRest, pdtOpeningBalance,
     rkOpeningBalance, fkOpeningBalances, StockEffect::Arrival, "DocWBRest", piOpeningBalance},
    {WriteOff, InList, Linked, "TfmWriteOff", 0, Stock, "TfrmEditWriteOff", dnkWriteOff, pdtWriteOff, rkWriteOff,
     fkWriteOffs, StockEffect::Issue, "DocWriteOff", piWriteOff},
    {ReturnIn, InList, Unlinked, "TfmWBReturnIn", 0, Docs, "TfrmEditWBReturnIn", dnkReturnIn, pdtReturnIn, rkReturnIn,
     fkReturnsFromCustomers, StockEffect::Arrival, "DocWBRetIn", piReturnIn},
    {ReturnOut, InList, Unlinked, "TfmWBReturnOut", 0, Docs, "TfrmEditWBReturnOut", dnkReturnOut, pdtReturnOut, rkReturnOut,
     fkReturnsToSuppliers, StockEffect::Issue, "DocWBRetOut", piReturnOut},
    {Inventory, InList, Linked, "TfmInventory", 0, Stock, "TfrmEditInventory", dnkInventory, pdtInventory, rkInventory,
     fkInventories, StockEffect::Count, "DocInv", piInventory},
    {TaxWaybill, ElsewhereKept, Linked, "TfmTaxWB", 0, Docs, "TfrmEditTaxWB", dnkTaxWaybill, pdtTaxWaybill, rkTaxWaybill,
     fkTaxWaybills, StockEffect::None, "DocTaxWB", piTaxWaybill},
    {ContractIn, ElsewhereKept, Linked, "TfmContr", 20, Docs, "TfrmEditContr", dnkContractIn, pdtNone, rkContract,
     fkSupplierContracts, StockEffect::None, "ContrIn", piContract},
    {ContractOut, ElsewhereKept, Linked, "TfmContr", -20, Docs, "TfrmEditContr", dnkContractOut, pdtNone, rkContract,
     fkCustomerContracts, StockEffect::None, "ContrOut", piContract},
    {TaxedInvoice, InList, Linked, "TfmInvoices", 0, Docs, "TfrmEditInvoice", dnkInvoice, pdtTaxedInvoice, rkTaxedInvoice,
     fkTaxedInvoices, StockEffect::None, "DocInvoice", piTaxedInvoice},
    {OrderIn, InList, Linked, "TfmOrders", 16, Docs, "TfrmEditOrderIn", dnkOrderIn, pdtOrderIn, rkSupplierOrder,
     fkSupplierOrders, StockEffect::ExpectedArrival, "DocOrderIn", piSupplierOrder},
    {OrderOut, InList, Linked, "TfmOrders", -16, Docs, "TfrmEditOrderOut", dnkOrderOut, pdtOrderOut, rkCustomerOrder,
     fkCustomerOrders, StockEffect::Reservation, "DocOrderOut", piCustomerOrder},
}};

} // namespace

std::span<const DocKindInfo> DocKinds()
{
    return Kinds;
}

const DocKindInfo *FindDocKind(int wtype)
{
    for (const DocKindInfo &info : Kinds) {
        if (wtypeOf(info.kind) == wtype)
            return &info;
    }
    return nullptr;
}

const DocKindInfo &DocKindOf(DocKind kind)
{
    return *FindDocKind(wtypeOf(kind));
}

const DocKindInfo *FindDocKindOfJournal(QStringView journalClass, int tag)
{
    for (const DocKindInfo &info : Kinds) {
        // Class and tag must both match, the class case-sensitively. TfmOrders with 16 finds
        // OrderIn and with -16 OrderOut; with the default 0 it finds nothing.
        if (QLatin1StringView(info.journalClass) == journalClass && info.journalTag == tag)
            return &info;
    }
    return nullptr;
}

QString DocKindName(int wtype)
{
    const DocKindInfo *info = FindDocKind(wtype);
    return info ? GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(info->nameKey)) : QString();
}

std::optional<int> WaybillPrintKind(int wtype)
{
    const DocKindInfo *info = FindDocKind(wtype);
    // A filled print field is not enough. ContractIn (8) has rkContract but is not in the waybill
    // list, so it answers nothing: the result is meant for printing by wbillid.
    if (!info || !info->inWaybillList || !info->print)
        return std::nullopt;
    return int(*info->print);
}

std::optional<int> JournalPrintKind(QStringView journalClass)
{
    const DocKindInfo *listed = nullptr;
    for (const DocKindInfo &info : Kinds) {
        if (QLatin1StringView(info.journalClass) != journalClass)
            continue;
        // A second row with the same class ends the search with no answer, even when both rows
        // name the same form, as the TfmContr rows do.
        if (listed)
            return std::nullopt;
        listed = &info;
    }
    // The single match still has to pass WaybillPrintKind: TfmTaxWB occurs once but is kept
    // elsewhere, so it answers nothing, while TfmWaybill answers rkWaybillIn.
    return listed ? WaybillPrintKind(wtypeOf(listed->kind)) : std::nullopt;
}
