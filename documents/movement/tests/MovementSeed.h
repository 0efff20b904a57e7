#pragma once

// The movements the journal's tests and its look program work on.

#include "testsupport/seed/SeedBuilder.h"

namespace movement {

constexpr int FarStore = 2;
constexpr int ColdStore = 3;
constexpr int Nut = 1;
constexpr int Keeper = 30;
constexpr int Driver = 31;
constexpr int Porter = 32;
// Ten nuts arrived on 1 March.
constexpr int NutBatch = 101;
// Unposted: three nuts to the far store; posted: two nuts to the cold store,
// one of which a sale took there; a posted one of one nut to the far store.
constexpr int Unposted = 10;
constexpr int UnpostedLine = 1001;
constexpr int Taken = 11;
constexpr int TakenLine = 1101;
constexpr int Sale = 12;
constexpr int SaleLine = 1201;
constexpr int Posted = 13;
constexpr int PostedLine = 1301;

inline SeedBuilder movementSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(FarStore, "Far store");
    seed.warehouse(ColdStore, "Cold store");
    seed.goods(Nut, "Nut");
    seed.employee(Keeper, "Keeper");
    seed.employee(Driver, "Driver");
    seed.employee(Porter, "Porter");
    seed.supplier(20, "Supplier");
    seed.customer(21, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(NutBatch, 1, Nut, 10, 2);
    seed.arrive(1);
    seed.waybill(Unposted, SeedBuilder::Movement, "2024-03-10 10:00", Keeper)
        .with({{"num", "MV-10"}, {"checked", 0}, {"personid", Driver}, {"reason", "Restock"}, {"summall", 6}});
    seed.movementWarehouses(Unposted, 1, FarStore).with("personid", Porter);
    seed.position(UnpostedLine, Unposted, Nut, 3, 2);
    seed.reserve(NutBatch, UnpostedLine, 3);
    seed.waybill(Taken, SeedBuilder::Movement, "2024-03-11 10:00").with({{"num", "MV-11"}, {"summall", 4}});
    seed.movementWarehouses(Taken, 1, ColdStore);
    seed.position(TakenLine, Taken, Nut, 2, 2);
    seed.move(NutBatch, TakenLine, 2, Taken);
    seed.waybill(Sale, SeedBuilder::Outgoing, "2024-03-12 10:00", 21).with("num", "S-12");
    seed.position(SaleLine, Sale, Nut, 1, 5).with("wid", ColdStore);
    seed.issue(TakenLine, SaleLine, 1);
    seed.waybill(Posted, SeedBuilder::Movement, "2024-03-13 10:00").with({{"num", "MV-13"}, {"summall", 2}});
    seed.movementWarehouses(Posted, 1, FarStore);
    seed.position(PostedLine, Posted, Nut, 1, 2);
    seed.move(NutBatch, PostedLine, 1, Posted);
    return seed;
}

constexpr int Bolt = 2;
constexpr int Printed = 14;
// Retail is the default price type: 50 % over the base price; wholesale 10 %.
constexpr int Retail = 1;
constexpr int Wholesale = 2;

// The journal tests' movements and one more to print: three nuts at 2.00
// with 20 % VAT and two bolts at 5.00 without VAT, from the main warehouse to
// the far store.
inline SeedBuilder movementPrintSeed()
{
    SeedBuilder seed = movementSeed();
    seed.goods(Bolt, "Bolt").with("artikul", "B-40");
    seed.priceType(Retail, "Retail", 50).with("def", 1);
    seed.priceType(Wholesale, "Wholesale", 10);
    seed.waybill(Printed, SeedBuilder::Movement, "2024-03-14 10:00", Keeper)
        .with({{"num", "MV-14"}, {"checked", 0}, {"personid", Driver}, {"reason", "Shop opening"}, {"summall", 16}});
    seed.movementWarehouses(Printed, 1, FarStore);
    seed.position(1401, Printed, Nut, 3, 2).with({{"nds", 20}, {"num", 1}});
    seed.position(1402, Printed, Bolt, 2, 5).with({{"nds", 0}, {"num", 2}});
    return seed;
}

} // namespace movement
