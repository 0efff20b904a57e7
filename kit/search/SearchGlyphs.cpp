/*
 * Builds the image list on the first call and returns the same one afterwards. The application
 * object owns it, and the QPointer turns null when the list is deleted, so a call under a later
 * QApplication builds a new one.
 */
#include "kit/search/SearchGlyphs.h"

#include "kit/widgets/ImageList.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace {

constexpr int GlyphSize = 16;

QPixmap standardGlyph(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(GlyphSize, GlyphSize);
}

// A small black triangle pointing down: the menu of search options.
QPixmap downArrowGlyph()
{
    QPixmap glyph(GlyphSize, GlyphSize);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{QPointF(4, 6), QPointF(12, 6), QPointF(8, 11)});
    return glyph;
}

} // namespace

ImageList *SearchGlyphs()
{
    static QPointer<ImageList> glyphs;
    if (!glyphs) {
        glyphs = new ImageList(GlyphSize, GlyphSize, qApp);
        // The order of adding must match the values 0, 1 and 2 of SearchGlyph.
        glyphs->add(standardGlyph(QStyle::SP_FileDialogDetailedView));
        glyphs->add(standardGlyph(QStyle::SP_FileDialogContentsView));
        glyphs->add(downArrowGlyph());
    }
    return glyphs;
}
