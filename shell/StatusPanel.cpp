/*
 * Draws a sunken panel with one line of text and an optional picture. The setters store their
 * values and ask for a repaint, and paintEvent works out the positions from them. The panel does
 * not resize itself when its text changes; its owner can use textWidth for that.
 */
#include "shell/StatusPanel.h"

#include "kit/widgets/ImageList.h"

#include <QPainter>

namespace {

// The text stands this far right of a picture's left edge, one pixel lower.
constexpr int TextIndent = 18;

} // namespace

StatusPanel::StatusPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void StatusPanel::setText(const QString &text)
{
    m_text = text;
    update();
}

void StatusPanel::setPicture(ImageList *images, int index)
{
    m_images = images;
    m_pictureIndex = index;
    update();
}

int StatusPanel::textWidth() const
{
    return fontMetrics().horizontalAdvance(m_text);
}

QSize StatusPanel::sizeHint() const
{
    // Room for a picture is counted even without one: a text of 50 pixels asks for 50 + 18 + 4 =
    // 72.
    return {textWidth() + TextIndent + 4, fontMetrics().height() + 6};
}

void StatusPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    int textLeft = area.left() + 2;
    // A picture needs a text beside it, so clearing the text also hides the picture. m_images is a
    // QPointer and turns null when the list is deleted.
    const bool hasPicture = m_images && m_pictureIndex >= 0 && !m_text.isEmpty();
    if (hasPicture) {
        // Centres the picture: 22 pixels of height and a picture of 16 leave 3 above it.
        const int top = area.top() + (area.height() - m_images->height()) / 2;
        m_images->draw(painter, QPoint(area.left() + 1, top), m_pictureIndex, true);
        textLeft = area.left() + 1 + TextIndent;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(textLeft, area.top() + (hasPicture ? 1 : 0), area.right() - textLeft, area.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_text);
}
