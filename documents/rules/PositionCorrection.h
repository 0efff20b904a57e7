#pragma once

#include <QList>

// Rules of the correction of a stored goods position of an incoming waybill or
// opening balance: the sums its document keeps of it, how far its amount may
// be lowered, and what the documents that took goods from its batch write
// when its price changes.

// A position's sums as its document keeps them, each rounded to cents: with
// VAT in the base currency, and in the document's currency.
struct StoredPosSums
{
    double withNDS = 0;
    double inCurrency = 0;
};

// `price` includes VAT at `nds` per cent and is in a currency worth `onValue`
// units of the base currency.
StoredPosSums PositionSums(double amount, double price, double onValue, double nds);

// The least amount the position may keep when `free` of its batch (remain less
// reserved) is still there for its stored amount.
double SmallestAmount(double storedAmount, double free);
// Raising an amount is always allowed, lowering it down to SmallestAmount.
bool AmountMayBecome(double newAmount, double storedAmount, double free);

// The kinds of documents that take goods from an incoming batch.
enum RelatedDocKind { rdMovement = 4, rdWriteOff = -5, rdReturnToSupplier = -6, rdReturnFromCustomer = 6 };

// A position of another document that took goods from the batch; the rows of
// one document follow one another.
struct RelatedPos
{
    int posid = 0;
    int wbillid = 0;
    int wtype = 0;
    double amount = 0;
    double price = 0;
    double onvalue = 1;
    double nds = 0;
};

// How many documents of kind `wtype` the rows come from.
int GetUDocCount(const QList<RelatedPos> &rows, int wtype);

// Whether positions of documents of kind `wtype` carry the batch's purchase
// price: movements, write-offs and returns to suppliers do; a return from a
// customer carries the price the goods were sold at.
bool FollowsBatchPrice(int wtype);

// What the dependent documents get when the batch's price becomes `newPrice`
// with VAT rate `nds`: each following position the new price and rate, and each
// of their documents, in the rows' order, the change of its own positions'
// sums with VAT (none when they do not change).
struct RepricedPos
{
    int posid = 0;
    double price = 0;
    double nds = 0;
};
struct DocSumChange
{
    int wbillid = 0;
    double summpos = 0;
};
struct Repricing
{
    QList<RepricedPos> positions;
    QList<DocSumChange> sums;
};
Repricing PlanRepricing(const QList<RelatedPos> &rows, double newPrice, double nds);
