/*
 * Turns the free batches of a goods item into the rows a position takes, and sums those rows up.
 * Automatic choice first puts the list in order with sortBatches and then lets chooseBatches walk
 * it, since chooseBatches takes the batches as they come. A choice made by hand goes through
 * chosenFromPicks instead. Both give ChosenBatch rows, which serialsOf and sumsOfChosen read.
 */
#include "documents/rules/BatchChoice.h"

#include "core/rules/Rounding.h"

#include <QStringList>
#include <algorithm>

void sortBatches(QList<FreeBatch> &batches, BatchOrder order)
{
    const auto stockOrder = [](const FreeBatch &a, const FreeBatch &b) {
        return std::tie(a.postype, a.ondate) < std::tie(b.postype, b.ondate);
    };
    // Newest first swaps the arguments of the comparison instead of reversing a sorted list, which
    // would also turn round batches that compare equal.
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
        chosen.append({batch.posid, batch.price, std::min(batch.amount, remaining), batch.sn});
        // The whole batch is subtracted, even when only part was taken, so the rest may fall below
        // zero and end the loop: 5 from batches of 3 and 4 takes 3, then 2, and leaves -2.
        remaining -= batch.amount;
    }
    return chosen;
}

QList<ChosenBatch> chosenFromPicks(const QList<BatchPick> &picks, const QList<FreeBatch> &listed, int amountDigits)
{
    QList<ChosenBatch> chosen;
    for (const BatchPick &pick : picks) {
        const double amount = RoundToDigits(amountDigits, pick.asel);
        const auto batch = std::find_if(listed.cbegin(), listed.cend(),
                                        [&pick](const FreeBatch &free) { return free.posid == pick.posid; });
        // Tested after rounding, so a ticked amount that rounds to 0 gives no row.
        if (pick.checked && amount > 0 && batch != listed.cend())
            chosen.append({batch->posid, batch->price, amount, batch->sn});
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

ChosenSums sumsOfChosen(const QList<ChosenBatch> &chosen, const QList<FreeBatch> &listed)
{
    ChosenSums sums;
    for (const ChosenBatch &batch : chosen) {
        const auto free = std::find_if(listed.cbegin(), listed.cend(),
                                       [&batch](const FreeBatch &one) { return one.posid == batch.posid; });
        const double onvalue = free != listed.cend() ? free->onvalue : 1;
        sums.lastRate = free != listed.cend() ? free->nds : 0;
        double sum = 0;
        double tax = 0;
        NDSCalc(1, sum, tax, batch.amount, batch.pricein * onvalue, sums.lastRate);
        sums.vat += RoundToDigits(-2, tax);
        sums.total += RoundToDigits(-2, sum + tax);
    }
    return sums;
}
