#pragma once

#include <QList>
#include <QString>
#include <optional>

// A table and key column that clients name in their calls: the generic delete
// and new keys (GetMaxID). The rows are those of TableKeys.tsv, which the
// build turns into TableKeys(); the application server serves them and no
// other, and the client's form registry finds a list's table among them.
struct TableKey
{
    enum class Role {
        Delete,  // the list's own table, whose rows the generic delete removes by key
        Own,     // the list's own table
        Detail,  // rows that belong to the list's records
        User,    // the session user's own settings, of no list
    };

    QString table;
    QString key;
    // The list whose records the rows are: its rights govern them. Empty for
    // the user's own settings.
    QString className;
    Role role = Role::Own;
    // The id counter that several keys share; empty: the key's own.
    QString counter;

    bool isDeletable() const { return role == Role::Delete; }
    bool isOwnTable() const { return role == Role::Delete || role == Role::Own; }
};

// Every row, in the file's order.
const QList<TableKey> &TableKeys();

// The row of `table` that the generic delete serves, names compared without
// case; nothing for a table it does not serve.
std::optional<TableKey> DeletableTableKey(const QString &table);
// The row of `table` and `key`, names compared without case; nothing for a
// pair that is no client key.
std::optional<TableKey> FindTableKey(const QString &table, const QString &key);
// The own table of the list of rights class `className`; nothing for a list
// without one.
std::optional<TableKey> OwnTableKey(const QString &className);
