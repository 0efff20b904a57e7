/*
 * Builds the test database content in dependency order: currency, goods and bank first, then
 * parties, then documents, and users last. Goods arrive on an incoming waybill before the outgoing
 * ones issue them. The ids and passwords are shared with the tests, which check texts and sums
 * derived from these rows. Changing a name, price or tax rate here therefore changes what they
 * must expect.
 */
#pragma once

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

// Outgoing waybills of an own enterprise with its requisites and signing
// persons, to a customer with two addresses and two accounts, for the goods
// waybill form's tests and its look program.
namespace torg12 {

// Ids are unique within their own table, not across the enum: Nut, EntAccount, CustomerLegal and
// Incoming1 are all 1. The enum is unscoped so that its values pass as plain ints.
enum : int {
    Nut = 1,
    Bolt = 2,
    Unloading = 3,
    Ent = 30,
    Customer = 21,
    OtherCustomer = 22,
    Supplier = 20,
    Storekeeper = 42,
    Manager = 43,
    Leaver = 44,
    CityBank = 5,
    EntAccount = 1,
    EntSecondAccount = 2,
    CustomerAccount = 3,
    CustomerSecondAccount = 4,
    CustomerLegal = 1,
    CustomerActual = 2,
    EntLegal = 3,
    Incoming1 = 1,
    // Goods and a service, with a basis, an attorney and a person who released them.
    Outgoing11 = 11,
    // Shipping an invoice that names the enterprise's second account.
    Outgoing12 = 12,
    Invoice13 = 13,
    Clerk = 7,
    Stranger = 8,
};

// The tests log in with these plain texts, while the seed stores their hashes.
inline const QString ClerkPassword = QStringLiteral("clerk-pass-1");
inline const QString StrangerPassword = QStringLiteral("stranger-pass-1");

// Inline, because more than one program source includes this header.
inline SeedBuilder torg12Seed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Rouble"), QStringLiteral("RUB"))
        .with({{"repshortname", QStringLiteral("руб.")}, {"repfracname", QStringLiteral("коп.")}});
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(Nut, QStringLiteral("Hex nut M8")).with("artikul", QStringLiteral("HN-8"));
    seed.goods(Bolt, QStringLiteral("Bolt M8x40")).with("artikul", QStringLiteral("BM-40"));
    // The service is seeded to prove that the form leaves it out.
    seed.row(QStringLiteral("services"))
        .with({{"svcid", Unloading}, {"name", QStringLiteral("Unloading")}, {"mid", 1}, {"isgrp", 0}});
    seed.bank(CityBank, QStringLiteral("City Bank"), QStringLiteral("044525225"));

    seed.ownEnterprise(Ent, QStringLiteral("Main Office"))
        .with({{"fullname", QStringLiteral("Main Office Trading LLC")}, {"inn", QStringLiteral("7705000001")},
               {"kpp", QStringLiteral("770501001")}, {"okpo", QStringLiteral("11223344")},
               {"phone", QStringLiteral("495 000 11 22")}, {"def", 1}});
    seed.address(EntLegal, Ent, SeedBuilder::LegalAddress, QStringLiteral("Moscow"), QStringLiteral("5 Arbat"));
    // The account marked def is used unless a linked invoice names another.
    seed.account(EntAccount, Ent, CityBank, QStringLiteral("40702810000000000001")).with("def", 1);
    seed.account(EntSecondAccount, Ent, CityBank, QStringLiteral("40702810000000000002"));
    // The form picks its two signers by jobtype, 0 and 1.
    seed.contactPerson(1, Ent, QStringLiteral("Sidorov")).with("jobtype", 0);
    seed.contactPerson(2, Ent, QStringLiteral("Petrova")).with("jobtype", 1);

