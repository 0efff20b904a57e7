/*
 * Lets a column be dragged out of the header to a drop area while QHeaderView goes on moving,
 * resizing and clicking sections. A press notes the section and the place, moves turn it into a
 * drag and report it, and the release ends it. The base class keeps receiving mouse events
 * throughout, real or made up here, so its own state follows the gesture to its end.
 */
#include "kit/grid/GridHeader.h"

#include <QApplication>
#include <QMouseEvent>

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
}

void GridHeader::setReservedHeight(int height)
{
    m_reservedHeight = height;
    updateGeometry();
}

QSize GridHeader::sizeHint() const
{
    return QHeaderView::sizeHint() + QSize(0, m_reservedHeight);
}

// Pressed there, the header resizes a section.
bool GridHeader::isOnSectionEdge(int x) const
{
    // With a section from 100 to 180 and a grip of 4, x below 104 or above 176 is on an edge. The
    // first section's left edge does not count, having no section before it to resize.
    const int visual = visualIndexAt(x);
    if (visual < 0)
        return false;
    const int section = logicalIndex(visual);
    const int start = sectionViewportPosition(section);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    return x > start + sectionSize(section) - grip || (x < start + grip && visual > 0);
}

bool GridHeader::overDropArea(const QMouseEvent *event) const
{
    return m_isDropArea && m_isDropArea(event->globalPosition().toPoint());
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    QHeaderView::mousePressEvent(event);
    const int x = event->position().toPoint().x();
    // -1 for another button, an edge or the space past the last section; the moves that follow are
    // then left to the base class.
    m_pressedSection = event->button() == Qt::LeftButton && !isOnSectionEdge(x) ? logicalIndexAt(x) : -1;
    m_pressPos = event->position().toPoint();
    m_dragging = false;
}

// Over the drop area the header's own move of the section is held back, so the
// column stays in place when it is dropped there.
void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedSection < 0 || !(event->buttons() & Qt::LeftButton)) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    // Measured as horizontal plus vertical distance, so a click with a slight tremble stays a
    // click. Once begun, the drag lasts until the release, even if the pointer comes back, and its
    // start is reported once.
    if (!m_dragging && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        emit columnDragStarted(m_pressedSection);
    }
    const bool overArea = m_dragging && overDropArea(event);
    if (overArea)
        cancelSectionMove();
    else
        QHeaderView::mouseMoveEvent(event);
    if (m_dragging)
        emit columnDragMoved(m_pressedSection, event->globalPosition().toPoint(), overArea);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The state is cleared before the base class runs and the signal goes out, so whatever they
    // set off finds no drag under way.
    const int section = m_pressedSection;
    const bool dragged = m_dragging;
    m_pressedSection = -1;
    m_dragging = false;
    const bool dropped = dragged && overDropArea(event);
    if (dropped) {
        // The section goes back first, so the release that follows has no move to carry out.
        cancelSectionMove();
        // Released outside its sections, the header neither moves nor clicks.
        QMouseEvent away(QEvent::MouseButtonRelease, QPointF(m_pressPos.x(), -height()), event->globalPosition(),
                         Qt::LeftButton, Qt::NoButton, event->modifiers());
        QHeaderView::mouseReleaseEvent(&away);
    } else {
        QHeaderView::mouseReleaseEvent(event);
    }
    // Sent last, when the header has dealt with the release, so a receiver can change the columns.
    // A plain click sends nothing.
    if (dragged)
        emit columnDragFinished(section, event->globalPosition().toPoint(), dropped);
}

// Brings a section being moved back over its own place.
void GridHeader::cancelSectionMove()
{
    // The left button is given as held because QHeaderView ends its move on an event without
    // buttons. Calling the base class directly keeps this event from being reported as a drag.
    QMouseEvent back(QEvent::MouseMove, QPointF(m_pressPos), mapToGlobal(QPointF(m_pressPos)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QHeaderView::mouseMoveEvent(&back);
}
