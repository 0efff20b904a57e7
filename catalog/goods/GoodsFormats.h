#pragma once

#include <QString>

// Quantities rounded to the profile's quantity precision, in the amount format.
QString AmountText(double amount);
// Prices rounded to cents, in the price format that drops trailing zeros.
QString PriceText(double price);
