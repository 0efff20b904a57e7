/*
 * Paints the bevel from its stored properties and follows the mouse for the hot colour and the
 * click signals. Setters only store a value and ask for a repaint; several skip the repaint when
 * nothing changes. paintEvent then works in layers: the fill first, the lines over it, and the
 * picture and caption on top. Colours become QColor values only while painting, so the widget's
 * current palette applies each time.
 */
#include "kit/widgets/dnBevel.h"

#include "kit/widgets/ImageList.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

TdnBevel::TdnBevel(QWidget *parent)
    : QWidget(parent)
{
    resize(50, 50);
}

void TdnBevel::setShape(TBevelShape shape)
{
    if (m_shape == shape)
        return;
    m_shape = shape;
    update();
}

void TdnBevel::setStyle(TdnBevelStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    update();
}

void TdnBevel::setEdges(TdnBevelEdges edges)
{
    m_edges = edges;
    update();
}

void TdnBevel::setColorInner(TColor color)
{
    if (m_colorInner == color)
        return;
    m_colorInner = color;
    update();
}

void TdnBevel::setColorOuter(TColor color)
{
    if (m_colorOuter == color)
        return;
    m_colorOuter = color;
    update();
}

void TdnBevel::setUseGradient(bool use)
{
    m_useGradient = use;
    update();
}

void TdnBevel::setColorGrBegin(TColor color)
{
    if (m_colorGrBegin == color)
        return;
    m_colorGrBegin = color;
    update();
}

void TdnBevel::setColorGrEnd(TColor color)
{
    if (m_colorGrEnd == color)
        return;
    m_colorGrEnd = color;
    update();
}

void TdnBevel::setGradientDirection(TGradientDirection direction)
{
    m_gradientDirection = direction;
    update();
}

void TdnBevel::setColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void TdnBevel::setParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    update();
}

void TdnBevel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TdnBevel::setAlignments(const TdnAlignments &alignments)
{
    m_alignments = alignments;
    update();
}

void TdnBevel::setMargins(const TdnMargins &margins)
{
    m_margins = margins;
    update();
}

void TdnBevel::setWordBreak(bool wordBreak)
{
    m_wordBreak = wordBreak;
    update();
}

ImageList *TdnBevel::Images() const
{
    return m_images;
}

void TdnBevel::setImages(ImageList *images)
{
    // Without this the former list would go on repainting the bevel. It cuts every connection from
    // that list to this object, not just changed().
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    // The bevel does not own the list; the QPointer turns null when the list is destroyed, and
    // painting then leaves the picture out.
    m_images = images;
    if (images)
        connect(images, &ImageList::changed, this, qOverload<>(&QWidget::update));
    update();
}

void TdnBevel::setImageIndex(int index)
{
    if (m_imageIndex == index)
        return;
    m_imageIndex = index;
    update();
}

void TdnBevel::setHotTrack(bool hotTrack)
{
    m_hotTrack = hotTrack;
    update();
}

void TdnBevel::setHotTrackColor(TColor color)
{
    m_hotTrackColor = color;
    update();
}

void TdnBevel::setHot(bool hot)
{
    if (m_hot == hot)
        return;
    m_hot = hot;
    update();
}

void TdnBevel::enterEvent(QEnterEvent *)
{
    if (!m_hotTrack)
        return;
    // The signal goes out before the state changes, so a slot connected directly still sees
    // isHot() false on a first entry.
    emit mouseEntered();
    setHot(true);
}

void TdnBevel::leaveEvent(QEvent *)
{
    if (!m_hotTrack)
        return;
    emit mouseLeft();
    // A control lying over the bevel takes the mouse without the cursor
    // leaving the bevel's area: it stays hot.
    setHot(PtInRectEx(rect(), mapFromGlobal(QCursor::pos())));
}

void TdnBevel::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting the button go outside the bevel cancels the click, as with a push button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TdnBevel::mouseDoubleClickEvent(QMouseEvent *)
{
    // Qt sends a second release after the double click, so a left double click emits clicked,
    // doubleClicked and clicked again.
    emit doubleClicked();
}

void TdnBevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    // The order matters: a gradient or solid fill painted later would cover the lines and the
    // caption.
    paintFill(painter);
    paintLines(painter);
    if (!m_caption.isEmpty() || (m_images && m_imageIndex != -1))
        paintCaption(painter);
}

void TdnBevel::paintFill(QPainter &painter) const
{
    // A gradient wins over both other settings. With neither a gradient nor a colour of its own
    // nothing is painted, and the parent shows through.
    if (m_useGradient)
        GradientFillRect(painter, rect(), fromTColor(m_colorGrBegin, palette()), m_gradientDirection,
                         fromTColor(m_colorGrEnd, palette()));
    else if (!m_parentColor)
        painter.fillRect(rect(), fromTColor(m_color, palette()));
}

