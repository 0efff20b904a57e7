#pragma once

// The database of the write-off tests and look programs: goods that arrived at
// two warehouses, write-offs from both over March and April 2024, posted and
// not, a posted inventory with shortages, and two users with fewer rights.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace writeoff {

enum : int {
    Main = 1,
    Shop = 2,
    Nut = 1,
    Bolt = 2,
    Washer = 3,
    Supplier = 20,
    Chair = 31,
    Member1 = 32,
    Member2 = 33,
    Member3 = 34,
    // Knows the write-offs of the main warehouse only; may save them, never
    // post; sees the inventories.
    Clerk = 42,
    // May post write-offs as well.
    Keeper = 43,
    Incoming1 = 1,
    // Write-offs: 51 posted (main, March, losses, chairman and member 3), 52 not
    // posted (shop, March, reserving), 53 not posted (main, April), 54 not
    // posted (main, June, for deleting).
    Posted51 = 51,
    Unposted52 = 52,
    Unposted53 = 53,
    Unposted54 = 54,
    WriteOffKind = -5,
    InventoryKind = 7,
    // A posted inventory of the main warehouse: nuts 10 by the books, 7
    // counted; bolts 5 and 6; washers 4 and 1.
    Inventory60 = 60,
    // Another, of washers only: 4 by the books, 2 counted.
    Inventory61 = 61,
};

inline const QString ClerkPassword = QStringLiteral("clerk-secret");
inline const QString KeeperPassword = QStringLiteral("keeper-secret");

inline SeedBuilder writeOffSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.warehouse(Shop, QStringLiteral("Shop"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.goods(Washer, QStringLiteral("Washer"));
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.employee(Chair, QStringLiteral("Chairman Cole"));
    seed.employee(Member1, QStringLiteral("Member Moss"));
    seed.employee(Member2, QStringLiteral("Member Reed"));
    seed.employee(Member3, QStringLiteral("Member Vale"));
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmWriteOff"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete);
    seed.grant(Clerk, QStringLiteral("TfmInventory"), SeedBuilder::View);
    // The dates of the batches a document takes are read under this right.
    seed.grant(Clerk, QStringLiteral("TfmWaybillOut"), SeedBuilder::View);
    seed.allowWarehouses(Clerk, {Main});
    seed.user(Keeper, QStringLiteral("keeper")).with(QStringLiteral("pass"), TestServer::passwordHash(KeeperPassword));
    seed.grant(Keeper, QStringLiteral("TfmWriteOff"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete | SeedBuilder::Post);
    seed.allowWarehouses(Keeper, {Main, Shop});

    seed.waybill(Incoming1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Supplier);
    seed.position(101, Incoming1, Nut, 100, 2);
    seed.position(102, Incoming1, Bolt, 50, 3);
    seed.position(103, Incoming1, Washer, 40, 1);
    seed.position(104, Incoming1, Nut, 30, 2).with("wid", Shop);
    seed.arrive(Incoming1);

    seed.waybill(Posted51, WriteOffKind, QStringLiteral("2024-03-05 10:00"))
        .with({{"num", QStringLiteral("WO-51")}, {"summall", 4}, {"defnum", 1}, {"reason", QStringLiteral("Rust")}});
    seed.movementWarehouses(Posted51, Main, 0).with("destwid", QVariant());
    seed.position(5101, Posted51, Nut, 2, 2);
    seed.issue(101, 5101, 2);
    seed.row(QStringLiteral("wocommission")).with({{"wbillid", Posted51}, {"num", 0}, {"kaid", Chair}});
    seed.row(QStringLiteral("wocommission")).with({{"wbillid", Posted51}, {"num", 3}, {"kaid", Member3}});

    seed.waybill(Unposted52, WriteOffKind, QStringLiteral("2024-03-20 10:00"))
        .with({{"num", QStringLiteral("WO-52")}, {"checked", 0}, {"summall", 6}, {"defnum", 0}});
    seed.movementWarehouses(Unposted52, Shop, 0).with("destwid", QVariant());
    seed.position(5201, Unposted52, Nut, 3, 2).with("wid", Shop);
    seed.reserve(104, 5201, 3);

    seed.waybill(Unposted53, WriteOffKind, QStringLiteral("2024-04-02 10:00"))
        .with({{"num", QStringLiteral("WO-53")}, {"checked", 0}, {"summall", 3}, {"defnum", 0}});
    seed.movementWarehouses(Unposted53, Main, 0).with("destwid", QVariant());
    seed.position(5301, Unposted53, Bolt, 1, 3);
    seed.reserve(102, 5301, 1);
    seed.row(QStringLiteral("wocommission")).with({{"wbillid", Unposted53}, {"num", 0}, {"kaid", Chair}});

    seed.waybill(Unposted54, WriteOffKind, QStringLiteral("2024-06-02 10:00"))
        .with({{"num", QStringLiteral("WO-54")}, {"checked", 0}, {"summall", 3}, {"defnum", 0}});
    seed.movementWarehouses(Unposted54, Main, 0).with("destwid", QVariant());
    seed.position(5401, Unposted54, Bolt, 1, 3);
    seed.reserve(102, 5401, 1);
    seed.row(QStringLiteral("wocommission")).with({{"wbillid", Unposted54}, {"num", 0}, {"kaid", Chair}});
    seed.row(QStringLiteral("wocommission")).with({{"wbillid", Unposted54}, {"num", 1}, {"kaid", Member1}});

    // An inventory position holds the books' amount in amount, the counted one in discount.
    seed.waybill(Inventory60, InventoryKind, QStringLiteral("2024-04-20 18:00"))
        .with({{"num", QStringLiteral("INV-60")}});
    seed.movementWarehouses(Inventory60, Main, 0).with("destwid", QVariant());
    seed.position(6001, Inventory60, Nut, 10, 2).with({{"discount", 7}, {"num", 1}});
    seed.position(6002, Inventory60, Bolt, 5, 3).with({{"discount", 6}, {"num", 2}});
    seed.position(6003, Inventory60, Washer, 4, 1).with({{"discount", 1}, {"num", 3}});
    seed.waybill(Inventory61, InventoryKind, QStringLiteral("2024-04-21 18:00"))
        .with({{"num", QStringLiteral("INV-61")}});
    seed.movementWarehouses(Inventory61, Main, 0).with("destwid", QVariant());
    seed.position(6101, Inventory61, Washer, 4, 1).with({{"discount", 2}, {"num", 1}});
    return seed;
}

} // namespace writeoff
