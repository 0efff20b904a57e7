/*
 * Picks a discount percent in one pass, keeping the highest threshold the turnover reaches.
 */
#include "core/rules/CardDiscounts.h"

#include <optional>

double GetNewDiscValue(const QList<AccumThreshold> &thresholds, double turnover, double ownPercent)
{
    std::optional<AccumThreshold> reached;
    for (const AccumThreshold &row : thresholds) {
        // With 500 at 5% and 100 at 3%, a turnover of 300 gives 3; of equal thresholds the first
        // wins.
        if (row.threshold <= turnover && (!reached || row.threshold > reached->threshold))
            reached = row;
    }
    return reached ? reached->percent : ownPercent;
}
