#pragma once

// The stock the looks of the goods position editors show: hex nuts that came
// to the main warehouse in two batches a week apart; a shop besides.

#include "testsupport/seed/SeedBuilder.h"

inline SeedBuilder nutsInTwoBatches()
{
    constexpr int Supplier = 20;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(2, "Shop");
    seed.goods(1, "Hex nut M8").with({{"barcode", "4820000000017"}, {"producer", "Forge"}, {"nds", 20}});
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, 1, 40, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    seed.position(102, 2, 1, 1250, 2.2);
    seed.arrive(2);
    return seed;
}
