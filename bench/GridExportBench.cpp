// Measures the export of a 100,000-row, ten-column grid (texts, numbers,
// dates) to an .xlsx workbook. Prints the median of several runs.

#include "kit/grid/GridExport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Times ExportGrid on a table view that is never shown, over a model that computes its cells from
// the row number. The column list is taken from the view once, then the same workbook path is
// written in every run. Because cells are made on request, the cost of building their texts is
// part of the measured export.
constexpr int Rows = 100000;
constexpr int Columns = 10;
// An odd count gives a true middle value, index 2 of 5 after sorting.
constexpr int Runs = 5;

// Texts made on request, as a dataset model hands them to its view.
class GoodsModel : public QAbstractTableModel
{
public:
    // A table has no child rows, so any valid parent answers 0.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        const int row = index.row();
        switch (index.column()) {
        case 0: return QString::number(row + 1);
        case 1: return QStringLiteral("A-%1").arg(100000 + row);
        case 2: return QStringLiteral("Goods item number %1").arg(row);
        case 3: return QStringLiteral("pcs");
        case 4: return QString::number(1 + row % 17);
        case 5: return QString::number(10 + (row % 300) + (row % 100) / 100.0, 'f', 2);
        case 6: return QString::number((1 + row % 17) * (10 + (row % 300) + (row % 100) / 100.0), 'f', 2);
        // Product of columns 4 and 5, computed before rounding: row 250 has 13 * 260.50 = 3386.50.
        case 7: return QDate(2024, 1, 1).addDays(row % 365).toString(QStringLiteral("dd.MM.yyyy"));
        // 2024 is a leap year, so the dates run from 01.01.2024 to 30.12.2024 and then repeat.
        case 8: return QStringLiteral("Warehouse %1").arg(row % 12);
        default: return QStringLiteral("Group %1").arg(row % 50);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return QVariant();
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Column %1").arg(section + 1)) : QVariant();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    GoodsModel model;
    QTableView grid;
    grid.setModel(&model);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.xlsx"));
    // Needs the model to be set already, and stays outside the clock.
    const ExportColumnList columns = ExportColumnsShown(&grid);
    std::vector<qint64> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        ExportGrid(&grid, columns, path);
        times.push_back(timer.elapsed());
    }
    std::sort(times.begin(), times.end());
    // The size is that of the file left by the last run.
    std::printf("%d rows x %d columns: median %lld ms to .xlsx (%lld bytes), target under 3000 ms\n", Rows, Columns,
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(QFileInfo(path).size()));
    return 0;
}
