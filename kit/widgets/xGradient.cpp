/*
 * Holds the settings of a button's background gradient and paints them over the button's
 * rectangle. Setters go through one notifier that repaints the button and emits a signal; bulk
 * assignment repaints but stays silent, so whoever needs to pass it on must do so itself.
 */
#include "kit/widgets/xGradient.h"

#include <QWidget>
#include <cmath>

TxGradient::TxGradient(QWidget *button, QObject *parent)
    : QObject(parent)
    , m_button(button)
{
}

void TxGradient::settingChanged()
{
    if (m_button)
        m_button->update();
    emit changed();
}

void TxGradient::setColorBegin(TColor color)
{
    m_colorBegin = color;
    settingChanged();
}

void TxGradient::setColorEnd(TColor color)
{
    m_colorEnd = color;
    settingChanged();
}

void TxGradient::setDirection(TGradientDirection direction)
{
    m_direction = direction;
    settingChanged();
}

void TxGradient::setEnabled(bool enabled)
{
    m_enabled = enabled;
    settingChanged();
}

void TxGradient::setHalfEffect(bool halfEffect)
{
    m_halfEffect = halfEffect;
    settingChanged();
}

void TxGradient::setHalfColorPercent(int percent)
{
    m_halfColorPercent = qBound(0, percent, 100);
    settingChanged();
}

void TxGradient::Assign(const TxGradient &other)
{
    m_colorBegin = other.m_colorBegin;
    m_colorEnd = other.m_colorEnd;
    m_direction = other.m_direction;
    m_enabled = other.m_enabled;
    m_halfEffect = other.m_halfEffect;
    m_halfColorPercent = other.m_halfColorPercent;
    if (m_button)
        m_button->update();
}

void TxGradient::Paint(QPainter &painter) const
{
    // Without a button there is no rectangle to fill.
    if (!m_button)
        return;
    const QRect client = m_button->rect();
    const QPalette &palette = m_button->palette();
    const QColor begin = fromTColor(m_colorBegin, palette);
    const QColor end = fromTColor(m_colorEnd, palette);
    const bool horizontal = m_direction == gdHorizontal;
    const int size = horizontal ? client.width() : client.height();
    // With half effect, a size of 100 and 20 per cent give a band of 20 and far = 40: the spans
    // are 0 to 40, 40 to 60 and 60 to 100. When the rest is odd the halving rounds down and the
    // last span is one pixel longer, as 12 and 13 for size 25 and no band.
    const int band = int(std::lround(m_halfColorPercent / 100.0 * size));
    const int clientFar = size;
    const int far = m_halfEffect ? (clientFar - band) / 2 : clientFar;
    // A span [from, to) along the gradient's direction, across the whole button.
    const auto span = [&](int from, int to) {
        return horizontal ? QRect(from, 0, to - from, client.height()) : QRect(0, from, client.width(), to - from);
    };
    GradientFillRect(painter, span(0, far), begin, m_direction, end);
    if (band > 0)
        painter.fillRect(span(far, far + band), end);
    if (m_halfEffect)
        GradientFillRect(painter, span(far + band, clientFar), end, m_direction, begin);
}
