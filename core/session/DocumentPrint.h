#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// Printing a stored document on its printed form: the document printer of the
// reports installs itself at start, and lists that print a row's document ask
// it here, so that they need not know it.

// The printed forms of the document printer.
enum TxRepKind : int {
    rkWaybillOut = 0,
    rkWaybillIn = 1,
    rkMovement = 2,
    rkInvoice = 3,
    rkTaxWaybill = 4,
    rkPartnerBalances = 5,
    rkOpeningBalance = 6,
    rkWriteOff = 7,
    rkTaxedInvoice = 8,
    rkReturnOut = 9,
    rkReturnIn = 10,
    rkInventory = 11,
    rkTorg12 = 12,
    rkOrderForm = 13,
    rkWorkAct = 14,
    rkWarrantyCard = 15,
    rkContract = 16,
    rkCardTurnover = 17,
    rkCustomerOrder = 18,
    rkSupplierOrder = 19,
};

// What to print: document or report `id` on its printed form of kind
// `repKind` (TxRepKind); a report of a period takes its dates in p1 and p2,
// and a print of some positions only their ids.
struct DocumentPrintRequest
{
    int repKind = 0;
    int id = 0;
    double p1 = 0;
    double p2 = 0;
    QList<int> posIds;
};

using DocumentPrinter = std::function<void(const DocumentPrintRequest &request)>;

class TdnSocketConnection;

// A printer that prints on the connection of the current session; what the
// print throws is shown to the user.
DocumentPrinter PrinterOnSession(std::function<void(TdnSocketConnection &connection, const DocumentPrintRequest &request)> print);

// Installs the printer of the printed forms `kinds`, or of every kind when
// none is named; nullptr removes it.
void SetDocumentPrinter(DocumentPrinter printer, QList<int> kinds = {});
// Installs the printer of the printed forms of kind `repKind` alone, which
// goes before the installed printer; nullptr removes it.
void SetKindPrinter(int repKind, DocumentPrinter printer);
bool HasKindPrinter(int repKind);
// Whether a printer is installed: a command that prints documents is off
// without one, and says why in its tooltip (DocumentPrinterMissingText).
bool HasDocumentPrinter();
QString DocumentPrinterMissingText();

// Hands the document to the printer of its kind; without one the user is
// told that documents of that kind cannot be printed here.
void PrintDocument(const DocumentPrintRequest &request);
void PrintDocument(int repKind, int wbillid);

// A moment as the printed forms take it in p1 and p2: days from 30 December
// 1899 with the time of day as the fraction; 0 for none.
double PrintedMoment(const QDateTime &moment);
// The moment of such a number; none for 0.
QDateTime MomentOfPrinted(double value);
