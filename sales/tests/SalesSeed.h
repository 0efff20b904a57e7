/*
 * Fills a seed with one fixed set of sales documents and names their ids, so that tests and tools
 * can point at a document by constant. salesSeed adds what other rows refer to first (currency,
 * measures, goods, partners, the clerk), then the incoming waybill whose lines are the batches,
 * then the invoices and orders, some of which reserve from those batches. seedInvoice writes the
 * header fields invoices share and hands the row back, so that each call can add or change what
 * sets its invoice apart.
 */
#pragma once

// The database of the sales tests: invoices to customers of two customers in
// March and June 2024 in every state of shipping and paying, what was made
// from them, and customer and supplier orders.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace sales {

// Ids are unique only within their own kind: 1 is both Nut and Incoming1, and 20 is both Supplier
// and Reopened20. The enum is unscoped so that the values pass as plain int. Lines are numbered
// from their document, waybill id times 100 plus a counter, so 2702 is the second line of invoice
// 27.
enum : int {
    Nut = 1,
    Bolt = 2,
    Repair = 3,
    Acme = 10,
    Zenith = 11,
    Supplier = 20,
    OwnFirm = 30,
    Clerk = 42,
    Incoming1 = 1,
    // A batch is named by the id of the incoming line that brought it, so these two must stay the
    // ids of the lines of Incoming1.
    NutBatch = 101,
    BoltBatch = 102,
    // Invoices, all of March but 27: 21 valid until the 10th, unpaid; 22 the
    // same, paid; 23 partly shipped by waybill 31; 24 shipped, nothing left
    // made from it; 25 without a valid-until date; 26 valid until the 20th;
    // 27 (June) with everything an invoice holds, for deleting; 28 with lines
    // reserved whole and in part, for freeing; 29 for shipping.
    Overdue21 = 21,
    Paid22 = 22,
    Partly23 = 23,
    Shipped24 = 24,
    Undated25 = 25,
    Valid26 = 26,
    Full27 = 27,
    Reserved28 = 28,
    ToShip29 = 29,
    Waybill31 = 31,
    // Of April: 20 shipped, nothing left made from it, for unposting; 33 with
    // a reserved line, for freeing it while another session ships it.
    Reopened20 = 20,
    Raced33 = 33,
    // Orders: 41 and 42 Acme's customer orders of March, 43 an executed
    // supplier order of March, 44 Zenith's customer order of February.
    AcmeOrder41 = 41,
    AcmeOrder42 = 42,
    SupplierOrder43 = 43,
    ZenithOrder44 = 44,
};

// Kept in plain text because a login needs it; the seed stores only its hash.
inline const QString ClerkPassword = QStringLiteral("clerk-secret");

// The total is taken as given, not summed from the lines, so a changed quantity or price needs its
// total changed by hand: invoice 21 is 2 x 50 = 100. Callers chain further fields on the returned
// row, and a later "checked" is meant to replace the 0 set here.
inline SeedRow &seedInvoice(SeedBuilder &seed, int wbillid, int kaid, const char *ondate, double summall)
{
    return seed.waybill(wbillid, SeedBuilder::Invoice, QString::fromLatin1(ondate), kaid)
        .with({{"num", QStringLiteral("INV-%1").arg(wbillid)}, {"checked", 0}, {"summall", summall},
               {"summincurr", summall}, {"entid", OwnFirm}});
}

