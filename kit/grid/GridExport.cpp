#include "kit/grid/GridExport.h"

#include "platform/data/Decimal.h"
#include "platform/data/FieldType.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>
#include <QTreeView>
#include <cmath>

namespace {

struct ExportedColumn
{
    int section = 0;
    QString caption;
    sheet::CellFormat header;
    sheet::CellFormat cells;
    QString displayFormat;
    double width = 0;
    // Made ready once the workbook exists.
    sheet::XlsxWriter::Style text;
    sheet::XlsxWriter::Style number;
    sheet::XlsxWriter::Style date;
    sheet::XlsxWriter::Style dateTime;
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

Qt::Alignment horizontalAlignment(const QVariant &alignment)
{
    return Qt::Alignment(alignment.toInt()) & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
}

// The grid's own models tell every item whether it is a group row.
bool givesStoredValues(const QModelIndex &cell)
{
    return cell.data(GroupRowRole).isValid();
}

QVariant exportedValue(const QModelIndex &cell)
{
    return givesStoredValues(cell) ? cell.data(CellValueRole) : cell.data(Qt::DisplayRole);
}

std::vector<ExportedColumn> exportedColumns(const QAbstractItemView *grid, const ExportColumnList &columns,
                                            const QModelIndex &firstRow)
{
    const QAbstractItemModel *model = grid->model();
    std::vector<ExportedColumn> result;
    for (const ExportColumnItem &item : columns) {
        int section = -1;
        for (int candidate = 0; candidate < model->columnCount(); ++candidate)
            if (nameOf(model, candidate) == item.name)
                section = candidate;
        if (section < 0)
            throw sheet::SheetError(QStringLiteral("The grid has no column \"%1\" to export").arg(item.name));
        if (!item.exported)
            continue;
        ExportedColumn column;
        column.section = section;
        column.caption = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        column.displayFormat = model->headerData(section, Qt::Horizontal, ColumnFormatRole).toString();
        column.header.bold = true;
        column.header.alignment = horizontalAlignment(model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole));
        // A column's cells share one alignment: its first cell's.
        column.cells.alignment = horizontalAlignment(firstRow.siblingAtColumn(section).data(Qt::TextAlignmentRole));
        column.width = column.caption.size() + 4;
        result.push_back(column);
    }
    return result;
}


void prepareStyles(sheet::XlsxWriter &writer, ExportedColumn &column)
{
    sheet::CellFormat number = column.cells;
    number.numberFormat = SpreadsheetNumberFormat(column.displayFormat, false);
    sheet::CellFormat date = column.cells;
    date.numberFormat = SpreadsheetNumberFormat(column.displayFormat, true);
    column.text = writer.style(column.cells);
    column.number = writer.style(number);
    column.date = writer.style(date);
    column.dateTime = column.displayFormat.isEmpty()
                          ? writer.style(sheet::XlsxWriter::withDateFormat(column.cells, true))
                          : column.date;
}

// Characters a number takes with grouping and two decimals.
double numberWidth(double value)
{
    const double digits = value == 0 ? 1 : std::floor(std::log10(std::abs(value))) + 1;
    return std::max(digits, 1.0) * 4 / 3 + 3 + (value < 0 ? 1 : 0);
}

// Writes one cell as what it holds; answers the width its text takes.
double writeCell(sheet::XlsxWriter &writer, int row, int column, const QVariant &value, const ExportedColumn &exported)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (isNumericValue(value)) {
        const double number = isDecimalValue(value) ? value.value<Decimal>().toDouble() : value.toDouble();
        writer.writeNumber(row, column, number, exported.number);
        return numberWidth(number);
    }
    if (value.typeId() == QMetaType::QDate) {
        writer.writeDate(row, column, value.toDate().startOfDay(), exported.date);
        return 10;
    }
    if (value.typeId() == QMetaType::QDateTime) {
        writer.writeDate(row, column, value.toDateTime(), exported.dateTime);
        return 16;
    }
    const QString text = value.toString().trimmed();
    writer.writeText(row, column, text, exported.text);
    return text.size();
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
        prepareStyles(writer, exported[i]);
        writer.writeText(0, int(i), exported[i].caption, exported[i].header);
    }
    for (int row = 0; row < rows; ++row) {
        for (size_t i = 0; i < exported.size(); ++i) {
            const QVariant value = exportedValue(items[row].siblingAtColumn(exported[i].section));
            const double width = writeCell(writer, row + 1, int(i), value, exported[i]) + 2;
            exported[i].width = std::max(exported[i].width, width);
        }
        if (progress && !progress(row, QString()))
            return false;
    }
    for (size_t i = 0; i < exported.size(); ++i)
        writer.setColumnWidth(int(i), exported[i].width);
    writer.close();
    return true;
}

QString SpreadsheetNumberFormat(const QString &displayFormat, bool forDates)
{
    if (forDates) {
        QString format = displayFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : displayFormat;
        // The spreadsheet reads m after h as minutes and elsewhere as months.
        return format.replace(u'M', u'm').replace(u'H', u'h').remove(u'z');
    }
    if (displayFormat.isEmpty())
        return QString();
    QString format = displayFormat;
    if (format.contains(u',')) {
        format.remove(u',');
        while (format.startsWith(u'#'))
            format.remove(0, 1);
        if (format.startsWith(u'.'))
            format.prepend(u'0');
        format.prepend(QStringLiteral("#,##"));
    }
    if (format.endsWith(u'.'))
        format.chop(1);
    return format;
}
