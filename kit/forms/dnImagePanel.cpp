/*
 * Paints a panel from the outside in: outer bevel, border rings, inner bevel, fill, then picture
 * and caption on top. Each bevel or ring hands a smaller rectangle to the next step, so the order
 * of the steps fixes the geometry.
 */
#include "kit/forms/dnImagePanel.h"

#include <QPainter>

TdnImagePanel::TdnImagePanel(QWidget *parent) : QWidget(parent) {}

void TdnImagePanel::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void TdnImagePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = fromTColor(Color, palette());
    QRect area = drawBevel(painter, rect(), BevelOuter);
    for (int i = 0; i < BorderWidth; ++i) {
        painter.setPen(colour);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1: a 10-pixel area gets a 10-pixel outline.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    area = drawBevel(painter, area, BevelInner);
    painter.fillRect(area, colour);
    // Stretched over rect(), not area, so an opaque picture also covers the bevels and border.
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
    if (Caption.isEmpty())
        return;
    // Centred on the height of one line, as the caption of a plain panel.
    const int lineHeight = fontMetrics().boundingRect(QStringLiteral("W")).height();
    const QRect line(area.left(), area.top() + (area.height() - lineHeight) / 2, area.width(), lineHeight);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(line, int(Alignment | Qt::AlignVCenter | Qt::TextExpandTabs), Caption);
}

QRect TdnImagePanel::drawBevel(QPainter &painter, const QRect &rect, TPanelBevel bevel) const
{
    if (bevel == bvNone)
        return rect;
    const QColor shadow = fromTColor(TColors::clBtnShadow, palette());
    const QColor highlight = fromTColor(TColors::clBtnHighlight, palette());
    const QColor topLeft = bevel == bvLowered ? shadow : highlight;
    const QColor bottomRight = bevel == bvLowered ? highlight : shadow;
    QRect inner = rect;
    for (int i = 0; i < BevelWidth; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(inner.topLeft(), inner.topRight());
        painter.drawLine(inner.topLeft(), inner.bottomLeft());
        painter.setPen(bottomRight);
        // Drawn second, so the bottom-left and top-right corner pixels take this colour.
        painter.drawLine(inner.bottomLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomRight());
        inner.adjust(1, 1, -1, -1);
    }
    return inner;
}
