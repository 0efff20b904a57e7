/*
 * Fills a SeedBuilder with one small, fixed data set and returns it by value, so each caller of
 * waybillRows gets a fresh copy. The constants are the keys the rows are written under, and a test
 * can look a row up by the same constant. Rows refer to each other by these keys: a position names
 * its waybill and goods, the reservation names a batch and a sold position, and the payment is
 * joined to the sale by a row of its own.
 */
#pragma once

// The partners, goods, batches and the stored outgoing waybill the editor's
// tests and look program work on.

#include "testsupport/seed/SeedBuilder.h"

#include <QDateTime>

namespace WaybillOutSeed {

constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Delivery = 1;
constexpr int EcoTax = 1;
constexpr int Dollar = 2;
constexpr int OwnEnterprise = 10;
constexpr int SecondEnterprise = 11;
constexpr int Supplier = 20;
constexpr int Buyer = 22;
constexpr int Other = 23;
// Nuts lie in two batches, 4 pieces from 1 March and 10 from 8 March; bolts have a single batch of
// 5.
constexpr int OlderBatch = 101;
constexpr int NewerBatch = 102;
constexpr int BoltBatch = 103;
// The stored sale: 3 nuts of the newer batch with the eco tax and a warranty
// of 2 years, delivery 2 × 10, paid 50 at once, under contract C-1.
constexpr int StoredSale = 3;
constexpr int SoldNuts = 205;
constexpr int SoldDelivery = 206;
constexpr int SalePayment = 7;
// Later than every dated row below, so on this day the newest dollar rate is the 42 of 11 March,
// not the 40 of 1 March.
inline const QDateTime WorkDay(QDate(2024, 3, 12), QTime(12, 0));

inline SeedBuilder waybillRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.currency(Dollar, "Dollar", "USD");
    seed.rate(Dollar, "2024-03-01", 40);
    seed.rate(Dollar, "2024-03-11", 42);
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.row("services").with({{"svcid", Delivery}, {"name", "Delivery"}, {"mid", 1}, {"price", 10}, {"isgrp", 0}});
    seed.tax(EcoTax, "Eco", 5);
    seed.priceType(1, "Retail", 50).with("def", 1);
    seed.ownEnterprise(OwnEnterprise, "Velto Trade").with({{"def", 1}, {"ndspayer", 1}});
    seed.ownEnterprise(SecondEnterprise, "Velto South");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.customer(Other, "Other");
    seed.contactPerson(1, Buyer, "Ann");
    seed.contract("C-1", -8, "2024-01-01", Buyer);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(OlderBatch, 1, Nut, 4, 2);
    seed.position(BoltBatch, 1, Bolt, 5, 3);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-08 10:00", Supplier);
    seed.position(NewerBatch, 2, Nut, 10, 2);
    seed.arrive(2);
    seed.waybill(StoredSale, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer)
        .with({{"checked", 0}, {"num", "W-3"}, {"reason", "Order 5"}, {"notes", "Fragile"}, {"attnum", "A-7"},
               {"attdate", "2024-03-09"}, {"received", "Ann"}});
    seed.position(SoldNuts, StoredSale, Nut, 3, 4).with("nds", 20);
    // Takes 3 of the newer batch's 10 nuts, which leaves 7 there; the older batch keeps its 4
    // untouched.
    seed.reserve(NewerBatch, SoldNuts, 3);
    seed.row("waybilldettaxes").with({{"posid", SoldNuts}, {"taxid", EcoTax}, {"onvalue", 5}});
    seed.row("waybilldetap").with({{"posid", SoldNuts}, {"warrantyperiod", 2}, {"warrantyperiodtype", 0}});
    seed.row("waybillsvc")
        .with({{"posid", SoldDelivery}, {"wbillid", StoredSale}, {"svcid", Delivery}, {"amount", 2}, {"price", 10},
               {"nds", 20}, {"num", 2}, {"currid", 1}});
    seed.payment(SalePayment, 1, "2024-03-10 10:00", Buyer, 50).with({{"docnum", "P-7"}, {"checked", 0}});
    // The payment row does not name the sale; this row ties the two together.
    seed.row("waybillpay").with({{"wbillid", StoredSale}, {"paydocid", SalePayment}});
    seed.link(SeedDocument::waybill(StoredSale), SeedDocument::contract("C-1"));
    return seed;
}

} // namespace WaybillOutSeed
