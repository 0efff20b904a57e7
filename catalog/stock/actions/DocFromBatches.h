#pragma once

#include <QList>
#include <QString>
#include <optional>

// New documents pre-filled with batches chosen in the stock view.

// The documents a batch list can start.
enum class BatchDocument { AccOut, WaybillOut, WaybillMove, WriteOff };

// Its dialog's class and the language section the dialog reads.
struct BatchDocumentDialog
{
    QString className;
    QString parentName;
};
BatchDocumentDialog dialogOf(BatchDocument document);
// The class of the supply-request dialog that orders the current goods item.
QString orderDialogClass();

// A chosen batch row as the batches page shows it.
struct ChosenBatchRow
{
    int posid = 0;
    int wid = 0;
    double remain = 0;
    double reserved = 0;
};

// What the chosen batches give a new document.
struct BatchListResult
{
    bool sameWarehouse = true;  // false: a movement or write-off over several warehouses
    QString posids;  // the batches with a free part, joined by ",": empty when none has one
};

// Movements and write-offs take from one warehouse only; every document takes
// only the batches of which something is free, in the order they were chosen.
BatchListResult batchListFor(BatchDocument document, const QList<ChosenBatchRow> &chosen);
