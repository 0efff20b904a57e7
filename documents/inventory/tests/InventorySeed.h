#pragma once

// The goods in stock, the commission and the storekeeper the inventory's
// tests and look program work on.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDateTime>

namespace InventorySeed {

constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Screw = 3;
constexpr int Hardware = 5;
constexpr int MainStore = 1;
constexpr int SecondStore = 2;
constexpr int Supplier = 20;
constexpr int Chairman = 30;
constexpr int Member = 31;
constexpr int Receipt = 10;
constexpr int Clerk = 42;
constexpr int ClerkPerson = 32;
inline const QString ClerkLogin = QStringLiteral("clerk");
inline const QString ClerkPassword = QStringLiteral("clerk-secret");
inline const QDateTime WorkDay(QDate(2024, 3, 12), QTime(12, 0));

// The goods, the second store and the supplier, with no stock yet.
inline SeedBuilder hardwareSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goodsGroup(Hardware, "Hardware");
    seed.goods(Nut, "Nut", Hardware);
    seed.goods(Bolt, "Bolt", Hardware);
    seed.goods(Screw, "Screw", Hardware);
    seed.warehouse(SecondStore, "Second store");
    seed.supplier(Supplier, "Supplier");
    return seed;
}

inline SeedBuilder inventorySeed()
{
    SeedBuilder seed = hardwareSeed();
    seed.employee(Chairman, "Chairwoman");
    seed.employee(Member, "Member");
    seed.employee(ClerkPerson, "Clerk").with("userid", Clerk);
    // 10 nuts at 2 and 5.5 bolts at 3 are in the main store; no screws.
    seed.waybill(Receipt, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier).with({{"num", "IN-10"}});
    seed.position(101, Receipt, Nut, 10, 2);
    seed.position(102, Receipt, Bolt, 5.5, 3);
    seed.arrive(Receipt);
    seed.user(Clerk, ClerkLogin).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmInventory"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(Clerk, {MainStore});
    return seed;
}

} // namespace InventorySeed
