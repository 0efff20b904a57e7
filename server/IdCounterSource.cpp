/*
 * Finds the counter behind a table's key and builds the query for the greatest key among the
 * columns that share it.
 */
#include "server/IdCounterSource.h"

#include "db/tables/TableKeys.h"

#include <QStringList>

QString IdCounterSource::greatestKeyStatement() const
{
    QStringList selects;
    for (const KeyColumn &column : columns)
        selects.append(QStringLiteral("select max(%1) as k from %2").arg(column.key, column.table));
    // An empty table adds a null, which the outer max skips; the answer is null only when no
    // column holds a key.
    return QStringLiteral("select max(k) from (%1)").arg(selects.join(QStringLiteral(" union all ")));
}

std::optional<IdCounterSource> idCounterSource(const QString &table, const QString &key)
{
    const std::optional<TableKey> found = FindTableKey(table, key);
    if (!found)
        return std::nullopt;
    // A key without a shared counter gets one named "table.key".
    if (found->counter.isEmpty())
        return IdCounterSource{found->table + u'.' + found->key, {{found->table, found->key}}};
    IdCounterSource shared{found->counter, {}};
    for (const TableKey &row : TableKeys()) {
        if (row.counter == found->counter)
            shared.columns.append({row.table, row.key});
    }
    return shared;
}
