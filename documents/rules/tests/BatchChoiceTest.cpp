// The choice of batches a position takes, in stock order.

#include "documents/rules/BatchChoice.h"

#include <gtest/gtest.h>

namespace {

// Day d of March 2024 at 10:00. Day 0 is no calendar day, so day(0) is an invalid QDateTime.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 3, d), QTime(10, 0));
}

// A chosen batch cut down to its id and amount, so the expected lists need not repeat prices and
// serial numbers.
struct Taken
{
    int posid;
    double amount;
    bool operator==(const Taken &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints it when a comparison fails.
void PrintTo(const Taken &t, std::ostream *os)
{
    *os << t.amount << " of " << t.posid;
}

// One choice: the batches in the order they are handed over, not necessarily sorted, the order to
// sort them by, the quantity wanted, and what is taken from which batch.
struct ChoiceCase
{
    const char *name;
    QList<FreeBatch> batches;
    BatchOrder order;
    double wanted;
    QList<Taken> expected;
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

const FreeBatch olderFour{201, 4, 2.5, {}, 0, day(1)};
const FreeBatch newerTen{202, 10, 3, {}, 0, day(5)};
// Its invalid date compares lower than any valid one, so by date alone it would come first. The
// case that uses it expects it last, which shows that postype 1 outweighs the date.
const FreeBatch orderedThree{203, 3, 2, {}, 1, day(0)};

class BatchChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

// Sorting comes before choosing, since the choice goes through the list from the front. Of 10
// wanted with the older batch first, 4 empty batch 201 and the remaining 6 come from batch 202. A
// quantity beyond the stock takes what there is, 14 of 20.
TEST_P(BatchChoice, TakesTheBatchesInStockOrder)
{
    QList<FreeBatch> batches = GetParam().batches;
    sortBatches(batches, GetParam().order);
    QList<Taken> taken;
    for (const ChosenBatch &batch : chooseBatches(batches, GetParam().wanted))
        taken.append({batch.posid, batch.amount});
    EXPECT_EQ(taken, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchChoice,
    ::testing::Values(
        ChoiceCase{"ten from four and ten, oldest first", {newerTen, olderFour}, BatchOrder::OldestFirst, 10,
                   {{201, 4}, {202, 6}}},
        ChoiceCase{"ten from four and ten, newest first", {olderFour, newerTen}, BatchOrder::NewestFirst, 10,
                   {{202, 10}}},
        ChoiceCase{"more than the batches hold", {olderFour, newerTen}, BatchOrder::OldestFirst, 20,
                   {{201, 4}, {202, 10}}},
        ChoiceCase{"nothing wanted", {olderFour, newerTen}, BatchOrder::OldestFirst, 0, {}},
        ChoiceCase{"less than nothing wanted", {olderFour, newerTen}, BatchOrder::OldestFirst, -2, {}},
        ChoiceCase{"stock at the warehouse before stock expected", {orderedThree, olderFour}, BatchOrder::OldestFirst,
                   5, {{201, 4}, {203, 1}}},
        ChoiceCase{"a batch with nothing free is passed over", {FreeBatch{204, 0, 1, {}, 0, day(1)}, newerTen},
                   BatchOrder::OldestFirst, 3, {{202, 3}}}));

// Three wanted empties all three batches. Batch 303 has no serial number and leaves no trailing
// separator; taken alone it gives an empty text.
TEST(BatchChoiceSerials, TheSerialNumbersOfTheBatchesTakenAreJoined)
{
    const QList<FreeBatch> batches{{301, 1, 5, QStringLiteral("SN-1"), 0, day(1)},
                                   {302, 1, 5, QStringLiteral("SN-2"), 0, day(2)},
                                   {303, 1, 5, {}, 0, day(3)}};
    EXPECT_EQ(serialsOf(chooseBatches(batches, 3)), u"SN-1; SN-2");
    EXPECT_EQ(serialsOf(chooseBatches(batches.mid(2), 1)), QString());
}

// The last argument is a power of ten: -4 rounds to four decimals, so 1.23456 becomes 1.2346 and
// 0.00001 becomes 0 and drops out.
TEST(BatchChooserAnswer, TicksWithSomethingToTakeOfListedBatchesBecomeTheChoice)
{
    const QList<FreeBatch> listed{{301, 4, 5, QStringLiteral("SN-1"), 0, day(1)}, {302, 3, 6, {}, 1, day(2)}};
    const QList<BatchPick> picks{
        {301, true, 1.23456},  // rounded to the amount precision
        {302, false, 2},       // not ticked
        {302, true, 0.00001},  // nothing left after rounding
        {303, true, 1},        // no longer listed
        {302, true, 3},
    };
    // ChosenBatch holds the price before the amount, the reverse of FreeBatch. Price and serial
    // number come from the listed batch, as a pick has neither.
    const QList<ChosenBatch> expected{{301, 5, 1.2346, QStringLiteral("SN-1")}, {302, 6, 3, {}}};
    EXPECT_EQ(chosenFromPicks(picks, listed, -4), expected);
}

struct SumsCase
{
    const char *name;
    QList<ChosenBatch> chosen;
    double vat;
    double total;
    double lastRate;
};

void PrintTo(const SumsCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChosenBatchSums : public ::testing::TestWithParam<SumsCase>
{
};

// Batches of 20 % VAT at 2 and at 3 a piece, and one bought in a currency
// worth 4 at 0.25 and 7 % VAT.
const QList<FreeBatch> pricedBatches{
    {.posid = 401, .amount = 5, .price = 2, .nds = 20},
    {.posid = 402, .amount = 5, .price = 3, .nds = 20},
    {.posid = 403, .amount = 5, .price = 0.25, .onvalue = 4, .nds = 7},
};

// The total uses the chosen price and amount, while VAT rate and currency rate are looked up by
// posid. VAT is contained in the price: 6 at 20 % holds 1. Batch 403 gives 0.25 * 3 * 4 = 3, with
// 0.196 VAT rounded to 0.2.
TEST_P(ChosenBatchSums, AddUpEachBatchRoundedToCentsAtItsOwnRate)
{
    const SumsCase &c = GetParam();
    const ChosenSums sums = sumsOfChosen(c.chosen, pricedBatches);
    EXPECT_DOUBLE_EQ(sums.vat, c.vat);
    EXPECT_DOUBLE_EQ(sums.total, c.total);
    EXPECT_DOUBLE_EQ(sums.lastRate, c.lastRate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenBatchSums,
    ::testing::Values(SumsCase{"no batches", {}, 0, 0, 0},
                      SumsCase{"two batches", {{401, 2, 3, {}}, {402, 3, 4, {}}}, 1 + 2, 6 + 12, 20},
                      SumsCase{"a batch in another currency", {{403, 0.25, 3, {}}}, 0.2, 3, 7},
                      SumsCase{"a batch no longer listed", {{404, 2, 3, {}}}, 0, 6, 0},
                      SumsCase{"cents rounded per batch", {{401, 0.984, 1, {}}, {402, 0.984, 1, {}}}, 0.32, 1.96, 20}));

} // namespace
