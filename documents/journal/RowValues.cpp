/*
 * Reads cells by row number and field name, numbers going through the same lookup as other values.
 */
#include "documents/journal/RowValues.h"

#include "platform/data/TDataSet.h"

QVariant rowValue(const TDataSet &rows, int row, QStringView field)
{
    const TField *found = rows.findField(field);
    return found && row >= 0 ? rows.valueAt(row, found->index()) : QVariant();
}

std::optional<double> numberAt(const TDataSet &rows, int row, QStringView field)
{
    const QVariant value = rowValue(rows, row, field);
    bool readable = false;
    const double read = value.toDouble(&readable);
    // Null is tested apart, because Qt converts a null double to 0 and reports success.
    return value.isNull() || !readable ? std::nullopt : std::optional<double>(read);
}
