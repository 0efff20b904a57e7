#pragma once

#include "documents/print/WaybillOutPrint.h"

#include <QList>
#include <memory>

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
// `posIds`: only these positions; empty prints all. The work act prints
// the services alone, and prints even when the waybill has none.
bool PrintStoredWaybillOut(TdnSocketConnection &connection, int wbillid, const QList<int> &posIds = {},
                           bool showIt = true, WaybillOutForm form = WaybillOutForm::Waybill);
// The print that PrintStoredWaybillOut shows, read and not shown; the goods
// waybill form keeps the goods alone. Nothing when the waybill cannot be read.
std::unique_ptr<WaybillOutPrint> ReadStoredWaybillOutPrint(TdnSocketConnection &connection, int wbillid,
                                                           const QList<int> &posIds, WaybillOutForm form);
// The warranty card of outgoing waybill `wbillid`: of the positions `posIds`
// under the waybill's number, or, with none given, of every position that
// has a warranty period under the number of the waybill's card. Without a
// position to print the user is told so.
bool PrintStoredWarrantyDoc(TdnSocketConnection &connection, int wbillid, const QList<int> &posIds = {},
                            bool showIt = true);

// Makes these the document printer of the program (SetDocumentPrinter) on the
// session's connection: kind 0 the outgoing waybill, 1 the incoming one, 6
// the opening balance, 8, 13 and 14 the outgoing waybill's invoice, order
// and work act forms, 10 the return from a customer, 15 the warranty card;
// 7 the write-off and 9 the return to a supplier as their dialogs print
// them, 11 the inventory's count sheet. A command that prints a document of
// another kind is off and says why.
void InstallDocumentPrinter();
