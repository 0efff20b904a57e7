#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class TdnSocketConnection;

// The fields of the goods card that several goods can take at once, in the
// order the update writes them.
enum class MultiEditField { Producer, Country, Warehouse, DemandCat, Measure, Weight, Size, MinReserv, BarCode, Group };

// The fields the user marked changed, each with the value to write (a null
// QVariant writes an empty column).
using MultiEditChanges = QMap<MultiEditField, QVariant>;

namespace MultiEditUpdate {

// The goods ids of the card's id list ("3,5,,7": runs of commas are one
// separator). Throws std::invalid_argument naming the first word that is not
// a positive integer.
QList<int> parseIds(const QString &ids);

// Writes the changed fields into every goods of `ids` with one statement in
// the caller's transaction. Nothing is sent, and false answered, when no field
// changed or there is no goods to write to.
bool write(TdnSocketConnection &connection, const QList<int> &ids, const MultiEditChanges &changes);

} // namespace MultiEditUpdate
