/*
 * Draws lines, bevels, frames and gradients with QPainter::fillRect alone, so the painter's own
 * pen and brush are neither used nor changed. A frame is one bevel, and a bevel is four lines
 * whose order and direction make them meet at the corners. Colours taken from a palette are looked
 * up on each call.
 */
#include "kit/widgets/Painting.h"

#include "kit/style/TColor.h"

#include <QImage>
#include <QLinearGradient>

void GradientFillRect(QPainter &painter, const QRect &rect, const QColor &startColor, TGradientDirection direction,
                      const QColor &endColor)
{
    if (rect.isEmpty())
        return;
    const QPointF start = rect.topLeft();
    // The far edge lies one past the last pixel; QRect::right() is one less, 9 for a width of 10
    // starting at 0.
    const QPointF end = direction == gdHorizontal ? QPointF(rect.left() + rect.width(), rect.top())
                                                  : QPointF(rect.left(), rect.top() + rect.height());
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, startColor);
    gradient.setColorAt(1, endColor);
    painter.fillRect(rect, gradient);
}

bool PtInRectEx(const QRect &rect, const QPoint &point)
{
    return rect.left() < point.x() && point.x() < rect.left() + rect.width() && rect.top() < point.y()
           && point.y() < rect.top() + rect.height();
}

void drawHLine(QPainter &painter, int x1, int x2, int y, const QColor &color)
{
    // Drawn backwards, the start still counts and the end does not: 5 to 2 fills columns 3, 4 and
    // 5, while 2 to 5 fills 2, 3 and 4. Equal ends fill nothing.
    if (x2 < x1)
        painter.fillRect(QRect(x2 + 1, y, x1 - x2, 1), color);
    else
        painter.fillRect(QRect(x1, y, x2 - x1, 1), color);
}

void drawVLine(QPainter &painter, int x, int y1, int y2, const QColor &color)
{
    if (y2 < y1)
        painter.fillRect(QRect(x, y2 + 1, 1, y1 - y2), color);
    else
        painter.fillRect(QRect(x, y1, 1, y2 - y1), color);
}

void drawBevelRect(QPainter &painter, int left, int top, int right, int bottom, const QColor &topLeft,
                   const QColor &bottomRight)
{
    // Each line leaves out the corner where the next one starts, and the last leaves out the
    // bottom-left one drawn here, so both left corners keep topLeft and both right ones
    // bottomRight.
    drawVLine(painter, left, bottom, top, topLeft);
    drawHLine(painter, left, right, top, topLeft);
    drawVLine(painter, right, top, bottom, bottomRight);
    drawHLine(painter, right, left, bottom, bottomRight);
}

void drawFrame3D(QPainter &painter, const QRect &rect, FrameLook look, const QPalette &palette)
{
    const QColor light = fromTColor(TColors::clBtnHighlight, palette);
    const QColor shadow = fromTColor(TColors::clBtnShadow, palette);
    const bool raised = look == FrameLook::Raised;
    drawBevelRect(painter, rect.left(), rect.top(), rect.right(), rect.bottom(), raised ? light : shadow,
                  raised ? shadow : light);
}

QBrush checkerBrush(const QPalette &palette)
{
    QImage pattern(2, 2, QImage::Format_RGB32);
    const QRgb face = fromTColor(TColors::clBtnFace, palette).rgb();
    const QRgb light = fromTColor(TColors::clBtnHighlight, palette).rgb();
    pattern.setPixel(0, 0, face);
    pattern.setPixel(1, 1, face);
    pattern.setPixel(1, 0, light);
    pattern.setPixel(0, 1, light);
    return QBrush(pattern);
}
