#pragma once

#include <QString>
#include <optional>

// The rules of the currency and bank books that need no window or server.

// A rate as typed: a number above 0, with "." or "," before the decimals;
// nothing for an empty, zero, negative or unreadable text.
std::optional<double> parseRate(const QString &text);
// A rate as the card's edits show it: 8 decimals.
QString rateText(double rate);
// The text of the other rate edit once one of them holds `text`: 1 / rate;
// nothing when the text is no rate, so that the other edit stays as it is.
std::optional<QString> inverseRateText(const QString &text);
// "1 <short name> =": the caption before a rate; a currency without a short
// name yet shows as "___".
QString rateCaption(const QString &shortName);
// The caption after a rate: the short name, or "___".
QString rateUnitCaption(const QString &shortName);

// How many characters the bank code holds, by the accounting rules in force
// (its caption: bankCodeKey, common/CountryRules.h).
int bankCodeLength(int accRulesCode);
