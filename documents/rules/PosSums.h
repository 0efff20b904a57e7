#pragma once

#include <QList>

// The figures of one document position that its sums are computed from. The
// price is per unit in the document currency and includes VAT; the rate turns
// it into the base currency. A position without a VAT rate counts 0 %.
struct PosFigures
{
    double amount = 0;
    // Hours per unit of a normed service; 0 for goods and plain services.
    double norm = 0;
    double price = 0;
    double nds = 0;
    double onvalue = 1;
    // Rates in per cent of the extra taxes on the net sum, one per tax field.
    QList<double> taxRates{};
};

// The derived prices and sums of a position, rounded to cents.
struct PosSums
{
    double pricewithnds = 0;  // one unit with VAT, base currency
    double pricewonds = 0;    // one unit without VAT, base currency
    double sumwithnds = 0;    // with VAT and extra taxes, base currency
    double sumnds = 0;        // VAT, base currency
    double sumwonds = 0;      // without VAT, base currency
    double sumcurr = 0;       // with extra taxes, document currency

    bool operator==(const PosSums &) const = default;
};

// The quantity the sums are taken on: a normed service counts its hours.
double EffectiveAmount(double amount, double norm);

// The amount of a further tax of `rate` per cent on the net sum `net`,
// rounded to cents: the one formula of a position's tax amount.
double LineTaxAmount(double rate, double net);

// The sum of the extra taxes on `net`, each rounded to cents.
double ExtraTaxes(const QList<double> &taxRates, double net);

// The sums of one position without its unit prices, as the totals count it.
PosSums PositionSums(const PosFigures &pos);

// The sums of one position. The net sum is the gross sum less the rounded VAT,
// so that net and VAT always add up to the gross sum shown.
PosSums UpdatePos(const PosFigures &pos);

// The position's total with VAT and extra taxes in the base currency, on the
// amount without the norm, as the discount cards count a sale.
double PosTotal(const PosFigures &pos);
