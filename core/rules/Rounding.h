#pragma once

#include <QDate>
#include <QDateTime>

// Rounding, percent and tax arithmetic of prices and sums. Every rounding of
// the client goes through RoundToEx, which works on the decimal value a double
// stands for (its shortest decimal text), so that binary representation never
// moves a result: 1.005 rounds to 1.01, 1.23 truncated stays 1.23.

// Digits of the rounding unit 10^digits that RoundToEx accepts; outside them
// a value is returned unchanged.
constexpr int MinRoundDigits = -15;
constexpr int MaxRoundDigits = 15;

// Rounds `value` to a multiple of 10^digits. `threshold` decides when the kept
// part moves one unit away from zero: when the dropped part, read as its first
// digit with the rest as a fraction, is at least `threshold`. 5 is commercial
// rounding (half away from zero), 0 rounds up (away from zero), 10 truncates
// towards zero. A value already exact at the unit never moves. With digits of
// 1 or more, a non-zero value smaller than one unit stays as it is, except
// when rounding up, which gives one unit; with digits of 0 or less such a
// value rounds like any other.
double RoundToEx(int digits, int threshold, double value);

// Commercial rounding to 10^digits: -2 for money, the quantity precision for
// amounts, -6 and -10 for intermediate values.
double RoundToDigits(int digits, double value);

// Commercial rounding of money to cents.
double RoundToCents(double value);

// Fixed digits of intermediate prices.
constexpr int PriceDecimals = -6;

// value increased by `percent` per cent, and the value that `percent` per cent
// increased to `value`.
double AddPercent(double value, double percent);
double RemovePercent(double value, double percent);

// The sum without tax and the tax of `amount` at `price`, which includes the
// tax rate `nds` (percent). Mode 0 computes the tax from the net sum; mode 1
// from the gross sum; other modes leave both unchanged.
void NDSCalc(int mode, double &sum, double &tax, double amount, double price, double nds);

// How prices are rounded: type 0 none, 1 up, 2 down; roundInt > 0 rounds to
// 10^roundInt units, otherwise the price keeps roundFrac decimals.
struct PriceRounding
{
    enum Type { None = 0, Up = 1, Down = 2 };
    int type = None;
    int roundInt = 0;
    int roundFrac = 6;
};

double RoundPrice(double price, const PriceRounding &rounding);
// The price rounded as the session profile says (RPType, PriceRoundInt, PriceRoundFrac).
double RoundPrice(double price);

// The upper bound of date filters without a limit: the last moment of 9999-12-31.
QDateTime MaxDate();
// The last moment of the day (23:59:59.999), the upper bound of day filters,
// so that nothing of the day's last second falls outside.
QDateTime DayEnd(const QDate &date);
