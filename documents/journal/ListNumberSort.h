#pragma once

#include "kit/grid/GridColumns.h"

#include <QList>
#include <optional>

class TDataSet;

// A journal's list that sorts on the digits of each document number (numex),
// read without the prefix and suffix of the numbering its kind has in the
// profile's document settings; the number column shows the number as written.
class ListNumberSort
{
public:
    // Adds the key to `list`, by the numbering of document settings `settings`.
    void Enable(int settings, TDataSet &list);
    // Computes the key of `row`; nothing unless enabled.
    void Fill(TDataSet &row) const;
    // The number column of `columns` sorts on the key and shows `list`'s number.
    QList<GridColumn> Apply(QList<GridColumn> columns, const TDataSet &list) const;

private:
    std::optional<int> m_settings;
};
