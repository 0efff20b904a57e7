#pragma once

// The database of the returns' tests and look program: goods that two
// suppliers delivered in March 2024 and returns of them to the first.

#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace returnout {

enum : int {
    Nut = 1,
    Bolt = 2,
    Sunrise = 20,         // the supplier the returns go to
    Moonlight = 21,       // another supplier
    Acme = 22,            // a customer
    OwnFirm = 30,
    ClerkPerson = 40,
    KeeperPerson = 41,
    Clerk = 42,           // may do everything with returns but post them
    Keeper = 43,          // may do everything with returns
    FromSunrise = 1,      // incoming waybill: batches 101 (Nut) and 102 (Bolt)
    FromMoonlight = 2,    // incoming waybill, older: batch 201 (Nut)
    SunriseNut = 101,
    SunriseBolt = 102,
    MoonlightNut = 201,
    // Returns to Sunrise: 31 not posted, covered by its batch, the keeper's;
    // 32 posted; 33 not posted, not covered; 34 not posted, for deleting. 41
    // is an outgoing waybill.
    Unposted31 = 31,
    Posted32 = 32,
    Uncovered33 = 33,
    Deletable34 = 34,
    Outgoing41 = 41,
    Euro = 3,             // a currency with a rate from April 2024 on only
};

inline const QString ClerkPassword = QStringLiteral("clerk-secret");
inline const QString KeeperPassword = QStringLiteral("keeper-secret");

inline SeedBuilder returnOutSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(Euro, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.rate(Euro, QStringLiteral("2024-04-01"), 40);
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.supplier(Sunrise, QStringLiteral("Sunrise"));
    seed.supplier(Moonlight, QStringLiteral("Moonlight"));
    seed.customer(Acme, QStringLiteral("Acme"));
    seed.ownEnterprise(OwnFirm, QStringLiteral("Own Firm")).with("def", 1);
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.user(Keeper, QStringLiteral("keeper")).with(QStringLiteral("pass"), TestServer::passwordHash(KeeperPassword));
    seed.employee(ClerkPerson, QStringLiteral("Clara Clerk")).with("userid", Clerk);
    seed.employee(KeeperPerson, QStringLiteral("Karl Keeper")).with("userid", Keeper);
    const int everything = SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete;
    seed.grant(Clerk, QStringLiteral("TfmWBReturnOut"), everything);
    seed.grant(Keeper, QStringLiteral("TfmWBReturnOut"), everything | SeedBuilder::Post);
    seed.allowWarehouses(Clerk, {1});
    seed.allowWarehouses(Keeper, {1});

    seed.waybill(FromSunrise, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Sunrise)
        .with({{"num", QStringLiteral("IN-1")}, {"summall", 350}});
    seed.position(SunriseNut, FromSunrise, Nut, 100, 2);
    seed.position(SunriseBolt, FromSunrise, Bolt, 50, 3);
    seed.arrive(FromSunrise);
    seed.waybill(FromMoonlight, SeedBuilder::Incoming, QStringLiteral("2024-02-25 09:00"), Moonlight)
        .with({{"num", QStringLiteral("IN-2")}, {"summall", 100}});
    seed.position(MoonlightNut, FromMoonlight, Nut, 40, 2.5);
    seed.arrive(FromMoonlight);

    seed.waybill(Unposted31, SeedBuilder::ReturnToSupplier, QStringLiteral("2024-03-10 10:00"), Sunrise)
        .with({{"num", QStringLiteral("R-31")}, {"checked", 0}, {"summall", 20}, {"personid", KeeperPerson},
               {"received", QStringLiteral("Driver")}});
    seed.position(3101, Unposted31, Nut, 10, 2).with("num", 1);
    seed.reserve(SunriseNut, 3101, 10);
    seed.waybill(Posted32, SeedBuilder::ReturnToSupplier, QStringLiteral("2024-03-12 10:00"), Sunrise)
        .with({{"num", QStringLiteral("R-32")}, {"summall", 6}, {"personid", KeeperPerson}});
    seed.position(3201, Posted32, Bolt, 2, 3).with("num", 1);
    seed.issue(SunriseBolt, 3201, 2);
    seed.waybill(Uncovered33, SeedBuilder::ReturnToSupplier, QStringLiteral("2024-03-14 10:00"), Sunrise)
        .with({{"num", QStringLiteral("R-33")}, {"checked", 0}, {"summall", 8}, {"personid", ClerkPerson},
               {"defnum", 7}});
    seed.position(3301, Uncovered33, Nut, 4, 2).with("num", 1);
    seed.waybill(Deletable34, SeedBuilder::ReturnToSupplier, QStringLiteral("2024-03-16 10:00"), Sunrise)
        .with({{"num", QStringLiteral("R-34")}, {"checked", 0}, {"summall", 9}, {"personid", KeeperPerson}});
    seed.position(3401, Deletable34, Bolt, 3, 3).with("num", 1);
    seed.reserve(SunriseBolt, 3401, 3);

    seed.waybill(Outgoing41, SeedBuilder::Outgoing, QStringLiteral("2024-03-15 10:00"), Acme)
        .with({{"num", QStringLiteral("WB-41")}, {"summall", 10}});
    seed.position(4101, Outgoing41, Bolt, 1, 10);
    seed.issue(SunriseBolt, 4101, 1);
    return seed;
}

// The warehouses, goods and batches of the stock picker's database.
enum : int {
    ColdStore = 2,
    Annex = 3,       // first by name: where a new position of a return starts
    Washer = 3,
    SunriseMainNut = 501,
    SunriseColdNut = 502,
    SunriseColdBolt = 503,
    MoonlightWasher = 504,
};

// The database of the stock picker's tests and look: Sunrise's nuts lie at
// the main warehouse and the cold store, its bolts at the cold store; the annex
// holds only Moonlight's washers.
inline SeedBuilder returnAtTwoWarehousesSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.warehouse(ColdStore, QStringLiteral("Cold store"));
    seed.warehouse(Annex, QStringLiteral("Annex"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.goods(Washer, QStringLiteral("Washer"));
    seed.supplier(Sunrise, QStringLiteral("Sunrise"));
    seed.supplier(Moonlight, QStringLiteral("Moonlight"));
    seed.ownEnterprise(OwnFirm, QStringLiteral("Own Firm")).with("def", 1);
    seed.waybill(1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Sunrise)
        .with({{"num", QStringLiteral("IN-1")}, {"summall", 200}});
    seed.position(SunriseMainNut, 1, Nut, 100, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, QStringLiteral("2024-03-02 09:00"), Sunrise)
        .with({{"num", QStringLiteral("IN-2")}, {"summall", 230}});
    seed.position(SunriseColdNut, 2, Nut, 40, 2).with("wid", ColdStore);
    seed.position(SunriseColdBolt, 2, Bolt, 50, 3).with("wid", ColdStore);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Incoming, QStringLiteral("2024-03-03 09:00"), Moonlight)
        .with({{"num", QStringLiteral("IN-3")}, {"summall", 10}});
    seed.position(MoonlightWasher, 3, Washer, 10, 1).with("wid", Annex);
    seed.arrive(3);
    return seed;
}

} // namespace returnout
