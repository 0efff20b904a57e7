// The rules of correcting a stored incoming position: the sums its document
// keeps of it (down to values below a cent), how far its amount may be
// lowered, and what the documents that took goods from its batch write.

#include "core/rules/DocKinds.h"
#include "documents/rules/PositionCorrection.h"

#include <gtest/gtest.h>

namespace {

// Checks the calculations behind changing a stored incoming position: its rounded sums, how low
// its amount may go, and what a new price changes in documents that took goods from its batch. The
// first two are tables of numbers, and their case names also serve as test names, so they must be
// unique and free of spaces. The repricing tests share one list of taken positions, whose
// documents and amounts give the expected counts and sums.
struct SumsCase
{
    const char *name;
    double amount;
    double price;
    // Multiplies the price into the base currency: 3 units of 10 at 2.5 are 75 there and 30 in the
    // document's own currency.
    double onValue;
    // Does not change either sum: 3 units of 100 at 20 % remain 300.
    double nds;
    StoredPosSums expected;
};

void PrintTo(const SumsCase &c, std::ostream *os)
{
    *os << c.name;
}

class PositionSumsCases : public ::testing::TestWithParam<SumsCase>
{
};

TEST_P(PositionSumsCases, AreRoundedToCents)
{
    const SumsCase &c = GetParam();
    const StoredPosSums sums = PositionSums(c.amount, c.price, c.onValue, c.nds);
    EXPECT_DOUBLE_EQ(sums.withNDS, c.expected.withNDS);
    EXPECT_DOUBLE_EQ(sums.inCurrency, c.expected.inCurrency);
}

// Each sum is rounded once, from the unrounded product. 2 units at 0.0026 are 0.0052, shown as
// 0.01; at rate 3 they are 0.0156, shown as 0.02. Multiplying the rounded 0.01 by the rate would
// give 0.03 instead. Likewise 0.5 at 0.013 is 0.0065 and becomes 0.01.
INSTANTIATE_TEST_SUITE_P(
    Positions, PositionSumsCases,
    ::testing::Values(SumsCase{"WithVat", 3, 100, 1, 20, {300, 300}},
                      SumsCase{"InAnotherCurrency", 3, 10, 2.5, 0, {75, 30}},
                      SumsCase{"HalfACentRoundsAwayFromZero", 1, 0.125, 1, 0, {0.13, 0.13}},
                      // Values below one cent round like any other, not to nothing.
                      SumsCase{"SevenTenthsOfACentIsOneCent", 1, 0.007, 1, 0, {0.01, 0.01}},
                      SumsCase{"BelowHalfACentIsNothing", 1, 0.004, 1, 0, {0, 0}},
                      SumsCase{"SmallAmountAtASmallPrice", 0.5, 0.013, 1, 20, {0.01, 0.01}},
                      SumsCase{"BelowOneUnitKeepsItsCents", 1, 0.7, 1, 0, {0.7, 0.7}},
                      SumsCase{"SmallPriceInAnotherCurrency", 2, 0.0026, 3, 0, {0.02, 0.01}}),
    [](const auto &info) { return std::string(info.param.name); });

struct AmountCase
{
    const char *name;
    double newAmount;
    double storedAmount;
    // May be negative when more was taken from the batch than it holds.
    double free;
    bool allowed;
    // The stored amount less the free one: 10 with 3 free can go down to 7.
    double smallest;
};

void PrintTo(const AmountCase &c, std::ostream *os)
{
    *os << c.name;
}

class AmountCases : public ::testing::TestWithParam<AmountCase>
{
};

// The two functions are checked on the same numbers because they must agree when an amount is
// lowered; for a raise they may differ.
TEST_P(AmountCases, MayBeLoweredOnlyByWhatIsFree)
{
    const AmountCase &c = GetParam();
    EXPECT_EQ(AmountMayBecome(c.newAmount, c.storedAmount, c.free), c.allowed);
    EXPECT_DOUBLE_EQ(SmallestAmount(c.storedAmount, c.free), c.smallest);
}

// With -2 free the smallest amount is 12, yet raising 10 to 11 is allowed, as it takes nothing
// away. With 3 free, 7 is the limit and is itself allowed, while 6.9999 is not.
INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountCases,
    ::testing::Values(AmountCase{"RaisingIsAlwaysAllowed", 12, 10, 0, true, 10},
                      AmountCase{"RaisingWhenMoreWasTakenThanStored", 11, 10, -2, true, 12},
                      AmountCase{"LoweringToWhatWasTaken", 7, 10, 3, true, 7},
                      AmountCase{"LoweringBelowWhatWasTaken", 6.9999, 10, 3, false, 7},
                      AmountCase{"NothingTakenLowersToNothing", 0, 10, 10, true, 0},
                      AmountCase{"DecimalsThatDoublesMiss", 7.3, 10, 2.7, true, 7.3},
                      AmountCase{"KeepingTheAmount", 10, 10, 0, true, 10}),
    [](const auto &info) { return std::string(info.param.name); });

