/*
 * Draws a strip of header-like buttons from a list of captions and turns presses and moves on them
 * into drag signals. The buttons are not widgets: buttonRect works out each place from the
 * captions, and painting, hit testing and drop slots all rest on it, so they agree. Press, move
 * and release share m_pressedButton and m_dragging. The captions and the drop slot change only
 * through their setters, so reordering is left to the receiver of the signals.
 */
#include "kit/grid/GroupPanel.h"

#include "kit/style/TColor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

constexpr int Margin = 4;
constexpr int Gap = 6;
constexpr int TextPadding = 12;

} // namespace

GroupPanel::GroupPanel(QWidget *parent) : QWidget(parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, fromTColor(TColors::clBtnShadow));
    colours.setColor(QPalette::WindowText, fromTColor(TColors::clWindow));
    setPalette(colours);
}

void GroupPanel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    update();
}

void GroupPanel::setHint(const QString &hint)
{
    m_hint = hint;
    update();
}

int GroupPanel::preferredHeight() const
{
    return fontMetrics().height() + 8 + 2 * Margin;
}

// Adds up the widths of the buttons before this one, so `button` must not exceed the number of
// captions. With captions 40 and 30 pixels wide, the first button starts at 4 and is 64 wide, the
// second starts at 74 and is 54 wide.
QRect GroupPanel::buttonRect(int button) const
{
    int left = Margin;
    for (int i = 0; i < button; ++i)
        left += fontMetrics().horizontalAdvance(m_captions[i]) + 2 * TextPadding + Gap;
    const int width = fontMetrics().horizontalAdvance(m_captions.value(button)) + 2 * TextPadding;
    return QRect(left, Margin, width, height() - 2 * Margin);
}

int GroupPanel::buttonAt(const QPoint &pos) const
{
    for (int button = 0; button < m_captions.size(); ++button) {
        if (buttonRect(button).contains(pos))
            return button;
    }
    return -1;
}

int GroupPanel::slotAt(const QPoint &globalPos) const
{
    const QPoint pos = mapFromGlobal(globalPos);
    if (!isVisible() || !rect().contains(pos))
        return -1;
    // Counts the buttons whose centre lies left of the position. With centres at 35 and 100, x =
    // 20 gives slot 0, x = 50 gives 1 and x = 120 gives 2, after the last.
    int slot = 0;
    while (slot < m_captions.size() && buttonRect(slot).center().x() < pos.x())
        ++slot;
    return slot;
}

void GroupPanel::setDropSlot(int slot)
{
    if (slot == m_dropSlot)
        return;
    m_dropSlot = slot;
    update();
}

void GroupPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_captions.isEmpty()) {
        painter.setPen(palette().windowText().color());
        painter.drawText(rect().adjusted(Margin + 2, 0, -Margin, 0), Qt::AlignLeft | Qt::AlignVCenter, m_hint);
    }
    for (int button = 0; button < m_captions.size(); ++button) {
        QStyleOptionHeader option;
        option.initFrom(this);
        // initFrom copied the panel's own dark palette; the buttons should look like ordinary
        // headers.
        option.palette = QApplication::palette(this);
        option.rect = buttonRect(button);
        option.text = m_captions[button];
        option.textAlignment = Qt::AlignCenter;
        option.state |= QStyle::State_Raised;
        if (button == m_pressedButton && m_dragging)
            option.state |= QStyle::State_Sunken;
        // The style may leave the painter clipped to the button.
        painter.save();
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        painter.restore();
    }
    // The mark is 3 pixels wide in the middle of the gap before the slot's button, or just past
    // the last button.
    if (m_dropSlot >= 0) {
        const int x = m_dropSlot < m_captions.size() ? buttonRect(m_dropSlot).left() - Gap / 2
                                                     : (m_captions.isEmpty() ? Margin : buttonRect(m_captions.size() - 1).right() + Gap / 2);
        painter.fillRect(QRect(x - 1, Margin, 3, height() - 2 * Margin), palette().windowText());
    }
}

void GroupPanel::mousePressEvent(QMouseEvent *event)
{
    // A value of -1 makes the move handler ignore the press.
    m_pressedButton = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    m_pressPos = event->position().toPoint();
    m_dragging = false;
}

void GroupPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedButton < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    if (!m_dragging && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        update();
    }
    if (m_dragging)
        emit buttonDragged(m_pressedButton, event->globalPosition().toPoint());
}

void GroupPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // The state is copied and cleared before the signal goes out, so a receiver finds the panel
    // idle. A click without a drag emits nothing.
    const int button = m_pressedButton;
    const bool dragged = m_dragging;
    m_pressedButton = -1;
    m_dragging = false;
    unsetCursor();
    update();
    if (dragged)
        emit buttonDropped(button, event->globalPosition().toPoint());
}
