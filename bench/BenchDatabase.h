#pragma once

// What the bench programs share: statements on a bench database, the stock
// booking switched off around bulk loads, and medians of timed runs.

#include "platform/data/TParams.h"
#include "platform/fb/FbAttachment.h"

#include <functional>
#include <vector>

// Runs `sql` in a transaction of its own.
void execute(fb::Attachment &db, const QString &sql, const TParams &values = {});

// The triggers that check and book each turn and document serve the saves of
// the programs; a bulk load writes consistent rows with them off (and the
// turns' date indexes inactive), then books the batches from the turns.
void switchStockBooking(fb::Attachment &db, bool active);

// Fills the batches' kept figures from all turns, switches the booking back on
// and refreshes the index statistics.
void bookBatchesFromTurns(fb::Attachment &db);

// Fills the test table vt_bench_rows of the database file `database` with
// `rowCount` rows of ten columns of mixed types.
void fillBenchRows(const QString &database, int rowCount);

double medianOf(std::vector<double> times);
double medianMs(int runs, const std::function<void()> &run);
