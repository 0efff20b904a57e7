/*
 * Builds the two-column table and reaches its rows by name. The name sits in the user-role data of
 * the column 0 item, apart from the shown text, so captions can be set later without breaking the
 * lookup. DetailsTableRow does that lookup, and SetDetailsText writes through it.
 */
#include "kit/widgets/DetailsTable.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

QTableWidget *NewDetailsTable(QWidget *page, const char *name, const QStringList &rows)
{
    auto *table = new QTableWidget(0, 2, page);
    table->setObjectName(QLatin1StringView(name));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(true);
    table->setColumnWidth(0, 160);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    AddDetailsRows(*table, rows);
    FillPage(page, table);
    return table;
}

void AddDetailsRows(QTableWidget &table, const QStringList &rows)
{
    for (const QString &name : rows) {
        // Taken before the insertion, the count is the index of the new last row.
        const int row = table.rowCount();
        table.insertRow(row);
        auto *caption = new QTableWidgetItem;
        caption->setData(Qt::UserRole, name);
        table.setItem(row, 0, caption);
        table.setItem(row, 1, new QTableWidgetItem);
    }
}

int DetailsTableRow(const QTableWidget &table, const QString &row)
{
    for (int index = 0; index < table.rowCount(); ++index) {
        // Needs an item in column 0 of each row; of two rows with the same name the first is
        // found.
        if (table.item(index, 0)->data(Qt::UserRole).toString() == row)
            return index;
    }
    return -1;
}

void SetDetailsText(QTableWidget &table, const QString &row, const QString &text, int column)
{
    if (const int index = DetailsTableRow(table, row); index >= 0)
        table.item(index, column)->setText(text);
}

void FillPage(QWidget *page, QWidget *content)
{
    // The constructor installs the layout, so the page must not have one yet.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}
