#pragma once

#include <QStringList>

// Rules of a goods position of an incoming document (incoming waybill,
// opening balance, contract, taxed invoice, supplier order) as its position
// editor applies them: which warehouse a chosen goods item goes to, which
// price a row shows and writes when services are spread into its price, how
// serial numbers become rows, and when the position may be written.

// The calling document's kind (DocType of the editor): 0 for incoming
// waybills and opening balances.
enum IncomingDocType { idtWaybill = 0, idtContractIn = 13, idtContractOut = 14, idtTaxedInvoice = 16,
                       idtSupplierOrder = 17 };

// Contracts and supplier orders may hold a position without an amount or a price.
bool IsAgreementDoc(int docType);

// What decides the warehouse of a position when its goods item changes.
struct WarehouseChoice
{
    // Preset by the opener (the document's warehouse); 0: none.
    int presetWid = 0;
    // The user chose one in this dialog.
    bool chosenByUser = false;
    bool isNewPosition = true;
    // The goods item's own default warehouse; 0: none.
    int goodsWid = 0;
    // The one shown now.
    int currentWid = 0;
};

// The preset warehouse wins, then the user's choice, then, for a new
// position, the goods item's default; else the one shown stays.
int IncomingWarehouse(const WarehouseChoice &choice);

// A goods row's two prices: `fullprice` the purchase price as entered,
// `price` that plus the row's share of the services spread into the goods.
struct PurchasePrices
{
    double price = 0;
    double fullprice = 0;
    bool operator==(const PurchasePrices &) const = default;
};

// The price the editor shows for a stored row: the purchase price as entered
// when the document spreads services into prices, else the row's price.
double ShownPurchasePrice(const PurchasePrices &stored, bool spreadsServices);

// What a row gets when `entered` is saved. Without spread services both
// prices are the entered one. With them `fullprice` is the entered price and
// `price` keeps the row's share in proportion, so that the share is never
// counted twice; a new row (or one without a purchase price) has no share yet.
PurchasePrices PricesToWrite(double entered, bool spreadsServices, const PurchasePrices &stored);

// Whether a position is written as one row per serial number, each of amount 1.
bool WritesRowPerSerial(bool serialGoods, bool serialPerUnit, int docType, bool isNewPosition);
// Whether the rows keep their serial numbers: taxed invoices and contracts do not.
bool StoresSerials(int docType);

// The serial numbers that still fit `amount` (rounded to whole units): the first ones.
QStringList SerialsForAmount(const QStringList &serials, double amount);
// The numbers as one text, "; " between them.
QString JoinedSerials(const QStringList &serials);

// What the confirm of a position depends on.
struct IncomingInput
{
    int matId = 0;
    int docType = idtWaybill;
    double amount = 0;
    double price = 0;
    double vatRate = 0;
    // Zero prices are allowed for incoming waybills (their document settings).
    bool allowZeroPrice = false;
    // The opener disabled the price edit.
    bool priceEditable = true;
};

// Whether the input may be written: goods chosen, an amount above 0 and a
// price above 0 (unless zero prices are allowed or the price is not the
// user's to type), VAT not negative; contracts and supplier orders need no
// amount and no price.
bool IsIncomingInputValid(const IncomingInput &input);
// Its amount and its price parts.
bool IsIncomingAmountValid(const IncomingInput &input);
bool IsIncomingPriceValid(const IncomingInput &input);
