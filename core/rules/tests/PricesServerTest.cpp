// Rates, prices and discounts read through the server's providers from a real database.

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/Currencies.h"
#include "core/rules/Prices.h"
#include "core/session/ClientData.h"
#include "core/session/ProfileValues.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/client/WithClientSession.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Checks exchange rates, sale and purchase prices, discounts and stock figures as the client
// functions get them from a server over seeded data. knownRows() lays down a short trade history
// in March 2024, and the expected values are worked out from its rates, price rules and batches.
// PriceServer opens a plain session for each test, which is enough for lookups of stored rows.
// PriceServerOfDataModule works with a data module's connection next to a second session, because
// a reservation counts differently depending on who made it. Where there is nothing to answer,
// prices come back as 0 and rates as NoRate.
constexpr int Base = 1;
constexpr int Dollar = 2;
constexpr int Euro = 3;
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Washer = 3;
constexpr int Spring = 4;
constexpr int Supplier = 1;
constexpr int Customer = 2;

// The base currency, dollars with two rates and euros without any; nuts bought
// twice and sold, bolts and springs never bought, washers with a fixed price in
// dollars; retail (25 % on the base price, the default), wholesale (10 % off
// retail) and a dealer price 5 % over wholesale; springs whose own retail rule
// derives from wholesale (a cycle); the customer with discounts.
SeedBuilder knownRows()
{
    // Local to the seed; the tests pass the price types as plain numbers: 1 retail, 2 wholesale, 3
    // dealer.
    constexpr int Hardware = 1;
    constexpr int Fasteners = 2;
    constexpr int Retail = 1;
    constexpr int Wholesale = 2;
    SeedBuilder seed;
    seed.baseCurrency(Base, "Hryvnia", "UAH");
    seed.currency(Dollar, "Dollar", "USD");
    seed.currency(Euro, "Euro", "EUR");
    // A rate holds until the next one: 40 from March 1 through March 9, then 41. The tests expect
    // these rows to have the ids 1 and 2.
    seed.rate(Dollar, "2024-03-01", 40);
    seed.rate(Dollar, "2024-03-10", 41);
    seed.measure(1, "unit", "u");
    seed.goodsGroup(Hardware, "Hardware");
    // Lies under Hardware, so a discount given to Hardware reaches the nuts and bolts.
    seed.goodsGroup(Fasteners, "Fasteners", Hardware);
    seed.goods(Nut, "Nut", Fasteners);
    seed.goods(Bolt, "Bolt", Fasteners);
    seed.goods(Washer, "Washer");
    seed.goods(Spring, "Spring");
    // For a base price of 100 the chain gives retail 125, wholesale 125 less 10 % = 112.5, and
    // dealer 112.5 plus 5 % = 118.125.
    seed.priceType(Retail, "Retail", 25).with("def", 1);
    seed.priceTypeBelow(Wholesale, "Wholesale", 10, Retail);
    seed.priceTypeAbove(3, "Dealer", 5, Wholesale);
    // A fixed price takes the place of the 25 % rule and brings its own currency and VAT flag: 3
    // dollars with VAT for washers, 50 in the base currency without VAT for bolts.
    seed.fixedPrice(Washer, Retail, 3, Dollar).with("withnds", 1);
    seed.fixedPrice(Bolt, Retail, 50, Base).with("withnds", 0);
    // Closes the circle for springs alone: their retail price asks for wholesale, and wholesale
    // asks for retail again.
    seed.priceBelow(Spring, Retail, 5, Wholesale);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Customer, "Customer");
    seed.partnerDiscount(Customer, 3);
    seed.groupDiscount(Customer, Hardware, 7);
    seed.goodsDiscount(Customer, Washer, 12);

    // The document carries its own rate, so the 2.5 dollars of its position make a purchase price
    // of 2.5 * 40 = 100.
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-02 10:00", Supplier).with({{"currid", Dollar}, {"onvalue", 40}});
    seed.position(1, 1, Nut, 10, 2.5);
    // Stamped in the last second of the day, so a lookup for March 5 finds it when the day is
    // covered to its end.
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-05 23:59:59", Supplier);
    seed.position(2, 2, Nut, 30, 120);
    seed.arrive(1);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-06 12:00", Customer);
    seed.position(3, 3, Nut, 5, 150);
    // All issues draw on the second batch: 30 - 5 - 1 - 1 = 23 nuts remain there and 10 in the
    // first, 33 together.
    seed.issue(2, 3, 5);
    seed.waybill(4, SeedBuilder::Outgoing, "2024-03-07 09:00", Supplier).with({{"currid", Dollar}, {"onvalue", 40}});
    seed.position(4, 4, Nut, 1, 4);
    seed.issue(2, 4, 1);
    // A sale in euros, which have no rate, so its price cannot be converted.
    seed.waybill(5, SeedBuilder::Outgoing, "2024-03-08 09:00", Supplier).with("currid", Euro);
    seed.position(5, 5, Nut, 1, 3);
    seed.issue(2, 5, 1);
    seed.waybill(6, SeedBuilder::Outgoing, "2024-03-09 09:00", Customer).with("checked", 0);
    seed.position(6, 6, Nut, 2, 150);
    // The sale is not posted and takes nothing off the stock, but its 2 nuts count as reserved.
    seed.reserve(2, 6, 2);
    return seed;
}

