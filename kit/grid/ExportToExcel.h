#pragma once

#include "kit/grid/GridExport.h"

#include <QString>
#include <functional>

class QAbstractItemView;
class QWidget;

// Asks where to save a workbook; empty when the user cancels. The default is
// the platform's save dialog; tests put their answer in its place.
using ExportFileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
void SetExportFileChooser(ExportFileChooser chooser);

// Exports the grid's listed columns to a workbook the user names (nothing
// happens when the user cancels), with a progress window that can stop it;
// opens the file afterwards with the desktop's program when asked. A stopped
// export leaves no file. Errors of the writing reach the caller (SheetError).
void ExportToExcel(QAbstractItemView *grid, const ExportColumnList &columns, bool openAfter);
