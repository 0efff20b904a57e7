#pragma once

#include <QString>
#include <QStyleOptionViewItem>
#include <functional>

class TDataSet;
class TdnDBGrid;

// How the stock view colours the cells of its grids beyond the grid's own
// stripes: `look` gets the dataset row and the column's name of each cell
// and changes its option. A failure in it is traced and leaves the cell as
// the grid draws it.
using WMatCellLook = std::function<void(const TDataSet &rows, int row, const QString &column,
                                        QStyleOptionViewItem &option)>;

void SetWMatGridLook(TdnDBGrid &grid, WMatCellLook look);

// The value of `field` in dataset row `row` as a number; empty counts as 0.
double RowFloat(const TDataSet &rows, int row, QStringView field);

// The value of `field` in the current row as a number; empty counts as 0.
double FieldFloat(const TDataSet &row, QStringView field);
