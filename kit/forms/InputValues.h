#pragma once

#include <QVariantList>

class QWidget;
class TDataSet;

// What the user may have typed or chosen in `window`: the value of every input
// that belongs to it (not to a pop-up or another window), hidden pages too, in
// the order the inputs were made. Read-only inputs, which only show what
// follows from the others, are left out. Two results are equal exactly when no
// input holds another value.
QVariantList InputValues(const QWidget &window);

// Every value of every row of `rows`, in their order.
QVariantList RowValues(const TDataSet &rows);
