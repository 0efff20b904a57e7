/*
 * Walks Qt's focus chain from the control, in either direction, to the first widget outside it
 * that takes Tab focus in the same window. The chain is a ring, so without a match the walk
 * returns to its start and the focus stays put.
 */
#include "kit/search/FocusMoves.h"

#include <QWidget>

namespace {

bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
           && !widget->focusProxy();
}

} // namespace

void focusNextControl(QWidget *control, bool forward)
{
    QWidget *window = control->window();
    QWidget *candidate = control;
    do {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!control->isAncestorOf(candidate) && candidate != control && takesTabFocus(candidate)
            && window->isAncestorOf(candidate)) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (candidate != control);
}
