#pragma once

// The database of the posting tests: each test has waybills of its own, since
// the tests share one server and post and unpost what they use.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace posting {

enum : int {
    Nut = 1,
    Bolt = 2,
    Acme = 10,
    Supplier = 20,
    Clerk = 42,
    // An incoming waybill not posted yet.
    NewReceipt = 100,
    // A receipt (batch 2001) whose goods sale 210 took.
    SoldReceipt = 200,
    Sale = 210,
    // A receipt made from supplier order 300, its line expected.
    SupplierOrder = 300,
    OrderedReceipt = 310,
    // A receipt (batch 4001) and a sale reserving from it, for the journal.
    JournalReceipt = 400,
    JournalSale = 410,
    // A sale reserving nothing, and one reserving goods still expected from order 600.
    UnreservedSale = 510,
    ExpectedOrder = 600,
    SaleOfExpected = 610,
    // A receipt (batch 7001), a sale from it and the customer's return of part of it.
    ReturnedReceipt = 700,
    ReturnedSale = 710,
    CustomerReturn = 720,
    // Two receipts, each with a batch of 5 nuts, for two sessions at once.
    RacedReceiptA = 800,
    RacedReceiptB = 900,
    // A receipt (batch 10001) and a sale dated before it arrived.
    LateReceipt = 1000,
    EarlySale = 1010,
    // For the user without the post right: a receipt not posted, a posted
    // receipt (batch 13001) and a sale reserving from it.
    ClerkReceipt = 1200,
    ClerkPostedReceipt = 1300,
    ClerkSale = 1310,
    // An invoice (its line 14001) that a sale ships from the batch of receipt 1450.
    Invoice = 1400,
    InvoiceSale = 1410,
    InvoiceReceipt = 1450,
    // An invoice of two lines (17001, 17002) of which a sale ships the first,
    // from the batch of receipt 1750.
    PartInvoice = 1700,
    PartInvoiceSale = 1710,
    PartInvoiceReceipt = 1750,
    // A storekeeper who may post incoming waybills and has no right on
    // orders; a receipt made from a supplier order, and an order no waybill ships.
    Keeper = 43,
    KeeperOrder = 1500,
    KeeperReceipt = 1510,
    LoneOrder = 1600,
};

inline const QString ClerkPassword = QStringLiteral("clerk-secret");
inline const QString KeeperPassword = QStringLiteral("keeper-secret");

