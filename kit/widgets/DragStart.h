#pragma once

class QEvent;

#include <QPoint>

// Follows the mouse over a view and tells when a left-button press has moved
// far enough to start dragging the rows under it.
class DragStart
{
public:
    // Takes a press, release or move; true on the move that starts a drag,
    // once per press.
    bool startsDrag(const QEvent *event);

private:
    QPoint m_pressPosition;
    bool m_pressed = false;
};
