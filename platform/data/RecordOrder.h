#pragma once

#include "platform/data/DataPacket.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// The order of a dataset's rows by a list of index field names such as
// "Name;Price DESC": ascending unless a name carries the " DESC" suffix (any case).
// Nulls come first in ascending order; strings compare without case and without
// the locale, so that every machine sorts the same.
class RecordOrder
{
public:
    RecordOrder() = default;
    // Throws EDatabaseError "Field '<name>' not found" for an unknown name.
    RecordOrder(const QString &indexFieldNames, const FieldDefs &fields);

    // One name of the index field names, with its direction.
    struct KeyName
    {
        QString field;
        bool descending;
    };
    static QList<KeyName> keyNamesOf(const QString &indexFieldNames);

    bool isEmpty() const { return m_keys.isEmpty(); }
    // True when a key is the field at `first` or one after it.
    bool readsFieldsFrom(qsizetype first) const;
    // Negative, zero or positive as `a` sorts before, with or after `b`.
    int compare(const DataRow &a, const DataRow &b) const;
    // The indexes of `rows` in this order, the same order that `compare` gives,
    // with equal rows in their input order. Each key is read (and a string folded)
    // once per row rather than once per comparison.
    std::vector<qsizetype> sortedPositions(const std::vector<const DataRow *> &rows) const;

    // Compares two values of a field of `type`, nulls first.
    static int compareValues(const QVariant &a, const QVariant &b, TFieldType type);

private:
    struct Key
    {
        qsizetype field;
        TFieldType type;
        bool descending;
    };

    QList<Key> m_keys;
};
