#pragma once

#include <QString>

// The display formats of prices and goods amounts, for formatNumber: ","
// groups thousands, "0" is a digit always shown, "#" a digit shown unless it
// is a trailing zero.
struct DisplayFormats
{
    QString PriceFormat = QStringLiteral(",0.00");
    QString PriceColumnFormat = QStringLiteral(",0.##");
    QString PriceTrimFormat = QStringLiteral(",0.00####");
    QString AmountFormat = QStringLiteral(",0.####");
};
const DisplayFormats &CurrentDisplayFormats();
// Rebuild the formats from the profile's PricePrecision and MatPrecision; the
// profile loader and the settings dialog call them after a change.
void InitPriceFormats();
void InitAmountFormat();
