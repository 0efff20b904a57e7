// A price type's method as the dialog shows it and as the table keeps it,
// both ways, and the refusal of a parent that leads back to the price type.

#include "refbooks/PriceMethod.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion between a price method and its stored columns, then the search for a
// parent chain that leads back to its start. Encoding cases run in both directions through
// storedForm and methodOf, while reading cases go only from the stored form to the method. No
// database is involved: the chains are plain hashes.
struct EncodingCase
{
    const char *what;
    PriceMethod method;
    StoredPriceMethod stored;
};

// Found by googletest through the namespace of EncodingCase, so it has to stay beside that type;
// failures then show the sentence instead of raw bytes.
void PrintTo(const EncodingCase &c, std::ostream *os)
{
    *os << c.what;
}

class PriceMethodEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(PriceMethodEncoding, IsStoredAsTheTableKeepsIt)
{
    EXPECT_EQ(storedForm(GetParam().method), GetParam().stored);
}

TEST_P(PriceMethodEncoding, IsReadBackAsTheSameMethod)
{
    EXPECT_EQ(methodOf(GetParam().stored), GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, PriceMethodEncoding,
    ::testing::Values(
        EncodingCase{"a mark-up on the base price has no parent",
                     {PriceMethodKind::MarkupOnBase, 0, 12.5}, {std::nullopt, 0, 12.5}},
        EncodingCase{"a mark-up over a price type is extratype 2",
                     {PriceMethodKind::MarkupOverType, 4, 7}, {4, 2, 7}},
        EncodingCase{"a discount names its parent with extratype 0",
                     {PriceMethodKind::DiscountFromType, 4, 3}, {4, 0, 3}}));

// Rows that do not survive a round trip. For example {4, 1, 5} reads as a discount from 4, which
// storedForm would write with extratype 0.
struct ReadingCase
{
    const char *what;
    StoredPriceMethod stored;
    PriceMethod method;
};

void PrintTo(const ReadingCase &c, std::ostream *os)
{
    *os << c.what;
}

class StoredPriceMethodReading : public ::testing::TestWithParam<ReadingCase>
{
};

TEST_P(StoredPriceMethodReading, GivesTheMethod)
{
    EXPECT_EQ(methodOf(GetParam().stored), GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(
    OtherRows, StoredPriceMethodReading,
    ::testing::Values(
        ReadingCase{"any extratype but 2 with a parent is a discount", {4, 1, 5},
                    {PriceMethodKind::DiscountFromType, 4, 5}},
        ReadingCase{"a parent of 0 is none", {0, 2, 5}, {PriceMethodKind::MarkupOnBase, 0, 5}},
        ReadingCase{"extratype 2 without a parent is a mark-up on the base price", {std::nullopt, 2, 5},
                    {PriceMethodKind::MarkupOnBase, 0, 5}}));

struct CycleCase
{
    const char *what;
    // Maps a price type to its parent; a value of 0 ends the chain.
    QHash<int, int> parents;
    int self;
    // The parent proposed for self, which need not be in the hash yet.
    int parent;
    bool closes;
};

void PrintTo(const CycleCase &c, std::ostream *os)
{
    *os << c.what;
}

class ParentCycle : public ::testing::TestWithParam<CycleCase>
{
};

TEST_P(ParentCycle, IsFoundWhateverItsLength)
{
    const CycleCase &c = GetParam();
    EXPECT_EQ(closesCycle(c.parents, c.self, c.parent), c.closes);
}

// In the chain of three, 2 leads to 3 and 3 to 1, which is self, so the answer is true; the old
// link from 1 to 0 does not matter, as the proposed parent would replace it. The cycle elsewhere
// runs 2, 3, 2 without meeting 1: the search has to end there too, and answer false.
INSTANTIATE_TEST_SUITE_P(
    Chains, ParentCycle,
    ::testing::Values(CycleCase{"its own parent", {}, 1, 1, true},
                      CycleCase{"a parent derived from it", {{2, 1}}, 1, 2, true},
                      CycleCase{"a chain of three back to it", {{2, 3}, {3, 1}, {1, 0}}, 1, 2, true},
                      CycleCase{"a chain that ends at the base price", {{2, 3}, {3, 0}}, 1, 2, false},
                      CycleCase{"a chain that names a missing price type", {{2, 9}}, 1, 2, false},
                      CycleCase{"a cycle elsewhere that does not reach it", {{2, 3}, {3, 2}}, 1, 2, false},
                      CycleCase{"no parent", {{2, 1}}, 1, 0, false}));

} // namespace
