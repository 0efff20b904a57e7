#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TdnSocketConnection;

struct Warehouse
{
    int wid;
    QString name;
};

// The stock of every goods item at each of `warehouses` at the end of `day`,
// as the stock view's list reads it: one line per warehouse and item, with
// what remains and what is reserved, the items in order of name.
QStringList warehouseStock(TdnSocketConnection &connection, const QList<Warehouse> &warehouses, const QDate &day);
