#pragma once

#include <QString>
#include <functional>

// Printing a stored document on its printed form: the document printer of the
// reports installs itself at start, and lists that print a row's document ask
// it here, so that they need not know it.

// Prints document `wbillid` on its printed form of kind `repKind` (TxRepKind).
using DocumentPrinter = std::function<void(int repKind, int wbillid)>;

// Installs the printer; nullptr removes it.
void SetDocumentPrinter(DocumentPrinter printer);
// Whether a printer is installed: a command that prints documents is off
// without one, and says why in its tooltip (DocumentPrinterMissingText).
bool HasDocumentPrinter();
QString DocumentPrinterMissingText();

// Hands the document to the printer; without one the user is told that
// documents cannot be printed here.
void PrintDocument(int repKind, int wbillid);
