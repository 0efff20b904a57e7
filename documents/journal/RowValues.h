#pragma once

#include <QStringView>
#include <QVariant>
#include <optional>

class TDataSet;

// Values of any row of a dataset, without moving its cursor.

// The value of `field` in row `row` (from 0) of `rows`; null for a missing
// field or row.
QVariant rowValue(const TDataSet &rows, int row, QStringView field);
// The number in `field` of row `row`; empty when missing or unreadable.
std::optional<double> numberAt(const TDataSet &rows, int row, QStringView field);
