/*
 * Dresses a grid by changing single palette roles on it and on the widgets around it, leaving
 * their other roles as they were. A GridView is handed its selection colours through
 * setSelectionColors, while any other view gets them in its own palette. The header and the group
 * panel are given palettes of their own, the panel only when the grid is a TdnDBGrid.
 */
#include "kit/grid/GridColors.h"

#include "kit/grid/GroupPanel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/style/TColor.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// Null for a view that is neither a tree nor a table; ApplyGridColors then leaves out the header
// step.
QHeaderView *headerOf(QAbstractItemView *grid)
{
    if (auto *tree = qobject_cast<QTreeView *>(grid))
        return tree->header();
    if (auto *table = qobject_cast<QTableView *>(grid))
        return table->horizontalHeader();
    return nullptr;
}

void setColor(QWidget *widget, QPalette::ColorRole role, TColor color)
{
    QPalette colours = widget->palette();
    colours.setColor(role, fromTColor(color));
    widget->setPalette(colours);
}

} // namespace

void ApplyGridColors(QAbstractItemView *grid)
{
    const QColor focused = fromTColor(TColors::GridHighlightColor);
    const QColor unfocused = fromTColor(TColors::GridInactiveSelColor);
    const QColor text = fromTColor(TColors::clWindow);
    if (auto *view = qobject_cast<GridView *>(grid)) {
        view->setSelectionColors(focused, unfocused, text);
    } else {
        QPalette colours = grid->palette();
        colours.setColor(QPalette::Active, QPalette::Highlight, focused);
        colours.setColor(QPalette::Inactive, QPalette::Highlight, unfocused);
        // Set without a colour group, the text colour holds for the active, inactive and disabled
        // states alike.
        colours.setColor(QPalette::HighlightedText, text);
        grid->setPalette(colours);
    }
    setColor(grid, QPalette::WindowText, TColors::clWindowText);
    if (QHeaderView *header = headerOf(grid)) {
        setColor(header, QPalette::Button, TColors::GridHeaderColor);
        setColor(header, QPalette::Window, TColors::GridHeaderColor);
    }
    if (auto *dbGrid = qobject_cast<TdnDBGrid *>(grid))
        setColor(dbGrid->groupPanel(), QPalette::WindowText, TColors::clWindow);
}
