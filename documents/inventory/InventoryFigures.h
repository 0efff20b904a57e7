#pragma once

#include <QList>
#include <optional>

// The figures of an inventory: per position the book amount and price (what
// the stock says) and the counted amount and real price (what the commission
// found); an empty counted amount counts as nothing found.
struct InvPosition
{
    double book = 0;
    double bookPrice = 0;
    std::optional<double> counted;
    double realPrice = 0;
};

// Counted less book: above 0 a surplus, below 0 a shortage.
double InvDiff(const InvPosition &pos);

// A position's book and real sums, each rounded to cents.
double InvBookSum(const InvPosition &pos);
double InvRealSum(const InvPosition &pos);

// The difference sum a position's grid row shows: a zero price on one side
// takes the other side's, so that a position without a book price is valued
// at its real price (and the other way round).
double InvShownDiffSum(const InvPosition &pos);

struct InvTotals
{
    double book = 0;
    double real = 0;
    double diff() const { return real - book; }
};

// The document's totals, without the zero-price substitution of the rows.
InvTotals InvTotalsOf(const QList<InvPosition> &positions);

// An amount as the inventory stores it: at the goods' precision
// (`matPrecision`, negated decimals as the profile keeps it).
double InvStoredAmount(double amount, int matPrecision);
