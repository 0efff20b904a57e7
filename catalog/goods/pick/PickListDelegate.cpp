/*
 * Restyles the cells of the focused line on top of the base delegate's style, by clearing the
 * selected state, changing the background and setting the text colour.
 */
#include "catalog/goods/pick/PickListDelegate.h"

#include "kit/style/TColor.h"

#include <QAbstractItemView>
#include <QStyleOptionViewItem>

namespace {

// The grey of the focused line.
constexpr TColor FocusedLineColor = 12500670;

} // namespace

PickListDelegate::PickListDelegate(const QAbstractItemView &grid, QObject *parent)
    : GridItemDelegate(parent), m_grid(grid)
{
}

void PickListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    GridItemDelegate::initStyleOption(option, index);
    const QModelIndex focused = m_grid.currentIndex();
    // Other lines keep the base style, as does the whole grid while it has no current cell.
    if (!focused.isValid() || focused.row() != index.row())
        return;
    const bool isFocusedCell = index.column() == focused.column();
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    const bool editable = index.flags().testFlag(Qt::ItemIsEditable);
    // In a selected line with the focus on the amount, that cell loses its highlight and the
    // others turn grey. With the focus on the name, which cannot be edited, the name keeps the
    // highlight.
    if (isFocusedCell && selected) {
        if (editable)
            option->state.setFlag(QStyle::State_Selected, false);
        return;
    }
    option->state.setFlag(QStyle::State_Selected, false);
    option->backgroundBrush = fromTColor(FocusedLineColor);
    option->palette.setColor(QPalette::Text, option->palette.color(QPalette::WindowText));
}
