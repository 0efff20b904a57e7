/*
 * Draws a chart in two stages: the legend first, which takes a column at the right, then the pie
 * or the lines in what is left. The painter itself carries the shared state: paintChart sets the
 * clip and the label font once, and the helpers take their sizes from that font's metrics, so
 * text, boxes and pens scale together. Colours are picked by index in both the legend and the
 * plot, so an entry and its slice or line match as long as both lists keep the same order.
 */
#include "platform/report/ChartPainter.h"

#include "platform/report/TextMetrics.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double LabelPoints = 7;

// Colours repeat after ten entries: index 10 gets the colour of index 0 again.
QColor seriesColor(size_t index)
{
    static const QColor colors[] = {QColor(0x2E, 0x6F, 0xC0), QColor(0xE0, 0x6C, 0x1B), QColor(0x3C, 0x9A, 0x3C),
                                    QColor(0xC8, 0x32, 0x3C), QColor(0x80, 0x5A, 0xB4), QColor(0x8C, 0x5A, 0x3C),
                                    QColor(0xD2, 0x64, 0xB4), QColor(0x7F, 0x7F, 0x7F), QColor(0xB4, 0xB4, 0x28),
                                    QColor(0x1E, 0xAA, 0xBE)};
    return colors[index % std::size(colors)];
}

QFont labelFont(double fontScale)
{
    FontSpec spec;
    spec.size = LabelPoints;
    QFont font = qtFont(spec);
    // Sets the size again on the finished font, as a fraction if need be: a scale of 2 gives 14
    // points, 1.5 gives 10.5.
    font.setPointSizeF(LabelPoints * fontScale);
    return font;
}

