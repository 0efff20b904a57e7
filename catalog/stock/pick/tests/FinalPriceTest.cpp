// The price of a picked goods item for each way the program parameters ask to
// find it, with the item's VAT rule, the enterprise's VAT status and the
// partner's discount.

#include "catalog/stock/pick/FinalPrice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Goods = 7;
constexpr int Partner = 30;
constexpr int PriceType = 2;

// Prices as a database would answer them; remembers what it was asked.
struct KnownPrices : PriceLookups
{
    // These two differ in the tests (40 and 45 by default), so the base handed to the price type
    // shows which one was taken.
    double averageIn = 0;
    double lastIn = 0;
    // An empty value means the goods have no VAT rule, which is a different answer from a rate of
    // 0 or the -1 of goods not subject to VAT.
    std::optional<double> vat;
    // 0 stands for no earlier sale and makes the price type the source of the price.
    double lastOut = 0;
    double typePrice = 0;
    bool typePriceWithVAT = false;
    double partnerDiscount = 0;

    // Starts at -1 because 0 is a real question here: the last sale to anyone.
    int askedPartner = -1;
    double askedBase = -1;

    MatPrices incomingPrices(int) override
    {
        MatPrices prices;
        prices.AvgPrice = averageIn;
        prices.LastInPrice = lastIn;
        return prices;
    }
    std::optional<double> vatRate(int) override { return vat; }
    double lastOutPrice(int, int kaID, double, const QDate &) override
    {
        askedPartner = kaID;
        return lastOut;
    }
    // Answers through two channels: the returned price and withVAT, which tells whether VAT is
    // already in it. The caller needs both before it adds or removes VAT.
    double defPriceOut(int, int, double basePrice, const QDate &, double, int, bool &withVAT) override
    {
        askedBase = basePrice;
        withVAT = typePriceWithVAT;
        return typePrice;
    }
    double discount(int, int) override { return partnerDiscount; }
};

struct PriceCase
{
    const char *name;
    int autoPrice;
    int priceType;
    int poType;
    bool vatPayer;
    KnownPrices prices;
    // Expected after the discount, while fullPrice is the same price before it; both are on the
    // side of VAT that priceType asks for.
    double price;
    double fullPrice;
    // The rate that counted in the end, which is 0 when the enterprise pays no VAT, whatever the
    // goods' own rate is.
    double nds;
};

// Fills in the usual answers first and lets the case change them afterwards, so a case names just
// what matters to it. A case that leaves lastOut and typePrice alone has no selling price at all.
KnownPrices pricesOf(std::function<void(KnownPrices &)> fill)
{
    KnownPrices prices;
    prices.averageIn = 40;
    prices.lastIn = 45;
    prices.vat = 20;
    fill(prices);
    return prices;
}

class FinalPriceMatrix : public ::testing::TestWithParam<PriceCase>
{
};

TEST_P(FinalPriceMatrix, GivesThePriceBeforeAndAfterTheDiscount)
{
    // A copy, since GetParam gives a constant reference and the fake writes down what it is asked.
    PriceCase c = GetParam();
    FinalPriceSettings settings;
    settings.autoPrice = c.autoPrice;
    settings.priceType = c.priceType;
    settings.poType = c.poType;
    DocContextRecord context;
    context.kaid = Partner;
    context.rate = 1;
    context.entIsNdsPayer = c.vatPayer;

    const FinalPrice result = GetFinalPrice(c.prices, settings, context, Goods, PriceType);

    EXPECT_DOUBLE_EQ(result.price, c.price);
    EXPECT_DOUBLE_EQ(result.fullPrice, c.fullPrice);
    EXPECT_DOUBLE_EQ(result.nds, c.nds);
    // The discount comes back as the partner's percentage, even where the price is 0.
    EXPECT_DOUBLE_EQ(result.discount, c.prices.partnerDiscount);
}

