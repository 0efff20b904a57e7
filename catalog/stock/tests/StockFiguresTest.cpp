// The figures of a stock view row, the parameters its list is asked with and
// the look of a row, from tables of cases.

#include "catalog/stock/StockFigures.h"
#include "core/session/ModalOpeners.h"

#include <gtest/gtest.h>

namespace {

// Three table-driven groups check plain functions, with no window or server. ComputeStockRow turns
// a row's amounts into totals, free amounts and a shortfall, MakeWMatListParams turns the view's
// state into list parameters, and LookOfStockRow takes the computed remain and shortfall to choose
// grey or highlight. The first two tables feed gtest parameterized suites, while the looks are
// looped over in one test. Optional values matter throughout, since empty and 0 are different
// results.
constexpr int FourDecimals = -4;

struct RowCase
{
    const char *name;
    StockRowInput input;
    std::optional<double> minrsvneeded;
    std::optional<double> ofree;
    double tremain;
    double trsv;
    double tfree;
    double free;
};

// gtest finds this overload through the argument's namespace and prints the case name on failure;
// without it the output would be a dump of the object's bytes.
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

class RowFigures : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(RowFigures, AreComputedFromTheRowAlone)
{
    // For the first case, 4 in stock plus 3 ordered gives tremain 7, the three reservations of 1
    // give trsv 3, and tfree is 4. The shortfall is the minimum less tfree, 10 - 4 = 6. With
    // reservations beyond the stock it is 3 - (-3) = 6, so it can exceed the minimum itself.
    const RowCase &c = GetParam();
    const StockRowFigures f = ComputeStockRow(c.input, FourDecimals);
    // Comparing the optionals whole keeps 0 (exactly at the minimum) apart from empty (above it,
    // or a minimum of 0 or none).
    EXPECT_EQ(f.minrsvneeded, c.minrsvneeded);
    EXPECT_EQ(f.ofree, c.ofree);
    EXPECT_DOUBLE_EQ(f.tremain, c.tremain);
    EXPECT_DOUBLE_EQ(f.trsv, c.trsv);
    EXPECT_DOUBLE_EQ(f.tfree, c.tfree);
    EXPECT_DOUBLE_EQ(f.free, c.free);
}

// remain, rsv, minreserv, ordered, orsv, temporary reservations
INSTANTIATE_TEST_SUITE_P(
    Cases, RowFigures,
    ::testing::Values(
        RowCase{"shortfall below the minimum reserve", {4, 1, 10, 3, 1, 1}, 6, 2, 7, 3, 4, 2},
        RowCase{"exactly at the minimum reserve", {5, 0, 5, std::nullopt, 0, 0}, 0, std::nullopt, 5, 0, 5, 5},
        RowCase{"above the minimum reserve", {5.5, 0, 5, std::nullopt, 0, 0}, std::nullopt, std::nullopt, 5.5, 0,
                5.5, 5.5},
        RowCase{"no minimum reserve", {0, 0, 0, std::nullopt, 0, 0}, std::nullopt, std::nullopt, 0, 0, 0, 0},
        RowCase{"no minimum reserve set at all", {1, 0, std::nullopt, std::nullopt, 0, 0}, std::nullopt,
                std::nullopt, 1, 0, 1, 1},
        RowCase{"nothing ordered: no free ordered part", {8, 2, std::nullopt, std::nullopt, 0, 1}, std::nullopt,
                std::nullopt, 8, 3, 5, 5},
        RowCase{"ordered and partly reserved", {8, 2, std::nullopt, 10, 4, 0}, std::nullopt, 6, 18, 6, 12, 6},
        RowCase{"reservations beyond the stock", {2, 1, 3, std::nullopt, 0, 4}, 6, std::nullopt, 2, 5, -3, -3},
        RowCase{"amounts at four decimals", {1.00004, 0.00004, std::nullopt, std::nullopt, 0, 0}, std::nullopt,
                std::nullopt, 1, 0, 1, 1}));

TEST(RowFigures, AreTheSameWhenComputedAgain)
{
    const StockRowInput input{4, 1, 10, 3, 1, 1};
    EXPECT_EQ(ComputeStockRow(input, FourDecimals), ComputeStockRow(input, FourDecimals));
    StockRowInput nothingOrdered = input;
    // Only the ordered amount is cleared; orsv stays 1, and the result must still be empty rather
    // than -1.
    nothingOrdered.ordered.reset();
    EXPECT_FALSE(ComputeStockRow(nothingOrdered, FourDecimals).ofree)
        << "a row read after one with orders keeps no free ordered part of its own";
}

TEST(RowFigures, TheFreeTotalTakesInWhatIsOrdered)
{
    const StockRowFigures f = ComputeStockRow({4, 1, 10, 3, 1, 1}, FourDecimals);
    // 4 in stock plus 3 ordered less 3 reserved gives 4, whereas free for the same row is 2
    // because it leaves the order out.
    EXPECT_DOUBLE_EQ(f.freeTotal, 4);
    EXPECT_DOUBLE_EQ(f.reserved, 2);
    EXPECT_DOUBLE_EQ(f.atWH, 1);
}

struct ParamsCase
{
    const char *name;
    WMatListState state;
    WMatListParams params;
};

void PrintTo(const ParamsCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListParams : public ::testing::TestWithParam<ParamsCase>
{
};

// Drilling down moves a positive group from grpid to drillDownGroup. A negative groupID is a
// warehouse node: -3 without groups becomes wid 3, while -4 with groups under it stays in grpid
// even when drilled down. The frame's warehouse is left out when viewing by groups.
TEST_P(ListParams, FollowTheNodeAndTheSwitches)
{
    const WMatListParams p = MakeWMatListParams(GetParam().state);
    // Fields a case leaves out of its expected params keep their defaults and are compared too, so
    // a parameter set by mistake also fails.
    const WMatListParams &e = GetParam().params;
    EXPECT_EQ(p.grpid, e.grpid);
    EXPECT_EQ(p.wid, e.wid);
    EXPECT_EQ(p.kaid, e.kaid);
    EXPECT_EQ(p.getempty, e.getempty);
    EXPECT_EQ(p.showallmats, e.showallmats);
    EXPECT_EQ(p.drillDownGroup, e.drillDownGroup);
    EXPECT_EQ(p.showNumbers, e.showNumbers);
}

// groupID, byWHouse, groupsUnderWH, drillDown, frameWID, showNull, showAllProgram, pickMode, supplier
INSTANTIATE_TEST_SUITE_P(
    Cases, ListParams,
    ::testing::Values(
        ParamsCase{"the root at a warehouse", {0, true, false, false, 4}, {.wid = 4}},
        ParamsCase{"a group by groups", {7, false, false, false, 4}, {.grpid = 7, .showNumbers = true}},
        ParamsCase{"a group by groups, drilled down", {7, false, false, true, 4},
                   {.drillDownGroup = 7, .showNumbers = true}},
        ParamsCase{"a group under a warehouse", {7, true, true, false, 4}, {.grpid = 7, .wid = 4}},
        ParamsCase{"a group under a warehouse, drilled down", {7, true, true, true, 4},
                   {.wid = 4, .drillDownGroup = 7}},
        ParamsCase{"a warehouse node with groups under it", {-4, true, true, true, 4}, {.grpid = -4, .wid = 4}},
        ParamsCase{"a warehouse node without groups", {-3, true, false, false, 0}, {.wid = 3}},
        ParamsCase{"zero positions", {0, false, false, false, 0, true, false}, {.getempty = 1}},
        ParamsCase{"zero positions of every item", {0, false, false, false, 0, true, true},
                   {.getempty = 1, .showallmats = 1}},
        ParamsCase{"every item only with zero positions", {0, false, false, false, 0, false, true}, {}},
        ParamsCase{"a customer order's picker", {0, true, false, false, 0, false, false, spmCustomerOrder},
                   {.getempty = 1, .showallmats = 1}},
        ParamsCase{"an outgoing waybill's picker", {0, true, false, false, 2, false, true, spmOutgoingWaybill},
                   {.wid = 2}},
        ParamsCase{"one supplier's goods", {0, true, false, false, 2, false, false, 0, 12}, {.wid = 2, .kaid = 12}}));

struct LookCase
{
    const char *name;
    double remain;
    std::optional<double> minrsvneeded;
    bool highlightNeeded;
    StockRowLook look;
};

TEST(RowLook, GreyWithoutStockAndMarkedBelowTheMinimum)
{
    // The 0.0000004 row shows that grey uses a tolerance rather than a test against exact zero. A
    // shortfall of 0 is present but not marked, so highlighting needs a positive shortfall as well
    // as the switch.
    const LookCase cases[] = {
        {"stock and enough of it", 5, std::nullopt, true, {false, false}},
        {"almost nothing on hand", 0.0000004, std::nullopt, true, {true, false}},
        {"a negative remain", -1, std::nullopt, true, {true, false}},
        {"short of the minimum", 4, 6, true, {false, true}},
        {"short of the minimum, marking off", 4, 6, false, {false, false}},
        {"exactly at the minimum", 5, 0, true, {false, false}},
    };
    for (const LookCase &c : cases) {
        // Only the two fields set here differ from a default row, so the expected look has to
        // follow from them and the switch.
        StockRowFigures figures;
        figures.remain = c.remain;
        figures.minrsvneeded = c.minrsvneeded;
        const StockRowLook look = LookOfStockRow(figures, c.highlightNeeded);
        // The cases share one test, so the name is streamed to tell which one failed, and EXPECT
        // lets the remaining ones run.
        EXPECT_EQ(look.grey, c.look.grey) << c.name;
        EXPECT_EQ(look.highlight, c.look.highlight) << c.name;
    }
}

} // namespace
