/*
 * Draws a frame with a caption on or inside it and keeps the contents clear of both. Two
 * calculations depend on the caption position and the font: updateMargins reserves room for child
 * widgets, and captionPlace finds the caption and frame rectangles anew at each paint. Painting
 * goes from background to frame to caption, so the caption's own background breaks the frame line
 * behind it. Mouse events set the hot flag, which only the UltraFlat lines show.
 */
#include "kit/widgets/dnGroupBox.h"

#include "kit/widgets/Painting.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Distance of a caption from the near end of its side.
constexpr int GroupBoxCaptionIndent = 8;
// Space between the frame and the contents on the sides without the caption.
constexpr int ContentsPadding = 3;

} // namespace

TdnGroupBox::TdnGroupBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    updateMargins();
}

void TdnGroupBox::setCaption(const QString &caption)
{
    // The margins stay as they are, since the caption band depends on the font's height and not on
    // the text.
    m_caption = caption;
    update();
}

void TdnGroupBox::setCaptionPosition(CaptionPosition position)
{
    m_captionPosition = position;
    // The band moves to another side, so the contents must be laid out again.
    updateMargins();
    update();
}

void TdnGroupBox::setLook(Look look)
{
    m_look = look;
    update();
}

void TdnGroupBox::setColor(TColor color)
{
    m_color = color;
    update();
}

void TdnGroupBox::setEdges(TdnBevelEdges edges)
{
    m_edges = edges;
    update();
}

void TdnGroupBox::setHotTrack(bool hotTrack)
{
    m_hotTrack = hotTrack;
    update();
}

void TdnGroupBox::setHideCaption(bool hide)
{
    m_hideCaption = hide;
    updateMargins();
    update();
}

void TdnGroupBox::setCaptionBkPicture(const QPixmap &picture)
{
    m_captionBkPicture = picture;
    // Draws at once, where the other setters schedule a repaint.
    repaint();
}

void TdnGroupBox::enterEvent(QEnterEvent *)
{
    // Without hot tracking neither the flag changes nor the signal is sent.
    if (!m_hotTrack)
        return;
    m_hot = true;
    update();
    emit mouseEntered();
}

void TdnGroupBox::leaveEvent(QEvent *)
{
    if (!m_hotTrack)
        return;
    m_hot = false;
    update();
    emit mouseLeft();
}

void TdnGroupBox::changeEvent(QEvent *event)
{
    // The caption band is as high as the font, so a new font needs new margins.
    if (event->type() == QEvent::FontChange)
        updateMargins();
    QWidget::changeEvent(event);
}

bool TdnGroupBox::isCaptionVertical() const
{
    // Relies on the enum order: the left and right positions must stay together between LeftTop
    // and RightBottom.
    return m_captionPosition >= CaptionPosition::LeftTop && m_captionPosition <= CaptionPosition::RightBottom;
}

void TdnGroupBox::updateMargins()
{
    QMargins margins(ContentsPadding, ContentsPadding, ContentsPadding, ContentsPadding);
    if (!m_hideCaption) {
        // A font height of 16 gives a band of 18 on the caption's side and leaves 3 on the others.
        const int band = fontMetrics().height() + 2;
        switch (m_captionPosition) {
        case CaptionPosition::TopLeft:
        case CaptionPosition::TopCenter:
        case CaptionPosition::TopRight:
            margins.setTop(band);
            break;
        case CaptionPosition::BottomLeft:
        case CaptionPosition::BottomCenter:
        case CaptionPosition::BottomRight:
            margins.setBottom(band);
            break;
        case CaptionPosition::LeftTop:
        case CaptionPosition::LeftCenter:
        case CaptionPosition::LeftBottom:
            margins.setLeft(band);
            break;
        case CaptionPosition::RightTop:
        case CaptionPosition::RightCenter:
        case CaptionPosition::RightBottom:
            margins.setRight(band);
            break;
        // A centred caption gets no band and is drawn over the middle of the contents area.
        case CaptionPosition::Center:
            break;
        }
    }
    setContentsMargins(margins);
}

// Returns the caption's rectangle in widget coordinates and the frame to draw with it. The frame
// is moved in by half the font height on the caption's side, so that its line runs through the
// middle of the caption.
TdnGroupBox::CaptionPlace TdnGroupBox::captionPlace() const
{
    const int h = fontMetrics().height();
    const int w = fontMetrics().horizontalAdvance(m_caption);
    const int W = width();
    const int H = height();
    const int inset = h / 2;
    const QRect client = rect();
    // Along a side: at its near end, its middle or its far end.
    const auto along = [&](int length, int place) {
        // For a side of 200 and a caption of 60 the start is 8, 70 or 132. The place is the
        // position's offset within its group of three, so each group in the enum must keep the
        // order near, middle, far.
        return place == 0 ? GroupBoxCaptionIndent : place == 1 ? (length - w) / 2 : length - w - GroupBoxCaptionIndent;
    };
    switch (m_captionPosition) {
    case CaptionPosition::TopLeft:
    case CaptionPosition::TopCenter:
    case CaptionPosition::TopRight:
        return {QRect(along(W, int(m_captionPosition)), 0, w, h), client.adjusted(0, inset, 0, 0)};
    case CaptionPosition::BottomLeft:
    case CaptionPosition::BottomCenter:
    case CaptionPosition::BottomRight:
        return {QRect(along(W, int(m_captionPosition) - int(CaptionPosition::BottomLeft)), H - h, w, h),
                client.adjusted(0, 0, 0, -inset)};
    case CaptionPosition::LeftTop:
    case CaptionPosition::LeftCenter:
    case CaptionPosition::LeftBottom:
        // Height and width change places because the text is turned: the rectangle is h wide and w
        // high.
        return {QRect(0, along(H, int(m_captionPosition) - int(CaptionPosition::LeftTop)), h, w),
                client.adjusted(inset, 0, 0, 0)};
    case CaptionPosition::RightTop:
    case CaptionPosition::RightCenter:
    case CaptionPosition::RightBottom:
        // RightBottom minus RightTop is 2, the far end.
        return {QRect(W - h, along(H, int(m_captionPosition) - int(CaptionPosition::RightTop)), h, w),
                client.adjusted(0, 0, -inset, 0)};
    case CaptionPosition::Center:
        break;
    }
    return {QRect((W - w) / 2, (H - h) / 2, w, h), client};
}

void TdnGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const CaptionPlace place = captionPlace();
    // Without a caption the frame goes back to the widget's full rectangle.
    const QRect frame = m_hideCaption ? rect() : place.frame;
    if (m_look == Look::Native) {
        QStyleOptionFrame option;
        option.initFrom(this);
        // Set after initFrom, which puts in the widget's whole rectangle.
        option.rect = frame;
        option.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, this);
    } else {
        // Fills the strip outside the frame as well, beside the caption.
        painter.fillRect(rect(), fromTColor(m_color, palette()));
        paintFrame(painter, frame);
    }
    if (m_hideCaption)
        return;
    // Wipes out the piece of frame line behind the caption; it must come after the frame and
    // before the text.
    if (m_look == Look::Native)
        painter.fillRect(place.rect, palette().color(backgroundRole()));
    else
        painter.fillRect(place.rect, fromTColor(m_color, palette()));
    paintCaption(painter, place.rect);
}

void TdnGroupBox::paintFrame(QPainter &painter, const QRect &frame) const
{
    const QColor light = fromTColor(TColors::clBtnHighlight, palette());
    const QColor shadow = fromTColor(TColors::clBtnShadow, palette());
    const int l = frame.left();
    const int t = frame.top();
    const int r = frame.right();
    const int b = frame.bottom();
    switch (m_look) {
    case Look::Flat:
        // The shadow rectangle lies one pixel inside the light one on all sides.
        drawBevelRect(painter, l, t, r, b, light, light);
        drawBevelRect(painter, l + 1, t + 1, r - 1, b - 1, shadow, shadow);
        break;
    case Look::Standard:
        // Two rectangles of equal size, one pixel apart diagonally, look like a groove. The shadow
        // comes second and wins where they cross.
        drawBevelRect(painter, l + 1, t + 1, r, b, light, light);
        drawBevelRect(painter, l, t, r - 1, b - 1, shadow, shadow);
        break;
    case Look::UltraFlat:
        paintUltraFlatLines(painter, frame);
        break;
    // Drawn by the style in paintEvent, which doesn't call this method for the native look.
    case Look::Native:
        break;
    }
}

void TdnGroupBox::paintUltraFlatLines(QPainter &painter, const QRect &frame) const
{
    // Both flags are checked, so the hot colour also goes when tracking is switched off under the
    // mouse.
    const QColor line = fromTColor(m_hot && m_hotTrack ? m_hotTrackColor : TColors::clBtnShadow, palette());
    // One past the last pixel, unlike QRect::right: a frame from 0 with width 100 gives 100, and
    // its right line is at 99.
    const int right = frame.left() + frame.width();
    const int bottom = frame.top() + frame.height();
    if (m_edges & beLeft)
        drawVLine(painter, frame.left(), frame.top(), bottom, line);
    if (m_edges & beRight)
        drawVLine(painter, right - 1, frame.top(), bottom, line);
    if (m_edges & beTop)
        drawHLine(painter, frame.left(), right, frame.top(), line);
    if (m_edges & beBottom)
        drawHLine(painter, frame.left(), right, bottom - 1, line);
}

void TdnGroupBox::paintCaption(QPainter &painter, const QRect &captionRect) const
{
    painter.setPen(palette().color(QPalette::WindowText));
    if (!isCaptionVertical()) {
        if (!m_captionBkPicture.isNull()) {
            // As far from the far side as the caption is from the near one, so
            // a caption on the right gets the band its mirror on the left gets.
            const int left = qMin(captionRect.left(), width() - 1 - captionRect.right());
            const int right = qMax(captionRect.right(), width() - 1 - captionRect.left());
            // The band reaches 2 pixels above and 3 below the caption; at the widget's edge the
            // overhang is cut off, so that the border stays visible.
            const QRect band = QRect(QPoint(left, captionRect.top() - 2), QPoint(right, captionRect.bottom() + 3))
                                   .intersected(rect());
            painter.drawPixmap(band, m_captionBkPicture);
            const QColor shadow = fromTColor(TColors::clBtnShadow, palette());
            drawBevelRect(painter, band.left(), band.top(), band.right(), band.bottom(), shadow, shadow);
        }
        painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
        return;
    }
    // Turned a quarter: on the left side it reads upwards, on the right downwards.
    const bool onLeft = m_captionPosition <= CaptionPosition::LeftBottom;
    painter.save();
    // Set before the rotation, while the painter still uses widget coordinates.
    painter.setClipRect(captionRect);
    if (onLeft) {
        // The origin goes to the lower left corner, and after the turn x runs upwards: for a
        // caption from y 8 with height 60 the text starts at 68 and ends at 8.
        painter.translate(captionRect.left(), captionRect.top() + captionRect.height());
        painter.rotate(-90);
    } else {
        // From the upper right corner x runs downwards and the lines of text extend to the left.
        painter.translate(captionRect.left() + captionRect.width(), captionRect.top());
        painter.rotate(90);
    }
    // Width and height are swapped back, as the painter is now turned.
    painter.drawText(QRect(0, 0, captionRect.height(), captionRect.width()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
    painter.restore();
}
