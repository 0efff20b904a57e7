/*
 * Leaves painting to QLabel unless the label is disabled and has text; then the text is drawn
 * here, embossed or in one colour. Changing either setting schedules a repaint.
 */
#include "kit/widgets/dnLabel.h"

#include <QPainter>

TdnLabel::TdnLabel(QWidget *parent)
    : QLabel(parent)
{
}

void TdnLabel::setDisabledDraw(TdnDisabledDraw draw)
{
    m_disabledDraw = draw;
    update();
}

void TdnLabel::setDisabledColor(TColor color)
{
    m_disabledColor = color;
    update();
}

void TdnLabel::paintEvent(QPaintEvent *event)
{
    // A label without text, such as one showing a picture, keeps QLabel's own disabled look.
    if (isEnabled() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintDisabledText(painter);
}

void TdnLabel::paintDisabledText(QPainter &painter) const
{
    // An ampersand marks a shortcut letter only when there is a buddy.
    const int flags = int(alignment()) | Qt::TextExpandTabs | (wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine)
                      | (buddy() ? Qt::TextShowMnemonic : 0);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (m_disabledDraw == ddUser) {
        painter.setPen(fromTColor(m_disabledColor, palette()));
        painter.drawText(area, flags, text());
        return;
    }
    // The light copy, one pixel down and right, must come first so the shadow copy covers it.
    painter.setPen(fromTColor(TColors::clBtnHighlight, palette()));
    painter.drawText(area.translated(1, 1), flags, text());
    painter.setPen(fromTColor(TColors::clBtnShadow, palette()));
    painter.drawText(area, flags, text());
}
