/*
 * Supplies the painting options for grid cells and answers tooltip requests with a cell's text
 * when it is cut off. The width test prepares its option through the same initStyleOption as the
 * painting, so both work with the same text and font.
 */
#include "kit/grid/GridItemDelegate.h"

#include "kit/grid/GridRoles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

void GridItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    // A selected group row keeps its highlight colours; the header colours go on the others.
    if (index.data(GroupRowRole).toBool() && !(option->state & QStyle::State_Selected)) {
        option->backgroundBrush = option->palette.button();
        option->palette.setBrush(QPalette::Text, option->palette.windowText());
    }
}

// The style draws a cell's text inside its text rectangle less a margin on
// either side, and elides what does not fit.
bool GridItemDelegate::isTextCutOff(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.text.isEmpty())
        return false;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // With a style margin of 2, 3 pixels go on either side: a text rectangle of 100 leaves 94, so
    // a text 95 wide counts as cut off.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return opt.fontMetrics.horizontalAdvance(opt.text) > textRect.width() - 2 * margin;
}

bool GridItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (index.isValid() && !index.data(GroupRowRole).toBool() && isTextCutOff(option, index))
        QToolTip::showText(event->globalPos(), index.data().toString(), view->viewport(), option.rect);
    else
        QToolTip::hideText();
    // Reports the request as handled even when no hint is shown.
    return true;
}