inline SeedBuilder postingSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Acme, QStringLiteral("Acme"));
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    const int allButPost = SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete;
    seed.grant(Clerk, QStringLiteral("TfmWaybill"), allButPost);
    seed.grant(Clerk, QStringLiteral("TfmWaybillOut"), allButPost);
    seed.allowWarehouses(Clerk, {1});
    seed.user(Keeper, QStringLiteral("keeper")).with(QStringLiteral("pass"), TestServer::passwordHash(KeeperPassword));
    seed.grant(Keeper, QStringLiteral("TfmWaybill"), SeedBuilder::View | SeedBuilder::Post);
    seed.allowWarehouses(Keeper, {1});

    const auto receipt = [&seed](int wbillid, const char *ondate, bool posted) -> SeedRow & {
        return seed.waybill(wbillid, SeedBuilder::Incoming, QString::fromLatin1(ondate), Supplier)
            .with({{"num", QStringLiteral("IN-%1").arg(wbillid)}, {"checked", posted ? 1 : 0}});
    };
    const auto sale = [&seed](int wbillid, const char *ondate, bool posted) -> SeedRow & {
        return seed.waybill(wbillid, SeedBuilder::Outgoing, QString::fromLatin1(ondate), Acme)
            .with({{"num", QStringLiteral("WB-%1").arg(wbillid)}, {"checked", posted ? 1 : 0}, {"summall", 10}});
    };

    receipt(NewReceipt, "2024-03-01 09:00", false);
    seed.position(1001, NewReceipt, Nut, 10, 2).with("num", 1);
    seed.position(1002, NewReceipt, Bolt, 5, 3).with("num", 2);

    receipt(SoldReceipt, "2024-03-02 09:00", true);
    seed.position(2001, SoldReceipt, Nut, 10, 2);
    seed.arrive(SoldReceipt);
    sale(Sale, "2024-03-10 10:00", true);
    seed.position(2101, Sale, Nut, 4, 5).with("num", 1);
    seed.issue(2001, 2101, 4);

    seed.waybill(SupplierOrder, SeedBuilder::SupplierOrder, QStringLiteral("2024-02-20 09:00"), Supplier)
        .with("checked", 2);
    receipt(OrderedReceipt, "2024-03-03 09:00", false);
    seed.position(3101, OrderedReceipt, Nut, 6, 2);
    seed.expectFromOrder(OrderedReceipt);
    seed.link(SeedDocument::waybill(OrderedReceipt), SeedDocument::waybill(SupplierOrder));

    receipt(JournalReceipt, "2024-03-04 09:00", true);
    seed.position(4001, JournalReceipt, Bolt, 20, 3);
    seed.arrive(JournalReceipt);
    sale(JournalSale, "2024-03-12 10:00", false);
    seed.position(4101, JournalSale, Bolt, 3, 6);
    seed.reserve(4001, 4101, 3);

    sale(UnreservedSale, "2024-03-13 10:00", false);
    seed.position(5101, UnreservedSale, Nut, 2, 5);
    seed.waybill(ExpectedOrder, SeedBuilder::SupplierOrder, QStringLiteral("2024-03-01 09:00"), Supplier)
        .with("checked", 0);
    seed.position(6001, ExpectedOrder, Bolt, 10, 3);
    seed.expectFromOrder(ExpectedOrder);
    sale(SaleOfExpected, "2024-03-14 10:00", false);
    seed.position(6101, SaleOfExpected, Bolt, 1, 6);
    seed.reserve(6001, 6101, 1);

    receipt(ReturnedReceipt, "2024-03-05 09:00", true);
    seed.position(7001, ReturnedReceipt, Nut, 10, 2);
    seed.arrive(ReturnedReceipt);
    sale(ReturnedSale, "2024-03-15 10:00", true);
    seed.position(7101, ReturnedSale, Nut, 3, 5);
    seed.issue(7001, 7101, 3);
    seed.waybill(CustomerReturn, SeedBuilder::CustomerReturn, QStringLiteral("2024-03-20 10:00"), Acme)
        .with("num", QStringLiteral("RET-720"));
    seed.position(7201, CustomerReturn, Nut, 1, 5).with("num", 1);
    seed.position(7202, CustomerReturn, Nut, 1, 5).with("num", 2);
    seed.arriveReturned(CustomerReturn, {{.posid = 7201, .dposid = 7202, .outposid = 7101, .batch = 7001}});

    for (const int raced : {RacedReceiptA, RacedReceiptB}) {
        receipt(raced, "2024-03-06 09:00", true);
        seed.position(raced * 10 + 1, raced, Nut, 5, 2);
        seed.arrive(raced);
    }

    receipt(LateReceipt, "2024-03-08 09:00", true);
    seed.position(10001, LateReceipt, Bolt, 5, 3);
    seed.arrive(LateReceipt);
    sale(EarlySale, "2024-03-01 10:00", false);
    seed.position(10101, EarlySale, Bolt, 2, 6);
    seed.reserve(10001, 10101, 2);

    receipt(ClerkReceipt, "2024-03-09 09:00", false);
    seed.position(12001, ClerkReceipt, Nut, 1, 2);
    receipt(ClerkPostedReceipt, "2024-03-09 10:00", true);
    seed.position(13001, ClerkPostedReceipt, Nut, 1, 2);
    seed.arrive(ClerkPostedReceipt);
    sale(ClerkSale, "2024-03-16 10:00", false);
    seed.position(13101, ClerkSale, Nut, 1, 5);
    seed.reserve(13001, 13101, 1);

    receipt(InvoiceReceipt, "2024-03-10 09:00", true);
    seed.position(14501, InvoiceReceipt, Nut, 5, 2);
    seed.arrive(InvoiceReceipt);
    seed.waybill(Invoice, SeedBuilder::Invoice, QStringLiteral("2024-03-10 10:00"), Acme).with("checked", 0);
    seed.position(14001, Invoice, Nut, 2, 5);
    sale(InvoiceSale, "2024-03-11 10:00", false).with("shipdocid", Invoice);
    seed.position(14101, InvoiceSale, Nut, 2, 5);
    seed.reserve(14501, 14101, 2);
    seed.row(QStringLiteral("accoutposrel")).with({{"posid", 14101}, {"accposid", 14001}});

    receipt(PartInvoiceReceipt, "2024-03-10 09:00", true);
    seed.position(17501, PartInvoiceReceipt, Nut, 5, 2);
    seed.arrive(PartInvoiceReceipt);
    seed.waybill(PartInvoice, SeedBuilder::Invoice, QStringLiteral("2024-03-10 10:00"), Acme).with("checked", 0);
    seed.position(17001, PartInvoice, Nut, 2, 5);
    seed.position(17002, PartInvoice, Bolt, 1, 6);
    sale(PartInvoiceSale, "2024-03-11 10:00", false).with("shipdocid", PartInvoice);
    seed.position(17101, PartInvoiceSale, Nut, 2, 5);
    seed.reserve(17501, 17101, 2);
    seed.row(QStringLiteral("accoutposrel")).with({{"posid", 17101}, {"accposid", 17001}});

    for (const int order : {KeeperOrder, LoneOrder})
        seed.waybill(order, SeedBuilder::SupplierOrder, QStringLiteral("2024-02-21 09:00"), Supplier).with("checked", 2);
    receipt(KeeperReceipt, "2024-03-05 09:00", false);
    seed.position(15101, KeeperReceipt, Bolt, 4, 2);
    seed.expectFromOrder(KeeperReceipt);
    seed.link(SeedDocument::waybill(KeeperReceipt), SeedDocument::waybill(KeeperOrder));
    return seed;
}

} // namespace posting
