/*
 * Works out a position's sums in two currencies: its own, and the one reached by multiplying the
 * price by onvalue. Each figure goes through splitGross, which parts the gross sum from the VAT,
 * and the extra taxes are then counted on the net.
 */
#include "docs/rules/PosSums.h"

#include "core/rules/Rounding.h"

namespace {

constexpr int Cents = -2;

double cents(double value)
{
    return RoundToDigits(Cents, value);
}

// The gross sum and the VAT of `amount` at `price` (VAT included), each in cents.
struct GrossSplit
{
    double gross = 0;
    double vat = 0;
    // Rounded again only to drop the binary remainder of the subtraction.
    double net() const { return cents(gross - vat); }
};

GrossSplit splitGross(double amount, double price, double nds)
{
    double sum = 0;
    double tax = 0;
    NDSCalc(1, sum, tax, amount, price, nds);
    return {cents(sum + tax), cents(tax)};
}

} // namespace

double EffectiveAmount(double amount, double norm)
{
    return norm > 0 ? amount * norm : amount;
}

double ExtraTaxes(const QList<double> &taxRates, double net)
{
    double extra = 0;
    // Each tax is rounded by itself: two rates of 1 on a net of 0.40 add nothing, though together
    // they would make 0.01.
    for (const double rate : taxRates)
        extra += cents(rate * net / 100);
    return extra;
}

PosSums UpdatePos(const PosFigures &pos)
{
    const double amount = EffectiveAmount(pos.amount, pos.norm);
    const double basePrice = pos.price * pos.onvalue;
    const GrossSplit inCurrency = splitGross(amount, pos.price, pos.nds);
    const GrossSplit unit = splitGross(1, basePrice, pos.nds);
    // Split anew, not multiplied from the rounded unit price: 3 at 0.333 gives 1.00, not 3 times
    // 0.33.
    const GrossSplit position = splitGross(amount, basePrice, pos.nds);

    PosSums sums;
    sums.pricewithnds = unit.gross;
    sums.pricewonds = unit.net();
    sums.sumnds = position.vat;
    sums.sumwonds = position.net();
    sums.sumwithnds = position.gross + ExtraTaxes(pos.taxRates, sums.sumwonds);
    sums.sumcurr = cents(amount * pos.price) + ExtraTaxes(pos.taxRates, inCurrency.net());
    return sums;
}

double PosTotal(const PosFigures &pos)
{
    // The amount is taken as it stands here, without the norm.
    const GrossSplit position = splitGross(pos.amount, pos.price * pos.onvalue, pos.nds);
    return position.gross + ExtraTaxes(pos.taxRates, position.net());
}
