#pragma once

class TfmBaseWBDoc;

// What a document journal pays its current document with.
struct PaymentOfDocument
{
    // 1 an incoming payment, -1 an outgoing one.
    int direction = 0;
    // The DocKind of the journal's documents.
    int docKind = 0;
    // The key (section fmWaybill) of the document's name in the payment's reason.
    const char *reasonKey = "";
};

// Opens the payment dialog on a new payment of the journal's current
// document for what it still awaits, unless it is paid in full (the user is
// told so). After a save the journal reads its list again, keeping its
// current document.
void AddPaymentOfCurrent(TfmBaseWBDoc &journal, const PaymentOfDocument &payment);
