#pragma once

// The database of the incoming journal's tests and look program: incoming
// waybills of two suppliers at two warehouses over March and April 2024, one
// received from a supplier order, one with services, and the other trade
// kinds the register lists.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace incoming {

enum : int {
    Nut = 1,
    Bolt = 2,
    Repair = 3,
    Delivery = 4,
    FarStore = 2,
    Acme = 20,
    Zenith = 21,
    Buyer = 22,
    // May delete incoming waybills, holds no right on orders.
    Remover = 43,
    // Incoming waybills: 1 posted (Acme, main warehouse, serial numbers), 2 not
    // posted (Zenith, far store), 3 not posted (Acme, with a service of norm 2
    // and a service spread into the prices), 6 posted (Zenith, April, a
    // lower-case serial number); for deleting in June: 5 not posted (Acme,
    // received from supplier order 30), 14 not posted (Zenith, from supplier
    // order 31, for the remover) and 11 not posted.
    Posted1 = 1,
    FarUnposted2 = 2,
    Services3 = 3,
    FromOrder5 = 5,
    April6 = 6,
    Plain11 = 11,
    FromOrder14 = 14,
    // Posted in May, for the double click: 12 is kept posted, 13 unposted.
    MayKept12 = 12,
    MayUnposted13 = 13,
    // The other kinds, for the register: an outgoing waybill, an invoice, a
    // customer order, a movement (no printed form).
    Outgoing7 = 7,
    Invoice8 = 8,
    CustomerOrder9 = 9,
    Movement10 = 10,
    SupplierOrder30 = 30,
    SupplierOrder31 = 31,
    // The orders' copies of their lines, and the lines the waybills took.
    OrderCopy3001 = 3001,
    TakenLine3002 = 3002,
    OrderCopy3101 = 3101,
    TakenLine3102 = 3102,
};

inline const QString RemoverPassword = QStringLiteral("remover-secret");

inline SeedRow &addIncoming(SeedBuilder &seed, int wbillid, const char *num, const char *ondate, int kaid,
                            int checked)
{
    return seed.waybill(wbillid, SeedBuilder::Incoming, QString::fromLatin1(ondate), kaid)
        .with({{"num", QString::fromLatin1(num)}, {"checked", checked}});
}

