/*
 * Works out the money figures of one position from its price with VAT included. splitGross rounds
 * gross and VAT to cents, net is their difference, and the extra taxes are then charged on that
 * net, so the parts agree to the cent. Base currency figures use the price times onvalue, while
 * sumcurr uses the price as it stands.
 */
#include "documents/rules/PosSums.h"

#include "core/rules/Rounding.h"

#include <algorithm>

namespace {

// The gross sum and the VAT of `amount` at `price` (VAT included), each in cents.
struct GrossSplit
{
    double gross = 0;
    double vat = 0;
    // Rounded again only to drop the binary remainder of the subtraction.
    double net() const { return RoundToCents(gross - vat); }
};

GrossSplit splitGross(double amount, double price, double nds)
{
    double sum = 0;
    double tax = 0;
    NDSCalc(1, sum, tax, amount, price, nds);
    return {RoundToCents(sum + tax), RoundToCents(tax)};
}

// The extra taxes on the net sum in the document currency.
double taxesInCurrency(const PosFigures &pos, double amount)
{
    // Also true for an empty list, which saves the split when there is nothing to charge.
    if (std::all_of(pos.taxRates.begin(), pos.taxRates.end(), [](double rate) { return rate == 0; }))
        return 0;
    return ExtraTaxes(pos.taxRates, splitGross(amount, pos.price, pos.nds).net());
}

} // namespace

double EffectiveAmount(double amount, double norm)
{
    return norm > 0 ? amount * norm : amount;
}

double LineTaxAmount(double rate, double net)
{
    return RoundToCents(rate * net / 100);
}

double ExtraTaxes(const QList<double> &taxRates, double net)
{
    double extra = 0;
    for (const double rate : taxRates) {
        // Each tax is rounded before it is added: two taxes of 1 % on 10.40 give 0.10 each, so
        // 0.20 and not 0.21.
        if (rate != 0)
            extra += LineTaxAmount(rate, net);
    }
    return extra;
}

PosSums PositionSums(const PosFigures &pos)
{
    const double amount = EffectiveAmount(pos.amount, pos.norm);
    const GrossSplit position = splitGross(amount, pos.price * pos.onvalue, pos.nds);
    PosSums sums;
    sums.sumnds = position.vat;
    sums.sumwonds = position.net();
    sums.sumwithnds = position.gross + ExtraTaxes(pos.taxRates, sums.sumwonds);
    sums.sumcurr = RoundToCents(amount * pos.price) + taxesInCurrency(pos, amount);
    return sums;
}

PosSums UpdatePos(const PosFigures &pos)
{
    PosSums sums = PositionSums(pos);
    // Split for a single unit, so unit price times amount can differ from the sum: 3 at 0.333 come
    // to 1.00, but the unit shows 0.33.
    const GrossSplit unit = splitGross(1, pos.price * pos.onvalue, pos.nds);
    sums.pricewithnds = unit.gross;
    sums.pricewonds = unit.net();
    return sums;
}

double PosTotal(const PosFigures &pos)
{
    // Takes the amount as passed, without applying the norm as PositionSums does.
    const GrossSplit position = splitGross(pos.amount, pos.price * pos.onvalue, pos.nds);
    return position.gross + ExtraTaxes(pos.taxRates, position.net());
}
