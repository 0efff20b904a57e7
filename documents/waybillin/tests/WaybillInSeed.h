#pragma once

// The supplier, goods, warehouses, contract, supplier order and the stored
// incoming waybill the editor's tests and look program work on.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDateTime>

namespace WaybillInSeed {

constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Delivery = 1;
constexpr int Dollar = 2;
// The template database has the main store.
constexpr int MainStore = 1;
constexpr int SecondStore = 2;
constexpr int OwnEnterprise = 10;
constexpr int Supplier = 20;
constexpr int OtherSupplier = 21;
constexpr int Storekeeper = 30;
constexpr int Till = 5;
constexpr int OwnAccount = 5;
// The stored receipt: 4 nuts at 2 and 5 bolts at 3 into the second store,
// delivery 1 × 10, prices with VAT 20 %, paid 26 at once (not posted), under
// the supplier contract S-1 in dollars.
constexpr int StoredReceipt = 3;
constexpr int ReceivedNuts = 301;
constexpr int ReceivedBolts = 302;
constexpr int ReceivedDelivery = 303;
constexpr int ReceiptPayment = 7;
// A supplier order of 6 bolts at 3 dollars (rate 40, VAT 20 %) into the main
// store, under no contract; its line carries a base price of its own.
constexpr int BoltOrder = 4;
constexpr int OrderedBolts = 401;
inline const QDateTime WorkDay(QDate(2024, 3, 12), QTime(12, 0));
// A storekeeper who may write incoming waybills but not post them, and the
// employee he is; the stored receipt was received by another person.
constexpr int Clerk = 42;
constexpr int ClerkPerson = 31;
inline const QString ClerkLogin = QStringLiteral("clerk");
inline const QString ClerkPassword = QStringLiteral("clerk-secret");

inline SeedBuilder receiptRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.currency(Dollar, "Dollar", "USD");
    seed.rate(Dollar, "2024-03-01", 40);
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.row("services").with({{"svcid", Delivery}, {"name", "Delivery"}, {"mid", 1}, {"price", 10}, {"isgrp", 0}});
    seed.warehouse(SecondStore, "Second store");
    seed.ownEnterprise(OwnEnterprise, "Velto Trade").with({{"def", 1}, {"ndspayer", 1}});
    seed.bank(1, "Bank", "300001");
    seed.account(OwnAccount, OwnEnterprise, 1, "UA001");
    seed.cashDesk(Till, "Till").with("def", 1);
    seed.supplier(Supplier, "Supplier");
    seed.supplier(OtherSupplier, "Other supplier");
    seed.employee(Storekeeper, "Storekeeper");
    seed.employee(ClerkPerson, "Clerk").with("userid", Clerk);
    seed.user(Clerk, ClerkLogin).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmWaybill"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    // The contract a waybill is received under is read with the contracts' view right.
    seed.grant(Clerk, QStringLiteral("TfmContr"), SeedBuilder::View);
    seed.allowWarehouses(Clerk, {MainStore, SecondStore});
    seed.contract("S-1", SeedBuilder::SupplierContract, "2024-01-01", Supplier)
        .with({{"currid", Dollar}, {"summ", 1000}});
    seed.waybill(StoredReceipt, SeedBuilder::Incoming, "2024-03-10 09:30", Supplier)
        .with({{"checked", 0}, {"num", "IN-3"}, {"defnum", 3}, {"reason", "Delivery note 12"}, {"notes", "Boxed"},
               {"attnum", QString::number(SecondStore)}, {"nds", 20}, {"personid", Storekeeper}});
    seed.position(ReceivedNuts, StoredReceipt, Nut, 4, 2).with({{"wid", SecondStore}, {"nds", 20}});
    seed.position(ReceivedBolts, StoredReceipt, Bolt, 5, 3).with({{"wid", SecondStore}, {"nds", 20}});
    seed.row("waybillsvc")
        .with({{"posid", ReceivedDelivery}, {"wbillid", StoredReceipt}, {"svcid", Delivery}, {"amount", 1},
               {"price", 10}, {"nds", 20}, {"num", 3}, {"currid", 1}});
    seed.payment(ReceiptPayment, SeedBuilder::PaymentOut, "2024-03-10 09:30", Supplier, 26)
        .with({{"docnum", "PO-7"}, {"checked", 0}, {"ptypeid", 2}, {"accid", OwnAccount}});
    seed.row("waybillpay").with({{"wbillid", StoredReceipt}, {"paydocid", ReceiptPayment}});
    seed.link(SeedDocument::waybill(StoredReceipt), SeedDocument::contract("S-1"));
    seed.waybill(BoltOrder, SeedBuilder::SupplierOrder, "2024-03-05 10:00", Supplier)
        .with({{"checked", 0}, {"num", "ORD-4"}, {"attnum", QString::number(MainStore)}, {"currid", Dollar},
               {"onvalue", 40}});
    seed.position(OrderedBolts, BoltOrder, Bolt, 6, 3).with({{"nds", 20}, {"baseprice", 2.5}});
    seed.expectFromOrder(BoltOrder);
    return seed;
}

} // namespace WaybillInSeed
