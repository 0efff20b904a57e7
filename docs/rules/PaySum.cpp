/*
 * Converts a payment sum by a factor, refusing zero and negatives.
 */
#include "docs/rules/PaySum.h"

#include "core/rules/Rounding.h"

std::optional<double> ConvertPaySum(double sum, double factor)
{
    if (factor <= 0)
        return std::nullopt;
    return RoundToDigits(-2, sum * factor);
}