inline SeedBuilder incomingSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.measure(2, QStringLiteral("hour"), QStringLiteral("h"));
    seed.warehouse(FarStore, QStringLiteral("Far store"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.row(QStringLiteral("services"))
        .with({{"svcid", Repair}, {"name", QStringLiteral("Repair")}, {"mid", 2}, {"isgrp", 0}});
    seed.row(QStringLiteral("services"))
        .with({{"svcid", Delivery}, {"name", QStringLiteral("Delivery")}, {"mid", 1}, {"isgrp", 0}});
    seed.supplier(Acme, QStringLiteral("Acme"));
    seed.supplier(Zenith, QStringLiteral("Zenith"));
    seed.customer(Buyer, QStringLiteral("Buyer"));
    seed.user(Remover, QStringLiteral("remover")).with(QStringLiteral("pass"), TestServer::passwordHash(RemoverPassword));
    seed.grant(Remover, QStringLiteral("TfmWaybill"), SeedBuilder::View | SeedBuilder::Delete);
    seed.allowWarehouses(Remover, {1});

    addIncoming(seed, Posted1, "IN-2", "2024-03-01 09:00", Acme, 1).with("summall", 240);
    seed.position(101, Posted1, Nut, 2, 120).with("nds", 20);
    seed.row(QStringLiteral("serials")).with({{"sid", 1}, {"posid", 101}, {"serialno", QStringLiteral("AB-100")}});
    seed.arrive(Posted1);

    addIncoming(seed, FarUnposted2, "IN-10", "2024-03-05 09:00", Zenith, 0);
    seed.position(201, FarUnposted2, Bolt, 3, 10).with("wid", FarStore);

    addIncoming(seed, Services3, "IN-3", "2024-03-10 09:00", Acme, 0);
    seed.position(301, Services3, Nut, 2, 100).with({{"nds", 20}, {"num", 1}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 302}, {"wbillid", Services3}, {"svcid", Repair}, {"amount", 1.5}, {"price", 10},
               {"norm", 2}, {"nds", 0}, {"num", 2}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 303}, {"wbillid", Services3}, {"svcid", Delivery}, {"amount", 1}, {"price", 50},
               {"nds", 0}, {"num", 3}, {"svctoprice", 1}});

    seed.waybill(SupplierOrder30, SeedBuilder::SupplierOrder, QStringLiteral("2024-06-01 10:00"), Acme)
        .with({{"num", QStringLiteral("OR-30")}, {"checked", 2}});
    seed.position(OrderCopy3001, SupplierOrder30, Bolt, 10, 5).with({{"nds", 20}, {"num", 1}});
    addIncoming(seed, FromOrder5, "IN-5", "2024-06-12 09:00", Acme, 0);
    seed.position(TakenLine3002, FromOrder5, Bolt, 6, 5).with({{"nds", 20}, {"num", 1}});
    seed.row(QStringLiteral("posrel")).with({{"posid", OrderCopy3001}, {"cposid", TakenLine3002}});
    seed.expectFromOrder(FromOrder5);
    seed.link(SeedDocument::waybill(FromOrder5), SeedDocument::waybill(SupplierOrder30));

    seed.waybill(SupplierOrder31, SeedBuilder::SupplierOrder, QStringLiteral("2024-06-02 10:00"), Zenith)
        .with({{"num", QStringLiteral("OR-31")}, {"checked", 2}});
    seed.position(OrderCopy3101, SupplierOrder31, Nut, 8, 3).with({{"nds", 20}, {"num", 1}});
    addIncoming(seed, FromOrder14, "IN-14", "2024-06-13 09:00", Zenith, 0);
    seed.position(TakenLine3102, FromOrder14, Nut, 5, 3).with({{"nds", 20}, {"num", 1}});
    seed.row(QStringLiteral("posrel")).with({{"posid", OrderCopy3101}, {"cposid", TakenLine3102}});
    seed.expectFromOrder(FromOrder14);
    seed.link(SeedDocument::waybill(FromOrder14), SeedDocument::waybill(SupplierOrder31));

    addIncoming(seed, Plain11, "IN-11", "2024-06-14 09:00", Zenith, 0);
    seed.position(1101, Plain11, Nut, 1, 3);

    for (const int posted : {MayKept12, MayUnposted13}) {
        addIncoming(seed, posted, posted == MayKept12 ? "IN-12" : "IN-13", "2024-05-06 09:00", Zenith, 1);
        seed.position(posted * 100 + 1, posted, Bolt, 2, 4);
        seed.arrive(posted);
    }

    addIncoming(seed, April6, "IN-1", "2024-04-03 09:00", Zenith, 1);
    seed.position(601, April6, Bolt, 4, 7);
    seed.row(QStringLiteral("serials")).with({{"sid", 2}, {"posid", 601}, {"serialno", QStringLiteral("ab-200")}});
    seed.arrive(April6);

    seed.waybill(Outgoing7, SeedBuilder::Outgoing, QStringLiteral("2024-03-15 10:00"), Buyer)
        .with({{"num", QStringLiteral("WB-7")}, {"checked", 0}, {"summall", 60}});
    seed.waybill(Invoice8, SeedBuilder::Invoice, QStringLiteral("2024-03-16 10:00"), Buyer)
        .with({{"num", QStringLiteral("AC-8")}, {"checked", 0}, {"summall", 80}});
    seed.waybill(CustomerOrder9, SeedBuilder::CustomerOrder, QStringLiteral("2024-03-17 10:00"), Buyer)
        .with({{"num", QStringLiteral("CO-9")}, {"checked", 0}});
    seed.waybill(Movement10, SeedBuilder::Movement, QStringLiteral("2024-03-18 10:00"))
        .with({{"num", QStringLiteral("MV-10")}, {"checked", 0}});
    return seed;
}

} // namespace incoming
