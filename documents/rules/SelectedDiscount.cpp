/*
 * Every price is worked out from the row's full price, so giving a second percent replaces the
 * first instead of compounding it.
 */
#include "documents/rules/SelectedDiscount.h"

#include "core/rules/Rounding.h"

#include <QtGlobal>

double BoundedDiscount(double percent)
{
    return qBound(0.0, percent, 100.0);
}

double DiscountedPrice(double fullprice, double percent)
{
    // 12.5 per cent off 80 gives 87.5 * 80 / 100 = 70.
    return RoundToDigits(PriceDecimals, (100 - BoundedDiscount(percent)) * fullprice / 100);
}

void ApplyDiscountToSelected(QList<DiscountedRow> &rows, double percent)
{
    const double discount = BoundedDiscount(percent);
    for (DiscountedRow &row : rows) {
        if (!row.selected)
            continue;
        row.price = DiscountedPrice(row.fullprice, discount);
        row.discount = discount;
    }
}
