#pragma once

#include <QList>
#include <QString>

// A small map from names to integers; names are compared without regard to
// case. Users of a tree keep references of their own items in it.
class TSimpleAssociativeArray
{
public:
    void Clear() { m_entries.clear(); }
    // 0 for a name that holds nothing.
    qint64 GetValue(const QString &name) const;
    void SetValue(const QString &name, qint64 value);

private:
    struct Entry
    {
        QString name;
        qint64 value = 0;
    };

    qsizetype indexOf(const QString &name) const;

    QList<Entry> m_entries;
};
