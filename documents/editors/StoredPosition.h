#pragma once

#include "documents/rules/PositionCorrection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class TdnSocketConnection;

// A stored goods position of an incoming waybill or opening balance, read and
// corrected on the server: what the position editor shows in its server mode
// and what its save writes.

struct StoredPosition
{
    int posid = 0;
    int currid = 0;
    // Base-currency units per unit of the document currency.
    double onvalue = 1;
    int matid = 0;
    int wid = 0;
    double nds = 0;
    std::optional<double> amount;
    // With VAT, in the document currency; nothing for a user who may not see purchase prices.
    std::optional<double> price;
    QString producer;
    QString gtd;
    QString certnum;
    QDate certdate;
    QDateTime ondate;
    int wbillid = 0;
    int kaid = 0;
    QString serialno;
    QString shortname;
};

// Throws when the position is not there or the user may not read it.
StoredPosition ReadStoredPosition(TdnSocketConnection &connection, int posid);

// What the batch of the position still holds for it at every date: remain less reserved.
double ReadBatchFree(TdnSocketConnection &connection, int posid);

// The positions of other documents that took goods from the position's batch.
QList<RelatedPos> ReadRelatedPositions(TdnSocketConnection &connection, int posid);

// The corrected position, with what its document keeps of it now.
struct PositionCorrection
{
    int posid = 0;
    int wbillid = 0;
    double price = 0;
    double amount = 0;
    double nds = 0;
    double storedAmount = 0;
    StoredPosSums storedSums;
    StoredPosSums newSums;
    QString producer;
    QString certnum;
    QString gtd;
    QDate certdate;
};

struct CorrectionOutcome
{
    // Set when the batch gave out more than the new amount leaves: the least
    // amount the position may keep. Nothing was written then.
    std::optional<double> smallestAmount;
    // The kinds of the documents whose positions took the new price.
    QList<int> repricedKinds;
};

// Writes the correction in one transaction of the connection: the batch is
// checked inside it, then the documents that took goods from the batch follow
// the new price, the position, its properties, its document's sums and its
// arrival are written. A failure rolls everything back and is raised.
CorrectionOutcome WriteCorrection(TdnSocketConnection &connection, const PositionCorrection &correction);
