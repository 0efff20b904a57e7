#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class DocModel;
class ReservationLedger;
class TdnSocketConnection;
struct DocPos;

// The price a position keeps (VAT included) of a selling price that the
// price source gave with or without VAT.
double PriceWithVAT(double price, bool withVAT, double vatRate);

// What stock positions give a new document.
struct StockPositionsResult
{
    int added = 0;
    // The goods of the listed stock positions that had nothing free left.
    QStringList nothingFree;
    // Those of them that are no stock at all on the document's date (a line
    // of an order, an arrival still expected): never taken as a batch.
    QStringList notStock;
    // Why the server refused to claim the batches, when it did; nothing is
    // added then.
    QString refusal;
};

// Appends a new position for each stock position of `ids` (a comma list):
// the goods of the batch, as much as is free of it (on hand less what is
// reserved, the server's temporary reservations included), taken from that
// batch and reserved for the document through the ledger so that other
// sessions see it at once; its id is the negated stock position id, its
// price what `sellingPrice` answers for it (VAT included) of price type
// `priceType`; amounts are rounded to 10^amountDigits. A stock position
// with nothing free, and a position that is no stock, add nothing. The batches are claimed in one call: when
// the server refuses one, no position is added and nothing stays claimed.
// The selling price of a new position of goods `pos` (VAT included), of price
// type `priceType` on `date` in the currency of rate `rate`, built on the
// average purchase price (`poType` 0) or the last one.
double DefaultSellingPrice(TdnSocketConnection &connection, const DocPos &pos, int priceType, const QDate &date,
                           double rate, int poType);

StockPositionsResult AddStockPositions(TdnSocketConnection &connection, DocModel &doc, ReservationLedger &ledger,
                                       const QString &ids, int priceType, int amountDigits,
                                       const std::function<double(const DocPos &pos)> &sellingPrice);
