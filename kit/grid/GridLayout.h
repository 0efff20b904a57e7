#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A grid's layout as the settings keep it, under a key of the user's settings
// ("Software\Fenwald\Dorna\<form>\<grid>"): the columns with their places,
// widths and visibility in the subkey "Columns" (one value per column name,
// "<place>,<width>,<1 or 0>"), the grouping columns in "GroupColumns" and the
// panel switch in "AutoHideGroupPanel" (1 or 0).
struct StoredColumn
{
    QString name{};
    int position = 0;
    int width = 0;
    bool visible = true;

    bool operator==(const StoredColumn &) const = default;
};

struct GridLayout
{
    // In the order of their places.
    QList<StoredColumn> columns{};
    // Both absent when not stored.
    std::optional<QStringList> groupColumns{};
    std::optional<bool> autoHideGroupPanel{};

    bool operator==(const GridLayout &) const = default;
};

// Values that cannot be read are left out.
GridLayout ReadGridLayout(const QString &key);
// Replaces what the key held.
void WriteGridLayout(const QString &key, const GridLayout &layout);

// The column order `current` with the stored columns among it put in their
// stored order on the places they take; columns the layout does not know keep
// their places, and stored columns that no longer exist are left out.
QStringList MergedColumnOrder(const QStringList &current, const QList<StoredColumn> &stored);
