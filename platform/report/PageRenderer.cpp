/*
 * Draws prepared pages on any QPainter device, and builds image rendering and PDF export on that
 * one path. Millimetres become dots at ReferenceDpi, and paintPage scales those dots to the
 * device, so the item code never deals with the real resolution. An ItemPainter lives for one page
 * and paints items in list order, later ones over earlier ones. Its methods share the painter's
 * pen, brush and font, so each sets what it needs before drawing.
 */
#include "platform/report/PageRenderer.h"

#include "platform/report/ChartPainter.h"
#include "platform/report/Ean13.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMetrics.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <optional>

namespace report {

namespace {

QRectF dots(const QRectF &mm)
{
    return QRectF(dotsFromMm(mm.left()), dotsFromMm(mm.top()), dotsFromMm(mm.width()), dotsFromMm(mm.height()));
}

// Qt's default square cap would lengthen a line by half the pen width at both ends; a flat cap
// stops at the end points.
QPen penOf(const QColor &color, double widthMm)
{
    QPen pen(color, dotsFromMm(widthMm));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

class ItemPainter
{
public:
    ItemPainter(QPainter &painter, const QLocale &locale)
        : m_painter(painter), m_fontScale(ReferenceDpi / painter.device()->logicalDpiY()), m_locale(locale)
    {
    }

    // The order is background, content, frame, so that the frame stays visible over a picture or a
    // fill.
    void paint(const DrawItem &item)
    {
        const QRectF rect = dots(item.rect);
        // Shapes fill themselves in paintShape; filling the whole rectangle here would show behind
        // rounded corners.
        if (item.fill.isValid() && item.kind != ObjectKind::Rectangle && item.kind != ObjectKind::RoundRectangle)
            m_painter.fillRect(rect, item.fill);
        switch (item.kind) {
        case ObjectKind::Text: paintText(item, rect); break;
        case ObjectKind::Picture: paintPicture(item, rect); break;
        case ObjectKind::Barcode: paintBarcode(item, rect); break;
        case ObjectKind::CheckBox: paintCheckBox(item, rect); break;
        case ObjectKind::Line:
            m_painter.setPen(penOf(item.color, item.lineWidth));
            m_painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ObjectKind::Rectangle:
        case ObjectKind::RoundRectangle: paintShape(item, rect); break;
        case ObjectKind::Chart: paintChart(m_painter, rect, item.chart, m_fontScale, m_locale); break;
        // Has no content of its own to draw, though its fill and frame are still painted.
        case ObjectKind::Subreport: break;
        }
        paintFrame(item.frame, rect);
    }

private:
    QFont deviceFont(const FontSpec &spec, double points) const
    {
        QFont font = qtFont(spec);
        font.setPointSizeF(points * m_fontScale);
        return font;
    }

    // Rows of a table repeat a few fonts: the last one is kept.
    const QFontMetricsF &useFont(const FontSpec &spec)
    {
        // Empty metrics mean that no font has been used yet, so the first text gets past this test
        // even when its spec equals the default one.
        if (!m_textMetrics || !(spec == m_textSpec)) {
            m_textSpec = spec;
            m_textFont = deviceFont(spec, spec.size);
            m_textMetrics.emplace(m_textFont, m_painter.device());
        }
        // Needed even when the cached spec matches, because paintCentredText sets another font on
        // the painter without touching the cache.
        if (m_painter.font() != m_textFont)
            m_painter.setFont(m_textFont);
        return *m_textMetrics;
    }

    void paintText(const DrawItem &item, const QRectF &rect)
    {
        const QFontMetricsF &metrics = useFont(item.font);
        // The style is checked as well as the colour: paintShape can leave a NoPen behind, whose
        // colour might happen to match.
        if (m_painter.pen().color() != item.color || m_painter.pen().style() != Qt::SolidLine)
            m_painter.setPen(item.color);
        const double lineHeight = dotsFromMm(item.lineHeight);
        const double padX = dotsFromMm(TextPaddingX);
        const double padY = dotsFromMm(TextPaddingY);
        // The height left over once padding and lines are taken off. With a height of 100, a
        // padding of 5 and three lines of 20 it is 30, so centred text starts 20 below the top and
        // bottom-aligned text 35. When the lines don't fit it is negative, and the clamps below
        // then start the text at the top padding.
        const double free = rect.height() - 2 * padY - lineHeight * item.lines.size();
        double y = rect.top() + padY;
        if (item.alignment & Qt::AlignVCenter)
            y += std::max(free / 2, 0.0);
        else if (item.alignment & Qt::AlignBottom)
            y += std::max(free, 0.0);
        for (const QString &line : item.lines) {
            double x = rect.left() + padX;
            if (item.alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
                // Not clamped: a right-aligned line that is too wide keeps its right edge and runs
                // over on the left.
                const double room = rect.width() - 2 * padX - metrics.horizontalAdvance(line);
                x += item.alignment & Qt::AlignRight ? room : room / 2;
            }
            // drawText takes the baseline, not the top of the line, hence the ascent.
            m_painter.drawText(QPointF(x, y + metrics.ascent()), line);
            y += lineHeight;
        }
    }

    void paintPicture(const DrawItem &item, const QRectF &rect)
    {
        if (item.picture.isNull())
            return;
        QRectF target = rect;
        if (item.keepAspect) {
            // Fits the picture inside the rectangle and centres it: 400 x 200 in a square of 100
            // becomes 100 x 50, with 25 free above and below.
            const QSizeF size = QSizeF(item.picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            target = QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                            size.height());
        }
        m_painter.drawImage(target, item.picture);
    }

    // Bars in the middle, seven modules of quiet zone each side; the digits under
    // them, the guard bars reaching down between.
    void paintBarcode(const DrawItem &item, const QRectF &rect)
    {
        const QString modules = ean13Modules(item.code);
        // A fifth of the height goes to the digits. At a height of 50 the digits get 10, plain
        // bars are 40 high and guard bars 45. Without digits all bars take the full height.
        const double textHeight = item.showText ? rect.height() * 0.2 : 0;
        // No modules means the code has no bars to draw, so its text is printed in their place,
        // even when showText is off.
        if (modules.isEmpty()) {
            paintCentredText(item.code, rect, textHeight > 0 ? textHeight : rect.height() / 3);
            return;
        }
        // An EAN-13 symbol is 95 modules wide; with the two quiet zones that makes 109 shares of
        // the width.
        const double module = rect.width() / (modules.size() + 14);
        const double barsLeft = rect.left() + 7 * module;
        const double barHeight = rect.height() - textHeight;
        for (qsizetype i = 0; i < modules.size(); ++i) {
            if (modules.at(i) != u'1')
                continue;
            // Three guard modules at the start, five in the middle from 45 to 49, three at the end
            // from 92. Between them lie two halves of 42 modules, six digits of seven modules
            // each.
            const bool guard = i < 3 || (i >= 45 && i < 50) || i >= 92;
            m_painter.fillRect(QRectF(barsLeft + i * module, rect.top(), module, barHeight + (guard ? textHeight / 2 : 0)),
                               Qt::black);
        }
        if (item.showText) {
            const QString digits = ean13Digits(item.code);
            // The first digit has no bars of its own in EAN-13, so it stands in the left quiet
            // zone. The other twelve are centred in two groups of six under their halves.
            paintCentredText(digits.left(1), QRectF(rect.left(), rect.bottom() - textHeight, 7 * module, textHeight), textHeight);
            paintCentredText(digits.mid(1, 6), QRectF(barsLeft + 3 * module, rect.bottom() - textHeight, 42 * module, textHeight),
                             textHeight);
            paintCentredText(digits.mid(7), QRectF(barsLeft + 50 * module, rect.bottom() - textHeight, 42 * module, textHeight),
                             textHeight);
        }
    }

    // Replaces the painter's font and pen. The height is turned into points at 72 to the inch and
    // cut to 90 percent to leave some air: half an inch gives 36 * 0.9 = 32.4 points. The floor of
    // 1 is there because Qt accepts only point sizes above zero.
    void paintCentredText(const QString &text, const QRectF &rect, double heightInDots)
    {
        FontSpec spec;
        const double points = heightInDots * 72 / ReferenceDpi * 0.9;
        m_painter.setFont(deviceFont(spec, std::max(points, 1.0)));
        m_painter.setPen(Qt::black);
        m_painter.drawText(rect, Qt::AlignCenter, text);
    }

    void paintCheckBox(const DrawItem &item, const QRectF &rect)
    {
        // The box is the largest square that fits, centred in the rectangle.
        const double side = std::min(rect.width(), rect.height());
        const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        m_painter.setPen(penOf(item.color, std::max(item.lineWidth, 0.2)));
        // drawRect fills with the current brush, so it is cleared to draw just the outline.
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
        if (item.checked) {
            // The tick in fractions of the side: in a box of 10 it runs from (2, 5.5) down to
            // (4.2, 7.8) and up to (8.2, 2.5).
            const QPointF points[] = {{box.left() + side * 0.2, box.top() + side * 0.55},
                                      {box.left() + side * 0.42, box.top() + side * 0.78},
                                      {box.left() + side * 0.82, box.top() + side * 0.25}};
            m_painter.setPen(penOf(item.color, std::max(item.lineWidth * 2, 0.4)));
            m_painter.drawPolyline(points, 3);
        }
    }

    void paintShape(const DrawItem &item, const QRectF &rect)
    {
        // Qt draws a pen of width 0 as a one-pixel hairline, so a shape without a line width needs
        // NoPen.
        m_painter.setPen(item.lineWidth > 0 ? penOf(item.color, item.lineWidth) : QPen(Qt::NoPen));
        m_painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        if (item.kind == ObjectKind::RoundRectangle)
            m_painter.drawRoundedRect(rect, dotsFromMm(item.radius), dotsFromMm(item.radius));
        else
            m_painter.drawRect(rect);
        // Keeps this fill from leaking into the outlines of later items.
        m_painter.setBrush(Qt::NoBrush);
    }

    void paintFrame(const FrameSpec &frame, const QRectF &rect)
    {
        if (!frame.any())
            return;
        // Lines are centred on the edges, so half the frame's width falls outside the rectangle.
        m_painter.setPen(penOf(frame.color, frame.width));
        if (frame.left)
            m_painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (frame.top)
            m_painter.drawLine(rect.topLeft(), rect.topRight());
        if (frame.right)
            m_painter.drawLine(rect.topRight(), rect.bottomRight());
        if (frame.bottom)
            m_painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    QPainter &m_painter;
    // Undoes the device's own conversion of points to pixels. At a device resolution D, a 10 point
    // font is set as 10 * ReferenceDpi / D points, which makes 10 * ReferenceDpi / 72 dots; the
    // page scale D / ReferenceDpi then brings it to 10 * D / 72 pixels, its true size.
    double m_fontScale;
    const QLocale &m_locale;
    FontSpec m_textSpec;
    QFont m_textFont;
    std::optional<QFontMetricsF> m_textMetrics;
};

} // namespace

// QPageSize takes the upright size and the orientation turns it: 297 x 210 is passed as 210 x 297
// with Landscape. A square page counts as portrait.
QPageLayout pageLayoutOf(const PreparedPage &page)
{
    const QSizeF size = page.paperSize;
    const bool landscape = size.width() > size.height();
    return QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void paintPage(QPainter &painter, const PreparedPage &page, const QLocale &locale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here on one unit is one dot at ReferenceDpi. Both axes are scaled separately, as a
    // device may differ between them.
    painter.scale(painter.device()->logicalDpiX() / ReferenceDpi, painter.device()->logicalDpiY() / ReferenceDpi);
    ItemPainter items(painter, locale);
    for (const DrawItem &item : page.items)
        items.paint(item);
    painter.restore();
}

QImage renderPage(const PreparedPage &page, double dpi, const QLocale &locale)
{
    // At 96 dpi a width of 210 mm gives 793.7, rounded to 794 pixels. The minimum of 1 keeps the
    // image from being null, which could not be painted on.
    const QSize size(qMax(1, qRound(page.paperSize.width() / MillimetresPerInch * dpi)),
                     qMax(1, qRound(page.paperSize.height() / MillimetresPerInch * dpi)));
    QImage image(size, QImage::Format_RGB32);
    // Must be set before painting, since paintPage takes its scale from the image's logical
    // resolution. 96 dpi gives 3780 dots per metre.
    const int dotsPerMetre = qRound(dpi / MillimetresPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, locale);
    return image;
}

void exportPdf(const PreparedReport &report, const QString &path, const QLocale &locale)
{
    // Checked before the writer exists, so an existing file at that path is left alone.
    if (report.pages.empty())
        throw ReportError(QStringLiteral("The report has no pages to write"));
    QPdfWriter writer(path);
    writer.setResolution(int(ReferenceDpi));
    writer.setTitle(report.title);
    // The first page has no newPage call, so its layout must be in place before the painter
    // begins.
    writer.setPageLayout(pageLayoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Cannot write \"%1\"").arg(QFileInfo(path).absoluteFilePath()));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            // A layout applies to pages started after it, so it has to come before newPage.
            writer.setPageLayout(pageLayoutOf(report.pages[i]));
            writer.newPage();
        }
        paintPage(painter, report.pages[i], locale);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Cannot write \"%1\"").arg(QFileInfo(path).absoluteFilePath()));
}

} // namespace report