// A batch of price 100 from which two movements, a write-off, a return to a
// supplier and a return from a customer took goods, in the order the server
// answers them (one document's rows together).
QList<RelatedPos> takenFromTheBatch()
{
    // Each row gives position, document, kind, amount, price, rate and VAT. Document 4 has two
    // rows and document 8 has two at a price of 150, so the tests can tell documents from rows and
    // returns from customers from the rest.
    return {{401, 4, rdMovement, 1, 100, 1, 20},       {402, 4, rdMovement, 2, 100, 1, 20},
            {501, 5, rdMovement, 4, 100, 1, 20},       {601, 6, rdWriteOff, 1, 100, 1, 20},
            {701, 7, rdReturnToSupplier, 3, 100, 1, 20}, {801, 8, rdReturnFromCustomer, 1, 150, 1, 20},
            {802, 8, rdReturnFromCustomer, 2, 150, 1, 20}};
}

struct CountCase
{
    int wtype;
    int documents;
};

class DocCountCases : public ::testing::TestWithParam<CountCase>
{
};

// The three movement rows belong to documents 4 and 5 and so count as 2. A kind that does not
// occur in the list counts as 0.
TEST_P(DocCountCases, CountDocumentsNotRows)
{
    EXPECT_EQ(GetUDocCount(takenFromTheBatch(), GetParam().wtype), GetParam().documents);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocCountCases,
                         ::testing::Values(CountCase{rdMovement, 2}, CountCase{rdWriteOff, 1},
                                           CountCase{rdReturnToSupplier, 1}, CountCase{rdReturnFromCustomer, 1},
                                           CountCase{wtypeOf(DocKind::WaybillIn), 0}));

// The price rises from 100 to 110, so each document changes by 10 times its amount: document 4 by
// (1 + 2) x 10 = 30, document 5 by 40, 6 by 10 and 7 by 30. Document 8 is a return from a customer
// and appears in neither list.
TEST(PlanRepricing, EachDocumentChangesByItsOwnPositionsAndReturnsFromCustomersKeepTheirPrice)
{
    const Repricing plan = PlanRepricing(takenFromTheBatch(), 110, 20);

    QList<int> repriced;
    for (const RepricedPos &pos : plan.positions) {
        repriced.append(pos.posid);
        EXPECT_DOUBLE_EQ(pos.price, 110);
        EXPECT_DOUBLE_EQ(pos.nds, 20);
    }
    EXPECT_EQ(repriced, (QList<int>{401, 402, 501, 601, 701}));
    // Stops the test on a wrong count, because the loop below indexes the sums by the expected
    // list's length.
    ASSERT_EQ(plan.sums.size(), 4);
    const QList<std::pair<int, double>> expected{{4, 30}, {5, 40}, {6, 10}, {7, 30}};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan.sums[i].wbillid, expected[i].first);
        EXPECT_DOUBLE_EQ(plan.sums[i].summpos, expected[i].second);
    }
}

// The five positions are still listed for writing, though no document's sum needs a change.
TEST(PlanRepricing, AnUnchangedPriceChangesNoSum)
{
    const Repricing plan = PlanRepricing(takenFromTheBatch(), 100, 20);
    EXPECT_EQ(plan.positions.size(), 5);
    EXPECT_TRUE(plan.sums.isEmpty());
}

TEST(PlanRepricing, ADocumentInAnotherCurrencyChangesByTheBaseValue)
{
    const Repricing plan = PlanRepricing({{401, 4, rdMovement, 2, 10, 2.5, 0}}, 12, 0);
    ASSERT_EQ(plan.sums.size(), 1);
    EXPECT_DOUBLE_EQ(plan.sums[0].summpos, 10);
}

} // namespace
