#pragma once

#include "platform/report/PreparedReport.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

class QPrinter;

namespace report {

// The one way a prepared page is drawn, on screen, paper or PDF alike: (0,0)
// is the paper's corner and the device's resolution sets the scale.
void paintPage(QPainter &painter, const PreparedPage &page, const QLocale &locale = QLocale());

// The page on white paper at `dpi` dots per inch.
QImage renderPage(const PreparedPage &page, double dpi, const QLocale &locale = QLocale());

// Throws ReportError when the file cannot be written or there is nothing to write.
void exportPdf(const PreparedReport &report, const QString &path, const QLocale &locale = QLocale());

// Prints the printer's page range (all pages when it has none) in its number of
// copies.
void printReport(const PreparedReport &report, QPrinter &printer, const QLocale &locale = QLocale());

} // namespace report
