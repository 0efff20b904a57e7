#pragma once

#include "core/session/DocumentPrint.h"

class TdnSocketConnection;

// The printed turnover of a discount card (request.id) on "DCTurnover.frf":
// its sales and returns from p1 to p2 (0: without that bound) with the number
// of purchases and their total, as its turnover window shows them. False,
// printing nothing, for a card that does not exist or a missing template.
bool PrintCardTurnover(TdnSocketConnection &connection, const DocumentPrintRequest &request, bool showIt = true);
// The same on the session's connection, telling the user of errors: the
// document printer of the card turnover kind.
void PrintCardTurnover(const DocumentPrintRequest &request);
