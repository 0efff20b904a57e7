#pragma once

// The rows the services list's tests and its look program start with: a
// small tree of service groups, services priced in three currencies (one
// without a rate), and a document that sells one service.

#include "core/session/ModalOpeners.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

namespace services_test {

constexpr int Crown = 1;   // the base currency
constexpr int Dollar = 2;  // 10 crowns from 2026-01-01
constexpr int Euro = 3;    // no rate at all
constexpr int Hours = 1;

// Repairs > Engines > Pistons, Delivery; Spare and Target for moves.
constexpr int Repairs = 100;
constexpr int Engines = 101;
constexpr int Pistons = 102;
constexpr int Delivery = 110;
constexpr int Spare = 120;
constexpr int Target = 121;
constexpr int Bin = 130;

constexpr int Washing = 201;    // Repairs, 12.50 crowns, normed 1.5 hours
constexpr int Tuning = 202;     // Engines, 20 dollars
constexpr int Boring = 203;     // Pistons
constexpr int Courier = 211;    // Delivery, transport
constexpr int Polishing = 212;  // Delivery, priced in euro
constexpr int Packing = 213;    // Delivery
constexpr int Oiling = 221;     // Spare
constexpr int Greasing = 222;   // Spare
constexpr int Sealing = 223;    // Spare
constexpr int Towing = 231;     // Bin; an outgoing waybill sells it
constexpr int Wrapping = 232;   // Bin, sold nowhere
constexpr int Ironing = 233;    // Bin, sold nowhere

inline SeedBuilder serviceRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Crown, QStringLiteral("Crown"), QStringLiteral("CRN"));
    seed.currency(Dollar, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.currency(Euro, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.rate(Dollar, QStringLiteral("2026-01-01"), 10);
    seed.measure(Hours, QStringLiteral("hour"), QStringLiteral("h"));
    const auto group = [&seed](int id, const char *name, int parent) {
        seed.row(QStringLiteral("services"))
            .with({{"svcid", id}, {"pid", parent == 0 ? id : parent}, {"isgrp", 1}, {"name", QString::fromLatin1(name)}});
    };
    group(Repairs, "Repairs", 0);
    group(Engines, "Engines", Repairs);
    group(Pistons, "Pistons", Engines);
    group(Delivery, "Delivery", 0);
    group(Spare, "Spare", 0);
    group(Target, "Target", 0);
    group(Bin, "Bin", 0);
    const auto service = [&seed](int id, const char *name, int group, double price, int currid) -> SeedRow & {
        return seed.row(QStringLiteral("services"))
            .with({{"svcid", id}, {"pid", group}, {"isgrp", 0}, {"name", QString::fromLatin1(name)},
                   {"artikul", QStringLiteral("A-%1").arg(id)}, {"mid", Hours}, {"price", price}, {"currid", currid},
                   {"isnormed", 0}, {"norm", 0}, {"istransport", 0}});
    };
    service(Washing, "Washing", Repairs, 12.5, Crown).with({{"isnormed", 1}, {"norm", 1.5}, {"notes", QStringLiteral("Inside and out")}});
    service(Tuning, "Tuning", Engines, 20, Dollar);
    service(Boring, "Boring", Pistons, 7, Crown);
    service(Courier, "Courier", Delivery, 5, Crown).with("istransport", 1);
    service(Polishing, "Polishing", Delivery, 3, Euro);
    service(Packing, "Packing", Delivery, 1, Crown);
    service(Oiling, "Oiling", Spare, 1, Crown);
    service(Greasing, "Greasing", Spare, 1, Crown);
    service(Sealing, "Sealing", Spare, 1, Crown);
    service(Towing, "Towing", Bin, 1, Crown);
    service(Wrapping, "Wrapping", Bin, 1, Crown);
    service(Ironing, "Ironing", Bin, 1, Crown);
    constexpr int Customer = 10;
    seed.customer(Customer, QStringLiteral("Customer"));
    seed.waybill(1, SeedBuilder::Outgoing, QStringLiteral("2026-02-01 10:00"), Customer);
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 1}, {"wbillid", 1}, {"svcid", Towing}, {"amount", 1}, {"price", 1}, {"currid", Crown}});
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmServices"), SeedBuilder::View);
    return seed;
}

// A document dated 2026-03-05 in dollars.
inline DocContextRecord documentInDollars()
{
    DocContextRecord context;
    context.onDate = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
    context.currid = Dollar;
    context.currencyShortName = QStringLiteral("USD");
    context.rate = 10;
    context.pickImageKind = 1;
    return context;
}

} // namespace services_test
