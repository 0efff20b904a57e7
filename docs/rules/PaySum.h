#pragma once

#include <optional>

// The payment sum of a document dialog when its currency changes: the sum
// times the factor between the two currencies (CurrToCurr, with the document
// currency at the rate the dialog shows), in cents. Nothing when the factor
// is missing (a currency without a rate): the sum must then stay as it is.
std::optional<double> ConvertPaySum(double sum, double factor);