// The legend's column at the right of `area`; answers the area left for the plot.
QRectF paintLegend(QPainter &painter, const QRectF &area, const QStringList &entries)
{
    if (entries.isEmpty())
        return area;
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double lineHeight = metrics.height();
    double widest = 0;
    for (const QString &entry : entries)
        widest = std::max(widest, painter.fontMetrics().horizontalAdvance(entry) * 1.0);
    const double box = lineHeight * 0.7;
    // The column is as wide as the longest entry plus room for the colour box, but at most 45% of
    // the area. With an area of 200, a widest text of 60 and a box of 7 it takes 77.5; a text of
    // 100 would be capped at 90 and elided.
    const double width = std::min(area.width() * 0.45, widest + box * 2.5);
    const double left = area.right() - width;
    double y = area.top() + lineHeight * 0.5;
    // Entries that would cross the bottom edge are left out, though their slices or lines are
    // still drawn.
    for (int i = 0; i < entries.size() && y + lineHeight <= area.bottom(); ++i) {
        painter.fillRect(QRectF(left, y + (lineHeight - box) / 2, box, box), seriesColor(size_t(i)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(left + box * 1.5, y, width - box * 1.5, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(entries[i], Qt::ElideRight, int(width - box * 1.5)));
        y += lineHeight;
    }
    // Gives up one box width more than the legend needs, as a gap between it and the plot.
    return QRectF(area.left(), area.top(), area.width() - width - box, area.height());
}

void paintPie(QPainter &painter, const QRectF &area, const ChartData &chart, const QLocale &locale)
{
    double total = 0;
    // Negative values count as zero, here and in the share below, so the shares add up to a full
    // circle. The legend still prints the value as given.
    for (const ChartData::Slice &slice : chart.slices)
        total += std::max(slice.value, 0.0);
    QStringList entries;
    if (chart.legend)
        for (const ChartData::Slice &slice : chart.slices)
            entries << QStringLiteral("%1: %2").arg(slice.label, locale.toString(slice.value, 'f', 2));
    const QRectF plot = paintLegend(painter, area, entries);
    // With nothing positive to show, the legend stands alone; going on would divide by zero.
    if (total <= 0)
        return;
    const double diameter = std::min(plot.width(), plot.height()) * 0.8;
    const QRectF circle(plot.center().x() - diameter / 2, plot.center().y() - diameter / 2, diameter, diameter);
    // Qt measures angles anticlockwise from three o'clock, so 90 is the top of the circle, and
    // negative spans run clockwise from there.
    double start = 90;
    for (size_t i = 0; i < chart.slices.size(); ++i) {
        const double share = std::max(chart.slices[i].value, 0.0) / total;
        const double span = share * 360;
        painter.setPen(QPen(Qt::white, diameter / 200));
        painter.setBrush(seriesColor(i));
        // drawPie takes sixteenths of a degree. A first slice of 25% has a span of 90 and is drawn
        // from 1440 over -1440.
        painter.drawPie(circle, int(std::round(start * 16)), int(std::round(-span * 16)));
        const double middle = qDegreesToRadians(start - span / 2);
        // 0.36 of the diameter puts the label's centre 72% of the way out along the slice's
        // middle. The sine is subtracted because y grows downwards.
        const QPointF label(circle.center().x() + std::cos(middle) * diameter * 0.36,
                            circle.center().y() - std::sin(middle) * diameter * 0.36);
        // Slices under 3% are drawn without a label, as the text would spill into their
        // neighbours.
        if (share >= 0.03) {
            painter.setPen(Qt::black);
            const QString text = locale.toString(share * 100, 'f', 1) + u'%';
            const double width = painter.fontMetrics().horizontalAdvance(text);
            const double height = painter.fontMetrics().height();
            painter.drawText(QRectF(label.x() - width, label.y() - height / 2, width * 2, height), Qt::AlignCenter, text);
        }
        start -= span;
    }
    painter.setBrush(Qt::NoBrush);
}

// Axis steps of 1, 2 or 5 times a power of ten.
double niceStep(double range, int steps)
{
    // The range must be above zero for the logarithm; paintLines sees to that. A range of 230 in 5
    // steps gives raw 46 and magnitude 10, so factor 5 is the first to reach it and the step is
    // 50.
    const double raw = range / steps;
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * magnitude)
            return factor * magnitude;
    return 10 * magnitude;
}

void paintLines(QPainter &painter, const QRectF &area, const ChartData &chart, const QLocale &locale)
{
    QStringList entries;
    if (chart.legend)
        for (const ChartData::Series &series : chart.series)
            entries << series.name;
    const QRectF plotArea = paintLegend(painter, area, entries);
    qint64 firstTime = std::numeric_limits<qint64>::max();
    qint64 lastTime = std::numeric_limits<qint64>::min();
    // Starting both bounds at zero keeps the zero line on the value axis, even when all values lie
    // far from it.
    double low = 0;
    double high = 0;
    for (const ChartData::Series &series : chart.series) {
        for (const ChartData::Point &point : series.points) {
            firstTime = std::min(firstTime, point.date.toMSecsSinceEpoch());
            lastTime = std::max(lastTime, point.date.toMSecsSinceEpoch());
            low = std::min(low, point.value);
            high = std::max(high, point.value);
        }
    }
    // The bounds are still crossed when no series has a point; the legend is already painted by
    // then.
    if (firstTime > lastTime)
        return;
    // A single moment is widened to one day in milliseconds, so that xOf does not divide by zero.
    // Its points land on the left edge.
    if (lastTime == firstTime)
        lastTime = firstTime + 86400000;
    // Happens when no value differs from zero; niceStep and yOf need a range above zero.
    if (high <= low)
        high = low + 1;
    const double step = niceStep(high - low, 5);
    // Moves both bounds outwards to multiples of the step. Values from -3 to 37 give a step of 10
    // and an axis from -10 to 40.
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    const double textHeight = painter.fontMetrics().height();
    const double labelWidth = painter.fontMetrics().horizontalAdvance(locale.toString(high, 'f', 0)) + textHeight;
    // Half a text height stays free above and one and a half below for the dates. The strip at the
    // right gives the last date, centred on the edge, some room.
    const QRectF plot(plotArea.left() + labelWidth, plotArea.top() + textHeight / 2, plotArea.width() - labelWidth - textHeight,
                      plotArea.height() - textHeight * 2);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const auto xOf = [&](qint64 time) { return plot.left() + plot.width() * double(time - firstTime) / double(lastTime - firstTime); };
    const auto yOf = [&](double value) { return plot.bottom() - plot.height() * (value - low) / (high - low); };
    const QPen gridPen(QColor(0xC0, 0xC0, 0xC0), textHeight / 20);
    // The extra half step keeps the top grid line when repeated addition overshoots high by a
    // rounding error.
    for (double value = low; value <= high + step / 2; value += step) {
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left(), yOf(value)), QPointF(plot.right(), yOf(value)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plotArea.left(), yOf(value) - textHeight / 2, labelWidth - textHeight / 3, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(value, 'f', step < 1 ? 2 : 0));
    }
    painter.setPen(Qt::black);
    const int dateLabels = 4;
    for (int i = 0; i <= dateLabels; ++i) {
        // Multiplying before dividing makes the last label fall exactly on lastTime; the labels
        // stand at quarters of the time span.
        const qint64 time = firstTime + (lastTime - firstTime) * i / dateLabels;
        const QString text = locale.toString(QDateTime::fromMSecsSinceEpoch(time), chart.dateFormat);
        const double width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QRectF(xOf(time) - width / 2, plot.bottom() + textHeight / 4, width, textHeight), Qt::AlignCenter, text);
    }
    painter.drawRect(plot);
    for (size_t i = 0; i < chart.series.size(); ++i) {
        QPolygonF line;
        // Sorts a copy, as the chart is const. The polyline joins points in list order, so
        // unsorted dates would make it run backwards; the stable sort keeps points of equal date
        // in their given order.
        std::vector<ChartData::Point> points = chart.series[i].points;
        std::stable_sort(points.begin(), points.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
        for (const ChartData::Point &point : points)
            line << QPointF(xOf(point.date.toMSecsSinceEpoch()), yOf(point.value));
        painter.setPen(QPen(seriesColor(i), textHeight / 8));
        painter.drawPolyline(line);
    }
}

} // namespace

void paintChart(QPainter &painter, const QRectF &area, const ChartData &chart, double fontScale, const QLocale &locale)
{
    // The matching restore gives the caller back its own clip, font, pen and brush, all of which
    // the helpers change.
    painter.save();
    painter.setClipRect(area);
    // Must come before the helpers run, because they measure their layout with the painter's
    // current font.
    painter.setFont(labelFont(fontScale));
    if (chart.kind == ChartKind::Pie)
        paintPie(painter, area, chart, locale);
    else
        paintLines(painter, area, chart, locale);
    painter.restore();
}

} // namespace report
