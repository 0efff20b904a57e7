#pragma once

#include <QList>
#include <QString>
#include <optional>

// A key column of the business schema whose new values the server hands out.
struct KeyColumn
{
    QString table;
    QString key;
};

// Where an id counter takes its keys from: the key columns that share it (goods
// and service positions share one id space, see db/tables/TableKeys.tsv) and
// the statement that reads the greatest key stored in them.
struct IdCounterSource
{
    QString counter;
    QList<KeyColumn> columns;

    // Built from the names of the table keys only; answers one row with one value.
    QString greatestKeyStatement() const;
};

// The counter behind a client's (table, key), names compared without case;
// nothing for a pair that is not a key the clients are given ids for.
std::optional<IdCounterSource> idCounterSource(const QString &table, const QString &key);
