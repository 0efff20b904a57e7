/*
 * Converts prices and sums by a factor that CurrToCurr derives from two rates. The factor travels
 * as an optional, so a missing rate passes through the later calls and comes out as an empty
 * answer instead of a wrong figure.
 */
#include "documents/rules/CurrencyConversion.h"

#include "core/rules/Rounding.h"

namespace {

std::optional<double> converted(double value, std::optional<double> factor, int digits)
{
    if (!factor || *factor <= 0)
        return std::nullopt;
    return RoundToDigits(digits, value * *factor);
}

} // namespace

std::optional<double> CurrToCurr(double fromRate, double toRate)
{
    if (fromRate <= 0 || toRate <= 0)
        return std::nullopt;
    // Goes through the base currency: from rate 40 to rate 50 the factor is 0.8, so 100 becomes
    // 80.
    return fromRate / toRate;
}

std::optional<double> ConvertPrice(double price, std::optional<double> factor)
{
    return converted(price, factor, PriceDecimals);
}

std::optional<double> ConvertPaySum(double sum, std::optional<double> factor)
{
    // Nothing is worth nothing in any currency, rate or not.
    if (sum == 0)
        return 0.0;
    return converted(sum, factor, -2);
}

std::optional<QList<double>> RecalcDoc(const QList<double> &prices, std::optional<double> factor)
{
    QList<double> newPrices;
    newPrices.reserve(prices.size());
    for (const double price : prices) {
        const std::optional<double> newPrice = ConvertPrice(price, factor);
        // Prices converted so far are dropped, so a caller never gets a partly converted list.
        if (!newPrice)
            return std::nullopt;
        newPrices.append(*newPrice);
    }
    return newPrices;
}
