#pragma once

#include "platform/report/PreparedReport.h"

#include <QPainter>

namespace report {

// Paints a pie chart (slices with their percentages, a legend of names and
// values) or a line chart (a line per series over dates, value axis, legend)
// into `area`, given in the painter's units; fontScale turns points into
// what the painter's device needs.
void paintChart(QPainter &painter, const QRectF &area, const ChartData &chart, double fontScale, const QLocale &locale);

} // namespace report
