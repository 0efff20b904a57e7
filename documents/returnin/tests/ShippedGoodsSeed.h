#pragma once

// What was shipped to the buyer, and a stored return, that the tests and the
// look program of the shipped goods picker and the return position editor
// work on.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace ShippedGoodsSeed {

constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Supplier = 20;
constexpr int Buyer = 22;
constexpr int OtherBuyer = 23;
constexpr int Shop = 2;
// Nuts came in two batches, bolts in one.
constexpr int NutBatch = 101;
constexpr int BoltBatch = 102;
constexpr int LaterNutBatch = 103;
// The buyer's posted sale of 6 nuts on 5 March (4 of the first batch, 2 of
// the later one), at 5 with VAT 20 %, and of 3 bolts on 20 March at 7.
constexpr int NutSale = 3;
constexpr int SoldNuts = 301;
constexpr int BoltSale = 4;
constexpr int SoldBolts = 401;
// Sold to another buyer, and not posted yet: neither is the buyer's shipment.
constexpr int OtherSale = 5;
constexpr int UnpostedSale = 6;
// The buyer's stored, unposted return of 1 nut of the later batch's sale.
constexpr int StoredReturn = 7;
constexpr int ReturnedNut = 701;
// Two sellers who may list the returns: only the second may see purchase prices.
constexpr int PriceBlindSeller = 40;
constexpr int PriceSeeingSeller = 41;

inline SeedBuilder shippedGoods()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(Shop, "Shop");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.customer(OtherBuyer, "Other buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier).with("num", "IN-1");
    seed.position(NutBatch, 1, Nut, 4, 2);
    seed.position(BoltBatch, 1, Bolt, 10, 3);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-02 10:00", Supplier).with("num", "IN-2");
    seed.position(LaterNutBatch, 2, Nut, 10, 2);
    seed.arrive(2);
    seed.waybill(NutSale, SeedBuilder::Outgoing, "2024-03-05 10:00", Buyer).with("num", "OUT-3");
    seed.position(SoldNuts, NutSale, Nut, 6, 5).with("nds", 20);
    seed.issueFrom(SoldNuts, {{NutBatch, 4}, {LaterNutBatch, 2}});
    seed.waybill(BoltSale, SeedBuilder::Outgoing, "2024-03-20 10:00", Buyer).with("num", "OUT-4");
    seed.position(SoldBolts, BoltSale, Bolt, 3, 7).with("nds", 20);
    seed.issue(BoltBatch, SoldBolts, 3);
    seed.waybill(OtherSale, SeedBuilder::Outgoing, "2024-03-06 10:00", OtherBuyer).with("num", "OUT-5");
    seed.position(501, OtherSale, Nut, 1, 5);
    seed.issue(LaterNutBatch, 501, 1);
    seed.waybill(UnpostedSale, SeedBuilder::Outgoing, "2024-03-07 10:00", Buyer).with({{"num", "OUT-6"}, {"checked", 0}});
    seed.position(601, UnpostedSale, Nut, 1, 5);
    seed.reserve(LaterNutBatch, 601, 1);
    seed.waybill(StoredReturn, SeedBuilder::CustomerReturn, "2024-03-25 10:00", Buyer).with({{"num", "R-7"}, {"checked", 0}});
    seed.position(ReturnedNut, StoredReturn, Nut, 1, 5).with("nds", 20);
    seed.row(QStringLiteral("retrel")).with({{"posid", ReturnedNut}, {"pposid", LaterNutBatch}, {"outposid", SoldNuts}});
    for (const int seller : {PriceBlindSeller, PriceSeeingSeller}) {
        seed.employee(seller + 100, QStringLiteral("Seller %1").arg(seller)).with("userid", seller);
        seed.user(seller, QStringLiteral("seller%1").arg(seller))
            .with(QStringLiteral("pass"), TestServer::passwordHash(QStringLiteral("seller-secret")));
        seed.grant(seller, QStringLiteral("TfmWBReturnIn"), SeedBuilder::View);
    }
    seed.grant(PriceSeeingSeller, QStringLiteral("f_ShowPrices"), SeedBuilder::View);
    return seed;
}

} // namespace ShippedGoodsSeed
