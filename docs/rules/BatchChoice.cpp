/*
 * Orders free batches, takes an amount from them and joins the serial numbers of those taken.
 * chooseBatches goes through the list as it is given, so sorting must come first for the order to
 * matter.
 */
#include "docs/rules/BatchChoice.h"

#include <QStringList>
#include <algorithm>

void sortBatches(QList<FreeBatch> &batches, BatchOrder order)
{
    // postype is compared first; the date decides only between batches of the same postype.
    const auto stockOrder = [](const FreeBatch &a, const FreeBatch &b) {
        return std::tie(a.postype, a.ondate) < std::tie(b.postype, b.ondate);
    };
    // The other order swaps the arguments instead of reversing the list, so batches that compare
    // equal keep their given order both ways.
    if (order == BatchOrder::OldestFirst)
        std::stable_sort(batches.begin(), batches.end(), stockOrder);
    else
        std::stable_sort(batches.begin(), batches.end(),
                         [&stockOrder](const FreeBatch &a, const FreeBatch &b) { return stockOrder(b, a); });
}

QList<ChosenBatch> chooseBatches(const QList<FreeBatch> &batches, double amount)
{
    QList<ChosenBatch> chosen;
    double remaining = amount;
    for (const FreeBatch &batch : batches) {
        if (remaining <= 0)
            break;
        if (batch.amount <= 0)
            continue;
        chosen.append({batch.posid, batch.price, std::min(batch.amount, remaining), batch.sn, batch.postype});
        // The whole batch is subtracted, so the rest may fall below zero, which ends the loop. For
        // 5 from batches of 3 and 4 it takes 3, then 2, and ends at -2. If the batches run out,
        // the chosen amounts add up to less than asked.
        remaining -= batch.amount;
    }
    return chosen;
}

QString serialsOf(const QList<ChosenBatch> &chosen)
{
    QStringList serials;
    for (const ChosenBatch &batch : chosen) {
        if (!batch.sn.isEmpty())
            serials.append(batch.sn);
    }
    return serials.join(QStringLiteral("; "));
}
