#pragma once

#include "platform/report/PreparedReport.h"

#include <QLocale>

class QPrinter;

namespace report {

// Prints the printer's page range (all pages when it has none) in its number of
// copies.
void printReport(const PreparedReport &report, QPrinter &printer, const QLocale &locale = QLocale());

} // namespace report
