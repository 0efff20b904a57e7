/*
 * Writes a grid's rows to a sheet in a fixed order: the constructor puts the captions on sheet row
 * 0, writeNextRow is called while hasRowsLeft, and finish comes last. m_written is the index of
 * the next grid row and, plus one, its row in the sheet. Each column carries its section, style
 * and a width that grows with the texts written.
 */
#include "kit/grid/GridExportWriter.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"

#include <QAbstractItemView>
#include <algorithm>

struct GridExportWriter::Column
{
    int section = 0;
    QString caption;
    sheet::CellFormat header;
    sheet::CellFormat cells;
    double width = 0;
    // Made ready once the workbook exists.
    sheet::XlsxWriter::Style cellStyle;
};

namespace {

// Drops the vertical flags; a missing alignment comes out as 0, none of the three.
Qt::Alignment horizontalAlignment(const QVariant &alignment)
{
    return Qt::Alignment(alignment.toInt()) & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
}

// Every cell is written as text, numbers and dates too: the value as the grid
// has it, trimmed.
QString exportedText(const QModelIndex &cell)
{
    return cell.data(Qt::DisplayRole).toString().trimmed();
}

} // namespace

GridExportWriter::GridExportWriter(const QAbstractItemView *grid, const ExportColumnList &columns, const QString &path)
    : m_rows(ExportedRows(grid))
{
    const QAbstractItemModel *model = grid->model();
    // An empty list gives an invalid index here, whose data is null, so the cells then get no
    // alignment.
    const QModelIndex firstRow = m_rows.value(0);
    for (const ExportColumnItem &item : columns) {
        const int section = ExportColumnSection(model, item.name);
        // Checked before the exported flag, so an unknown name is refused even when its item is
        // switched off.
        if (section < 0)
            throw sheet::SheetError(QStringLiteral("The grid has no column \"%1\" to export").arg(item.name));
        if (!item.exported)
            continue;
        Column column;
        column.section = section;
        column.caption = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        column.header.bold = true;
        column.header.alignment = horizontalAlignment(model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole));
        // A column's cells share one alignment: its first cell's.
        column.cells.alignment = horizontalAlignment(firstRow.siblingAtColumn(section).data(Qt::TextAlignmentRole));
        column.width = column.caption.size() + 4;
        m_columns.push_back(column);
    }
    // The header takes one sheet row, so MaxRows - 1 grid rows still fit and MaxRows do not.
    if (rowCount() >= sheet::XlsxWriter::MaxRows)
        throw sheet::SheetError(QStringLiteral("The list has %1 rows; a sheet holds %2 under its header")
                                    .arg(rowCount())
                                    .arg(sheet::XlsxWriter::MaxRows - 1));
    // Created only after the checks above, so a refused list does not start a file at the path.
    m_writer = std::make_unique<sheet::XlsxWriter>(path);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        m_columns[i].cellStyle = m_writer->style(m_columns[i].cells);
        m_writer->writeText(0, int(i), m_columns[i].caption, m_columns[i].header);
    }
}

// Defined here, where Column and XlsxWriter are complete types, as destroying the members
// requires.
GridExportWriter::~GridExportWriter() = default;

void GridExportWriter::writeNextRow()
{
    // Requires hasRowsLeft: past the last row the index is out of range.
    const QModelIndex &row = m_rows.at(m_written);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const QString text = exportedText(row.siblingAtColumn(m_columns[i].section));
        if (text.isEmpty())
            continue;
        m_writer->writeText(m_written + 1, int(i), text, m_columns[i].cellStyle);
        // Counted in characters: a caption of 4 starts the column at 8, and a cell text of 10
        // widens it to 12. Blank cells are neither written nor measured.
        m_columns[i].width = std::max(m_columns[i].width, text.size() + 2.0);
    }
    ++m_written;
}

void GridExportWriter::finish()
{
    // The widths are final only after the last row, and must be set before the file is closed.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_writer->setColumnWidth(int(i), m_columns[i].width);
    m_writer->close();
}
