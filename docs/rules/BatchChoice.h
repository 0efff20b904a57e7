#pragma once

#include "docs/rules/ReservationPort.h"

#include <QList>
#include <QString>

// A batch chosen for a position and the amount taken from it (a row of mdRsv).
struct ChosenBatch
{
    int posid = 0;
    double pricein = 0;
    double amount = 0;
    QString sn;
    int postype = 0;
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

// The serial numbers of the chosen batches that have one, joined by "; ".
QString serialsOf(const QList<ChosenBatch> &chosen);
