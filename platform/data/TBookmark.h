#pragma once

#include <QtGlobal>

// Names one stored row of a dataset, whatever its place under the current sort and
// filter, for as long as the row exists. A null bookmark names no row.
struct TBookmark
{
    quint64 rowId = 0;

    bool isNull() const { return rowId == 0; }
    bool operator==(const TBookmark &) const = default;
};