class PriceServer : public WithClientSession<SharedTestServer>
{
protected:
    // The server gets a second database beside the first, which one of the reservation tests logs
    // in to as twinDatabase.
    static void SetUpTestSuite() { startSharedServerWithTwin(knownRows()); }
    void SetUp() override { m_admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword); }

    static QDate march(int day) { return QDate(2024, 3, day); }
    TdnSocketConnection &admin() { return *m_admin; }

    std::unique_ptr<TdnSocketConnection> m_admin;
};

struct RateCase
{
    int currID;
    QDate date;
    double rate;
};

void PrintTo(const RateCase &c, std::ostream *os)
{
    *os << "currency " << c.currID << " on " << c.date.toString(Qt::ISODate).toStdString();
}

class RatesOnDates : public PriceServer, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(RatesOnDates, AreTheLatestRateUpToTheDate)
{
    EXPECT_EQ(GetCurrencyRateEx(*m_admin, GetParam().currID, GetParam().date), GetParam().rate);
}

// The day before the first rate has none, and March 1 already has its own. The last rate stays in
// force, so 2025 still gives 41. The base currency is 1 even long before the first rate, while
// euros and the unknown currency 99 have no rate.
INSTANTIATE_TEST_SUITE_P(
    Table, RatesOnDates,
    ::testing::Values(RateCase{Dollar, QDate(2024, 2, 29), NoRate}, RateCase{Dollar, QDate(2024, 3, 1), 40},
                      RateCase{Dollar, QDate(2024, 3, 9), 40}, RateCase{Dollar, QDate(2024, 3, 10), 41},
                      RateCase{Dollar, QDate(2025, 1, 1), 41}, RateCase{Base, QDate(2000, 1, 1), 1},
                      RateCase{Euro, QDate(2024, 3, 10), NoRate}, RateCase{99, QDate(2024, 3, 10), NoRate}));

TEST_F(PriceServer, GetCurrencyRateTellsTheRateRowOrLeavesTheOutputs)
{
    // Values that no seeded rate row has, so outputs left alone can be recognised.
    QDate rateDate(1999, 1, 1);
    int rateID = -7;
    // March 9 is covered by the rate of March 1. The outputs name that row and its date, not the
    // date asked for.
    EXPECT_EQ(GetCurrencyRate(admin(), Dollar, rateDate, rateID, march(9)), 40);
    EXPECT_EQ(rateDate, march(1));
    EXPECT_EQ(rateID, 1);
    rateDate = QDate(1999, 1, 1);
    rateID = -7;
    EXPECT_EQ(GetCurrencyRate(admin(), Euro, rateDate, rateID, march(9)), NoRate);
    EXPECT_EQ(rateDate, QDate(1999, 1, 1));
    EXPECT_EQ(rateID, -7);
    EXPECT_EQ(GetCurrencyRate(admin(), Base, rateDate, rateID, march(9)), 1);
    EXPECT_EQ(rateID, 0) << "the base currency's rate has no row";
}