void TdnBevel::paintLines(QPainter &painter) const
{
    // c1 is the upper or left line and c2 its partner. With the default colours, lowered gives
    // shadow then highlight, and raised gives highlight then shadow. bsSingle takes the outer
    // colour as c1.
    const bool lowered = m_style == bsLowered;
    QColor c1 = fromTColor(lowered ? m_colorInner : m_colorOuter, palette());
    QColor c2 = fromTColor(lowered ? m_colorOuter : m_colorInner, palette());
    if (m_hot)
        c1 = c2 = fromTColor(m_hotTrackColor, palette());
    const bool twoLines = m_style != bsSingle;
    const int w = width();
    const int h = height();
    switch (m_shape) {
    case bsBox:
        paintBoxLines(painter, c1, c2);
        break;
    case bsFrame:
        // Two rectangles one pixel apart make the groove: at a width of 50 they span columns 1 to
        // 49 and 0 to 48. The c1 rectangle comes second, so it wins where they cross.
        drawBevelRect(painter, 1, 1, w - 1, h - 1, c2, c2);
        drawBevelRect(painter, 0, 0, w - 2, h - 2, c1, c1);
        break;
    case bsTopLine:
        drawHLine(painter, 0, w, 0, c1);
        if (twoLines)
            drawHLine(painter, 0, w, 1, c2);
        break;
    case bsBottomLine:
        // The pair takes the last two rows, 48 and 49 at a height of 50. With bsSingle only the
        // first of them is drawn.
        drawHLine(painter, 0, w, h - 2, c1);
        if (twoLines)
            drawHLine(painter, 0, w, h - 1, c2);
        break;
    case bsLeftLine:
        drawVLine(painter, 0, 0, h, c1);
        if (twoLines)
            drawVLine(painter, 1, 0, h, c2);
        break;
    case bsRightLine:
        drawVLine(painter, w - 2, 0, h, c1);
        if (twoLines)
            drawVLine(painter, w - 1, 0, h, c2);
        break;
    case bsSpacer:
        break;
    }
}

void TdnBevel::paintBoxLines(QPainter &painter, const QColor &c1, const QColor &c2) const
{
    const int w = width();
    const int h = height();
    // The chosen edges count only for bsSingle; the other styles draw the whole box. drawBevelRect
    // takes the last pixel itself, hence w - 1 and h - 1.
    if (m_style != bsSingle) {
        drawBevelRect(painter, 0, 0, w - 1, h - 1, c1, c2);
        return;
    }
    // Here the end is left out by drawVLine and drawHLine, so passing h or w covers the full side.
    // Corners shared by two edges are painted twice in the same colour.
    if (m_edges & beLeft)
        drawVLine(painter, 0, 0, h, c1);
    if (m_edges & beRight)
        drawVLine(painter, w - 1, 0, h, c1);
    if (m_edges & beTop)
        drawHLine(painter, 0, w, 0, c1);
    if (m_edges & beBottom)
        drawHLine(painter, 0, w, h - 1, c1);
}

void TdnBevel::paintCaption(QPainter &painter) const
{
    QRect textRect = rect().adjusted(m_margins.Left, m_margins.Top, -m_margins.Right, -m_margins.Bottom);
    if (m_images && m_imageIndex != -1) {
        // The picture sits at the top margin whatever the vertical alignment, which places the
        // text alone.
        m_images->draw(painter, {textRect.left(), m_margins.Top}, m_imageIndex, isEnabled());
        // Moves only the left edge, so the text gets narrower: a left margin of 4 and a picture 16
        // wide start it at 4 + 16 + 4 = 24.
        textRect.setLeft(textRect.left() + m_images->width() + 4);
    }
    // The mask drops any vertical bits from Horz, as the vertical place is worked out below.
    const int flags = Qt::TextExpandTabs | (m_wordBreak ? Qt::TextWordWrap : Qt::TextSingleLine)
                      | int(m_alignments.Horz & Qt::AlignHorizontal_Mask);
    // Measured with the flags used for drawing, so the height includes wrapped lines.
    const int textHeight = painter.fontMetrics().boundingRect(textRect, flags, m_caption).height();
    int top = m_margins.Top;
    // The top margin shifts the centred text by its full amount: a height of 50 and text 14 high
    // give 18, or 22 with a top margin of 4. The bottom margin plays no part here.
    if (m_alignments.Vert == vaCenter)
        top = (height() - textHeight) / 2 + m_margins.Top;
    else if (m_alignments.Vert == vaBottom)
        top = height() - m_margins.Bottom - textHeight;
    const QRect placed(textRect.left(), top, textRect.width(), textHeight);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(placed, flags, m_caption);
}
