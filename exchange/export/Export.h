#pragma once

#include "kit/forms/ExportDialog.h"
#include "kit/grid/ColumnListDialog.h"

// The column chooser of the spreadsheet export: the user sees the columns a
// list offers for export, switches each on or off, puts them in another order
// and chooses whether the file opens once it is written.
//
// mdCols (see ColumnListDialog) has "colname" the list's item and "colname2"
// the name of the grid's column it found; an item that names no column of the
// grid is left out. Confirming writes the order and the choices into the
// caller's list; after a change, with a function id, it first stores them as
// the user's export profile of that function, in one client transaction. A
// failed save keeps the dialog open with the choices made. Cancel leaves the
// list as it was.
class TfrmExport : public ColumnListDialog, public IExportDialog
{
    Q_OBJECT

public:
    explicit TfrmExport(QWidget *parent = nullptr);

    void SetFunID(int funId) override { m_funId = funId; }
    void SetGrid(QAbstractItemView *grid) override { m_grid = grid; }
    void SetCaption(const QString &caption) override;
    // Call once, after SetGrid.
    void SetFList(ExportColumnList *fields) override;
    bool ShowExcel() const override;

    // Runs at creation.
    void SetCaptions() override;
    // For mrOk stores the profile when it must and writes the list: true when
    // the dialog may close. Other results close without writing.
    bool FormCloseQuery(int modalResult) override;

    QCheckBox *chbShowExcel;
    TdnDBGrid *grdE;

private:
    // The list's items in the order and with the choices the rows show.
    ExportColumnList chosenColumns() const;
    // True when stored; a failure is told to the user.
    bool storeProfile(const ExportColumnList &columns);

    QAbstractItemView *m_grid = nullptr;
    ExportColumnList *m_fields = nullptr;
    int m_funId = 0;
};
