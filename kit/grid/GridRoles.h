#pragma once

#include <Qt>

// What a grid's model tells its view, the export and the column options about
// a column, through the horizontal header data of its section.
enum GridColumnRole {
    // The column's name, by which layouts and export lists name it (colMatName);
    // without one the caption stands for it.
    ColumnNameRole = Qt::UserRole + 0x100,
    // The column's Tag: 0 internal, 1 the user may hide or show it (and it is
    // exported by default), 2 and above listed in the column options but fixed.
    ColumnTagRole,
    // The name of the dataset field it shows.
    ColumnFieldRole,
};

// What a grid's model tells about a row's cells.
enum GridCellRole {
    // True on a group row, which stands for no dataset row.
    GroupRowRole = Qt::UserRole + 0x200,
};
