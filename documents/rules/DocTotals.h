#pragma once

#include <QList>
#include <optional>

// One position as the document totals read it: a value that is missing or
// cannot be read is empty.
struct TotalsRow
{
    std::optional<double> amount{};
    std::optional<double> norm{};
    std::optional<double> price{};
    // A position without a VAT rate counts 0 %, as its own sums do.
    std::optional<double> nds{};
    // 1 for a service, whose norm multiplies the amount.
    int postype = 0;
    // Rates of the extra taxes on the net sum; empty ones count nothing.
    QList<std::optional<double>> taxRates{};
    // The rate of a position priced in a currency of its own (a return from a
    // customer takes each sale's); the others take the document's.
    std::optional<double> onvalue{};
};

// The totals of a document, rounded to cents.
struct DocTotals
{
    double SummCurr = 0;   // in the document currency, extra taxes included
    double SummAll = 0;    // with VAT and extra taxes, base currency
    double SummNDS = 0;    // VAT, base currency
    double SummNoNDS = 0;  // without VAT and extra taxes, base currency
    // Some position could not be read; it is left out of the sums it could
    // not take part in, and its index (from 0) is in unreadableRows.
    bool CalcError = false;
    QList<int> unreadableRows{};
};

// Each position's sums are rounded to cents before they are added up, and the
// footer's sum without VAT is the gross total less the VAT total, so that the
// three base-currency figures always add up. `rate` turns the document
// currency into the base currency, for the rows without a rate of their own.
DocTotals GetSummAll(const QList<TotalsRow> &rows, double rate);
