#pragma once

#include "platform/report/PreparedReport.h"

#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>

namespace report {

// The one way a prepared page is drawn, on screen, paper or PDF alike: (0,0)
// is the paper's corner and the device's resolution sets the scale.
void paintPage(QPainter &painter, const PreparedPage &page, const QLocale &locale = QLocale());

// The page on white paper at `dpi` dots per inch.
QImage renderPage(const PreparedPage &page, double dpi, const QLocale &locale = QLocale());

// Throws ReportError when the file cannot be written or there is nothing to write.
void exportPdf(const PreparedReport &report, const QString &path, const QLocale &locale = QLocale());

// The paper size and orientation of the page, without margins.
QPageLayout pageLayoutOf(const PreparedPage &page);

} // namespace report
