#pragma once

#include "core/session/DisplayFormats.h"

#include <QDate>
#include <QString>
#include <optional>

class TDataSet;
class TdnSocketConnection;

// Prices of goods: the lookups of default, last and incoming prices and
// discounts through the server's providers, the prices of price types that
// goods lists compute themselves, and the display formats of prices and
// amounts.

// How a price type's price is computed from its percent (`extratype` of a price
// type row). Price types are stored with a parent and code 0 for a discount
// from the parent: with a parent, any code but 2 is read as that discount.
enum PriceTypeExtraType {
    ptMarkUpOnBasePrice = 0,
    ptBasePrice = 1,
    ptMarkUpOnParent = 2,
    ptDiscountFromParent = 3,
};

// The answer of CalcPercentPrice when the price cannot be computed.
constexpr double NoPrice = -1;

// `value` written with a display format (see DisplayFormats) in the current locale.
QString formatNumber(double value, const QString &format);

// The price of price type ptypeID for the goods, computed from `price` in the
// base currency; 0 when the server has none. Throws on server errors and
// when the goods' price types form a cycle.
double GetMatExtra(TdnSocketConnection &connection, int matID, int ptypeID, const QDate &date, double price);
// The selling price of price type ptypeID computed from the base price `price`,
// in the currency whose rate is `rate` (else currID's): 0 when there is none or
// on any error (then withVAT stays); otherwise withVAT tells whether it
// includes VAT.
double GetDefPriceOut(TdnSocketConnection &connection, int matID, int ptypeID, double price, const QDate &date,
                      double rate, bool &withVAT, int currID);
// The price proposed for a new incoming position in currency currID, as the
// profile asks (WBInAutoPrice, WBInAutoPriceType, WBInPriceType); 0 when none,
// also when a rate it needs is missing. A price type's price builds on
// `basePrice` (the average purchase price, base currency) and is converted at
// `rate` (base-currency units per unit; 0: the rate of currID on the date).
// Throws on server errors.
double GetDefPriceIn(TdnSocketConnection &connection, int matID, int currID, const QDate &date, double nds,
                     double basePrice = 0, double rate = 0);
// The last selling price to the partner (0: to anyone) converted into the
// currency whose rate is `rate`; 0 when there is none, a rate is missing, or
// on any error.
double GetLastOutPrice(TdnSocketConnection &connection, int matID, int kaID, double rate, const QDate &date);
// The partner's discount in percent on the goods; 0 when none or on any error.
double GetDiscount(TdnSocketConnection &connection, int matID, int kaID);
// The default price type; 0 when there is none. Throws on server errors.
int GetDefPriceType(TdnSocketConnection &connection);
// The VAT rate that the goods' own rule, or that of the nearest group above
// them with one, charges: 0 for goods not subject to VAT, none without a rule.
// Throws on server errors.
std::optional<double> GoodsVATRate(TdnSocketConnection &connection, int matID);

// Incoming prices (base currency) and stock of a goods item over all warehouses.
struct MatPrices
{
    double MinPrice = 0;
    double MaxPrice = 0;
    double AvgPrice = 0;
    double LastInPrice = 0;
    double Remain = 0;
    double Reserved = 0;
};
// Fills `prices` for the goods: nothing changes for matID 0, LastInPrice stays
// for goods that never came in. Reserved includes the server's temporary
// reservations that count for the connection's session, as the server counts
// them: the visible ones of its database and the session's own invisible ones.
// Throws on server errors.
void GetMatPrices(TdnSocketConnection &connection, int matID, MatPrices &prices);
// The price of a price type computed from basePrice through the chain of its
// parents in `priceTypes` (rows ptypeid, pptypeid, extratype, onvalue); the
// dataset's cursor does not move. NoPrice for an unknown method or parent, a
// dataset that cannot be opened, or a cycle of parents (logged).
double CalcPercentPrice(TDataSet &priceTypes, int extraType, int parentPTypeID, double percent, double basePrice);
// Fills the text fields PT<id> and CurrPT<id> of the current goods row from its
// `prices` field (triples "id;value;third" joined by ";"); the row's avgprice
// is the base of computed prices, shown only with the ShowPrices right. False
// when the text or any triple is unusable (logged); the other triples are still
// filled.
bool CalcPriceFields(TDataSet &dataSet, TDataSet &priceTypes);
