#pragma once

#include <QList>
#include <optional>

// Conversion of document prices and sums between currencies. A rate is the
// price of one unit of a currency in the base currency; a missing rate
// (NoRate of core/rules/Currencies.h, or anything not positive) makes a
// conversion meaningless, so every function here refuses it and answers empty.

// The factor that turns an amount at `fromRate` into one at `toRate`.
std::optional<double> CurrToCurr(double fromRate, double toRate);

// A price converted by `factor` (CurrToCurr's answer), kept to 6 decimals.
std::optional<double> ConvertPrice(double price, std::optional<double> factor);

// A payment sum converted by `factor`, rounded to cents; a zero sum stays zero
// even without a factor.
std::optional<double> ConvertPaySum(double sum, std::optional<double> factor);

// Every price of a document converted by `factor`: all of them, or, when the
// factor is missing, none.
std::optional<QList<double>> RecalcDoc(const QList<double> &prices, std::optional<double> factor);
