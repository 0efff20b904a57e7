/*
 * Derives the sums of inventory positions from their amounts and prices; the totals add up the
 * plain position sums, so the price substitution of a shown row does not reach them.
 */
#include "documents/inventory/InventoryFigures.h"

#include "core/rules/Rounding.h"

double InvDiff(const InvPosition &pos)
{
    return pos.counted.value_or(0) - pos.book;
}

double InvBookSum(const InvPosition &pos)
{
    return RoundToCents(pos.book * pos.bookPrice);
}

double InvRealSum(const InvPosition &pos)
{
    return RoundToCents(pos.counted.value_or(0) * pos.realPrice);
}

double InvShownDiffSum(const InvPosition &pos)
{
    // The prices are replaced in a copy: 2 booked at 0 and 3 counted at 4 give 12 - 8 = 4.
    InvPosition priced = pos;
    if (priced.bookPrice == 0)
        priced.bookPrice = priced.realPrice;
    if (priced.realPrice == 0)
        priced.realPrice = priced.bookPrice;
    return InvRealSum(priced) - InvBookSum(priced);
}

InvTotals InvTotalsOf(const QList<InvPosition> &positions)
{
    InvTotals totals;
    for (const InvPosition &pos : positions) {
        totals.book += InvBookSum(pos);
        totals.real += InvRealSum(pos);
    }
    return totals;
}

double InvStoredAmount(double amount, int matPrecision)
{
    return RoundToDigits(matPrecision, amount);
}
