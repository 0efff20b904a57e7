/*
 * Derives a position's price and sums from values handed in, without keeping any state. For a new
 * price, PriceQueryFor picks the source to ask and PositionPrice turns its answer into the price
 * edit's value. CalcSummary then goes from that edit to the price with VAT, the discounted price,
 * the VAT split, the extra taxes and the total. The card functions at the end find the percent a
 * discount card gives, counting what the document's other positions add to it.
 */
#include "documents/rules/PositionPrices.h"

#include "core/rules/CardDiscounts.h"

#include <algorithm>
#include <cmath>

namespace {

double round6(double value)
{
    return RoundToDigits(PriceDecimals, value);
}

double round2(double value)
{
    return RoundToDigits(-2, value);
}

// The final price: the discount taken off the price with VAT. An unreadable
// discount takes nothing off, and the price stays with VAT also where prices
// are typed without it.
double discounted(double priceWithVAT, const PositionInput &input)
{
    if (!input.discountTicked || !input.discount)
        return priceWithVAT;
    const double discount = *input.discount;
    if (input.discountType == DiscountType::Amount)
        return round6(priceWithVAT - discount);
    // A percent is taken off the price with VAT: 120 less 10 % gives 108.
    return round6(priceWithVAT - priceWithVAT * discount / 100);
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

} // namespace

PriceQuery PriceQueryFor(const PositionPriceSettings &settings, const PriceLookupContext &context)
{
    using AutoPrice = PositionPriceSettings::AutoPrice;
    if (context.matID < 1)
        return {};
    // Both last-sale modes share a source and differ only in the partner: 0 widens the query to a
    // sale to anyone.
    if (settings.autoPrice != AutoPrice::PriceCategory)
        return {.source = PriceQuery::Source::LastSale,
                .partnerID = settings.autoPrice == AutoPrice::LastSaleToPartner ? context.partnerID : 0};
    if (!context.categoryChosen)
        return {};
    return {.source = PriceQuery::Source::PriceCategory,
            .basePrice = settings.potype == 0 ? context.avgPurchasePrice : context.lastPurchasePrice};
}

double PositionPrice(const PositionPriceSettings &settings, const PriceQuery &query, double vatRate,
                     const std::optional<PriceAnswer> &answer)
{
    if (query.source == PriceQuery::Source::None || !answer)
        return 0;
    // A last sale counts as including VAT whatever the answer's flag says; the flag matters only
    // for a price category.
    const bool withVAT = query.source == PriceQuery::Source::LastSale || answer->withVAT;
    double price = round6(answer->price);
    if (settings.pricesWithoutVAT && withVAT)
        price = RemovePercent(price, vatRate);
    else if (!settings.pricesWithoutVAT && !withVAT)
        price = AddPercent(price, vatRate);
    return round6(price);
}

double FullPrice(double price, double discount, double storedFullPrice)
{
    // Also keeps the divisor below positive: at 100 it would be zero, beyond that negative.
    if (discount >= 100)
        return storedFullPrice;
    // Reverses a percent discount: 80 after 20 % comes from 80 / 80 * 100 = 100.
    return round6(price / (100 - discount) * 100);
}

double PriceEditOfStoredPosition(const PositionPriceSettings &settings, double price, double discount,
                                 double storedFullPrice, double vatRate)
{
    const double fullPrice = FullPrice(price, discount, storedFullPrice);
    return settings.pricesWithoutVAT ? round6(RemovePercent(fullPrice, vatRate)) : fullPrice;
}

bool AllowTax(int taxType, PartnerKind kind)
{
    const bool person = kind == PartnerKind::PrivatePerson || kind == PartnerKind::Employee;
    return ((taxType == 0 || taxType == 1) && person) || ((taxType == 0 || taxType == 2) && kind == PartnerKind::Firm);
}

double NewLineVatRate(double commonRate, bool enterprisePaysVat)
{
    return enterprisePaysVat ? commonRate : 0;
}

QList<PositionTax> PositionTaxes(const QList<GoodsTax> &taxes, PartnerKind partner, double netSum)
{
    QList<PositionTax> charged;
    for (const GoodsTax &tax : taxes) {
        if (AllowTax(tax.taxType, partner))
            charged.append({tax.taxID, tax.rate, round2(tax.rate * netSum / 100)});
    }
    return charged;
}

PositionSummary CalcSummary(const PositionPriceSettings &settings, const PositionInput &input)
{
    PositionSummary summary;
    summary.priceWithVAT = settings.pricesWithoutVAT ? AddPercent(input.price, input.vatRate) : input.price;
    summary.finalPrice = round6(discounted(summary.priceWithVAT, input));
    // Price rounding comes after the discount and before the sums, so that VAT and totals are
    // computed from the price that is saved. Rounding a stored position again while loading could
    // change its price just by opening it.
    if (!input.loading)
        summary.finalPrice = RoundPrice(summary.finalPrice, settings.rounding);

    double sum = 0;
    double tax = 0;
    NDSCalc(1, sum, tax, input.amount, summary.finalPrice, input.vatRate);
    summary.vat = round2(tax);
    summary.grossSum = round2(sum + tax);
    // Net is taken from the two rounded figures, so that the parts add up: a gross sum of 100.00
    // with 16.67 VAT leaves 83.33. The extra taxes below are charged on this net sum.
    summary.netSum = round2(summary.grossSum - summary.vat);
    summary.taxes = PositionTaxes(input.taxes, input.partner, summary.netSum);
    for (const PositionTax &charged : summary.taxes)
        summary.taxSum += charged.sum;
    summary.posTotal = input.baseCurrency ? summary.grossSum + summary.taxSum
                                          : round2(input.amount * summary.finalPrice) + summary.taxSum;
    // One infinite or NaN figure makes the whole summary invalid; the figures themselves are still
    // returned as computed.
    summary.sumsValid = allFinite({summary.finalPrice, summary.netSum, summary.vat, summary.grossSum, summary.taxSum,
                                   summary.posTotal});
    return summary;
}

std::optional<double> BoundTypedDiscount(const std::optional<double> &discount, DiscountType type, double price)
{
    if (!discount)
        return discount;
    if (type == DiscountType::Amount)
        return *discount >= price ? 0 : *discount;
    // The upper bound of 99 keeps the divisor in FullPrice at 1 or more when the price before the
    // discount is derived again.
    return std::clamp(*discount, 0.0, 99.0);
}

bool IsValidDiscount(const std::optional<double> &discount)
{
    return discount && *discount >= 0 && *discount <= 100;
}

double DiscountOnUntick(const std::optional<double> &discount)
{
    return IsValidDiscount(discount) ? *discount : 0;
}

bool TakesPartnerDiscount(int partnerCardID, bool isNewPosition, bool manualDiscountChosen)
{
    return partnerCardID == 0 && (isNewPosition || manualDiscountChosen);
}

double GetDCSum(const QList<CardUse> &uses, int cardID, int posID)
{
    double sum = 0;
    for (const CardUse &use : uses) {
        // The edited position is left out because its own contribution is still changing; counting
        // its earlier row would add it twice once the new sum comes in.
        if (use.cardID == cardID && use.posID != 0 && use.posID != posID)
            sum += use.total;
    }
    // Card totals are money with four decimals.
    return RoundToDigits(-4, sum);
}

double CardDiscount(const DiscCard &card, bool checkThresholds, const QList<CardThreshold> &thresholds, double dcSum)
{
    if (card.cardID <= 0 || !checkThresholds)
        return card.onvalue;
    // The call below passes no card number, so rows of other cards must be filtered out here or
    // their thresholds would count too.
    QList<AccumThreshold> own;
    for (const CardThreshold &row : thresholds) {
        if (row.cardID == card.cardID)
            own.append({.threshold = row.threshold, .percent = row.onvalue});
    }
    // The threshold is measured on the past total plus this document's share: 900 accumulated and
    // a dcSum of 200 are looked up as 1100.
    return GetNewDiscValue(own, dcSum + card.total, card.onvalue);
}
