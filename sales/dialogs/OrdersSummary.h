#pragma once

class TDataSet;

// What the lines of orders add up to: how many orders they belong to, their
// amount, and their sum in the base currency, each line rounded to cents
// before it is added.
struct OrdersSummary
{
    int orders = 0;
    double amount = 0;
    double sum = 0;
};

// Of every row of `lines` (wbillid, amount, price, onvalue), the cursor left
// where it stands.
OrdersSummary SummarizeOrderLines(const TDataSet &lines);