TEST_F(PriceServer, GetCurrencyInfoReadsTheRateAtAMoment)
{
    QString name = QStringLiteral("unchanged");
    QDate rateDate;
    int rateID = -7;
    // The outputs come in another order than in GetCurrencyRate: the id before the date. The name
    // is the short one, USD and not Dollar.
    EXPECT_EQ(GetCurrencyInfo(admin(), Dollar, name, rateID, rateDate, QDateTime(march(10), QTime(8, 0))), 41);
    EXPECT_EQ(name, "USD");
    EXPECT_EQ(rateID, 2);
    EXPECT_EQ(rateDate, march(10));
    // One millisecond before the rate of 41 takes over, so the 40 of March 1 still applies.
    const QDateTime lastMoment(march(9), QTime(23, 59, 59, 999));
    EXPECT_EQ(GetCurrencyInfo(admin(), Dollar, name, rateID, rateDate, lastMoment), 40);
    EXPECT_EQ(rateID, 1);
    name = QStringLiteral("unchanged");
    rateID = -7;
    // The currency exists, but without a rate the name is not filled in either.
    EXPECT_EQ(GetCurrencyInfo(admin(), Euro, name, rateID, rateDate, QDateTime(march(10), QTime(8, 0))), NoRate);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(rateID, -7);
    EXPECT_EQ(GetCurrencyInfo(admin(), Base, name, rateID, rateDate, QDateTime(march(10), QTime(8, 0))), 1);
    EXPECT_EQ(name, "UAH");
}

TEST_F(PriceServer, CurrToCurrDividesOnlyRealRates)
{
    // The result is the first currency's rate divided by the second's: 40 / 1 here, and 1 / 40 the
    // other way round.
    EXPECT_EQ(CurrToCurr(admin(), Dollar, Base, march(5)), 40);
    EXPECT_EQ(CurrToCurr(admin(), Base, Dollar, march(5)), 1.0 / 40);
    EXPECT_EQ(CurrToCurr(admin(), Dollar, Dollar, march(5)), 1);
    EXPECT_EQ(CurrToCurr(admin(), Euro, Euro, march(5)), 1) << "the same currency needs no rate";
    EXPECT_EQ(CurrToCurr(admin(), Dollar, Euro, march(5)), NoRate);
    EXPECT_EQ(CurrToCurr(admin(), Euro, Dollar, march(5)), NoRate);
    // The typed rate is used for the currency named with it, so 40 / 10 = 4 although euros have no
    // stored rate.
    EXPECT_EQ(CurrToCurr(admin(), Dollar, Euro, march(5), Euro, 10), 4) << "a rate typed for the document's currency";
    EXPECT_EQ(CurrToCurr(admin(), Dollar, Base, march(5), Dollar, 0), NoRate) << "a typed rate of 0 is no rate";
    // Currency 0 names none, so the stored rate applies, which is 41 on March 12.
    EXPECT_EQ(CurrToCurr(admin(), Dollar, Base, march(12), 0, NoRate), 41);
}

TEST_F(PriceServer, GetDefPriceOutAppliesTheRuleInForce)
{
    // Starts as true, so the false after the first call shows that the flag was written: a price
    // made by a markup comes without VAT.
    bool withVAT = true;
    EXPECT_DOUBLE_EQ(GetDefPriceOut(admin(), Nut, 1, 100, march(5), 1, withVAT, Base), 125);
    EXPECT_FALSE(withVAT);
    EXPECT_DOUBLE_EQ(GetDefPriceOut(admin(), Nut, 2, 100, march(5), 1, withVAT, Base), 112.5);
    EXPECT_DOUBLE_EQ(GetDefPriceOut(admin(), Nut, 3, 100, march(5), 1, withVAT, Base), 118.125);
    EXPECT_DOUBLE_EQ(GetDefPriceOut(admin(), Washer, 1, 100, march(5), 1, withVAT, Base), 120) << "3 dollars at 40";
    EXPECT_TRUE(withVAT);
    // The wholesale rule builds on the fixed retail price: 120 less 10 % is 108.
    EXPECT_DOUBLE_EQ(GetDefPriceOut(admin(), Washer, 2, 100, march(5), 1, withVAT, Base), 108);
    // A document rate of 0 does no harm here, because the price is already in the currency asked
    // for.
    EXPECT_DOUBLE_EQ(GetDefPriceOut(admin(), Washer, 1, 100, march(5), 0, withVAT, Dollar), 3) << "in dollars";
    // The 3 dollars are 3 * 40 = 120 in the base currency, and 120 / 20 = 6 in the document's. The
    // missing stored rate for euros plays no part.
    EXPECT_DOUBLE_EQ(GetDefPriceOut(admin(), Washer, 1, 100, march(5), 20, withVAT, Euro), 6)
        << "at the document's rate";
    withVAT = true;
    EXPECT_EQ(GetDefPriceOut(admin(), Washer, 1, 100, march(5), 0, withVAT, Euro), 0) << "no rate for the currency";
    EXPECT_TRUE(withVAT);
    EXPECT_EQ(GetDefPriceOut(admin(), Nut, 77, 100, march(5), 1, withVAT, Base), 0) << "an unknown price type";
}

