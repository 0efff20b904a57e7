/*
 * Rounds amounts and prices first and then formats them with the session's current display
 * formats.
 */
#include "catalog/goods/GoodsFormats.h"

#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"

QString AmountText(double amount)
{
    return formatNumber(RoundToDigits(Profile().MatPrecision, amount), CurrentDisplayFormats().AmountFormat);
}

// With -2, two decimals are kept: 7.128 becomes 7.13.
QString PriceText(double price)
{
    return formatNumber(RoundToDigits(-2, price), CurrentDisplayFormats().PriceTrimFormat);
}
