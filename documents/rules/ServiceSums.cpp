/*
 * Works out a service line's amount, discounted price and sums, and picks the norm a loaded line
 * starts with.
 */
#include "documents/rules/ServiceSums.h"

#include "core/rules/Rounding.h"

#include <cmath>

ServiceLineSums CalcServiceSums(const ServiceLineInput &input)
{
    ServiceLineSums sums;
    sums.effectiveAmount = input.normed ? input.amount * input.norm : input.amount;
    // A ticked discount without a number leaves the price whole; 10 on a price of 200 gives 180.
    sums.finalPrice = input.discountTicked && input.discount
        ? RoundToDigits(PriceDecimals, input.price - input.price / 100 * *input.discount)
        : input.price;

    if (input.baseCurrency) {
        double sum = 0;
        double tax = 0;
        NDSCalc(1, sum, tax, sums.effectiveAmount, sums.finalPrice, input.vatRate);
        sums.vat = RoundToDigits(-2, tax);
        sums.total = RoundToDigits(-2, sum + tax);
        // Taken from the rounded figures so that net and VAT add up to the total shown.
        sums.netSum = RoundToDigits(-2, sums.total - sums.vat);
    } else {
        sums.netSum = RoundToDigits(-2, sums.effectiveAmount * sums.finalPrice);
    }
    sums.sumsValid = std::isfinite(sums.finalPrice) && std::isfinite(sums.netSum) && std::isfinite(sums.vat)
        && std::isfinite(sums.total);
    return sums;
}

double ServiceNormOfStoredLine(bool normed, const std::optional<double> &storedNorm, double catalogueNorm)
{
    if (!normed)
        return 1;
    // A stored norm of 0 is kept; only a missing one falls back.
    return storedNorm.value_or(catalogueNorm);
}