// The VAT steps can be followed by hand: with priceType 1, a last sale at 120 loses 20 % VAT, 120
// / 1.2 = 100; with priceType 0, a type price of 50 without VAT gains it, 50 * 1.2 = 60; priceType
// 2 leaves 50 as it is. The case names become part of the test names, so they must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    GetFinalPrice, FinalPriceMatrix,
    ::testing::Values(
        PriceCase{"last_sale_to_the_partner_without_VAT", 2, 1, 0, true,
                  pricesOf([](KnownPrices &p) { p.lastOut = 120; }), 100, 100, 20},
        PriceCase{"last_sale_to_the_partner_with_VAT", 2, 0, 0, true,
                  pricesOf([](KnownPrices &p) { p.lastOut = 120; }), 120, 120, 20},
        PriceCase{"no_sale_yet_falls_back_on_the_price_type", 2, 0, 0, true,
                  pricesOf([](KnownPrices &p) { p.typePrice = 50; }), 60, 60, 20},
        PriceCase{"type_price_without_VAT_gets_it_added", 0, 0, 0, true,
                  pricesOf([](KnownPrices &p) { p.typePrice = 50; }), 60, 60, 20},
        PriceCase{"type_price_with_VAT_stays", 0, 0, 0, true,
                  pricesOf([](KnownPrices &p) {
                      p.typePrice = 60;
                      p.typePriceWithVAT = true;
                  }),
                  60, 60, 20},
        PriceCase{"type_price_with_VAT_loses_it", 0, 1, 0, true,
                  pricesOf([](KnownPrices &p) {
                      p.typePrice = 60;
                      p.typePriceWithVAT = true;
                  }),
                  50, 50, 20},
        PriceCase{"type_price_without_VAT_stays_without", 0, 1, 0, true,
                  pricesOf([](KnownPrices &p) { p.typePrice = 50; }), 50, 50, 20},
        PriceCase{"other_price_kinds_take_the_price_as_it_comes", 0, 2, 0, true,
                  pricesOf([](KnownPrices &p) { p.typePrice = 50; }), 50, 50, 20},
        PriceCase{"an_enterprise_paying_no_VAT_adds_none", 0, 0, 0, false,
                  pricesOf([](KnownPrices &p) { p.typePrice = 50; }), 50, 50, 0},
        PriceCase{"goods_not_subject_to_VAT_count_0", 0, 0, 0, true,
                  pricesOf([](KnownPrices &p) {
                      p.typePrice = 50;
                      // A rate of -1 must not enter the arithmetic: used as a percentage it would
                      // give 49.5 instead of 50.
                      p.vat = -1;
                  }),
                  50, 50, 0},
        PriceCase{"goods_without_a_VAT_rule_count_0", 0, 0, 0, true,
                  pricesOf([](KnownPrices &p) {
                      p.typePrice = 50;
                      p.vat.reset();
                  }),
                  50, 50, 0},
        PriceCase{"a_discount_of_10_percent", 0, 0, 0, true,
                  pricesOf([](KnownPrices &p) {
                      p.typePrice = 100;
                      p.typePriceWithVAT = true;
                      // 100 less 10 % is 90, and VAT is not added again because the type price
                      // already has it.
                      p.partnerDiscount = 10;
                  }),
                  90, 100, 20},
        PriceCase{"a_discount_of_100_percent_keeps_the_full_price", 0, 0, 0, true,
                  pricesOf([](KnownPrices &p) {
                      p.typePrice = 100;
                      p.typePriceWithVAT = true;
                      // The price falls to 0, from which the full 100 could not be worked back, so
                      // it has to be carried along separately.
                      p.partnerDiscount = 100;
                  }),
                  0, 100, 20},
        PriceCase{"no_price_at_all_is_0", 1, 0, 0, true, pricesOf([](KnownPrices &) {}), 0, 0, 20}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GetFinalPrice, AsksTheLastSaleToAnyoneOrToThePartnerAsTheParametersSay)
{
    // The partner is 30 in the document both times; mode 1 has to ask with 0 in its place.
    const struct
    {
        int autoPrice;
        int partnerAsked;
    } cases[] = {{1, 0}, {2, Partner}};
    for (const auto &c : cases) {
        // A last price above 0 keeps the search from falling back on the price type.
        KnownPrices prices = pricesOf([](KnownPrices &p) { p.lastOut = 10; });
        FinalPriceSettings settings;
        settings.autoPrice = c.autoPrice;
        DocContextRecord context;
        context.kaid = Partner;
        GetFinalPrice(prices, settings, context, Goods, PriceType);
        EXPECT_EQ(prices.askedPartner, c.partnerAsked) << "WBOutAutoPrice " << c.autoPrice;
    }
}

TEST(GetFinalPrice, BuildsThePriceTypeOnTheAverageOrTheLastIncomingPrice)
{
    // lastOut stays 0 here, so the price type is asked and the fake records the base it was given.
    const struct
    {
        int poType;
        double base;
    } cases[] = {{0, 40}, {1, 45}};
    for (const auto &c : cases) {
        KnownPrices prices = pricesOf([](KnownPrices &) {});
        FinalPriceSettings settings;
        settings.poType = c.poType;
        GetFinalPrice(prices, settings, DocContextRecord{}, Goods, PriceType);
        EXPECT_DOUBLE_EQ(prices.askedBase, c.base) << "potype " << c.poType;
    }
}

TEST(GetFinalPrice, RoundsTheDiscountedPriceAsTheProfileSays)
{
    KnownPrices prices = pricesOf([](KnownPrices &p) {
        // 10.12 less 5 % is 9.614. Rounding to the nearest tenth would give 9.6, so 9.7 shows that
        // the direction is obeyed and that rounding comes after the discount.
        p.typePrice = 10.12;
        p.typePriceWithVAT = true;
        p.partnerDiscount = 5;
    });
    FinalPriceSettings settings;
    settings.rounding = {PriceRounding::Up, 0, 1};
    DocContextRecord context;
    context.entIsNdsPayer = true;
    EXPECT_DOUBLE_EQ(GetFinalPrice(prices, settings, context, Goods, PriceType).price, 9.7) << "9.614 rounded up";
}

TEST(FullPriceOf, TakesTheDiscountBackOrKeepsWhatItWasTakenFrom)
{
    // 90 at 10 % gives 90 / 0.9 = 100, and 75 at 25 % gives 100 although the undiscounted price
    // passed in is 0, so the result is worked out from the price. From 100 % up the division would
    // be by zero or a negative number, and the undiscounted 80 is returned.
    const struct
    {
        double price;
        double discount;
        double undiscounted;
        double full;
    } cases[] = {{90, 10, 100, 100}, {100, 0, 100, 100}, {0, 100, 80, 80}, {0, 150, 80, 80}, {75, 25, 0, 100}};
    for (const auto &c : cases) {
        const double full = FullPriceOf(c.price, c.discount, c.undiscounted);
        // Checked apart from the value, so that a division by zero shows itself as such.
        EXPECT_TRUE(std::isfinite(full));
        EXPECT_DOUBLE_EQ(full, c.full) << c.price << " at " << c.discount << " %";
    }
}

} // namespace
