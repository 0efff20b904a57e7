/*
 * Draws the section, history and status bar pictures with QPainter at run time, so no image files
 * are needed. Each draw function paints on a transparent square that glyph prepares, in
 * coordinates fixed for that square: 24 units for the sections, 16 for the small pictures. Nothing
 * is scaled, so a picture drawn at another size would be cut off or leave a margin. SectionGlyphs
 * and SmallGlyphs gather the results in lists ordered like the enums of the header.
 */
#include "shell/MainGlyphs.h"

#include "kit/widgets/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

const QColor Ink(60, 64, 72);
const QColor Paper(250, 250, 246);
const QColor Blue(52, 110, 190);
const QColor Green(46, 150, 90);
const QColor Amber(226, 158, 40);
const QColor Red(196, 60, 52);

QPixmap glyph(int size, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Paper);
    p.drawRect(r);
}

// Leaves its blue pen set in the painter, so a caller that draws more afterwards sets its own, as
// drawRefs does.
void lines(QPainter &p, qreal left, qreal right, qreal top, int count, qreal step)
{
    p.setPen(QPen(Blue, 1.4));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

void drawDocs(QPainter &p)
{
    // The rear sheet comes first, since the front one is filled and covers part of it.
    sheet(p, QRectF(7.5, 2.5, 13, 17));
    sheet(p, QRectF(3.5, 5.5, 13, 17));
    lines(p, 6, 14, 10, 4, 3);
}

void drawWarehouse(QPainter &p)
{
    p.setPen(QPen(Ink, 1.2));
    const QColor crate = Amber;
    for (const QRectF &box : {QRectF(2.5, 12.5, 9, 9), QRectF(12.5, 12.5, 9, 9), QRectF(7.5, 3.5, 9, 9)}) {
        p.setBrush(crate);
        p.drawRect(box);
        p.drawLine(box.topLeft(), box.bottomRight());
    }
}

void drawFinances(QPainter &p)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Green.lighter(130));
    p.drawRoundedRect(QRectF(2.5, 6.5, 19, 11), 2, 2);
    p.setBrush(Amber);
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    p.setBrush(Amber.lighter(115));
    p.drawEllipse(QRectF(13.5, 14.5, 8, 8));
}

void drawReports(QPainter &p)
{
    sheet(p, QRectF(3.5, 2.5, 17, 19));
    p.setPen(Qt::NoPen);
    const QList<std::pair<QColor, qreal>> bars{{Blue, 8}, {Green, 12}, {Red, 5}, {Amber, 10}};
    qreal x = 6;
    for (const auto &[colour, height] : bars) {
        p.setBrush(colour);
        // The bars stand on the base line y = 19 and grow upwards: height 8 starts at y = 11.
        // Width 3 with step 3.6 leaves gaps of 0.6, and the fourth bar ends at 19.8, inside the
        // sheet's edge at 20.5.
        p.drawRect(QRectF(x, 19 - height, 3, height));
        x += 3.6;
    }
}

void drawRefs(QPainter &p)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Blue);
    p.drawRect(QRectF(4.5, 3.5, 14, 18));
    p.setBrush(Paper);
    p.drawRect(QRectF(6.5, 3.5, 12, 16));
    lines(p, 9, 16, 8, 3, 3.5);
    p.setPen(QPen(Red, 2));
    p.drawLine(QPointF(15.5, 3), QPointF(15.5, 9));
}

void drawService(QPainter &p)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(QColor(150, 156, 166));
    QPainterPath gear;
    const QPointF centre(12, 12);
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        // A point is turned first and moved to the centre after that, so the tooth above the
        // origin travels around the gear in steps of 45 degrees.
        turn.rotate(i * 45);
        gear.addPolygon(turn.map(QPolygonF({QPointF(-2, -10), QPointF(2, -10), QPointF(2, -6), QPointF(-2, -6)})));
    }
    gear.addEllipse(centre, 7, 7);
    // The teeth reach inwards to 6 units from the centre and overlap the body of radius 7.
    // simplified merges them into one outline; without it the overlaps would show as holes under
    // the odd-even fill.
    p.drawPath(gear.simplified());
    p.setBrush(Paper);
    p.drawEllipse(centre, 2.8, 2.8);
}

void drawInternet(QPainter &p)
{
    const QRectF globe(2.5, 2.5, 19, 19);
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Blue.lighter(160));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Blue.darker(120), 1.1));
    p.drawEllipse(QRectF(8, 2.5, 8, 19));
    p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    p.drawLine(QPointF(4.5, 7), QPointF(19.5, 7));
    p.drawLine(QPointF(4.5, 17), QPointF(19.5, 17));
}

void drawArrow(QPainter &p, bool forward)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    QPolygonF arrow({QPointF(2, 8), QPointF(8, 2), QPointF(8, 5.5), QPointF(14, 5.5), QPointF(14, 10.5),
                     QPointF(8, 10.5), QPointF(8, 14)});
    // Mirrors the left arrow by x' = 16 - x: the tip moves from x = 2 to x = 14.
    if (forward)
        arrow = QTransform(-1, 0, 0, 1, 16, 0).map(arrow);
    p.drawPolygon(arrow);
}

void drawUser(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Blue.lighter(140));
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
}

void drawSingleMode(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Amber);
    p.drawRoundedRect(QRectF(3.5, 7.5, 9, 7), 1, 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink, 1.6));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the upper half of the ellipse.
    p.drawArc(QRectF(5, 2.5, 6, 9), 0, 180 * 16);
}

} // namespace

ImageList *SectionGlyphs(QObject *parent)
{
    auto *images = new ImageList(24, 24, parent);
    // The order must match SectionGlyph, from sgDocs at 0 to sgInternet at 6.
    for (const auto &draw : {drawDocs, drawWarehouse, drawFinances, drawReports, drawRefs, drawService, drawInternet})
        images->add(glyph(24, draw));
    return images;
}

ImageList *SmallGlyphs(QObject *parent)
{
    auto *images = new ImageList(16, 16, parent);
    // The order must match SmallGlyph, from gBack at 0 to gSingleMode at 3.
    images->add(glyph(16, [](QPainter &p) { drawArrow(p, false); }));
    images->add(glyph(16, [](QPainter &p) { drawArrow(p, true); }));
    images->add(glyph(16, drawUser));
    images->add(glyph(16, drawSingleMode));
    return images;
}