TEST_F(PriceServer, GetMatExtraPricesInTheBaseCurrency)
{
    EXPECT_DOUBLE_EQ(GetMatExtra(admin(), Nut, 3, march(5), 100), 118.125);
    // The fixed price in dollars follows the rate of the day: 3 * 41 = 123 on March 12.
    EXPECT_DOUBLE_EQ(GetMatExtra(admin(), Washer, 1, march(12), 100), 123);
    EXPECT_EQ(GetMatExtra(admin(), Nut, 77, march(5), 100), 0);
}

TEST_F(PriceServer, PriceTypesRunningInACircleForOneItemAreAnErrorNotAPrice)
{
    // Spring's own retail rule derives from wholesale, which derives from retail.
    EXPECT_THROW(GetMatExtra(admin(), Spring, 2, march(5), 100), std::exception);
    bool withVAT = false;
    // GetDefPriceOut answers the same circle with 0, its sign for no price, where GetMatExtra
    // throws.
    EXPECT_EQ(GetDefPriceOut(admin(), Spring, 1, 100, march(5), 1, withVAT, Base), 0);
    EXPECT_DOUBLE_EQ(GetMatExtra(admin(), Nut, 2, march(5), 100), 112.5) << "other goods keep their prices";
}

TEST_F(PriceServer, GetDefPriceInProposesNothingUnlessAsked)
{
    // Nuts were bought before this day, so the 0 comes from the profile's switch and not from a
    // lack of purchases.
    Profile().WBInAutoPrice = false;
    EXPECT_EQ(GetDefPriceIn(admin(), Nut, Base, march(5), 20), 0);
}

TEST_F(PriceServer, GetDefPriceInConvertsTheLastIncomingPrice)
{
    Profile().WBInAutoPrice = true;
    // With 0 the last purchase price is proposed; with 1, as in the next test, the price of the
    // type set in WBInPriceType.
    Profile().WBInAutoPriceType = 0;
    EXPECT_DOUBLE_EQ(GetDefPriceIn(admin(), Nut, Base, march(4), 20), 100) << "2.5 dollars at 40";
    EXPECT_DOUBLE_EQ(GetDefPriceIn(admin(), Nut, Dollar, march(4), 20), 2.5);
    EXPECT_EQ(GetDefPriceIn(admin(), Nut, Euro, march(4), 20), 0) << "no rate: no proposal";
    EXPECT_DOUBLE_EQ(GetDefPriceIn(admin(), Nut, Base, march(5), 20), 120) << "the whole last day counts";
    // From March 5 on the second purchase is the last one, and its 120 become 120 / 40 = 3
    // dollars.
    EXPECT_DOUBLE_EQ(GetDefPriceIn(admin(), Nut, Dollar, march(5), 20), 3);
    EXPECT_EQ(GetDefPriceIn(admin(), Bolt, Base, march(5), 20), 0) << "never bought";
    EXPECT_EQ(GetDefPriceIn(admin(), Nut, Base, march(1), 20), 0) << "not bought yet";
}

TEST_F(PriceServer, GetDefPriceInConvertsThePriceTypesPrice)
{
    Profile().WBInAutoPrice = true;
    Profile().WBInAutoPriceType = 1;
    Profile().WBInPriceType = 1;
    EXPECT_DOUBLE_EQ(GetDefPriceIn(admin(), Bolt, Base, march(5), 20), 60) << "50 without VAT gets 20 %";
    // The VAT belongs to the dollar price as well: 50 * 1.2 = 60, and 60 / 40 = 1.5.
    EXPECT_DOUBLE_EQ(GetDefPriceIn(admin(), Bolt, Dollar, march(5), 20), 1.5);
    EXPECT_DOUBLE_EQ(GetDefPriceIn(admin(), Washer, Dollar, march(5), 20), 3) << "a price with VAT stays";
    EXPECT_EQ(GetDefPriceIn(admin(), Washer, Euro, march(5), 20), 0) << "no rate: no proposal";
}

