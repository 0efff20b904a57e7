/*
 * Builds one fixed set of rows: units, goods, partners and a user first, then an incoming waybill
 * that brings the stock, then the documents that use it with their payments, reserves and links.
 * Rows are added after those they point at, and a new document should keep to that. The enum names
 * the keys, so that a test and the seed speak of the same row.
 */
#pragma once

// The database of the journal's tests and look program: the outgoing waybills
// of two customers over March and April 2024, posted and not, with what hangs
// off them.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace journal {

// Keys are unique only within their own kind, so values repeat: 11 is both the partner Zenith and
// the waybill Posted11, and 1 is both Nut and Incoming1. The documents, from Incoming1 to
// Unposted17, share one table and must differ.
enum : int {
    Nut = 1,
    Bolt = 2,
    Repair = 3,
    Acme = 10,
    Zenith = 11,
    Supplier = 20,
    OwnFirm = 30,
    Clerk = 42,
    // Outgoing waybills: 11 posted (Acme, March, paid in full), 12 not posted
    // (Zenith, March, shipping an order), 13 not posted (Acme, April, a taxed
    // invoice made from it), 15 posted (Zenith, April), 17 not posted (Zenith,
    // June, with everything a waybill holds, for deleting).
    Posted11 = 11,
    Unposted12 = 12,
    Unposted13 = 13,
    Invoice14 = 14,
    Posted15 = 15,
    Order16 = 16,
    Unposted17 = 17,
    Incoming1 = 1,
};

// The seed stores only the hash of this text, so a login as the clerk takes the plain form from
// here.
inline const QString ClerkPassword = QStringLiteral("clerk-secret");

inline SeedBuilder journalSeed()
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
    // The clerk gets no more than viewing the outgoing journal and warehouse 1, which gives a user
    // with narrow rights beside the administrator.
    seed.grant(Clerk, QStringLiteral("TfmWaybillOut"), SeedBuilder::View);
    seed.allowWarehouses(Clerk, {1});

    seed.waybill(Incoming1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Supplier);
    // Position keys are the document's key times 100 plus a running number: 101 is the first of
    // document 1, 1202 the second of 12. The stock is ample: of 100 nuts the documents below take
    // or reserve 4, of 50 bolts 8.
    seed.position(101, Incoming1, Nut, 100, 2);
    seed.position(102, Incoming1, Bolt, 50, 3);
    seed.arrive(Incoming1);

    // Two nuts at 120 make the sum of 240. Payment 1 is for the same 240 and waybillpay ties it to
    // the waybill, which leaves nothing to pay.
    seed.waybill(Posted11, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 10:00"), Acme)
        .with({{"num", QStringLiteral("WB-11")}, {"summall", 240}, {"summincurr", 240}, {"entid", OwnFirm}});
    seed.position(1101, Posted11, Nut, 2, 120).with("nds", 20);
    // A posted waybill issues its goods from the incoming position, here 2 from 101; 12 and 17
    // only reserve theirs.
    seed.issue(101, 1101, 2);
    seed.payment(1, SeedBuilder::PaymentIn, QStringLiteral("2024-03-06 10:00"), Acme, 240);
    seed.row(QStringLiteral("waybillpay")).with({{"wbillid", Posted11}, {"paydocid", 1}});

    seed.waybill(Order16, SeedBuilder::CustomerOrder, QStringLiteral("2024-03-18 10:00"), Zenith).with("checked", 0);
    // The sum of 120 is 60 for the nut, 30 for three bolts and 30 for the repair: 1.5 times the
    // norm of 2 at a price of 10.
    seed.waybill(Unposted12, SeedBuilder::Outgoing, QStringLiteral("2024-03-20 10:00"), Zenith)
        .with({{"num", QStringLiteral("WB-12")}, {"checked", 0}, {"summall", 120}});
    seed.position(1201, Unposted12, Nut, 1, 60).with({{"nds", 20}, {"num", 1}});
    seed.position(1202, Unposted12, Bolt, 3, 10).with({{"nds", 0}, {"num", 2}});
    // Services have their own table, yet continue the numbering of the goods, as key 1203 and num
    // 3. The norm of 2 is what the journal shows in the warehouse column.
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 1203}, {"wbillid", Unposted12}, {"svcid", Repair}, {"amount", 1.5}, {"price", 10},
               {"norm", 2}, {"nds", 0}, {"num", 3}});
    seed.reserve(101, 1201, 1);
    seed.reserve(102, 1202, 3);
    seed.link(SeedDocument::waybill(Unposted12), SeedDocument::waybill(Order16));

    // Its position has no reserve, unlike those of 12 and 17.
    seed.waybill(Unposted13, SeedBuilder::Outgoing, QStringLiteral("2024-04-02 10:00"), Acme)
        .with({{"num", QStringLiteral("WB-13")}, {"checked", 0}, {"summall", 50}});
    seed.position(1301, Unposted13, Nut, 1, 50).with("nds", 20);
    seed.waybill(Invoice14, -9, QStringLiteral("2024-04-03 10:00"), Acme).with("num", QStringLiteral("TI-14"));
    seed.link(SeedDocument::waybill(Invoice14), SeedDocument::waybill(Unposted13));

    // No payment is seeded for this one, so its 30 stay open, in contrast to waybill 11.
    seed.waybill(Posted15, SeedBuilder::Outgoing, QStringLiteral("2024-04-10 10:00"), Zenith)
        .with({{"num", QStringLiteral("WB-15")}, {"summall", 30}});
    seed.position(1501, Posted15, Bolt, 2, 15).with("nds", 20);
    seed.issue(102, 1501, 2);

    seed.waybill(Unposted17, SeedBuilder::Outgoing, QStringLiteral("2024-06-03 10:00"), Zenith)
        .with({{"num", QStringLiteral("WB-17")}, {"checked", 0}, {"summall", 90}});
    seed.position(1701, Unposted17, Nut, 1, 60).with({{"nds", 20}, {"num", 1}});
    seed.position(1702, Unposted17, Bolt, 3, 10).with({{"nds", 0}, {"num", 2}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 1703}, {"wbillid", Unposted17}, {"svcid", Repair}, {"amount", 1}, {"price", 10}, {"num", 3}});
    seed.reserve(101, 1701, 1);
    seed.reserve(102, 1702, 3);
    // Position 1701 gets a row in each of these tables. A further table that hangs off a waybill
    // needs its row here too, or deleting 17 will not exercise it.
    seed.row(QStringLiteral("waybilldettaxes")).with({{"posid", 1701}, {"taxid", 1}, {"onvalue", 1}});
    seed.row(QStringLiteral("waybilldetap")).with({{"posid", 1701}, {"producer", QStringLiteral("Forge")}});
    seed.row(QStringLiteral("serials")).with({{"sid", 1}, {"posid", 1701}, {"serialno", QStringLiteral("SN-1")}});
    seed.row(QStringLiteral("warrantydocs")).with({{"wdocid", 1}, {"wbillid", Unposted17}, {"num", QStringLiteral("W-1")}});
    seed.row(QStringLiteral("warrantydet")).with({{"wdocid", 1}, {"posid", 1701}});
    // Order 16 is now linked to both 12 and 17, so after 17 is deleted the link of 12 should
    // remain.
    seed.link(SeedDocument::waybill(Unposted17), SeedDocument::waybill(Order16));
    return seed;
}

} // namespace journal
