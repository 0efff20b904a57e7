#pragma once

#include <QString>

class QWidget;
class TMemoryDataSet;
class TdnDBGrid;

// Makes `grid` the grid of the pick list `lines` (CreatePickList) of a list
// opened for a document: the line's number, the name, the article (hidden),
// the amount and the price, the goods or service id (hidden); several lines
// may be selected and only the amount and the price typed in. Enter in the
// amount, typed or not, goes back to `list` for the next item. The layout is
// kept under `layoutOwner`.
void SetUpPickListGrid(TdnDBGrid &grid, TMemoryDataSet &lines, QWidget &list, const QString &layoutOwner);

// Stands on the amount of line `row` (from 0) alone and opens its editor, so
// that the amount of a line just added is typed at once.
void EditAmountOf(TdnDBGrid &grid, int row);

// Removes the lines selected in `grid` from its pick list `lines`; the
// focused line that is left is then the only one selected.
void RemoveSelectedLines(TdnDBGrid &grid, TMemoryDataSet &lines);
