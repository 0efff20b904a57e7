#pragma once

#include <optional>

// The sums of a service line of a document: a normed service is charged for
// its amount times the norm per unit, at a price that includes VAT, less an
// optional discount in percent.

// What the service position editor shows, for CalcServiceSums.
struct ServiceLineInput
{
    double amount = 0;
    bool normed = false;
    // The norm per unit of amount; counts only for a normed service.
    double norm = 0;
    // The price per unit before the discount, with VAT.
    double price = 0;
    bool discountTicked = false;
    // Nothing when the discount edit holds no number.
    std::optional<double> discount;
    double vatRate = 0;
    bool baseCurrency = true;
};

struct ServiceLineSums
{
    double effectiveAmount = 0;
    // The price after the discount: the `price` a save writes.
    double finalPrice = 0;
    // False when the sums could not be computed: their labels stay empty.
    bool sumsValid = true;
    // In a foreign currency only the net sum is shown: amount times final price.
    double netSum = 0;
    double vat = 0;
    double total = 0;
};

ServiceLineSums CalcServiceSums(const ServiceLineInput &input);

// The norm a service line shows when it is loaded: the norm stored with the
// line, the catalogue's when the line holds none, and 1 for a service that is
// not normed.
double ServiceNormOfStoredLine(bool normed, const std::optional<double> &storedNorm, double catalogueNorm);
