/*
 * Paints a panel from background to border to caption, each layer depending on its own setting.
 * Entering with the mouse swaps the tooltip colour for the whole application, and leaving puts
 * back the palette saved on entry, so the two events work as a pair.
 */
#include "kit/widgets/dnPanel.h"

#include "kit/widgets/Painting.h"

#include <QPainter>
#include <QToolTip>

TdnPanel::TdnPanel(QWidget *parent)
    : BevelPanel(parent)
{
}

void TdnPanel::setHintColor(TColor color)
{
    // Read on entry, so a change under the mouse shows from the next entry.
    m_hintColor = color;
}

void TdnPanel::setTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    update();
}

void TdnPanel::setMultiLine(bool multiLine)
{
    if (m_multiLine == multiLine)
        return;
    m_multiLine = multiLine;
    update();
}

void TdnPanel::setFlatBorder(bool flatBorder)
{
    if (m_flatBorder == flatBorder)
        return;
    m_flatBorder = flatBorder;
    update();
}

void TdnPanel::setFlatBorderColor(TColor color)
{
    if (m_flatBorderColor == color)
        return;
    m_flatBorderColor = color;
    update();
}

void TdnPanel::enterEvent(QEnterEvent *)
{
    m_mouseInside = true;
    // Saved before the change, because the tooltip palette is shared by all widgets.
    m_hintPaletteOutside = QToolTip::palette();
    QPalette hints = m_hintPaletteOutside;
    hints.setColor(QPalette::ToolTipBase, fromTColor(m_hintColor, palette()));
    QToolTip::setPalette(hints);
    emit mouseEntered();
}

void TdnPanel::leaveEvent(QEvent *)
{
    // Without an entry there is no saved palette to put back.
    if (m_mouseInside)
        QToolTip::setPalette(m_hintPaletteOutside);
    m_mouseInside = false;
    emit mouseLeft();
}

void TdnPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), color());
    QRect inner = rect();
    if (m_flatBorder) {
        const QColor border = fromTColor(m_flatBorderColor, palette());
        drawBevelRect(painter, 0, 0, width() - 1, height() - 1, border, border);
        // Keeps the caption's area off the border, as paintBevels does in the other branch.
        inner.adjust(frameInset(), frameInset(), -frameInset(), -frameInset());
    } else {
        inner = paintBevels(painter);
    }
    if (!Caption().isEmpty())
        paintCaption(painter, inner);
}

void TdnPanel::paintCaption(QPainter &painter, const QRect &inner) const
{
    const int lineFlags = m_multiLine ? Qt::TextWordWrap : Qt::TextSingleLine;
    const int flags = Qt::TextExpandTabs | lineFlags | int(Alignment() & Qt::AlignHorizontal_Mask);
    // Measures the text first, wrapped to the inner width if multi-line, so the whole block can be
    // placed.
    const QRect block = painter.fontMetrics().boundingRect(inner, flags, Caption());
    // Centred on the full height: a block of 16 in a panel of 40 starts at 12.
    QRect placed(inner.left(), (height() - block.height()) / 2, block.width(), block.height());
    if (Alignment() & Qt::AlignRight)
        placed.moveRight(inner.right());
    else if (Alignment() & Qt::AlignHCenter)
        placed.moveLeft((width() - block.width()) / 2);
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText) : fromTColor(TColors::clGrayText, palette()));
    // The flags still hold the alignment, which lines up the shorter lines within the block.
    painter.drawText(placed, flags, Caption());
}
