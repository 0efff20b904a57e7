#pragma once

#include "kit/grid/ColumnListDialog.h"

class GridView;

// The column options of a grid: the user shows and hides its columns (those
// with Tag 1), puts them in another order and switches grouping on or off.
// Columns with Tag 0 are not listed; those with Tag 2 and above are listed,
// but their visibility cannot be changed.
//
// The list is mdCols (see ColumnListDialog). OK and Apply, enabled after a
// change, write the list into the grid and then call the grid's WMNeedAdjust
// through the event loop; Apply keeps the dialog open. Cancel closes without
// undoing what Apply wrote.
class TfrmColOptions : public ColumnListDialog
{
    Q_OBJECT

public:
    explicit TfrmColOptions(QWidget *parent = nullptr);

    void SetCaptions() override;
    // Lists the columns of `grid` (a TdnDBGrid or a TdnDBTreeList) with its
    // title and picture.
    void SetGrid(GridView *grid);
    GridView *Grid() const { return m_grid; }

    // Writes the list into the grid for mrOk (then true: the dialog may close)
    // and mrYes (false: it stays); other results close without writing.
    bool FormCloseQuery(int modalResult) override;

    QAction *aApply;
    QPushButton *btnApply;
    QCheckBox *chbAllowGrouping;
    TdnDBGrid *grdMain;

private:
    void ActionListUpdate() override;
    void writeIntoGrid();

    GridView *m_grid = nullptr;
};
