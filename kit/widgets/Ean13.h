#pragma once

#include <QString>
#include <array>

// The EAN-13 symbology: thirteen digits, the first of which chooses how the
// next six are coded, the last a check digit over the first twelve.

// Exactly thirteen decimal digits.
bool isEan13Text(const QString &code);
// The check digit of the first twelve digits of `code` (a valid text).
int ean13CheckDigit(const QString &code);
bool hasValidEan13CheckDigit(const QString &code);

// The widths in modules of the four elements of digit `position` (1 to 12
// after the first) of a valid text, in drawing order: digits 2 to 7 begin with
// a space, digits 8 to 13 with a bar.
std::array<int, 4> ean13DigitElements(const QString &code, int position);