TEST_F(PriceServer, GetLastOutPriceConvertsTheLastSale)
{
    EXPECT_DOUBLE_EQ(GetLastOutPrice(admin(), Nut, Customer, 1, march(6)), 150);
    // The fourth argument is the rate of the document that receives the price: 150 / 40 = 3.75.
    EXPECT_DOUBLE_EQ(GetLastOutPrice(admin(), Nut, Customer, 40, march(6)), 3.75);
    EXPECT_EQ(GetLastOutPrice(admin(), Nut, Customer, 1, march(5)), 0) << "nothing sold before";
    EXPECT_DOUBLE_EQ(GetLastOutPrice(admin(), Nut, Supplier, 1, march(7)), 160) << "4 dollars at 40";
    EXPECT_DOUBLE_EQ(GetLastOutPrice(admin(), Nut, 0, 1, march(7)), 160) << "partner 0: the last sale to anyone";
    // The last sale decides even when it cannot be converted: the answer is 0 and not the 160 of
    // the day before.
    EXPECT_EQ(GetLastOutPrice(admin(), Nut, Supplier, 1, march(8)), 0) << "a sale in a currency without a rate";
    EXPECT_EQ(GetLastOutPrice(admin(), Nut, Customer, 0, march(8)), 0) << "no rate to convert into";
    EXPECT_DOUBLE_EQ(GetLastOutPrice(admin(), Nut, Customer, 1, march(9)), 150) << "an unposted sale does not count";
}

TEST_F(PriceServer, GetDiscountTakesTheMostSpecificDiscount)
{
    EXPECT_EQ(GetDiscount(admin(), Washer, Customer), 12) << "the item's own";
    // Nuts have no discount of their own and neither has their group Fasteners, so the 7 of
    // Hardware above it applies.
    EXPECT_EQ(GetDiscount(admin(), Nut, Customer), 7) << "the discount of a group above";
    EXPECT_EQ(GetDiscount(admin(), Spring, Customer), 3) << "the discount for all goods";
    // A partner without discounts and an item number of 0 both give 0.
    EXPECT_EQ(GetDiscount(admin(), Nut, Supplier), 0);
    EXPECT_EQ(GetDiscount(admin(), 0, Customer), 0);
}

TEST_F(PriceServer, GetDefPriceTypeIsTheDefaultOne)
{
    EXPECT_EQ(GetDefPriceType(admin()), 1);
}

TEST_F(PriceServer, GetMatPricesOfGoodsThatNeverCameIn)
{
    // The start values differ from 0, so a field that was cleared can be told from one left alone.
    // The 7 is the last purchase price.
    MatPrices prices{5, 5, 5, 7, 5, 5};
    GetMatPrices(admin(), Bolt, prices);
    EXPECT_EQ(prices.MinPrice, 0);
    EXPECT_EQ(prices.Remain, 0);
    EXPECT_EQ(prices.Reserved, 0);
    EXPECT_EQ(prices.LastInPrice, 7) << "kept";
    GetMatPrices(admin(), 0, prices);
    EXPECT_EQ(prices.LastInPrice, 7);
}

TEST_F(PriceServer, PurchasePricesAreWithheldFromUsersWithoutTheRight)
{
    const auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    MatPrices prices;
    // The purchase prices stay at 0 for this user, but the quantity is given: 10 + 30 - 5 - 1 - 1
    // = 33.
    GetMatPrices(*viewer, Nut, prices);
    EXPECT_EQ(prices.AvgPrice, 0);
    EXPECT_EQ(prices.LastInPrice, 0);
    EXPECT_EQ(prices.Remain, 33);
}

