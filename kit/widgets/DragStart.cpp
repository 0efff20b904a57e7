/*
 * Keeps the last press between calls, so one instance must see a view's presses, releases and
 * moves in order.
 */
#include "kit/widgets/DragStart.h"

#include <QApplication>
#include <QMouseEvent>

bool DragStart::startsDrag(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        m_pressed = mouse->button() == Qt::LeftButton;
        m_pressPosition = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        return false;
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // With a start distance of 10, a move by 6 and 4 starts the drag, one by 6 and 3 does not.
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton)
            || (mouse->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_pressed = false;
        return true;
    }
    default:
        return false;
    }
}
