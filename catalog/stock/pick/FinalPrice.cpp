/*
 * Works out the price, VAT rate and discount of a goods item for a document. GetFinalPrice settles
 * the VAT rate first, since both ways of finding a price need it, then takes the last selling
 * price or the price type's price, and finally applies the discount and the profile's rounding.
 * The calculation reaches its data only through PriceLookups; ServerPriceLookups answers these
 * from the server connection it refers to, which must outlive it.
 */
#include "catalog/stock/pick/FinalPrice.h"

#include "core/session/ProfileValues.h"

namespace {

// A stored rate of -1 marks goods that are not subject to VAT.
constexpr double NotSubjectToVAT = -1;

// A document whose entIsNdsPayer is off gets rate 0 without a lookup, as do goods with no VAT
// rule. The -1 mark is turned into 0 so that it never enters the percentage sums as a rate.
double vatOfDocument(PriceLookups &lookups, const DocContextRecord &context, int matID)
{
    if (!context.entIsNdsPayer)
        return 0;
    const double rate = lookups.vatRate(matID).value_or(0);
    return rate == NotSubjectToVAT ? 0 : rate;
}

// The price found includes VAT, so it is reduced only for priceType 1. A result of 0 tells
// GetFinalPrice that there was no such sale.
double lastSellingPrice(PriceLookups &lookups, const FinalPriceSettings &settings, const DocContextRecord &context,
                        int matID, double vat)
{
    const int partner = settings.autoPrice == 1 ? 0 : context.kaid;
    const double price =
        RoundToDigits(PriceDecimals, lookups.lastOutPrice(matID, partner, context.rate, context.onDate.date()));
    return settings.priceType == 1 ? RemovePercent(price, vat) : price;
}

double priceOfType(PriceLookups &lookups, const FinalPriceSettings &settings, const DocContextRecord &context,
                   int matID, int ptypeID, double vat)
{
    const MatPrices incoming = lookups.incomingPrices(matID);
    const double base = settings.poType != 0 ? incoming.LastInPrice : incoming.AvgPrice;
    bool withVAT = false;
    const double price =
        lookups.defPriceOut(matID, ptypeID, base, context.onDate.date(), context.rate, context.currid, withVAT);
    // VAT is touched only where the price type and the setting disagree: 100 without VAT at a rate
    // of 20 becomes 120 for priceType 0. Values other than 0 and 1 pass the price through.
    if (settings.priceType == 0 && !withVAT)
        return AddPercent(price, vat);
    if (settings.priceType == 1 && withVAT)
        return RemovePercent(price, vat);
    return price;
}

} // namespace

MatPrices ServerPriceLookups::incomingPrices(int matID)
{
    MatPrices prices;
    GetMatPrices(m_connection, matID, prices);
    return prices;
}

std::optional<double> ServerPriceLookups::vatRate(int matID)
{
    return GoodsVATRate(m_connection, matID);
}

double ServerPriceLookups::lastOutPrice(int matID, int kaID, double rate, const QDate &date)
{
    return GetLastOutPrice(m_connection, matID, kaID, rate, date);
}

double ServerPriceLookups::defPriceOut(int matID, int ptypeID, double basePrice, const QDate &date, double rate,
                                       int currID, bool &withVAT)
{
    return GetDefPriceOut(m_connection, matID, ptypeID, basePrice, date, rate, withVAT, currID);
}

double ServerPriceLookups::discount(int matID, int kaID)
{
    return GetDiscount(m_connection, matID, kaID);
}

FinalPriceSettings FinalPriceSettings::fromProfile()
{
    const ProfileValues &profile = Profile();
    FinalPriceSettings settings;
    settings.autoPrice = profile.WBOutAutoPrice;
    settings.priceType = profile.WBOutPriceType;
    settings.poType = profile.POType;
    settings.rounding = {profile.RPType, profile.PriceRoundInt, profile.PriceRoundFrac};
    return settings;
}

FinalPrice GetFinalPrice(PriceLookups &lookups, const FinalPriceSettings &settings, const DocContextRecord &context,
                         int matID, int ptypeID)
{
    FinalPrice result;
    result.nds = vatOfDocument(lookups, context, matID);
    double price = 0;
    if (settings.autoPrice > 0)
        price = lastSellingPrice(lookups, settings, context, matID, result.nds);
    // Also the fallback when no last selling price was found.
    if (settings.autoPrice == 0 || price == 0)
        price = priceOfType(lookups, settings, context, matID, ptypeID, result.nds);
    const double undiscounted = RoundToDigits(PriceDecimals, price);
    result.discount = lookups.discount(matID, context.kaid);
    const double discounted = RoundToDigits(PriceDecimals, undiscounted - undiscounted / 100 * result.discount);
    result.price = RoundPrice(discounted, settings.rounding);
    // Computed back from the rounded price so that price and discount agree: 199.5 less 10 % is
    // 179.55, and if the profile rounds that to 180 the full price is 200, not 199.5.
    result.fullPrice = FullPriceOf(result.price, result.discount, undiscounted);
    return result;
}

double FullPriceOf(double price, double discount, double undiscounted)
{
    // At 100 the division below would be by zero, and beyond it the result would turn negative.
    if (discount >= 100)
        return undiscounted;
    return price / (100 - discount) * 100;
}
