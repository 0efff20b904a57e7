/*
 * Puts the fixed colours on forms and grids by editing copies of their palettes, so colour roles
 * not named here keep their values. ApplyGridColorsToAll finds the grids of a form and passes each
 * to ApplyGridColors, which also replaces a plain delegate and colours the headers of tables and
 * trees.
 */
#include "kit/forms/FormColors.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <typeinfo>

namespace {

// Draws the cells without the frame of the focused cell.
class NoFocusFrameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Cleared after the base call, which fills in the option; the selection state stays, so a
        // selected cell is still highlighted.
        option->state &= ~QStyle::State_HasFocus;
    }
};

void colourHeader(QHeaderView *header)
{
    if (!header)
        return;
    QPalette palette = header->palette();
    palette.setColor(QPalette::Button, fromTColor(GridHeaderColor));
    header->setPalette(palette);
}

} // namespace

void ApplySkinColor(QWidget &widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, fromTColor(SkinColor));
    widget.setPalette(palette);
    // A child widget does not paint its Window colour by itself unless this is on.
    widget.setAutoFillBackground(true);
}

void ApplyGridColors(QAbstractItemView &grid)
{
    QPalette palette = grid.palette();
    const QColor windowColour = fromTColor(TColors::clWindow);
    palette.setColor(QPalette::Active, QPalette::Highlight, fromTColor(GridHighlightColor));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, windowColour);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, fromTColor(GridInactiveSelColor));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, windowColour);
    grid.setPalette(palette);
    // A grid with a delegate of its own keeps it, and with it its way of drawing.
    const QAbstractItemDelegate *delegate = grid.itemDelegate();
    // The exact type is compared, so a subclass does not match. That includes
    // NoFocusFrameDelegate, so a second call on the same grid installs no second one. The view
    // does not own its delegate, hence the grid as parent.
    if (delegate && typeid(*delegate) == typeid(QStyledItemDelegate))
        grid.setItemDelegate(new NoFocusFrameDelegate(&grid));
    if (auto *table = qobject_cast<QTableView *>(&grid)) {
        colourHeader(table->horizontalHeader());
        colourHeader(table->verticalHeader());
    } else if (auto *tree = qobject_cast<QTreeView *>(&grid)) {
        colourHeader(tree->header());
    }
}

void ApplyGridColorsToAll(QWidget &form)
{
    for (QAbstractItemView *grid : form.findChildren<QAbstractItemView *>()) {
        // Headers and the lists inside drop-down editors (windows of their own) are not grids.
        if (!qobject_cast<QHeaderView *>(grid) && grid->window() == form.window())
            ApplyGridColors(*grid);
    }
}
