#pragma once

// The goods, warehouses, people, opening balances and the inventory the
// opening balance's tests and look program work on.

#include "core/rules/DocKinds.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDateTime>

namespace WBRestSeed {

constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Screw = 3;
// The template database has the main store.
constexpr int MainStore = 1;
constexpr int SecondStore = 2;
constexpr int OwnEnterprise = 10;
constexpr int Customer = 20;
constexpr int Storekeeper = 30;
// A stored opening balance not posted: 4 nuts at 2 and 5 bolts at 3 into the
// second store.
constexpr int StoredRest = 3;
constexpr int StoredNuts = 301;
constexpr int StoredBolts = 302;
// A posted opening balance of 10 bolts, 4 of which a posted outgoing waybill sold.
constexpr int SoldRest = 4;
constexpr int SoldBolts = 401;
constexpr int Sale = 5;
constexpr int SaleLine = 501;
// A posted opening balance whose 6 screws nobody took.
constexpr int UnusedRest = 6;
constexpr int UnusedScrews = 601;
// A posted inventory of the main store: nuts counted above the book (10 ->
// 12.5 at a real price of 3.25), bolts below it (5 -> 4), screws as booked.
constexpr int Inventory = 7;
// A posted inventory in which every count matches the book.
constexpr int EvenInventory = 8;
inline const QDateTime WorkDay(QDate(2024, 3, 12), QTime(12, 0));
// A storekeeper who may write opening balances but neither post nor delete
// them, in the main store only; the employee he is.
constexpr int Clerk = 42;
constexpr int ClerkPerson = 31;
inline const QString ClerkLogin = QStringLiteral("clerk");
inline const QString ClerkPassword = QStringLiteral("clerk-secret");

inline SeedBuilder restRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.goods(Screw, "Screw");
    seed.warehouse(SecondStore, "Second store");
    seed.ownEnterprise(OwnEnterprise, "Velto Trade").with({{"def", 1}, {"ndspayer", 1}});
    seed.customer(Customer, "Customer");
    seed.employee(Storekeeper, "Storekeeper");
    seed.employee(ClerkPerson, "Clerk").with("userid", Clerk);
    seed.user(Clerk, ClerkLogin).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmWBRest"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(Clerk, {MainStore});

    seed.waybill(StoredRest, wtypeOf(DocKind::OpeningBalance), "2024-03-10 09:30")
        .with({{"checked", 0}, {"num", "R-3"}, {"defnum", 103}, {"reason", "Start of work"}, {"notes", "Counted"},
               {"attnum", QString::number(SecondStore)}, {"nds", 20}, {"personid", Storekeeper}, {"summall", 23}, {"summincurr", 23}});
    seed.position(StoredNuts, StoredRest, Nut, 4, 2).with({{"wid", SecondStore}, {"nds", 20}, {"num", 1}});
    seed.position(StoredBolts, StoredRest, Bolt, 5, 3).with({{"wid", SecondStore}, {"nds", 20}, {"num", 2}});

    seed.waybill(SoldRest, wtypeOf(DocKind::OpeningBalance), "2024-03-01 08:00")
        .with({{"checked", 1}, {"num", "R-4"}, {"defnum", 104}, {"attnum", QString::number(MainStore)}, {"nds", 20}});
    seed.position(SoldBolts, SoldRest, Bolt, 10, 3).with({{"nds", 20}, {"num", 1}});
    seed.arrive(SoldRest);
    seed.waybill(Sale, SeedBuilder::Outgoing, "2024-03-05 10:00", Customer).with({{"checked", 1}, {"num", "OUT-5"}});
    seed.position(SaleLine, Sale, Bolt, 4, 5).with({{"nds", 20}, {"num", 1}});
    seed.issue(SoldBolts, SaleLine, 4);

    seed.waybill(UnusedRest, wtypeOf(DocKind::OpeningBalance), "2024-03-02 08:00")
        .with({{"checked", 1}, {"num", "R-6"}, {"defnum", 106}, {"attnum", QString::number(MainStore)}, {"nds", 20}});
    seed.position(UnusedScrews, UnusedRest, Screw, 6, 1).with({{"nds", 20}, {"num", 1}});
    seed.arrive(UnusedRest);

    seed.waybill(Inventory, wtypeOf(DocKind::Inventory), "2024-03-11 18:00").with({{"checked", 1}, {"num", "INV-7"}});
    seed.position(701, Inventory, Nut, 10, 3).with({{"discount", 12.5}, {"nds", 3.25}, {"num", 1}});
    seed.position(702, Inventory, Bolt, 5, 3).with({{"discount", 4}, {"nds", 3}, {"num", 2}});
    seed.position(703, Inventory, Screw, 2, 1).with({{"discount", 2}, {"nds", 1}, {"num", 3}});
    seed.waybill(EvenInventory, wtypeOf(DocKind::Inventory), "2024-03-11 19:00")
        .with({{"checked", 1}, {"num", "INV-8"}});
    seed.position(801, EvenInventory, Nut, 10, 3).with({{"discount", 10}, {"nds", 3}, {"num", 1}});
    return seed;
}

} // namespace WBRestSeed
