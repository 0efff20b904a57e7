#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TdnSocketConnection;

// The reference books a first goods card or service needs, and a bank for a
// first account: what a new database lacks until the user makes them.
enum class FirstBook { Unit, Currency, GoodsGroup, ServiceGroup, Bank };

// A record to make in one of them. The short name is the unit's and the
// currency's short name and the bank's code; the groups have none.
struct FirstBookRecord
{
    FirstBook book;
    QString name;
    QString shortName;
};

// The books of the connection's database that hold no record in use.
QList<FirstBook> MissingFirstBooks(TdnSocketConnection &connection);

// Writes the records through the providers the books' own dialogs use, inside
// the caller's transaction. The unit becomes the default unit and the
// currency the base currency, at rate 1 from `onDate`; the groups stand at
// the top of their trees.
void WriteFirstBooks(TdnSocketConnection &connection, const QList<FirstBookRecord> &records, const QDate &onDate);
