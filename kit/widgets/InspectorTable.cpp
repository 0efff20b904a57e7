/*
 * Builds a two-column table with its rows fixed at creation, then finds them by name. The name is
 * kept as user-role data in column 0, so the visible caption can be changed freely.
 * SetInspectorText goes through InspectorRow to reach a cell.
 */
#include "kit/widgets/InspectorTable.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

QTableWidget *NewInspector(QWidget *page, const char *name, const QStringList &rows)
{
    auto *inspector = new QTableWidget(int(rows.size()), 2, page);
    inspector->setObjectName(QLatin1StringView(name));
    inspector->horizontalHeader()->hide();
    inspector->verticalHeader()->hide();
    inspector->horizontalHeader()->setStretchLastSection(true);
    inspector->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inspector->setSelectionMode(QAbstractItemView::NoSelection);
    inspector->setAlternatingRowColors(true);
    inspector->setColumnWidth(0, 160);
    inspector->verticalHeader()->setDefaultSectionSize(inspector->fontMetrics().height() + 6);
    for (int row = 0; row < rows.size(); ++row) {
        auto *caption = new QTableWidgetItem;
        caption->setData(Qt::UserRole, rows[row]);
        // Both cells get an item here, as the lookup and the text setter use them without a null
        // test.
        inspector->setItem(row, 0, caption);
        inspector->setItem(row, 1, new QTableWidgetItem);
    }
    FillPage(page, inspector);
    return inspector;
}

int InspectorRow(const QTableWidget &inspector, const QString &row)
{
    for (int index = 0; index < inspector.rowCount(); ++index) {
        // The comparison is exact and case-sensitive; the first of two equal names wins.
        if (inspector.item(index, 0)->data(Qt::UserRole).toString() == row)
            return index;
    }
    return -1;
}

void SetInspectorText(QTableWidget &inspector, const QString &row, const QString &text, int column)
{
    // The column must be 0 or 1.
    if (const int index = InspectorRow(inspector, row); index >= 0)
        inspector.item(index, column)->setText(text);
}

void FillPage(QWidget *page, QWidget *content)
{
    // Becomes the page's layout on construction, so the page must have none before.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}
