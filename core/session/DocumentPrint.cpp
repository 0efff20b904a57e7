/*
 * Sends a print request to the printer registered for its form kind, else to the general printer
 * if that accepts the kind, else shows a message that there is none. PrinterOnSession turns a
 * function that needs the connection into such a printer. The last two functions convert between a
 * QDateTime and a count of days, where 0 stands for no moment.
 */
#include "core/session/DocumentPrint.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"

#include <QHash>
#include <cmath>

namespace {

struct InstalledPrinter
{
    DocumentPrinter print;
    // The printed forms it prints; empty: every one.
    QList<int> kinds;

    bool prints(int repKind) const { return print && (kinds.isEmpty() || kinds.contains(repKind)); }
};

InstalledPrinter &installedPrinter()
{
    static InstalledPrinter printer;
    return printer;
}

QHash<int, DocumentPrinter> &kindPrinters()
{
    static QHash<int, DocumentPrinter> printers;
    return printers;
}

const QDate PrintedEpoch(1899, 12, 30);
constexpr double MillisecondsPerDay = 86400000.0;

} // namespace

DocumentPrinter PrinterOnSession(std::function<void(TdnSocketConnection &, const DocumentPrintRequest &)> print)
{
    return [print = std::move(print)](const DocumentPrintRequest &request) {
        try {
            // The session is fetched at each print, so the wrapper can be built before one exists;
            // a missing session then ends in the message box like a printing error.
            print(ClientSession::current().connection(), request);
        } catch (const std::exception &e) {
            ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
        }
    };
}

void SetDocumentPrinter(DocumentPrinter printer, QList<int> kinds)
{
    installedPrinter() = {std::move(printer), std::move(kinds)};
}

void SetKindPrinter(int repKind, DocumentPrinter printer)
{
    // An empty function removes the entry, so the map holds only callable printers and
    // PrintDocument can call what it finds without a check.
    if (printer)
        kindPrinters().insert(repKind, std::move(printer));
    else
        kindPrinters().remove(repKind);
}

bool HasKindPrinter(int repKind)
{
    return kindPrinters().contains(repKind) || installedPrinter().prints(repKind);
}

bool HasDocumentPrinter()
{
    return static_cast<bool>(installedPrinter().print);
}

QString DocumentPrinterMissingText()
{
    return GetLangText(QStringLiteral("Common"), QStringLiteral("NoDocPrinter"));
}

void PrintDocument(const DocumentPrintRequest &request)
{
    if (const auto kind = kindPrinters().constFind(request.repKind); kind != kindPrinters().constEnd()) {
        (*kind)(request);
        return;
    }
    if (installedPrinter().prints(request.repKind)) {
        installedPrinter().print(request);
        return;
    }
    ShowMessageDlg(DocumentPrinterMissingText(), mdkInformation, mdbOk);
}

void PrintDocument(int repKind, int wbillid)
{
    PrintDocument(DocumentPrintRequest{.repKind = repKind, .id = wbillid});
}

double PrintedMoment(const QDateTime &moment)
{
    if (!moment.isValid())
        return 0;
    // 1 January 1900, 18:00 is 2 days after the epoch plus 0.75 of a day: 2.75.
    return double(PrintedEpoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / MillisecondsPerDay;
}

QDateTime MomentOfPrinted(double value)
{
    if (value == 0)
        return {};
    // Rounding down keeps the fraction from 0 up to 1 before the epoch too: -0.25 splits into day
    // -1 and 0.75, which is 18:00 on 29 December 1899.
    const double days = std::floor(value);
    const auto milliseconds = qint64(std::llround((value - days) * MillisecondsPerDay));
    return QDateTime(PrintedEpoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(milliseconds);
}
