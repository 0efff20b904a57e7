/*
 * Paints the chosen pages of a prepared report onto a printer, one printer page for each prepared
 * page. The page range and copy count come from the printer's settings, and each page brings its
 * own paper layout, which has to be in place before that page begins.
 */
#include "platform/report/ReportPrinting.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace report {

void printReport(const PreparedReport &report, QPrinter &printer, const QLocale &locale)
{
    if (report.pages.empty())
        return;
    const int pageCount = int(report.pages.size());
    const bool ranged = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int from = ranged ? std::clamp(printer.fromPage(), 1, pageCount) : 1;
    // With 5 pages, a range from 3 with no end prints 3 to 5, and one from 9 prints page 5.
    const int to = ranged ? std::clamp(printer.toPage() > 0 ? printer.toPage() : pageCount, from, pageCount) : pageCount;
    // A printer that makes copies itself gets the pages once. Otherwise the whole range is
    // repeated, so copies come out collated.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    printer.setFullPage(true);
    // begin() opens the first page, so its layout must be set before.
    printer.setPageLayout(pageLayoutOf(report.pages[size_t(from - 1)]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer \"%1\" cannot be used").arg(printer.printerName()));
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int number = from; number <= to; ++number) {
            const PreparedPage &page = report.pages[size_t(number - 1)];
            // Later pages need their layout before newPage(), which starts the sheet with it.
            if (!first) {
                printer.setPageLayout(pageLayoutOf(page));
                printer.newPage();
            }
            paintPage(painter, page, locale);
            first = false;
        }
    }
    painter.end();
}

} // namespace report
