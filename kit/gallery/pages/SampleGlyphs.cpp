/*
 * Draws a set of small toolbar pictures in code, so no image files are needed. For each picture
 * sampleGlyphs passes a drawing function to glyph, which runs it on an empty 16 by 16 pixmap and
 * hands back the result for the list. A picture is known only by its position, which is the order
 * of the add calls, so a new one belongs at the end, and the order must agree with the one given
 * in the header.
 */
#include "kit/gallery/pages/SampleGlyphs.h"

#include "kit/widgets/ImageList.h"

#include <QPainter>
#include <functional>

namespace {

// The pixmap is made transparent first, as a new one has undefined content. The painter exists
// only during the call, so draw must not keep the reference.
QPixmap glyph(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

} // namespace

// The list belongs to parent, and its 16 by 16 size has to match the pixmaps made by glyph.
ImageList *sampleGlyphs(QObject *parent)
{
    auto *images = new ImageList(16, 16, parent);
    images->add(glyph([](QPainter &p) {
        p.setPen(QPen(QColor(30, 140, 30), 3));
        p.drawLine(8, 2, 8, 14);
        p.drawLine(2, 8, 14, 8);
    }));
    images->add(glyph([](QPainter &p) {
        p.setPen(QPen(QColor(40, 80, 170), 2));
        p.drawLine(3, 13, 13, 3);
        p.setPen(QPen(QColor(200, 150, 40), 2));
        p.drawLine(2, 14, 4, 12);
    }));
    images->add(glyph([](QPainter &p) {
        p.setPen(QPen(QColor(200, 40, 40), 3));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
    }));
    images->add(glyph([](QPainter &p) {
        p.setPen(QPen(QColor(30, 120, 180), 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at 30 and runs 300 degrees, leaving a gap of 60 on the right beside the
        // arrowhead.
        p.drawArc(QRect(3, 3, 10, 10), 30 * 16, 300 * 16);
        p.setBrush(QColor(30, 120, 180));
        p.drawPolygon(QPolygon({QPoint(12, 1), QPoint(15, 6), QPoint(10, 6)}));
    }));
    images->add(glyph([](QPainter &p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(2, 6, 12, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 8, 4);
        // Drawn after the grey body because the two overlap between y 10 and 12, and the sheet has
        // to lie on top.
        p.drawRect(4, 10, 8, 5);
    }));
    images->add(glyph([](QPainter &p) {
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.drawEllipse(QRect(2, 2, 8, 8));
        p.drawLine(9, 9, 14, 14);
    }));
    images->add(glyph([](QPainter &p) {
        p.setPen(QPen(QColor(70, 70, 70), 2));
        for (const int y : {4, 8, 12})
            p.drawLine(3, y, 13, y);
    }));
    images->add(glyph([](QPainter &p) {
        p.setPen(QPen(QColor(70, 70, 70), 1.5));
        p.drawLine(3, 3, 3, 13);
        p.drawLine(3, 7, 8, 7);
        p.drawLine(3, 12, 8, 12);
        p.fillRect(QRect(9, 5, 5, 4), QColor(220, 170, 60));
        p.fillRect(QRect(9, 10, 5, 4), QColor(220, 170, 60));
    }));
    return images;
}
