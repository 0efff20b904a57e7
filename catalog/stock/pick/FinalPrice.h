#pragma once

#include "catalog/stock/pick/PickTypes.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"

#include <QDate>
#include <optional>

class TdnSocketConnection;

// The price at which a picked goods item goes into a document's pick list.

// Where the prices come from; the server in the program.
class PriceLookups
{
public:
    virtual ~PriceLookups() = default;
    virtual MatPrices incomingPrices(int matID) = 0;
    // The item's VAT rule; nothing when it has none.
    virtual std::optional<double> vatRate(int matID) = 0;
    // The last selling price to partner kaID (0: to anyone), with VAT.
    virtual double lastOutPrice(int matID, int kaID, double rate, const QDate &date) = 0;
    // The price of price type ptypeID built on `basePrice`; withVAT tells
    // whether it includes VAT.
    virtual double defPriceOut(int matID, int ptypeID, double basePrice, const QDate &date, double rate, int currID,
                               bool &withVAT) = 0;
    // The partner's discount on the item, in percent.
    virtual double discount(int matID, int kaID) = 0;
};

// The lookups through the server's providers on `connection`.
class ServerPriceLookups : public PriceLookups
{
public:
    explicit ServerPriceLookups(TdnSocketConnection &connection) : m_connection(connection) {}

    MatPrices incomingPrices(int matID) override;
    std::optional<double> vatRate(int matID) override;
    double lastOutPrice(int matID, int kaID, double rate, const QDate &date) override;
    double defPriceOut(int matID, int ptypeID, double basePrice, const QDate &date, double rate, int currID,
                       bool &withVAT) override;
    double discount(int matID, int kaID) override;

private:
    TdnSocketConnection &m_connection;
};

// The program parameters that decide the price.
struct FinalPriceSettings
{
    // 0: from the price type; 1: the last selling price to anyone, 2: to the
    // document's partner, falling back on the price type when there is none.
    int autoPrice = 0;
    // 0: prices include VAT; 1: they do not; others: as they come.
    int priceType = 0;
    // The base of price types: 0 the average incoming price, else the last one.
    int poType = 0;
    PriceRounding rounding;

    // WBOutAutoPrice, WBOutPriceType, the common potype and the profile's rounding.
    static FinalPriceSettings fromProfile();
};

struct FinalPrice
{
    double price = 0;  // after the discount, rounded as the profile says
    double fullPrice = 0;  // before the discount
    double nds = 0;  // the item's VAT rate for this document
    double discount = 0;  // percent
};

// The price of goods matID of price type ptypeID in the document's currency.
FinalPrice GetFinalPrice(PriceLookups &lookups, const FinalPriceSettings &settings, const DocContextRecord &context,
                         int matID, int ptypeID);

// The price before a discount of `discount` per cent that gave `price`. A
// discount of 100 % or more leaves nothing to compute it from: then it is
// `undiscounted`, the price the discount was taken from.
double FullPriceOf(double price, double discount, double undiscounted);