inline SeedBuilder salesSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.measure(2, QStringLiteral("hour"), QStringLiteral("h"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.row(QStringLiteral("services"))
        .with({{"svcid", Repair}, {"name", QStringLiteral("Repair")}, {"mid", 2}, {"isgrp", 0}});
    seed.tax(1, QStringLiteral("Levy"), 1);
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Acme, QStringLiteral("Acme"));
    seed.customer(Zenith, QStringLiteral("Zenith"));
    seed.ownEnterprise(OwnFirm, QStringLiteral("Own Firm")).with("def", 1);
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // The clerk gets View and nothing more on these two forms, so he stands for a user with fewer
    // rights than the administrator.
    seed.grant(Clerk, QStringLiteral("TfmAccOut"), SeedBuilder::View);
    seed.grant(Clerk, QStringLiteral("TfmOrders"), SeedBuilder::View);
    seed.allowWarehouses(Clerk, {1});

    // All reservations below draw on these two lines: 10 of the 100 nuts (1 + 1 + 4 + 3 + 1) and 5
    // of the 50 bolts (3 + 2). A new reservation has to fit in what remains.
    seed.waybill(Incoming1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Supplier);
    seed.position(NutBatch, Incoming1, Nut, 100, 2);
    seed.position(BoltBatch, Incoming1, Bolt, 50, 3);
    seed.arrive(Incoming1);

    const QString tenth = QStringLiteral("2024-03-10 00:00");
    seedInvoice(seed, Overdue21, Acme, "2024-03-02 10:00", 100).with("todate", tenth);
    seed.position(2101, Overdue21, Nut, 2, 50).with({{"nds", 20}, {"num", 1}});
    seedInvoice(seed, Paid22, Acme, "2024-03-03 10:00", 60).with("todate", tenth);
    seed.position(2201, Paid22, Bolt, 6, 10).with({{"nds", 20}, {"num", 1}});
    // The payment equals the invoice total, 6 x 10 = 60, which makes invoice 22 paid in full; the
    // waybillpay row ties it to the invoice by payment id 1.
    seed.payment(1, SeedBuilder::PaymentIn, QStringLiteral("2024-03-04 10:00"), Acme, 60);
    seed.row(QStringLiteral("waybillpay")).with({{"wbillid", Paid22}, {"paydocid", 1}});

    seedInvoice(seed, Partly23, Zenith, "2024-03-04 10:00", 40).with("checked", 1);
    seed.position(2301, Partly23, Nut, 4, 10).with({{"nds", 20}, {"num", 1}});
    seed.waybill(Waybill31, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 10:00"), Zenith)
        .with({{"num", QStringLiteral("WB-31")}, {"checked", 0}, {"shipdocid", Partly23}});
    seed.position(3101, Waybill31, Nut, 1, 10).with({{"nds", 20}, {"num", 1}});
    seed.reserve(NutBatch, 3101, 1);
    seed.row(QStringLiteral("accoutposrel")).with({{"posid", 3101}, {"accposid", 2301}});
    seed.link(SeedDocument::waybill(Waybill31), SeedDocument::waybill(Partly23));

    // Only "checked" tells that this invoice is shipped: it has no waybill, link or reservation.
    seedInvoice(seed, Shipped24, Zenith, "2024-03-06 10:00", 30).with("checked", 2);
    seed.position(2401, Shipped24, Bolt, 3, 10).with({{"nds", 20}, {"num", 1}});
    seedInvoice(seed, Undated25, Acme, "2024-03-07 10:00", 20);
    seed.position(2501, Undated25, Bolt, 2, 10).with({{"nds", 20}, {"num", 1}});
    seedInvoice(seed, Valid26, Acme, "2024-03-08 10:00", 20).with("todate", QStringLiteral("2024-03-20 00:00"));
    seed.position(2601, Valid26, Bolt, 2, 10).with({{"nds", 20}, {"num", 1}});

    seedInvoice(seed, Full27, Zenith, "2024-06-03 10:00", 90);
    seed.position(2701, Full27, Nut, 1, 60).with({{"nds", 20}, {"num", 1}});
    seed.position(2702, Full27, Bolt, 3, 10).with({{"nds", 0}, {"num", 2}});
    // A service line lives in its own table but continues the numbering of the goods lines, here
    // as 2703 with num 3.
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 2703}, {"wbillid", Full27}, {"svcid", Repair}, {"amount", 1}, {"price", 10}, {"num", 3}});
    seed.reserve(NutBatch, 2701, 1);
    seed.reserve(BoltBatch, 2702, 3);
    seed.row(QStringLiteral("waybilldettaxes")).with({{"posid", 2701}, {"taxid", 1}, {"onvalue", 1}});
    seed.row(QStringLiteral("waybilldetap")).with({{"posid", 2701}, {"producer", QStringLiteral("Forge")}});
    seed.row(QStringLiteral("serials")).with({{"sid", 1}, {"posid", 2701}, {"serialno", QStringLiteral("SN-1")}});
    // Pays 10 of the invoice's 90, so the invoice has a payment yet is not settled.
    seed.payment(2, SeedBuilder::PaymentIn, QStringLiteral("2024-06-04 10:00"), Zenith, 10);
    seed.row(QStringLiteral("waybillpay")).with({{"wbillid", Full27}, {"paydocid", 2}});
    seed.contract(QStringLiteral("C-9"), SeedBuilder::CustomerContract, QStringLiteral("2024-01-01 00:00"), Zenith);
    seed.link(SeedDocument::waybill(Full27), SeedDocument::contract(QStringLiteral("C-9")));

    seedInvoice(seed, Reserved28, Acme, "2024-03-09 10:00", 70);
    seed.position(2801, Reserved28, Nut, 4, 10).with({{"nds", 20}, {"num", 1}});
    seed.position(2802, Reserved28, Bolt, 5, 6).with({{"nds", 20}, {"num", 2}});
    seed.reserve(NutBatch, 2801, 4);
    seed.reserve(BoltBatch, 2802, 2);

    // The total covers goods and service: 3 x 10 + 2 x 10 = 50.
    seedInvoice(seed, ToShip29, Zenith, "2024-03-11 10:00", 50);
    seed.position(2901, ToShip29, Nut, 3, 10).with({{"nds", 20}, {"num", 1}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 2903}, {"wbillid", ToShip29}, {"svcid", Repair}, {"amount", 2}, {"price", 10}, {"num", 2}});
    seed.reserve(NutBatch, 2901, 3);

    seedInvoice(seed, Reopened20, Acme, "2024-04-02 10:00", 30).with("checked", 2);
    seed.position(2001, Reopened20, Bolt, 3, 10).with({{"nds", 20}, {"num", 1}});
    seedInvoice(seed, Raced33, Acme, "2024-04-03 10:00", 10);
    seed.position(3301, Raced33, Nut, 1, 10).with({{"nds", 20}, {"num", 1}});
    seed.reserve(NutBatch, 3301, 1);

    seed.waybill(AcmeOrder41, SeedBuilder::CustomerOrder, QStringLiteral("2024-03-10 10:00"), Acme)
        .with({{"num", QStringLiteral("CO-41")}, {"checked", 0}});
    // The price has three decimals on purpose of the sum: 2 x 1.005 is 2.01, while a price first
    // rounded to 1.01 would give 2.02.
    seed.position(4101, AcmeOrder41, Nut, 2, 1.005).with("num", 1);
    seed.position(4102, AcmeOrder41, Bolt, 3, 2).with("num", 2);
    seed.waybill(AcmeOrder42, SeedBuilder::CustomerOrder, QStringLiteral("2024-03-11 10:00"), Acme)
        .with({{"num", QStringLiteral("CO-42")}, {"checked", 0}});
    seed.position(4201, AcmeOrder42, Nut, 5, 1).with("num", 1);
    // On this supplier order "checked" 1 means executed, whereas on invoice 23 the same value goes
    // with partial shipping.
    seed.waybill(SupplierOrder43, SeedBuilder::SupplierOrder, QStringLiteral("2024-03-12 10:00"), Supplier)
        .with({{"num", QStringLiteral("SO-43")}, {"checked", 1}});
    seed.position(4301, SupplierOrder43, Nut, 7, 3).with("num", 1);
    // Differs from Acme's orders in both customer and month, so a selection by either one leaves
    // it out.
    seed.waybill(ZenithOrder44, SeedBuilder::CustomerOrder, QStringLiteral("2024-02-01 10:00"), Zenith)
        .with({{"num", QStringLiteral("CO-44")}, {"checked", 0}});
    seed.position(4401, ZenithOrder44, Bolt, 1, 4).with("num", 1);
    return seed;
}

} // namespace sales
