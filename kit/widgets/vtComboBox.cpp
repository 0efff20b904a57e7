/*
 * Paints a combo box entirely by hand, using only the behaviour of QComboBox and not its style's
 * look. Mouse and popup handlers keep two flags, hot and dropped down, and request a repaint;
 * paintEvent() combines them with the focus to choose colours and then draws background, frame,
 * drop button and text in that order. Painting and hover test share one button rectangle.
 */
#include "kit/widgets/vtComboBox.h"

#include "kit/style/TColor.h"
#include "kit/widgets/Painting.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

TvtComboBox::TvtComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Without tracking, Qt sends move events only while a mouse button is held, and the hover
    // would go unnoticed.
    setMouseTracking(true);
}

int TvtComboBox::dropButtonWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Leaves one pixel free on the outside for the frame. With a width of 100 and a scroll bar extent
// of 16 the button starts at 81 and is 18 wide, so it ends at column 98.
QRect TvtComboBox::dropButtonRect() const
{
    const int b = dropButtonWidth();
    return {width() - b - 3, 1, b + 2, height() - 2};
}

bool TvtComboBox::isActive() const
{
    return hasFocus() || m_droppedDown;
}

void TvtComboBox::setHot(bool hot)
{
    // Each mouse move ends up here, so an unchanged state must not cause a repaint.
    if (m_hot == hot)
        return;
    m_hot = hot;
    update();
}

void TvtComboBox::showPopup()
{
    // Set before the base class opens the list, so the box already counts as active if the focus
    // moves to the list.
    m_droppedDown = true;
    update();
    QComboBox::showPopup();
}

void TvtComboBox::hidePopup()
{
    QComboBox::hidePopup();
    m_droppedDown = false;
    update();
}

void TvtComboBox::mouseMoveEvent(QMouseEvent *event)
{
    setHot(dropButtonRect().contains(event->position().toPoint()));
    QComboBox::mouseMoveEvent(event);
}

void TvtComboBox::leaveEvent(QEvent *event)
{
    setHot(false);
    QComboBox::leaveEvent(event);
}

void TvtComboBox::focusInEvent(QFocusEvent *event)
{
    update();
    QComboBox::focusInEvent(event);
}

void TvtComboBox::focusOutEvent(QFocusEvent *event)
{
    update();
    QComboBox::focusOutEvent(event);
}

void TvtComboBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), fromTColor(TColors::clWindow, palette()));
    const QColor frame = fromTColor(isActive() ? TColors::clHotBorder : TColors::clBtnShadow, palette());
    drawBevelRect(painter, 0, 0, width() - 1, height() - 1, frame, frame);
    paintDropButton(painter);
    // An editable box shows its text in its own line edit, so painting it here would draw it
    // twice.
    if (!isEditable())
        paintText(painter);
}

void TvtComboBox::paintDropButton(QPainter &painter) const
{
    const QRect button = dropButtonRect();
    if (m_hot) {
        painter.fillRect(button, fromTColor(TColors::clHotFill, palette()));
        const QColor edge = fromTColor(isActive() ? TColors::clHotBorder : TColors::clBtnShadow, palette());
        drawVLine(painter, button.left(), button.top(), button.top() + button.height(), edge);
    } else {
        painter.fillRect(button.adjusted(1, 1, -1, -1), fromTColor(TColors::clBtnFace, palette()));
    }
    const int b = dropButtonWidth();
    const int shift = m_droppedDown ? 1 : 0;
    // With the same width and extent x is 8 + 100 - 16 - 4 = 88, and one more while the list is
    // open, which makes the arrow look pressed. The three lines below span 5, 3 and 1, forming a
    // triangle that points down.
    const int x = int(std::lround(b / 2.0)) + width() - b - 4 + shift;
    const int y = int(std::lround((height() - 4) / 2.0)) + 1 + shift;
    const QColor arrow = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    drawHLine(painter, x - 2, x + 3, y - 1, arrow);
    drawHLine(painter, x - 1, x + 2, y, arrow);
    drawHLine(painter, x, x + 1, y + 1, arrow);
}

void TvtComboBox::paintText(QPainter &painter) const
{
    // The third value is a width: with the button at 81 it is 75, so the text ends at column 78,
    // short of the button.
    QRect textRect(4, 1, dropButtonRect().left() - 6, height() - 2);
    const QIcon icon = itemIcon(currentIndex());
    if (!icon.isNull()) {
        const QSize size = iconSize();
        icon.paint(&painter, QRect(textRect.left(), (height() - size.height()) / 2, size.width(), size.height()));
        // setLeft() keeps the right edge, so the text area shrinks by the icon and a gap of 4, and
        // the text is elided to what remains.
        textRect.setLeft(textRect.left() + size.width() + 4);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
}
