/*
 * Paints a push button in three layers, background, frame and caption, with colours chosen from
 * the enabled, pressed, focused and mouse-over states. The gradient object repaints the button by
 * itself when its settings change; the other appearance setters do it here. A style container can
 * overwrite the gradient: the button enters itself in the container's list and takes a copy of its
 * settings, and must leave that list before it changes containers or dies.
 */
#include "kit/widgets/xButton.h"

#include "kit/widgets/Painting.h"
#include "kit/widgets/xGradient.h"
#include "kit/widgets/xStyleContainer.h"

#include <QPainter>

TxButton::TxButton(QWidget *parent)
    : QPushButton(parent)
    , m_gradient(new TxGradient(this, this))
{
    setAttribute(Qt::WA_Hover);
    resize(80, 25);
}

TxButton::~TxButton()
{
    if (m_styleContainer)
        m_styleContainer->unregisterButton(this);
}

void TxButton::setColor(TColor color)
{
    m_color = color;
    update();
}

void TxButton::setColorInner(TColor color)
{
    m_colorInner = color;
    update();
}

void TxButton::setColorOuter(TColor color)
{
    m_colorOuter = color;
    update();
}

void TxButton::setDisabledColor(TColor color)
{
    m_disabledColor = color;
    update();
}

void TxButton::setDisabledShadowColor(TColor color)
{
    m_disabledShadowColor = color;
    update();
}

void TxButton::setDrawFocusRect(bool draw)
{
    m_drawFocusRect = draw;
    update();
}

void TxButton::setDrawFrame(bool draw)
{
    m_drawFrame = draw;
    update();
}

void TxButton::setFocusRectColor(TColor color)
{
    m_focusRectColor = color;
    update();
}

void TxButton::setGradient(const TxGradient &gradient)
{
    m_gradient->Assign(gradient);
}

void TxButton::setHotTrack(bool hotTrack)
{
    m_hotTrack = hotTrack;
    update();
}

void TxButton::setHotTrackShadowColor(TColor color)
{
    m_hotTrackShadowColor = color;
    update();
}

TxStyleContainer *TxButton::StyleContainer() const
{
    return m_styleContainer;
}

void TxButton::setStyleContainer(TxStyleContainer *container)
{
    if (m_styleContainer == container)
        return;
    // The old container is left first, or its later changes would still be copied into this
    // button. A null container only detaches; the gradient last copied stays.
    if (m_styleContainer)
        m_styleContainer->unregisterButton(this);
    m_styleContainer = container;
    if (container) {
        container->registerButton(this);
        m_gradient->Assign(*container->Gradient());
    }
}

QSize TxButton::sizeHint() const
{
    const int captionWidth = fontMetrics().horizontalAdvance(text()) + 16;
    return {qMax(80, captionWidth), 25};
}

void TxButton::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    update();
    QPushButton::enterEvent(event);
}

void TxButton::leaveEvent(QEvent *event)
{
    m_hot = false;
    update();
    QPushButton::leaveEvent(event);
}

bool TxButton::isHotTracked() const
{
    return m_hot && m_hotTrack;
}

void TxButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    paintBackground(painter);
    if (m_drawFrame)
        PaintFrame(painter);
    paintCaption(painter);
}

void TxButton::paintBackground(QPainter &painter)
{
    // Hot tracking alters the face only when the gradient is enabled; a flat button keeps its own
    // colour and shows the mouse in frame and caption.
    if (!m_gradient->Enabled())
        painter.fillRect(rect(), fromTColor(m_color, palette()));
    else if (isHotTracked())
        painter.fillRect(rect(), fromTColor(TColors::clHotFill, palette()));
    else
        m_gradient->Paint(painter);
}

void TxButton::PaintFrame(QPainter &painter)
{
    QRect r = rect();
    // The outline takes the outermost pixel and the frame moves in by one. On an 80 by 25 button
    // the outline spans 0 to 79 by 0 to 24, the frame 1 to 78 by 1 to 23.
    if ((hasFocus() && m_drawFocusRect) || (isDefault() && isEnabled())) {
        const QColor outline = fromTColor(m_focusRectColor, palette());
        drawBevelRect(painter, r.left(), r.top(), r.right(), r.bottom(), outline, outline);
        r.adjust(1, 1, -1, -1);
    }
    QColor topLeft = fromTColor(m_colorInner, palette());
    QColor bottomRight = fromTColor(m_colorOuter, palette());
    // Hot wins over pressed, so the sunken look from swapping the two colours appears only when
    // hot tracking is not in effect.
    if (isHotTracked())
        topLeft = bottomRight = fromTColor(TColors::clHotBorder, palette());
    else if (isDown())
        std::swap(topLeft, bottomRight);
    drawBevelRect(painter, r.left(), r.top(), r.right(), r.bottom(), topLeft, bottomRight);
}

void TxButton::paintCaption(QPainter &painter)
{
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const QColor fontColor = palette().color(QPalette::ButtonText);
    if (!isEnabled()) {
        // The shadow copy goes one pixel right and down and is drawn first, so the caption proper
        // covers it.
        painter.setPen(fromTColor(m_disabledShadowColor, palette()));
        painter.drawText(rect().translated(1, 1), flags, text());
        painter.setPen(fromTColor(m_disabledColor, palette()));
    } else if (isHotTracked() && !isDown()) {
        painter.setPen(fromTColor(m_hotTrackShadowColor, palette()));
        painter.drawText(rect().translated(1, 1), flags, text());
        painter.setPen(fontColor);
    } else {
        painter.setPen(fontColor);
    }
    painter.drawText(rect(), flags, text());
}
