/*
 * Sets up the pick list's grid and keeps amount entry flowing: a new line opens its amount editor,
 * and Enter there gives the focus back to the goods list. Enter is handled in two places, through
 * the editor's closing signal and through an event filter for when no editor is open. Deletions go
 * by posid rather than by row, because row numbers shift as lines disappear.
 */
#include "catalog/goods/pick/PickListGrid.h"

#include "catalog/goods/pick/AddGoodsToPickList.h"
#include "catalog/goods/pick/PickListDelegate.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAbstractItemDelegate>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace {

const QString AmountColumn = QStringLiteral("colAmount");
const QString NameColumn = QStringLiteral("colMatName");

QList<int> selectedPosids(const TdnDBGrid &grid)
{
    // The posids are all gathered before anything is deleted. A model of another kind gives an
    // empty list, and selected rows that stand for no data row are left out.
    QList<int> posids;
    const auto *rows = dynamic_cast<const DataSetRows *>(grid.model());
    if (!rows)
        return posids;
    const TDataSet &lines = *rows->dataSet();
    const int posid = lines.fieldByName(u"posid")->index();
    for (const QModelIndex &index : grid.selectionModel()->selectedRows()) {
        if (const int row = rows->dataSetRow(index); row >= 0)
            posids.append(lines.valueAt(row, posid).toInt());
    }
    return posids;
}

// Enter in the amount goes back to the list for the next item.
class AmountEnter : public QObject
{
public:
    AmountEnter(TdnDBGrid &grid, QWidget &list) : QObject(&grid), m_grid(grid), m_list(list) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in another column is left to the grid.
        if (!enter || m_grid.columnName(m_grid.currentIndex().column()) != AmountColumn)
            return false;
        m_list.setFocus();
        // The key is used up here, so the grid does not act on it as well.
        return true;
    }

private:
    TdnDBGrid &m_grid;
    QWidget &m_list;
};

} // namespace

void SetUpPickListGrid(TdnDBGrid &grid, TMemoryDataSet &lines, QWidget &list, const QString &layoutOwner)
{
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.setAllowSorting(false);
    grid.setKeyFieldName(QStringLiteral("posid"));
    grid.setLayoutOwner(layoutOwner);
    grid.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                         | QAbstractItemView::SelectedClicked);
    // The first column is bound to posid but shows the row's place: after posid 2 of 1, 2 and 3 is
    // removed, the remaining lines read 1 and 2.
    grid.setColumns({
        GridColumn{.name = QStringLiteral("colRecNo"), .fieldName = QStringLiteral("posid"), .tag = 2,
                   .caption = QStringLiteral("?"), .width = 40,
                   .getText = [](const QVariant &, int row) { return QString::number(row + 1); }},
        GridColumn{.name = NameColumn, .fieldName = QStringLiteral("name"), .tag = 2, .width = 260},
        GridColumn{.name = QStringLiteral("colMatArtikul"), .fieldName = QStringLiteral("artikul"), .visible = false},
        GridColumn{.name = AmountColumn, .fieldName = QStringLiteral("amount"), .width = 90},
        GridColumn{.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 110},
        GridColumn{.name = QStringLiteral("colMatID"), .fieldName = QStringLiteral("matid"), .tag = 0,
                   .visible = false},
    });
    grid.setDataSet(&lines);
    // Set before the connection below, which takes the delegate from the grid and would otherwise
    // listen to the previous one.
    grid.setItemDelegate(new PickListDelegate(grid, &grid));
    // Enter in an open amount editor stores the amount and goes back as well.
    QObject::connect(grid.itemDelegate(), &QAbstractItemDelegate::closeEditor, &grid,
                     [&grid, &list](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                         if (hint == QAbstractItemDelegate::SubmitModelCache
                             && grid.columnName(grid.currentIndex().column()) == AmountColumn)
                             list.setFocus();
                     });
    grid.installEventFilter(new AmountEnter(grid, list));
}

void EditAmountOf(TdnDBGrid &grid, int row)
{
    AdjustGrid(&grid, NameColumn);
    grid.setFocus();
    // The grid keeps the line it stood on when its rows are built anew.
    const auto *lines = dynamic_cast<const DataSetRows *>(grid.model());
    // The row counts in the data set, so it is translated to the grid's own index; the grid must
    // already have its data set from SetUpPickListGrid.
    const QModelIndex amount = lines->indexOfDataSetRow(row, grid.sectionOf(AmountColumn));
    grid.clearSelection();
    // The Rows flag selects the full line, because selectedRows, which deletion and dragging rely
    // on, passes over partly selected ones.
    grid.selectionModel()->select(amount, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.setCurrentIndex(amount);
    grid.edit(amount);
}

void RemoveSelectedLines(TdnDBGrid &grid, TMemoryDataSet &lines)
{
    RemovePickLines(lines, selectedPosids(grid));
    AdjustGrid(&grid, NameColumn);
    // Read after the deletion, so it names a line that is still there. When the list has become
    // empty it is invalid and nothing is selected.
    const QModelIndex focused = grid.currentIndex();
    grid.clearSelection();
    if (focused.isValid())
        grid.selectionModel()->select(focused, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
