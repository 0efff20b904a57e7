#pragma once

#include <QList>

class QAbstractItemView;

// The dataset rows of a grid's selected cells, each once, in order; group rows
// of a grouped grid stand for no dataset row and are left out.
QList<int> SelectedDataSetRows(const QAbstractItemView &grid);
