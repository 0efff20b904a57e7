#pragma once

#include "kit/grid/GridExport.h"

#include <QString>
#include <functional>

class GridExportRun;
class QAbstractItemView;
class QWidget;

// Asks where to save a workbook; empty when the user cancels. The default is
// the platform's save dialog; tests put their answer in its place.
using ExportFileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
void SetExportFileChooser(ExportFileChooser chooser);

// Exports the grid's listed columns to a workbook the user names, with a
// progress window that can stop it, spread over turns of the event loop
// (GridExportRun); opens the file afterwards with the desktop's program when
// asked. A stopped export leaves no file. An export that cannot begin throws
// to the caller (SheetError); later failures are told to the user. The run,
// which ends by itself; nothing when the user named no file.
GridExportRun *ExportToExcel(QAbstractItemView *grid, const ExportColumnList &columns, bool openAfter);
