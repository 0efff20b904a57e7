/*
 * Looks rows up by scanning TableKeys() in order: each lookup hands firstRow a predicate and gets
 * back a copy of the first row that meets it, or nullopt when none does.
 */
#include "db/tables/TableKeys.h"

#include <algorithm>
#include <functional>

namespace {

std::optional<TableKey> firstRow(const std::function<bool(const TableKey &)> &matches)
{
    const QList<TableKey> &rows = TableKeys();
    const auto found = std::find_if(rows.begin(), rows.end(), matches);
    return found == rows.end() ? std::nullopt : std::optional<TableKey>(*found);
}

bool sameName(const QString &name, const QString &other)
{
    return name.compare(other, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<TableKey> DeletableTableKey(const QString &table)
{
    return firstRow([&](const TableKey &row) { return row.isDeletable() && sameName(row.table, table); });
}

std::optional<TableKey> FindTableKey(const QString &table, const QString &key)
{
    return firstRow([&](const TableKey &row) { return sameName(row.table, table) && sameName(row.key, key); });
}

std::optional<TableKey> OwnTableKey(const QString &className)
{
    // The class name is compared exactly, case included, unlike table and key names, which go
    // through sameName.
    return firstRow([&](const TableKey &row) { return row.isOwnTable() && row.className == className; });
}
