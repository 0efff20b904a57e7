/*
 * Paints a filled panel with a frame made, from the outside in, of an outer bevel, a border band
 * and an inner bevel. Setters ignore an unchanged value; those that affect the frame go through
 * frameChanged, which sets the contents margins as well as repainting, while the others only
 * repaint. Painting passes one rectangle through the frame's layers, each shrinking it for the
 * next.
 */
#include "kit/widgets/BevelPanel.h"

#include "kit/widgets/Painting.h"

#include <QPainter>

BevelPanel::BevelPanel(QWidget *parent)
    : QWidget(parent)
{
    // No setter has run yet, so the margins for the default frame have to be set here.
    frameChanged();
}

void BevelPanel::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void BevelPanel::setAlignment(Qt::Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    update();
}

void BevelPanel::setColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void BevelPanel::setBevelOuter(Bevel bevel)
{
    if (m_bevelOuter == bevel)
        return;
    m_bevelOuter = bevel;
    frameChanged();
}

void BevelPanel::setBevelInner(Bevel bevel)
{
    if (m_bevelInner == bevel)
        return;
    m_bevelInner = bevel;
    frameChanged();
}

void BevelPanel::setBevelWidth(int width)
{
    if (m_bevelWidth == width)
        return;
    m_bevelWidth = width;
    frameChanged();
}

void BevelPanel::setBorderWidth(int width)
{
    if (m_borderWidth == width)
        return;
    m_borderWidth = width;
    frameChanged();
}

void BevelPanel::frameChanged()
{
    const int inset = frameInset();
    // The margins keep a layout's children off the frame, so they must follow each change of the
    // inset.
    setContentsMargins(inset, inset, inset, inset);
    update();
}

int BevelPanel::frameInset() const
{
    // Both bevels share one width. With two bevels of width 2 and a border of 3 the inset is 3 + 2
    // * 2 = 7.
    const int bevels = (m_bevelOuter != Bevel::None ? 1 : 0) + (m_bevelInner != Bevel::None ? 1 : 0);
    return m_borderWidth + bevels * m_bevelWidth;
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color());
    paintBevels(painter);
}

// Draws one ring per pixel of bevel width and moves `rect` inwards after each, so the caller's
// rectangle ends up just inside the bevel. A bevel of None leaves it unchanged.
void BevelPanel::paintBevel(QPainter &painter, QRect &rect, Bevel bevel) const
{
    if (bevel == Bevel::None)
        return;
    const QColor light = fromTColor(TColors::clBtnHighlight, palette());
    const QColor shadow = fromTColor(TColors::clBtnShadow, palette());
    const bool raised = bevel == Bevel::Raised;
    for (int i = 0; i < m_bevelWidth; ++i) {
        drawBevelRect(painter, rect.left(), rect.top(), rect.right(), rect.bottom(), raised ? light : shadow,
                      raised ? shadow : light);
        rect.adjust(1, 1, -1, -1);
    }
}

QRect BevelPanel::paintBevels(QPainter &painter) const
{
    QRect rect = this->rect();
    paintBevel(painter, rect, m_bevelOuter);
    if (m_borderWidth > 0) {
        const QRect inner = rect.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
        // Only the band between the two rectangles is filled, so the area within stays as it was.
        // With a border of 3, a 100 by 50 rectangle leaves an inner one of 94 by 44.
        const QRegion border = QRegion(rect).subtracted(QRegion(inner));
        for (const QRect &part : border)
            painter.fillRect(part, color());
        rect = inner;
    }
    paintBevel(painter, rect, m_bevelInner);
    return rect;
}
