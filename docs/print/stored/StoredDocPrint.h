#pragma once

#include <QList>

class TdnSocketConnection;

// The prints of stored documents by id, read through the providers as their
// dialogs read them, on the templates their dialogs print. Server errors
// reach the caller. Each answers false, printing nothing, when the document
// cannot be read (none of that id, or not of a journal the user may view),
// has no positions to print or its template is missing.

bool PrintStoredWaybillIn(TdnSocketConnection &connection, int wbillid, bool showIt = true);
bool PrintStoredReturnIn(TdnSocketConnection &connection, int wbillid, bool showIt = true);
// An opening balance, on its own form with the incoming waybill's variables,
// its positions in their stored order.
bool PrintStoredWBRest(TdnSocketConnection &connection, int wbillid, bool showIt = true);
// `posIds`: only these positions; empty prints all.
bool PrintStoredWaybillOut(TdnSocketConnection &connection, int wbillid, const QList<int> &posIds = {},
                           bool showIt = true);

// Makes these the document printer of the program (SetDocumentPrinter) on the
// session's connection: kind 0 the outgoing waybill, 1 the incoming one, 6
// the opening balance, 10 the return from a customer. A
// document of another kind is not printed yet, and the user is told so.
void InstallDocumentPrinter();
