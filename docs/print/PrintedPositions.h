#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TDataSet;
class TMemoryDataSet;

// What the waybill prints share in the print copy of their positions.

// The unit price without VAT of a gross price: the net part of the price
// rounded to cents, less the unrounded VAT.
double NetUnitPrice(double price, double nds);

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
