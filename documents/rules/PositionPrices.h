#pragma once

#include "core/rules/Rounding.h"

#include <QList>
#include <optional>

// How a goods position of an outgoing document arrives at its price: the price
// from a price category or from the last sale, typed with or without VAT, the
// discount of the partner or of a discount card, the VAT split, the extra
// taxes of the goods and the position total. Functions over values: what the
// price sources, the partner and the discount cards answer is read by the
// position editor and handed in.

// The parameters that decide how a price is found and shown.
struct PositionPriceSettings
{
    // Where the price of a new position comes from (WBOutAutoPrice).
    enum class AutoPrice { PriceCategory = 0, LastSaleToAnyone = 1, LastSaleToPartner = 2 };
    AutoPrice autoPrice = AutoPrice::PriceCategory;
    // Prices are typed and shown without VAT (WBOutPriceType 1); the stored
    // price always includes it.
    bool pricesWithoutVAT = false;
    // The purchase price a price category builds on (potype): 0 the average, 1 the last.
    int potype = 0;
    PriceRounding rounding;
};

// What a position knows when its price is looked up.
struct PriceLookupContext
{
    int matID = 0;
    int partnerID = 0;
    // The price-category list shows a category.
    bool categoryChosen = false;
    // Purchase prices of the goods, already converted into the document currency.
    double avgPurchasePrice = 0;
    double lastPurchasePrice = 0;
};

// Which price source to ask, and with what.
struct PriceQuery
{
    enum class Source { None, LastSale, PriceCategory };
    Source source = Source::None;
    // The last sale to this partner; 0 asks for the last sale to anyone.
    int partnerID = 0;
    // The purchase price the category's price is computed from.
    double basePrice = 0;
};

PriceQuery PriceQueryFor(const PositionPriceSettings &settings, const PriceLookupContext &context);

// What the asked source answered. A last sale price always includes VAT.
struct PriceAnswer
{
    double price = 0;
    bool withVAT = true;
};

// The price for the price edit from the source's answer; nothing (a failure
// asking the source) and a query for no source give 0.
double PositionPrice(const PositionPriceSettings &settings, const PriceQuery &query, double vatRate,
                     const std::optional<PriceAnswer> &answer);

// The price edit of a stored position: its price before the discount, without
// VAT when prices are typed so.
double PriceEditOfStoredPosition(const PositionPriceSettings &settings, double price, double discount,
                                 double storedFullPrice, double vatRate);

// The price before the discount of a price after it. A discount of 100 % or
// more leaves nothing to derive it from: the stored full price stands then.
double FullPrice(double price, double discount, double storedFullPrice);

// `ktype` of a business partner.
enum class PartnerKind { Firm = 0, PrivatePerson = 1, Employee = 2, OwnEnterprise = 3 };

// Whether an extra tax of `taxType` is charged to a partner of `kind`: type 0
// to firms, private persons and employees, 1 to private persons and
// employees, 2 to firms; no tax to an own enterprise.
bool AllowTax(int taxType, PartnerKind kind);

// The VAT rate of a new line of a sales document, however it is added: the
// common rate when the document's own enterprise pays VAT, else 0.
double NewLineVatRate(double commonRate, bool enterprisePaysVat);

// An extra tax of the goods (taxid, taxtype, onvalue of the goods' taxes).
struct GoodsTax
{
    int taxID = 0;
    int taxType = 0;
    double rate = 0;
};

// An extra tax charged on a position: the row's Tax<taxid> holds the rate,
// TaxRate<taxid> the sum.
struct PositionTax
{
    int taxID = 0;
    double rate = 0;
    double sum = 0;
    bool operator==(const PositionTax &) const = default;
};

// The taxes of the goods charged to the partner, on the position's net sum.
QList<PositionTax> PositionTaxes(const QList<GoodsTax> &taxes, PartnerKind partner, double netSum);

enum class DiscountType { Percent, Amount };

// What the position editor shows, for CalcSummary.
struct PositionInput
{
    double amount = 0;
    // The price edit (0 when it is not a number): with or without VAT as the settings say.
    double price = 0;
    double vatRate = 0;
    bool discountTicked = false;
    // Nothing when the discount edit holds no number.
    std::optional<double> discount;
    DiscountType discountType = DiscountType::Percent;
    bool baseCurrency = true;
    // A stored position is being loaded: its price is not rounded again.
    bool loading = false;
    QList<GoodsTax> taxes;
    PartnerKind partner = PartnerKind::Firm;
};

// The final price and the sums of a position.
struct PositionSummary
{
    // The price with VAT before the discount.
    double priceWithVAT = 0;
    // The price with VAT after the discount: the `price` a save writes.
    double finalPrice = 0;
    // False when the sums could not be computed: their labels stay empty.
    bool sumsValid = true;
    double netSum = 0;
    double vat = 0;
    // The sum with VAT, without the extra taxes.
    double grossSum = 0;
    QList<PositionTax> taxes;
    double taxSum = 0;
    // With VAT and the extra taxes, in the document currency.
    double posTotal = 0;
};

PositionSummary CalcSummary(const PositionPriceSettings &settings, const PositionInput &input);

// The discount typed into the discount edit, bounded: a percent to 0..99, an
// amount at or above the price to 0. What is not a number stays as it is.
std::optional<double> BoundTypedDiscount(const std::optional<double> &discount, DiscountType type, double price);
// A discount the position may be written with: a number from 0 to 100.
bool IsValidDiscount(const std::optional<double> &discount);
// The discount left when the discount box is unticked: an invalid one becomes 0.
double DiscountOnUntick(const std::optional<double> &discount);

// Whether the partner's discount for the goods is put into a position when
// its goods are loaded: never while the partner's discount card is applied.
bool TakesPartnerDiscount(int partnerCardID, bool isNewPosition, bool manualDiscountChosen);

// A discount card as the card edit loads it.
struct DiscCard
{
    int cardID = 0;
    // The card's own discount in percent.
    double onvalue = 0;
    // What the card has accumulated so far.
    double total = 0;
};

// A row of the document's card uses: what position `posID` adds to card `cardID`.
struct CardUse
{
    int cardID = 0;
    int posID = 0;
    double total = 0;
};

// An accumulation threshold of a card: from `threshold` on, `onvalue` percent.
struct CardThreshold
{
    int cardID = 0;
    double threshold = 0;
    double onvalue = 0;
};

// What the other positions of the document add to card `cardID`: the uses of
// the card except those of position `posID` and of no position (0).
double GetDCSum(const QList<CardUse> &uses, int cardID, int posID);

// The discount of a chosen card: its own discount, or, when accumulation
// thresholds are checked, the percent that the card's total with `dcSum`
// reaches over them (GetNewDiscValue: below the first, still its own). Only
// the card's own thresholds count, whatever other cards `thresholds` holds.
double CardDiscount(const DiscCard &card, bool checkThresholds, const QList<CardThreshold> &thresholds, double dcSum);
