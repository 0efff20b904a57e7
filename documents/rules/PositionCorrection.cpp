/*
 * Works out what changing a stored position does to its sums and to the documents that drew on its
 * batch. SumWithNDS gives the gross sum in cents both for the position's own sums and for the
 * repricing, so the two round alike. PlanRepricing gathers neighbouring rows of a document into
 * one sum change.
 */
#include "documents/rules/PositionCorrection.h"

#include "core/rules/Rounding.h"

namespace {

constexpr int CentDigits = -2;
// Amounts are compared at the precision of intermediate values, so that a
// difference of doubles never refuses an amount that is exactly allowed.
constexpr int CompareDigits = -10;

double SumWithNDS(double amount, double basePrice, double nds)
{
    double sum = 0;
    double tax = 0;
    NDSCalc(1, sum, tax, amount, basePrice, nds);
    return RoundToDigits(CentDigits, sum + tax);
}

} // namespace

StoredPosSums PositionSums(double amount, double price, double onValue, double nds)
{
    return {SumWithNDS(amount, price * onValue, nds), RoundToDigits(CentDigits, amount * price)};
}

double SmallestAmount(double storedAmount, double free)
{
    return RoundToDigits(CompareDigits, storedAmount - free);
}

bool AmountMayBecome(double newAmount, double storedAmount, double free)
{
    // The first test lets a raise through even when free is negative: stored 10 and free -2 give a
    // smallest amount of 12, yet 11 passes.
    return newAmount >= storedAmount || RoundToDigits(CompareDigits, newAmount) >= SmallestAmount(storedAmount, free);
}

int GetUDocCount(const QList<RelatedPos> &rows, int wtype)
{
    int count = 0;
    int lastDoc = 0;
    for (const RelatedPos &row : rows) {
        // Counts changes of wbillid, so a document's rows must be adjacent: 7, 7, 9 count 2. The
        // count == 0 test admits a first document with id 0.
        if (row.wtype == wtype && (count == 0 || row.wbillid != lastDoc)) {
            ++count;
            lastDoc = row.wbillid;
        }
    }
    return count;
}

bool FollowsBatchPrice(int wtype)
{
    return wtype == rdMovement || wtype == rdWriteOff || wtype == rdReturnToSupplier;
}

Repricing PlanRepricing(const QList<RelatedPos> &rows, double newPrice, double nds)
{
    Repricing plan;
    for (const RelatedPos &row : rows) {
        if (!FollowsBatchPrice(row.wtype))
            continue;
        plan.positions.append({row.posid, newPrice, nds});
        const double change = SumWithNDS(row.amount, newPrice * row.onvalue, nds)
                              - SumWithNDS(row.amount, row.price * row.onvalue, row.nds);
        if (plan.sums.isEmpty() || plan.sums.last().wbillid != row.wbillid)
            plan.sums.append({row.wbillid, 0});
        // Rounding after each addition clears the residue of doubles, so that changes cancelling
        // out compare equal to 0 below.
        plan.sums.last().summpos = RoundToDigits(CentDigits, plan.sums.last().summpos + change);
    }
    plan.sums.removeIf([](const DocSumChange &sum) { return sum.summpos == 0; });
    return plan;
}
