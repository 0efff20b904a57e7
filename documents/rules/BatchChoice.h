#pragma once

#include "documents/rules/ReservationPort.h"

#include <QList>
#include <QString>

// A batch chosen for a position and the amount taken from it (a row of mdRsv).
struct ChosenBatch
{
    int posid = 0;
    double pricein = 0;
    double amount = 0;
    QString sn;
    bool operator==(const ChosenBatch &) const = default;
};

// Which batches go first: the common parameter chargetype, 0 oldest first, 1 newest first.
enum class BatchOrder { OldestFirst = 0, NewestFirst = 1 };

// Puts the batches in stock order: by postype, then arrival, both ascending
// or both descending; batches alike keep their order.
void sortBatches(QList<FreeBatch> &batches, BatchOrder order);

// Takes `amount` from the batches in their order, each as far as it reaches;
// batches with nothing free are passed over. Less is taken when they hold less.
QList<ChosenBatch> chooseBatches(const QList<FreeBatch> &batches, double amount);

// A row of the batch chooser as the user confirmed it: ticked or not, and
// the amount to take.
struct BatchPick
{
    int posid = 0;
    bool checked = false;
    double asel = 0;
};

// The chooser's answer as the batches a position takes: each ticked row with
// something to take (rounded to 10^amountDigits) whose batch is still among
// `listed`, at the batch's purchase price and with its serial number.
QList<ChosenBatch> chosenFromPicks(const QList<BatchPick> &picks, const QList<FreeBatch> &listed, int amountDigits);

// What the batches a position takes come to, each at its purchase price in
// the base currency with the VAT the price includes: the VAT and the sum with
// it, rounded to cents batch by batch, and the VAT rate of the last batch (0
// without batches). A batch no longer listed counts at rate 1 and no VAT.
struct ChosenSums
{
    double vat = 0;
    double total = 0;
    double lastRate = 0;
};
ChosenSums sumsOfChosen(const QList<ChosenBatch> &chosen, const QList<FreeBatch> &listed);

// The serial numbers of the chosen batches that have one, joined by "; ".
QString serialsOf(const QList<ChosenBatch> &chosen);
