#pragma once

// What a new user's database holds before the walk: the base currency, two
// warehouses, three goods items with no stock yet, a supplier, a customer,
// the user's own enterprise and a storekeeper.

#include "documents/tests/walk/WarehouseStock.h"
#include "testsupport/seed/SeedBuilder.h"

namespace walk {

enum : int {
    MainWarehouse = 1,
    FarStore = 2,
    Bolt = 1,
    Nut = 2,
    Washer = 3,
    Supplier = 20,
    Customer = 21,
    OwnFirm = 30,
    Storekeeper = 31,
    // The group type of the supplier contracts' node in the navigation tree.
    SupplierContracts = 20,
};

inline const QString MainWarehouseName = QStringLiteral("Main warehouse");
inline const QString FarStoreName = QStringLiteral("Far store");
inline const QString BoltName = QStringLiteral("Bolt M8");
inline const QString NutName = QStringLiteral("Nut M8");
inline const QString WasherName = QStringLiteral("Washer M8");
inline const QString SupplierName = QStringLiteral("Northwind Supply");
inline const QString CustomerName = QStringLiteral("Acme Trade");
inline const QString StorekeeperName = QStringLiteral("Olena Koval");

inline const QList<Warehouse> Warehouses{{MainWarehouse, MainWarehouseName}, {FarStore, FarStoreName}};

inline SeedBuilder walkSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.warehouse(FarStore, FarStoreName);
    seed.goods(Bolt, BoltName);
    seed.goods(Nut, NutName);
    seed.goods(Washer, WasherName);
    seed.supplier(Supplier, SupplierName);
    seed.customer(Customer, CustomerName);
    seed.ownEnterprise(OwnFirm, QStringLiteral("Velto Trading")).with("def", 1);
    seed.employee(Storekeeper, StorekeeperName);
    return seed;
}

} // namespace walk
