// The price of a goods position: its source, VAT, discounts, cards, taxes and totals.

#include "documents/rules/PositionPrices.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using AutoPrice = PositionPriceSettings::AutoPrice;

// Sets just the three settings these tests vary; the others keep the defaults of the struct.
PositionPriceSettings settingsWith(AutoPrice autoPrice, bool pricesWithoutVAT, int potype = 0)
{
    PositionPriceSettings settings;
    settings.autoPrice = autoPrice;
    settings.pricesWithoutVAT = pricesWithoutVAT;
    settings.potype = potype;
    return settings;
}

// ---- where the price comes from

// The goods item 7 sold to partner 21; its purchase prices are 50 on average
// and 60 last. The sources answer: the last sale to anyone 130, to partner 21
// 126 (both with VAT); a category twice the price it builds on.
constexpr int Goods = 7;
constexpr int Partner = 21;
constexpr double VATRate = 20;

// Has a partner, a category and two different purchase prices, so any source can be asked and each
// would lead to a different number.
PriceLookupContext goodsWithCategory()
{
    return {.matID = Goods, .partnerID = Partner, .categoryChosen = true, .avgPurchasePrice = 50,
            .lastPurchasePrice = 60};
}

// Answers from the query alone, in place of a real lookup. If PriceQueryFor picked the wrong
// source, partner or purchase price, the final number would show it.
PriceAnswer sourceAnswer(const PriceQuery &query, bool categoryWithVAT)
{
    // A query for anyone's last sale must not name partner 21, or it would get 126 instead of 130.
    // The VAT flag keeps its default here, so the category's flag has no effect on a last sale.
    if (query.source == PriceQuery::Source::LastSale)
        return {.price = query.partnerID == Partner ? 126.0 : 130.0};
    return {.price = query.basePrice * 2, .withVAT = categoryWithVAT};
}

struct SourceCase
{
    AutoPrice autoPrice;
    bool pricesWithoutVAT;
    bool categoryWithVAT;
    // Chooses the purchase price a category builds on: 0 takes the average of 50, 1 the last one
    // of 60.
    int potype;
    double expected;
};

void PrintTo(const SourceCase &c, std::ostream *os)
{
    *os << "WBOutAutoPrice " << int(c.autoPrice) << ", WBOutPriceType " << c.pricesWithoutVAT << ", category with VAT "
        << c.categoryWithVAT << ", potype " << c.potype;
}

class PriceSourceMatrix : public ::testing::TestWithParam<SourceCase>
{
};

