#pragma once

#include <QString>
#include <optional>

// A table whose rows clients delete by key through the server's generic
// delete, and the list form whose delete right that needs.
struct DeletableTable
{
    QString table;
    QString key;
    QString className;
};

// The entry of `table` (compared without case); nothing for a table the
// generic delete does not serve.
std::optional<DeletableTable> deletableTable(const QString &table);