// The lookups through the data module's own connection, which alone knows
// its session id; another session beside it.
class PriceServerOfDataModule : public PriceServer
{
protected:
    // PriceServer::SetUp is not called, so m_admin stays null here. Tests of this fixture use
    // own() and m_other, not admin().
    void SetUp() override
    {
        // Test mode sends Qt's standard paths to separate test locations, so it is switched on
        // before the data module is created.
        QStandardPaths::setTestModeEnabled(true);
        m_dataModule = std::make_unique<TdmData>(session, stagedClientFolder());
        TdnSocketConnection &own = m_dataModule->SConnection();
        own.setHost(QStringLiteral("127.0.0.1"));
        own.setPort(server->port());
        own.setDBConnectAtOnce(false);
        // Host and port have to be set before connecting. The login is a separate step after it
        // and answers 0 on success.
        own.setConnected(true);
        ASSERT_EQ(own.login(TestServer::AdminLogin, TestServer::AdminPassword, -1, 0), 0);
        m_other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        m_other.reset();
        m_dataModule.reset();
        PriceServer::TearDown();
    }
    // Item and batch are the same in each call, so reservations differ in session, visibility and
    // amount alone. The tests make sure the answer is above 0 before they count on the
    // reservation.
    static int reserve(TdnSocketConnection &connection, int visible, double amount)
    {
        return connection.callServer(ServerMethods::Rsv_Add, {2, Nut, 1, visible, amount}).toInt();
    }

    TdnSocketConnection &own() { return m_dataModule->SConnection(); }

    std::unique_ptr<TdmData> m_dataModule;
    std::unique_ptr<TdnSocketConnection> m_other;
};

TEST_F(PriceServerOfDataModule, GetMatPricesCountsEachReservationOfThisClientOnce)
{
    // The session's own invisible reservations are recognised by this id, so the totals below
    // depend on its being set.
    ASSERT_GT(m_dataModule->ClientID(), 0);
    ASSERT_GT(reserve(own(), 0, 1.5), 0);
    ASSERT_GT(reserve(own(), 1, 0.5), 0);
    ASSERT_GT(reserve(*m_other, 0, 10), 0);
    ASSERT_GT(reserve(*m_other, 1, 0.25), 0);
    MatPrices prices;
    GetMatPrices(own(), Nut, prices);
    EXPECT_DOUBLE_EQ(prices.MinPrice, 100);
    EXPECT_DOUBLE_EQ(prices.MaxPrice, 120);
    // Weighted by the quantities bought and not by what is left: (10 * 100 + 30 * 120) / 40 = 115.
    EXPECT_DOUBLE_EQ(prices.AvgPrice, 115);
    EXPECT_DOUBLE_EQ(prices.LastInPrice, 120);
    EXPECT_EQ(prices.Remain, 33);
    // Makes 4.25. The 10 that the other session reserved invisibly are left out, and the session's
    // own visible 0.5 is added once.
    EXPECT_DOUBLE_EQ(prices.Reserved, 2 + 1.5 + 0.5 + 0.25) << "stored, own invisible and visible, other's visible";
    MatPrices elsewhere;
    // Seen from the other session the total is 12.75: its invisible 10 count now, and the 1.5 of
    // this client drop out.
    GetMatPrices(*m_other, Nut, elsewhere);
    EXPECT_DOUBLE_EQ(elsewhere.Reserved, 2 + 10 + 0.5 + 0.25)
        << "another session counts its own invisible rows, not this one's";
}

TEST_F(PriceServerOfDataModule, GetMatPricesLeavesOutTheSameBatchReservedOnAnotherDatabase)
{
    const auto twin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, twinDatabase);
    // Same item and batch numbers as in the next reservation, so nothing but the database tells
    // the two apart. It is visible to other sessions, which is why it would be added if databases
    // were mixed up.
    ASSERT_GT(reserve(*twin, 1, 3), 0);
    ASSERT_GT(reserve(own(), 1, 0.5), 0);
    MatPrices prices;
    GetMatPrices(own(), Nut, prices);
    // The twin's 3 would raise this to 5.5. Both databases start from the same 2 nuts reserved in
    // the seed.
    EXPECT_DOUBLE_EQ(prices.Reserved, 2 + 0.5);
    MatPrices onTheTwin;
    GetMatPrices(*twin, Nut, onTheTwin);
    EXPECT_DOUBLE_EQ(onTheTwin.Reserved, 2 + 3);
}

} // namespace
