/*
 * Paints a panel in layers: the gradient over the whole widget, the inherited bevels on top, then
 * the caption, centred vertically in the area the bevels leave. The setters only store a value and
 * schedule a repaint.
 */
#include "kit/widgets/dnGradientPanel.h"

#include <QPainter>

namespace {

// The caption's indent from either side.
constexpr int CaptionIndent = 18;

} // namespace

// Both ends start with the panel's own colour, so the fill is even until one is set.
TdnGradientPanel::TdnGradientPanel(QWidget *parent)
    : BevelPanel(parent)
    , m_grStartColor(Color())
    , m_grEndColor(Color())
{
}

void TdnGradientPanel::setGrStartColor(TColor color)
{
    m_grStartColor = color;
    update();
}

void TdnGradientPanel::setGrEndColor(TColor color)
{
    m_grEndColor = color;
    update();
}

void TdnGradientPanel::setGrDirection(TGradientDirection direction)
{
    m_grDirection = direction;
    update();
}

void TdnGradientPanel::setRightMargin(int margin)
{
    m_rightMargin = margin;
    update();
}

void TdnGradientPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GradientFillRect(painter, rect(), fromTColor(m_grStartColor, palette()), m_grDirection,
                     fromTColor(m_grEndColor, palette()));
    const QRect inner = paintBevels(painter);
    if (Caption().isEmpty())
        return;
    const int captionHeight = painter.fontMetrics().height();
    const int top = (inner.top() + inner.top() + inner.height() - captionHeight) / 2;
    // With an inner left of 2, a width of 196 and a margin of 10, the caption ends at 2 + 196 - 28
    // = 170.
    const int right = inner.left() + inner.width() - (m_rightMargin + CaptionIndent);
    const QRect captionRect(CaptionIndent, top, right - CaptionIndent, captionHeight);
    painter.setPen(palette().color(QPalette::WindowText));
    // Only the horizontal part of the alignment counts.
    painter.drawText(captionRect,
                     Qt::TextExpandTabs | Qt::AlignVCenter | Qt::TextSingleLine
                         | int(Alignment() & Qt::AlignHorizontal_Mask),
                     Caption());
}