    seed.customer(Customer, QStringLiteral("Acme"))
        .with({{"fullname", QStringLiteral("Acme Trading LLC")}, {"inn", QStringLiteral("7701234567")},
               {"kpp", QStringLiteral("770101001")}, {"okpo", QStringLiteral("55667788")},
               {"phone", QStringLiteral("495 111 22 33")}});
    seed.address(CustomerLegal, Customer, SeedBuilder::LegalAddress, QStringLiteral("Moscow"),
                 QStringLiteral("1 Tverskaya"));
    seed.address(CustomerActual, Customer, SeedBuilder::ActualAddress, QStringLiteral("Tula"),
                 QStringLiteral("7 Depot Rd"));
    // The legal address and the def account are shown first; the second ones are reached by
    // clicking the party's lines.
    seed.account(CustomerAccount, Customer, CityBank, QStringLiteral("40702810900000000777")).with("def", 1);
    seed.account(CustomerSecondAccount, Customer, CityBank, QStringLiteral("40702810900000000888"));
    // Full name, kpp, address and account are left out, which exercises the shortened party line.
    seed.customer(OtherCustomer, QStringLiteral("Birch")).with("inn", QStringLiteral("5009998887"));
    seed.supplier(Supplier, QStringLiteral("North"));
    seed.employee(Storekeeper, QStringLiteral("Ivanov")).with("job", QStringLiteral("Storekeeper"));
    seed.employee(Manager, QStringLiteral("Kuznetsov")).with({{"job", QStringLiteral("General manager")}, {"jobtype", 0}});
    seed.employee(Leaver, QStringLiteral("Orlov")).with("job", QStringLiteral("Loader"));

    seed.waybill(Incoming1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Supplier);
    // Ten of each are received. The outgoing waybills take 2 nuts and 1 + 3 bolts, so the stock
    // covers them.
    seed.position(101, Incoming1, Nut, 10, 80).with({{"nds", 20}, {"num", 1}});
    seed.position(102, Incoming1, Bolt, 10, 10).with({{"nds", 20}, {"num", 2}});
    seed.arrive(Incoming1);

    seed.waybill(Outgoing11, SeedBuilder::Outgoing, QStringLiteral("2024-03-05 10:00"), Customer)
        .with({{"num", QStringLiteral("OUT-11")}, {"entid", Ent}, {"personid", Storekeeper},
               {"reason", QStringLiteral("Contract 5")}, {"received", QStringLiteral("Petrov")},
               {"attnum", QStringLiteral("A-15")}, {"attdate", QStringLiteral("2024-03-04 00:00")}});
    // With 20% tax included, this is 240 in all, or 200 net and 40 tax; the bolt below adds 12.50
    // and 2.50.
    seed.position(1101, Outgoing11, Nut, 2, 120).with({{"nds", 20}, {"num", 1}});
    seed.position(1102, Outgoing11, Bolt, 1, 15).with({{"nds", 20}, {"num", 2}});
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 1103}, {"wbillid", Outgoing11}, {"svcid", Unloading}, {"amount", 1}, {"price", 50},
               {"nds", 20}, {"num", 3}, {"svctoprice", 0}});
    // Ties each outgoing position to the incoming one it draws from; the amounts match those of
    // the positions.
    seed.issue(101, 1101, 2);
    seed.issue(102, 1102, 1);

    // The invoice names the second account in defnum. It reaches the form of Outgoing12 through
    // the link made below, once both documents exist.
    seed.waybill(Invoice13, 2, QStringLiteral("2024-03-06 09:00"), Customer)
        .with({{"num", QStringLiteral("INV-13")}, {"defnum", EntSecondAccount}});
    seed.waybill(Outgoing12, SeedBuilder::Outgoing, QStringLiteral("2024-03-06 10:00"), Customer)
        .with({{"num", QStringLiteral("OUT-12")}, {"entid", Ent}});
    seed.position(1201, Outgoing12, Bolt, 3, 15).with({{"nds", 20}, {"num", 1}});
    seed.issue(102, 1201, 3);
    seed.link(SeedDocument::waybill(Outgoing12), SeedDocument::waybill(Invoice13));

    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // The view right lets the clerk open the form, and the server still refuses the save.
    seed.grant(Clerk, QStringLiteral("TfmWaybillOut"), SeedBuilder::View);
    seed.allowWarehouses(Clerk, {1});
    // No grant and no warehouse follow for this user, so even reading is refused.
    seed.user(Stranger, QStringLiteral("stranger"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(StrangerPassword));
    return seed;
}

} // namespace torg12
