#pragma once

#include "testsupport/seed/SeedBuilder.h"

// Currencies, cash desks, own and other accounts and two incoming payments
// for the payment group of a document dialog.

constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Euro = 3;
constexpr int Pound = 4; // no rate

// Rates on the working day: the dollar is stored at 2.5, the document shows it at 2.
inline SeedBuilder paymentRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(Dollar, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.currency(Euro, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.currency(Pound, QStringLiteral("Pound"), QStringLiteral("GBP"));
    seed.rate(Hryvnia, QStringLiteral("2024-01-01"), 1);
    seed.rate(Dollar, QStringLiteral("2024-01-01"), 2.5);
    seed.rate(Euro, QStringLiteral("2024-01-01"), 4);
    seed.cashDesk(1, QStringLiteral("Front till"));
    seed.cashDesk(2, QStringLiteral("Main cash desk")).with("def", 1);
    seed.ownEnterprise(101, QStringLiteral("Own Firm"));
    seed.customer(21, QStringLiteral("Mill Lane Workshop"));
    seed.bank(1, QStringLiteral("First Bank"), QStringLiteral("300001"));
    seed.account(31, 101, 1, QStringLiteral("26001"));
    seed.account(32, 21, 1, QStringLiteral("26099"));
    seed.payment(51, 1, QStringLiteral("2024-03-05 12:30:00"), 21, 75.5)
        .with({{"docnum", QStringLiteral("P-51")}, {"ptypeid", 2}, {"accid", 31}, {"currid", Dollar}});
    seed.payment(52, 1, QStringLiteral("2024-03-06 09:00:00"), 21, 12)
        .with({{"docnum", QStringLiteral("P-52")}, {"ptypeid", 1}});
    return seed;
}
