#pragma once

#include <QString>

class TdnSocketConnection;

// Parent-linked tables of the database (goods groups, service groups,
// discount-card groups, price types): every row names its parent; a root names
// itself or an id without a row. The server reads only the tables and columns
// it lists. Both calls read the whole table once.
// Names that are not plain identifiers throw std::invalid_argument before the
// server is called; parent links that loop (other than a row naming itself)
// throw std::runtime_error; the server's errors pass through.

// `rootId`, then every id below it, depth first in id order, joined by ",";
// empty when the table has no rows.
QString GetDrillDownList(TdnSocketConnection &connection, const QString &table, const QString &idField,
                         const QString &parentField, int rootId);

// Whether moving `nodeId` under `newParentId` would make the links loop,
// which moving a node under itself does.
bool IsCyclingRef(TdnSocketConnection &connection, const QString &table, const QString &idField,
                  const QString &parentField, int nodeId, int newParentId);
