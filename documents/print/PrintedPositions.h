#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class TDataSet;
class TMemoryDataSet;

// What the waybill prints share in the print copy of their positions.

// The unit price without VAT of a gross price: the net part of the price
// rounded to cents, less the unrounded VAT.
double NetUnitPrice(double price, double nds);

// A position's sums in the base currency from its gross unit `price` at
// rate `onvalue`: with VAT rounded to cents, its VAT unrounded, and without
// VAT as the rounded sum less the rounded VAT.
struct PrintedSums
{
    double withVAT = 0;
    double tax = 0;
    double withoutVAT = 0;
};
PrintedSums PrintedPositionSums(double amount, double price, double onvalue, double nds);

// The number in `field` of the current row of `positions`.
double PrintedFloat(const TDataSet &positions, QStringView field);

// `target` := the fields and rows of `source` in the order its cursor shows
// them, plus a float field of each name in `addedFields` that it lacks, empty.
void CopyPositions(const TDataSet &source, TMemoryDataSet &target, const QStringList &addedFields);

// The item text of the current position: showModel 1 the article, 2 the name
// with the article beneath in brackets, otherwise the name.
QString PrintedItem(const TDataSet &positions, int showModel);

// Orders the positions by sortField: 1 by goods name, 2 by article, regardless
// of case; any other value keeps their order.
void SortPrintedPositions(TMemoryDataSet &positions, int sortField, bool descending);

// A header variable of a print from `values` (by lower-case name);
// "propis" is the grand total "sumall" in words. Nothing for other names.
std::optional<QVariant> HeaderValue(const QHash<QString, QVariant> &values, const QString &lowerName);

// A variable of a print by its name in any case: the current position's
// value that `positionValue` answers (invalid: none), else the header's.
std::optional<QVariant> PrintedValue(const QString &name, const std::function<QVariant(const QString &)> &positionValue,
                                     const QHash<QString, QVariant> &headerValues);
