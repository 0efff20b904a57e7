#pragma once

#include "kit/grid/GridExport.h"

#include <QString>

class QAbstractItemView;

// The spreadsheet export dialog (the column chooser) as the lists use it. The
// data exchange forms register it in the form registry as "TfrmExport"; a list
// makes it there without an owner, sets it up, runs it modally, and after the
// confirm button reads whether to open the file once it is written.
class IExportDialog
{
public:
    static inline const QString ClassName = QStringLiteral("TfrmExport");

    virtual ~IExportDialog() = default;

    // The function whose export profile the dialog stores (0: none).
    virtual void SetFunID(int funId) = 0;
    virtual void SetGrid(QAbstractItemView *grid) = 0;
    // The text of its label lName: the list's caption.
    virtual void SetCaption(const QString &caption) = 0;
    // Lists the columns of `fields` (columns of the grid by name, exported or
    // not). Confirmed, the dialog leaves in `fields` the order and the flags
    // the user chose; the list must live while the dialog does.
    virtual void SetFList(ExportColumnList *fields) = 0;
    // Its check box chbShowExcel: open the file after the export.
    virtual bool ShowExcel() const = 0;
};
