#pragma once

#include <QList>

// The discount that a document dialog gives to the positions selected in its
// grid: each selected position gets the percent and the price that is that
// much below its full price; the others stay as they are.

// The percent within 0 to 100.
double BoundedDiscount(double percent);

// The price `percent` per cent below `fullprice`, to 6 decimals; a discount
// of 0 gives the full price back.
double DiscountedPrice(double fullprice, double percent);

struct DiscountedRow
{
    int posid = 0;
    bool selected = false;
    double fullprice = 0;
    double price = 0;
    double discount = 0;
};

// Gives the bounded percent and its price to every selected row.
void ApplyDiscountToSelected(QList<DiscountedRow> &rows, double percent);
