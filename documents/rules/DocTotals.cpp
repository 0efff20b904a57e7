/*
 * Adds up the positions of a document into its footer totals. Each row first gets its counted
 * amount, then PositionSums works out its figures, and GetSummAll accumulates them and rounds at
 * the end. Rows without a readable amount or price are recorded and skipped.
 */
#include "documents/rules/DocTotals.h"

#include "core/rules/Rounding.h"
#include "documents/rules/PosSums.h"

namespace {

// The quantity the sums are taken on; empty when the amount cannot be read.
std::optional<double> countedAmount(const TotalsRow &row)
{
    if (!row.amount)
        return std::nullopt;
    // A missing or zero norm leaves the amount as it is, so a service without one is not counted
    // as nothing.
    const bool normed = row.postype == 1 && row.norm.value_or(0) > 0;
    return normed ? *row.amount * *row.norm : *row.amount;
}

QList<double> readableTaxRates(const TotalsRow &row)
{
    QList<double> rates;
    for (const std::optional<double> &rate : row.taxRates) {
        if (rate)
            rates.append(*rate);
    }
    return rates;
}

struct RowSums
{
    double inCurrency = 0;
    double gross = 0;
    double vat = 0;
    double extra = 0;
};

RowSums sumsOf(double amount, const TotalsRow &row, double rate)
{
    // The caller must have checked that the price is there. The norm is not passed on, because the
    // amount already contains it.
    const PosSums sums = PositionSums({.amount = amount, .price = *row.price, .nds = row.nds.value_or(0),
                                       .onvalue = row.onvalue.value_or(rate),
                                    .taxRates = readableTaxRates(row)});
    // The gross sum includes the extra taxes, so taking off net and VAT leaves just them.
    const double extra = sums.sumwithnds - sums.sumwonds - sums.sumnds;
    return {sums.sumcurr, sums.sumwithnds, sums.sumnds, extra};
}

} // namespace

DocTotals GetSummAll(const QList<TotalsRow> &rows, double rate)
{
    DocTotals totals;
    double gross = 0;
    double extra = 0;
    for (int index = 0; index < rows.size(); ++index) {
        const TotalsRow &row = rows.at(index);
        const std::optional<double> amount = countedAmount(row);
        if (!amount || !row.price) {
            totals.CalcError = true;
            totals.unreadableRows.append(index);
            continue;
        }
        const RowSums sums = sumsOf(*amount, row, rate);
        totals.SummCurr += sums.inCurrency;
        gross += sums.gross;
        totals.SummNDS += sums.vat;
        extra += sums.extra;
    }
    totals.SummCurr = RoundToCents(totals.SummCurr);
    totals.SummAll = RoundToCents(gross);
    totals.SummNDS = RoundToCents(totals.SummNDS);
    // With a gross of 125, VAT of 20 and extra taxes of 5, this gives 100.
    totals.SummNoNDS = RoundToCents(totals.SummAll - totals.SummNDS - extra);
    return totals;
}