// Runs the whole path: settings and context give a query, the query gets an answer, and the answer
// becomes the price in the edit field.
TEST_P(PriceSourceMatrix, AsksTheRightSourceAndShowsItsPriceWithOrWithoutVAT)
{
    const SourceCase &c = GetParam();
    const PositionPriceSettings settings = settingsWith(c.autoPrice, c.pricesWithoutVAT, c.potype);
    const PriceQuery query = PriceQueryFor(settings, goodsWithCategory());
    EXPECT_DOUBLE_EQ(PositionPrice(settings, query, VATRate, sourceAnswer(query, c.categoryWithVAT)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllSettings, PriceSourceMatrix,
    ::testing::Values(
        // A category built on the average purchase price 50: 100.
        SourceCase{AutoPrice::PriceCategory, false, true, 0, 100}, SourceCase{AutoPrice::PriceCategory, false, false, 0, 120},
        SourceCase{AutoPrice::PriceCategory, true, true, 0, 83.333333}, SourceCase{AutoPrice::PriceCategory, true, false, 0, 100},
        // On the last purchase price 60: 120.
        SourceCase{AutoPrice::PriceCategory, false, true, 1, 120}, SourceCase{AutoPrice::PriceCategory, false, false, 1, 144},
        SourceCase{AutoPrice::PriceCategory, true, true, 1, 100}, SourceCase{AutoPrice::PriceCategory, true, false, 1, 120},
        // The last sale to anyone counts as a price with VAT, whatever the category.
        SourceCase{AutoPrice::LastSaleToAnyone, false, true, 0, 130}, SourceCase{AutoPrice::LastSaleToAnyone, false, false, 1, 130},
        SourceCase{AutoPrice::LastSaleToAnyone, true, true, 0, 108.333333}, SourceCase{AutoPrice::LastSaleToAnyone, true, false, 1, 108.333333},
        // The last sale to this partner.
        SourceCase{AutoPrice::LastSaleToPartner, false, true, 0, 126}, SourceCase{AutoPrice::LastSaleToPartner, false, false, 1, 126},
        SourceCase{AutoPrice::LastSaleToPartner, true, true, 1, 105}, SourceCase{AutoPrice::LastSaleToPartner, true, false, 0, 105}));

// An unusable context must already show in the query, as the source None, so that no lookup is
// made.
TEST(PriceSource, NoGoodsNoCategoryOrAFailedLookupGiveZero)
{
    const PositionPriceSettings byCategory = settingsWith(AutoPrice::PriceCategory, false);
    const PositionPriceSettings byLastSale = settingsWith(AutoPrice::LastSaleToPartner, false);
    PriceLookupContext noGoods = goodsWithCategory();
    noGoods.matID = 0;
    PriceLookupContext noCategory = goodsWithCategory();
    noCategory.categoryChosen = false;
    for (const auto &[settings, context] : {std::pair{byCategory, noGoods}, {byLastSale, noGoods}, {byCategory, noCategory}}) {
        const PriceQuery query = PriceQueryFor(settings, context);
        EXPECT_EQ(query.source, PriceQuery::Source::None);
        // Offers an answer of 99 all the same, to show that a price is ignored when nothing was
        // asked.
        EXPECT_EQ(PositionPrice(settings, query, VATRate, PriceAnswer{.price = 99}), 0);
    }
    // The last sale needs no category.
    EXPECT_EQ(PriceQueryFor(byLastSale, noCategory).source, PriceQuery::Source::LastSale);
    const PriceQuery asked = PriceQueryFor(byCategory, goodsWithCategory());
    // Here the question was valid but no answer came, and the price is 0 again instead of an
    // error.
    EXPECT_EQ(PositionPrice(byCategory, asked, VATRate, std::nullopt), 0);
}

// The answer of 120 includes VAT, the field shows 100 without it, and the summary adds the 20 %
// again. A second conversion, or a missing one, would not end at 120.
TEST(PriceSource, ACategoryPriceWithVATTypedWithoutItIsSavedWithIt)
{
    PositionPriceSettings settings = settingsWith(AutoPrice::PriceCategory, true);
    const PriceQuery query{.source = PriceQuery::Source::PriceCategory, .basePrice = 50};
    const double priceEdit = PositionPrice(settings, query, 20, PriceAnswer{.price = 120, .withVAT = true});
    EXPECT_EQ(priceEdit, 100);
    const PositionSummary summary = CalcSummary(settings, {.amount = 1, .price = priceEdit, .vatRate = 20});
    EXPECT_EQ(summary.finalPrice, 120);
}

// ---- the final price and the sums

struct FinalPriceCase
{
    double price;
    double discount;
    // An empty value leaves the profile's rounding off; the price then keeps six decimals.
    PriceRounding rounding;
    // True while a stored position is being shown; the profile's rounding is then left out.
    bool loading;
    double expected;
};

void PrintTo(const FinalPriceCase &c, std::ostream *os)
{
    *os << c.price << " less " << c.discount << " %, rounding type " << c.rounding.type << " to " << c.rounding.roundFrac
        << " decimals" << (c.loading ? ", loading" : "");
}

class FinalPrice : public ::testing::TestWithParam<FinalPriceCase>
{
};

// The order matters: the discount is taken off the unrounded price, and the result is rounded
// afterwards.
TEST_P(FinalPrice, TakesTheDiscountOffThenRoundsAsTheProfileSays)
{
    const FinalPriceCase &c = GetParam();
    PositionPriceSettings settings;
    settings.rounding = c.rounding;
    const PositionInput input{.amount = 1, .price = c.price, .discountTicked = true, .discount = c.discount,
                              .loading = c.loading};
    EXPECT_DOUBLE_EQ(CalcSummary(settings, input).finalPrice, c.expected);
}

// 99.99 less 10 % is 89.991. Rounded up to two decimals that is 90.00, rounded down 89.99. Without
// profile rounding 0.0000015 becomes 0.000002.
INSTANTIATE_TEST_SUITE_P(
    Discounts, FinalPrice,
    ::testing::Values(FinalPriceCase{99.99, 10, {}, false, 89.991},
                      FinalPriceCase{99.99, 10, {PriceRounding::Up, 0, 2}, false, 90},
                      FinalPriceCase{99.99, 10, {PriceRounding::Down, 0, 2}, false, 89.99},
                      FinalPriceCase{99.99, 10, {PriceRounding::Up, 1, 2}, false, 90},
                      // A stored price is shown as it was written.
                      FinalPriceCase{99.99, 10, {PriceRounding::Up, 0, 2}, true, 89.991},
                      FinalPriceCase{0.0000015, 0, {}, false, 0.000002},
                      FinalPriceCase{100, 100, {}, false, 0}, FinalPriceCase{100, 0, {}, false, 100}));

// 2 x 120 gives 240, of which 240 x 20 / 120 = 40 is VAT and 200 is net. The taxes are taken from
// the net sum: 1 % is 2 and 5 % is 10, so a firm pays 252. The tax of type 1 is skipped for a
// firm.
TEST(CalcSummary, SplitsVATAndAddsTheTaxesChargedToThePartner)
{
    PositionInput input{.amount = 2, .price = 120, .vatRate = 20};
    input.taxes = {{.taxID = 4, .taxType = 0, .rate = 1}, {.taxID = 5, .taxType = 1, .rate = 2},
                   {.taxID = 6, .taxType = 2, .rate = 5}};
    const PositionSummary firm = CalcSummary({}, input);
    EXPECT_EQ(firm.finalPrice, 120);
    EXPECT_EQ(firm.grossSum, 240);
    EXPECT_EQ(firm.vat, 40);
    EXPECT_EQ(firm.netSum, 200);
    EXPECT_EQ(firm.taxes, (QList<PositionTax>{{4, 1, 2}, {6, 5, 10}}));
    EXPECT_EQ(firm.taxSum, 12);
    EXPECT_EQ(firm.posTotal, 252);

    // The same input with another partner kind: a private person pays types 0 and 1, that is 2 and
    // 4, but not type 2.
    input.partner = PartnerKind::PrivatePerson;
    EXPECT_EQ(CalcSummary({}, input).taxes, (QList<PositionTax>{{4, 1, 2}, {5, 2, 4}}));
    // The own enterprise is charged none of the three taxes, so the total falls back to the gross
    // 240.
    input.partner = PartnerKind::OwnEnterprise;
    EXPECT_EQ(CalcSummary({}, input).posTotal, 240);
}

// The gross of 3 x 33.333 = 99.999 is rounded to 100.00 before the tax of 0.83 is added.
TEST(CalcSummary, AForeignCurrencyTotalIsAmountTimesFinalPricePlusTaxes)
{
    PositionInput input{.amount = 3, .price = 33.333, .vatRate = 20, .baseCurrency = false};
    input.taxes = {{.taxID = 4, .taxType = 0, .rate = 1}};
    const PositionSummary summary = CalcSummary({}, input);
    // 99.999 with VAT in it: 83.33 net, of which the tax is 0.83.
    EXPECT_EQ(summary.posTotal, 100.00 + 0.83);
}

// The discount is ticked but has no value. It counts as no discount, and the price typed without
// VAT still becomes 100 x 1.2 = 120.
TEST(CalcSummary, AnUnreadableDiscountLeavesThePriceWithVAT)
{
    const PositionSummary summary = CalcSummary(settingsWith(AutoPrice::PriceCategory, true),
                                                {.amount = 1, .price = 100, .vatRate = 20, .discountTicked = true});
    EXPECT_EQ(summary.finalPrice, 120);
    EXPECT_EQ(summary.posTotal, 120);
}

// 50 - 7.5 is 42.5; read as a percentage the same discount would give 46.25.
TEST(CalcSummary, AnAmountDiscountIsTakenOffThePrice)
{
    const PositionSummary summary = CalcSummary(
        {}, {.amount = 1, .price = 50, .discountTicked = true, .discount = 7.5, .discountType = DiscountType::Amount});
    EXPECT_EQ(summary.finalPrice, 42.5);
}

// The product of two largest doubles overflows to infinity, so the sums are marked as not valid,
// and a caller has to check that flag before showing them.
TEST(CalcSummary, SumsBeyondANumberAreNotShown)
{
    const double huge = std::numeric_limits<double>::max();
    EXPECT_FALSE(CalcSummary({}, {.amount = huge, .price = huge, .vatRate = 20}).sumsValid);
    EXPECT_TRUE(CalcSummary({}, {.amount = 1, .price = 10, .vatRate = 20}).sumsValid);
}

// ---- stored positions and the full price

struct StoredCase
{
    bool pricesWithoutVAT;
    // The final price as stored, with VAT and after the discount, even when prices are typed
    // without VAT.
    double price;
    double discount;
    double storedFullPrice;
    // What the edit field should show: the price before the discount, with or without VAT as the
    // setting says.
    double priceEdit;
};

void PrintTo(const StoredCase &c, std::ostream *os)
{
    *os << "price " << c.price << " at " << c.discount << " %, full price " << c.storedFullPrice
        << (c.pricesWithoutVAT ? ", typed without VAT" : "");
}

class StoredPosition : public ::testing::TestWithParam<StoredCase>
{
};

// Goes there and back: the field's price is worked out from the stored row, then the summary and
// the full price are calculated from it and must match the row again. Opening and saving a
// position without edits thus changes no price.
TEST_P(StoredPosition, ShowsThePriceBeforeTheDiscountAndGivesTheStoredPriceBack)
{
    const StoredCase &c = GetParam();
    const PositionPriceSettings settings = settingsWith(AutoPrice::PriceCategory, c.pricesWithoutVAT);
    const double priceEdit = PriceEditOfStoredPosition(settings, c.price, c.discount, c.storedFullPrice, 20);
    EXPECT_DOUBLE_EQ(priceEdit, c.priceEdit);
    // Marked as loading so that the profile's rounding cannot move the price away from the stored
    // one.
    const PositionSummary again = CalcSummary(settings, {.amount = 1, .price = priceEdit, .vatRate = 20,
                                                         .discountTicked = c.discount > 0, .discount = c.discount,
                                                         .loading = true});
    EXPECT_DOUBLE_EQ(again.finalPrice, c.price);
    EXPECT_DOUBLE_EQ(FullPrice(again.finalPrice, c.discount, again.priceWithVAT), c.storedFullPrice);
}

// 108 at 10 % was 108 / 0.9 = 120 before the discount, and 120 / 1.2 = 100 without VAT. At 100 %
// the stored price is 0 and nothing can be worked back from it, so the stored full price is used:
// 250 directly, or 120 / 1.2 = 100.
INSTANTIATE_TEST_SUITE_P(Rows, StoredPosition,
                         ::testing::Values(StoredCase{false, 90, 10, 100, 100}, StoredCase{true, 120, 0, 120, 100},
                                           StoredCase{true, 108, 10, 120, 100}, StoredCase{false, 0, 100, 250, 250},
                                           StoredCase{true, 0, 100, 120, 100}));

// Normally the price is divided by the remaining share, so 45 at 50 % gives 90. At 100 % that
// would divide by zero, and the third value is returned instead, even when it is 0.
TEST(FullPrice, AHundredPercentDiscountKeepsTheStoredFullPrice)
{
    EXPECT_EQ(FullPrice(0, 100, 80), 80);
    EXPECT_EQ(FullPrice(0, 100, 0), 0);
    EXPECT_EQ(FullPrice(45, 50, 0), 90);
    EXPECT_TRUE(std::isfinite(FullPrice(0, 100, 80)));
}

// ---- taxes by partner kind

struct TaxCase
{
    int taxType;
    PartnerKind partner;
    bool charged;
};

void PrintTo(const TaxCase &c, std::ostream *os)
{
    *os << "tax type " << c.taxType << ", partner kind " << int(c.partner);
}

class AllowTaxTable : public ::testing::TestWithParam<TaxCase>
{
};

// The type and the partner kind decide together; the rate plays no part.
TEST_P(AllowTaxTable, ChargesATaxByItsTypeAndThePartnersKind)
{
    EXPECT_EQ(AllowTax(GetParam().taxType, GetParam().partner), GetParam().charged);
}

// Type 0 is charged to firms, private persons and employees, type 1 to private persons and
// employees, type 2 to firms, and none of them to the own enterprise. Types such as 9 or -1 and a
// partner kind of 4 are not charged, so an unknown value adds no tax.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, AllowTaxTable,
    ::testing::Values(TaxCase{0, PartnerKind::Firm, true}, TaxCase{0, PartnerKind::PrivatePerson, true},
                      TaxCase{0, PartnerKind::Employee, true}, TaxCase{0, PartnerKind::OwnEnterprise, false},
                      TaxCase{1, PartnerKind::Firm, false}, TaxCase{1, PartnerKind::PrivatePerson, true},
                      TaxCase{1, PartnerKind::Employee, true}, TaxCase{1, PartnerKind::OwnEnterprise, false},
                      TaxCase{2, PartnerKind::Firm, true}, TaxCase{2, PartnerKind::PrivatePerson, false},
                      TaxCase{2, PartnerKind::Employee, false}, TaxCase{2, PartnerKind::OwnEnterprise, false},
                      TaxCase{9, PartnerKind::Firm, false}, TaxCase{9, PartnerKind::PrivatePerson, false},
                      TaxCase{-1, PartnerKind::Employee, false}, TaxCase{0, PartnerKind(4), false}));

// However a line is added, its VAT is that of the document's own enterprise.
TEST(NewLineVat, IsTheCommonRateOnlyWhenTheDocumentsEnterprisePaysVat)
{
    // Both conditions are needed: a rate of 20 counts only for an enterprise that pays VAT, and
    // paying VAT does not replace a common rate of 0.
    EXPECT_EQ(NewLineVatRate(20, true), 20);
    EXPECT_EQ(NewLineVatRate(20, false), 0);
    EXPECT_EQ(NewLineVatRate(0, true), 0);
}

// ---- discounts as typed

TEST(DiscountEdit, BoundsWhatIsTyped)
{
    // A typed percentage is kept between 0 and 99, so 99.5 becomes 99. An amount must stay below
    // the price: 9.99 off 10 is kept, but 10 off 10 is set to 0 and not to the nearest allowed
    // value. An empty field stays empty.
    const struct
    {
        std::optional<double> typed;
        DiscountType type;
        double price;
        std::optional<double> kept;
    } cases[] = {
        {150, DiscountType::Percent, 10, 99},  {99.5, DiscountType::Percent, 10, 99}, {-5, DiscountType::Percent, 10, 0},
        {12.5, DiscountType::Percent, 10, 12.5}, {std::nullopt, DiscountType::Percent, 10, std::nullopt},
        {10, DiscountType::Amount, 10, 0},     {9.99, DiscountType::Amount, 10, 9.99},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoundTypedDiscount(c.typed, c.type, c.price), c.kept) << c.typed.value_or(-1) << " of " << c.price;
}

// Validity allows the full 100 %, although typing stops at 99. When the box is unticked a valid
// discount is kept, while an empty or invalid one becomes 0.
TEST(DiscountEdit, OnlyZeroToAHundredIsValidAndUntickingDropsTheRest)
{
    const struct
    {
        std::optional<double> discount;
        bool valid;
        double afterUntick;
    } cases[] = {{-0.01, false, 0}, {0, true, 0}, {55, true, 55}, {100, true, 100}, {100.01, false, 0}, {std::nullopt, false, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidDiscount(c.discount), c.valid) << c.discount.value_or(-1);
        EXPECT_EQ(DiscountOnUntick(c.discount), c.afterUntick) << c.discount.value_or(-1);
    }
}

// A partner card of 0 means no card. Without one the discount is taken for a new position or on a
// manual request; with card 5 it is not taken even when both are true.
TEST(PartnerDiscount, IsTakenOnlyWithoutThePartnersCard)
{
    const struct
    {
        int partnerCard;
        bool isNew;
        bool manual;
        bool taken;
    } cases[] = {{0, true, false, true}, {0, false, true, true}, {0, false, false, false}, {5, true, true, false}};
    for (const auto &c : cases)
        EXPECT_EQ(TakesPartnerDiscount(c.partnerCard, c.isNew, c.manual), c.taken)
            << c.partnerCard << ' ' << c.isNew << ' ' << c.manual;
}

// ---- discount cards

constexpr int Card = 5;
// A second card with higher percentages, so using its rows by mistake gives a visibly wrong
// discount.
constexpr int OtherCard = 3;
// The position being edited, whose own use of the card must not count as a use by the others.
constexpr int EditedPosition = -1;

// Each row gives the card, the total from which it applies, and the percentage.
const QList<CardThreshold> Thresholds{{OtherCard, 0, 10},  {OtherCard, 2000, 12}, {Card, 0, 3},
                                      {Card, 1000, 5},     {Card, 5000, 7}};

// For card 5, 200 and 100 count and make 300. The 400 of the edited position is left out, and so
// is the 10000 on position 0.
TEST(GetDCSum, CountsWhatTheOtherPositionsAddToTheCard)
{
    const QList<CardUse> uses{{Card, -2, 200}, {Card, 14, 100}, {Card, EditedPosition, 400}, {Card, 0, 10000},
                              {OtherCard, -3, 50}};
    EXPECT_EQ(GetDCSum(uses, Card, EditedPosition), 300);
    EXPECT_EQ(GetDCSum(uses, OtherCard, EditedPosition), 50);
    // The sum is rounded: in plain doubles 0.1 + 0.2 is not equal to 0.3, and this exact
    // comparison would fail.
    EXPECT_EQ(GetDCSum({{Card, -2, 0.1}, {Card, -3, 0.2}}, Card, EditedPosition), 0.3);
}

struct CardCase
{
    double cardTotal;
    // What other positions of the document add to the card's total before a threshold is picked.
    double dcSum;
    double expected;
};

void PrintTo(const CardCase &c, std::ostream *os)
{
    *os << "card total " << c.cardTotal << " with " << c.dcSum << " on other positions";
}

class CardThresholds : public ::testing::TestWithParam<CardCase>
{
};

// The card's own 4 % appears in no result, since its thresholds start at 0 and one of them is
// always reached.
TEST_P(CardThresholds, TheTotalReachedPicksTheCardsThreshold)
{
    const DiscCard card{.cardID = Card, .onvalue = 4, .total = GetParam().cardTotal};
    EXPECT_EQ(CardDiscount(card, true, Thresholds, GetParam().dcSum), GetParam().expected);
}

// The total and the other positions are added first: 800 + 300 passes 1000 and gives 5 %, while
// 700 + 299.99 stops just short and stays at 3 %. Reaching a threshold exactly is enough, as 4700
// + 300 = 5000 gives 7 %.
INSTANTIATE_TEST_SUITE_P(Turnover, CardThresholds,
                         ::testing::Values(CardCase{800, 300, 5}, CardCase{800, 0, 3}, CardCase{700, 299.99, 3},
                                           CardCase{4700, 300, 7}, CardCase{9000, 1000, 7}, CardCase{0, 0, 3}));

// The card's rows are listed with 1000 before 100, so the choice must not depend on their order. A
// total of 50 reaches none of them and keeps 4 %, 100 gives 2 % although that is less than the
// card's own, and 1000 gives 6 %.
TEST(CardDiscountTest, OnlyTheCardsOwnThresholdsCount)
{
    // Card 5 starts at 100, below which it keeps its own 4 %; the other
    // card's rows, reached already, sort before it.
    const QList<CardThreshold> thresholds{{OtherCard, 0, 10}, {OtherCard, 50, 12}, {Card, 1000, 6}, {Card, 100, 2}};
    const DiscCard card{.cardID = Card, .onvalue = 4, .total = 30};
    EXPECT_EQ(CardDiscount(card, true, thresholds, 20), 4);
    EXPECT_EQ(CardDiscount(card, true, thresholds, 70), 2);
    EXPECT_EQ(CardDiscount(card, true, thresholds, 970), 6);
}

// The total of 6000 would reach the 7 % threshold, so a result of 4 shows that thresholds were not
// used. The same fallback applies to an empty list and to card 9, which has no rows in it.
TEST(CardDiscountTest, TheCardsOwnDiscountWithoutThresholdChecks)
{
    const DiscCard card{.cardID = Card, .onvalue = 4, .total = 6000};
    EXPECT_EQ(CardDiscount(card, false, Thresholds, 0), 4);
    EXPECT_EQ(CardDiscount(card, true, {}, 0), 4);
    EXPECT_EQ(CardDiscount({.cardID = 9, .onvalue = 1.5, .total = 6000}, true, Thresholds, 0), 1.5);
}

} // namespace
