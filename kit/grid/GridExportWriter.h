#pragma once

#include "kit/grid/GridExport.h"

#include <QModelIndexList>
#include <memory>
#include <vector>

namespace sheet {
class XlsxWriter;
}

// The workbook of a grid's exported rows (ExportedRows) written a row at a
// time, so that a long export can be spread over turns of the event loop:
// the header row at once, each row when asked, the column widths at the end.
// Cells are written as ExportGrid says. A writer that goes before it has
// finished leaves no file.
class GridExportWriter
{
public:
    // Throws sheet::SheetError when the workbook cannot be started, when a
    // sheet cannot hold the rows or a list item names no column of the grid.
    GridExportWriter(const QAbstractItemView *grid, const ExportColumnList &columns, const QString &path);
    ~GridExportWriter();
    GridExportWriter(const GridExportWriter &) = delete;
    GridExportWriter &operator=(const GridExportWriter &) = delete;

    int rowCount() const { return int(m_rows.size()); }
    int rowsWritten() const { return m_written; }
    bool hasRowsLeft() const { return m_written < rowCount(); }
    // Each throws sheet::SheetError when writing fails.
    void writeNextRow();
    // The column widths set and the file closed.
    void finish();

private:
    struct Column;

    QModelIndexList m_rows;
    std::vector<Column> m_columns;
    std::unique_ptr<sheet::XlsxWriter> m_writer;
    int m_written = 0;
};
