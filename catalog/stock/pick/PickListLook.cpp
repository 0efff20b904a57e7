/*
 * Changes a style option in place before the cell is painted, by comparing its index with the
 * grid's current one. The first matching case returns, so their order matters.
 */
#include "catalog/stock/pick/PickListLook.h"

#include <QAbstractItemView>

void PickListCellLook(QStyleOptionViewItem &option)
{
    const auto *grid = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!grid)
        return;
    const QModelIndex current = grid->currentIndex();
    const bool focusedRow = current.isValid() && option.index.row() == current.row();
    if (focusedRow && option.index.column() == current.column())
        return;
    if (focusedRow && !(option.index.flags() & Qt::ItemIsEditable)) {
        option.backgroundBrush = option.palette.highlight();
        option.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
        return;
    }
    // Highlight colours apply to selected cells, so rows that are not chosen keep their
    // background.
    const QColor text = option.palette.color(QPalette::WindowText);
    option.palette.setColor(QPalette::Text, text);
    option.palette.setColor(QPalette::HighlightedText, text);
    option.palette.setColor(QPalette::Highlight, QColor::fromRgb(PickChosenRowColor));
}
