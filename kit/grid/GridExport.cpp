#include "kit/grid/GridExport.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace {

struct ExportedColumn
{
    int section = 0;
    QString caption;
    sheet::CellFormat header;
    sheet::CellFormat cells;
    double width = 0;
    // Made ready once the workbook exists.
    sheet::XlsxWriter::Style cellStyle;
};

const QHeaderView *headerOf(const QAbstractItemView *grid)
{
    if (const auto *table = qobject_cast<const QTableView *>(grid))
        return table->horizontalHeader();
    if (const auto *tree = qobject_cast<const QTreeView *>(grid))
        return tree->header();
    return nullptr;
}

QString nameOf(const QAbstractItemModel *model, int section)
{
    const QString name = model->headerData(section, Qt::Horizontal, ColumnNameRole).toString();
    return name.isEmpty() ? model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : name;
}

// -1 when the model has no column of the name.
int sectionNamed(const QAbstractItemModel *model, const QString &name)
{
    for (int section = 0; section < model->columnCount(); ++section)
        if (nameOf(model, section) == name)
            return section;
    return -1;
}

Qt::Alignment horizontalAlignment(const QVariant &alignment)
{
    return Qt::Alignment(alignment.toInt()) & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
}

std::vector<ExportedColumn> exportedColumns(const QAbstractItemView *grid, const ExportColumnList &columns,
                                            const QModelIndex &firstRow)
{
    const QAbstractItemModel *model = grid->model();
    std::vector<ExportedColumn> result;
    for (const ExportColumnItem &item : columns) {
        const int section = sectionNamed(model, item.name);
        if (section < 0)
            throw sheet::SheetError(QStringLiteral("The grid has no column \"%1\" to export").arg(item.name));
        if (!item.exported)
            continue;
        ExportedColumn column;
        column.section = section;
        column.caption = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        column.header.bold = true;
        column.header.alignment = horizontalAlignment(model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole));
        // A column's cells share one alignment: its first cell's.
        column.cells.alignment = horizontalAlignment(firstRow.siblingAtColumn(section).data(Qt::TextAlignmentRole));
        column.width = column.caption.size() + 4;
        result.push_back(column);
    }
    return result;
}

// Every cell is written as text, numbers and dates too: the value as the grid
// has it, trimmed.
QString exportedText(const QModelIndex &cell)
{
    return cell.data(Qt::DisplayRole).toString().trimmed();
}

} // namespace

QModelIndexList ExportedRows(const QAbstractItemView *grid)
{
    QModelIndexList rows;
    const QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0)
        return rows;
    QModelIndexList pending;
    for (int row = model->rowCount() - 1; row >= 0; --row)
        pending.append(model->index(row, 0));
    while (!pending.isEmpty()) {
        const QModelIndex item = pending.takeLast();
        if (!item.data(GroupRowRole).toBool()) {
            rows.append(item);
            continue;
        }
        for (int row = model->rowCount(item) - 1; row >= 0; --row)
            pending.append(model->index(row, 0, item));
    }
    return rows;
}

ExportColumnList ExportColumnsShown(const QAbstractItemView *grid)
{
    ExportColumnList columns;
    const QAbstractItemModel *model = grid->model();
    const QHeaderView *header = headerOf(grid);
    if (!model)
        return columns;
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        const int section = header ? header->logicalIndex(visual) : visual;
        if (header && header->isSectionHidden(section))
            continue;
        columns.append({nameOf(model, section), true});
    }
    return columns;
}

std::optional<QString> ExportColumnCaption(const QAbstractItemView *grid, const QString &name)
{
    const QAbstractItemModel *model = grid->model();
    const int section = model ? sectionNamed(model, name) : -1;
    if (section < 0)
        return std::nullopt;
    return model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool ExportGrid(const QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                const ExportProgressHook &progress)
{
    const QModelIndexList items = ExportedRows(grid);
    std::vector<ExportedColumn> exported = exportedColumns(grid, columns, items.value(0));
    const int rows = int(items.size());
    if (rows >= sheet::XlsxWriter::MaxRows)
        throw sheet::SheetError(QStringLiteral("The list has %1 rows; a sheet holds %2 under its header")
                                    .arg(rows)
                                    .arg(sheet::XlsxWriter::MaxRows - 1));
    sheet::XlsxWriter writer(path);
    for (size_t i = 0; i < exported.size(); ++i) {
        exported[i].cellStyle = writer.style(exported[i].cells);
        writer.writeText(0, int(i), exported[i].caption, exported[i].header);
    }
    for (int row = 0; row < rows; ++row) {
        for (size_t i = 0; i < exported.size(); ++i) {
            const QString text = exportedText(items[row].siblingAtColumn(exported[i].section));
            if (text.isEmpty())
                continue;
            writer.writeText(row + 1, int(i), text, exported[i].cellStyle);
            exported[i].width = std::max(exported[i].width, text.size() + 2.0);
        }
        if (progress && !progress(row, QString()))
            return false;
    }
    for (size_t i = 0; i < exported.size(); ++i)
        writer.setColumnWidth(int(i), exported[i].width);
    writer.close();
    return true;
}
