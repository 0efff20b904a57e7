/*
 * Works out which rows and columns of a grid go into a file, and writes them in one go through
 * GridExportWriter. Listing the columns and finding them again both use nameOf, so a list taken
 * from the grid leads back to its sections. The rows are plain model indexes, so the model must
 * keep its structure until ExportGrid returns, also while the progress hook runs.
 */
#include "kit/grid/GridExport.h"

#include "kit/grid/GridExportWriter.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace {

const QHeaderView *headerOf(const QAbstractItemView *grid)
{
    if (const auto *table = qobject_cast<const QTableView *>(grid))
        return table->horizontalHeader();
    if (const auto *tree = qobject_cast<const QTreeView *>(grid))
        return tree->header();
    return nullptr;
}

// A model without column names is addressed by its captions; of two columns with equal names,
// ExportColumnSection finds the first.
QString nameOf(const QAbstractItemModel *model, int section)
{
    const QString name = model->headerData(section, Qt::Horizontal, ColumnNameRole).toString();
    return name.isEmpty() ? model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : name;
}

} // namespace

int ExportColumnSection(const QAbstractItemModel *model, const QString &name)
{
    for (int section = 0; section < model->columnCount(); ++section)
        if (nameOf(model, section) == name)
            return section;
    return -1;
}

QModelIndexList ExportedRows(const QAbstractItemView *grid)
{
    QModelIndexList rows;
    const QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0)
        return rows;
    // A stack taken from its end, so rows are pushed last first. With top rows A, B, C, where B is
    // a group of B1 and B2, it starts as C, B, A; A is written, B gives way to B2, B1, and the
    // result is A, B1, B2, C. Groups within groups unfold the same way, and an empty group adds
    // nothing.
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
        // Without a header the columns come in model order, none of them counted as hidden.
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
    const int section = model ? ExportColumnSection(model, name) : -1;
    if (section < 0)
        return std::nullopt;
    return model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool ExportGrid(const QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                const ExportProgressHook &progress)
{
    GridExportWriter writer(grid, columns, path);
    while (writer.hasRowsLeft()) {
        writer.writeNextRow();
        // The writer has already counted the row, hence the minus one: the first call reports 0.
        // Returning here destroys the writer before finish, which removes the file.
        if (progress && !progress(writer.rowsWritten() - 1, QString()))
            return false;
    }
    // Needed for an empty grid too: the file then holds just the captions.
    writer.finish();
    return true;
}
