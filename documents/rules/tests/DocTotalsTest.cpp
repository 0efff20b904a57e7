// The totals of a document: each row rounded to cents, then summed; the
// footer's sum without VAT is the gross total less the VAT total.

#include "documents/rules/DocTotals.h"
#include "documents/rules/PosSums.h"

#include <gtest/gtest.h>

namespace {

TotalsRow goods(double amount, double price, std::optional<double> nds)
{
    return {.amount = amount, .price = price, .nds = nds};
}

struct TotalsCase
{
    const char *name;
    QList<TotalsRow> rows;
    double rate;
    DocTotals expected;
};

void PrintTo(const TotalsCase &c, std::ostream *os)
{
    *os << c.name;
}

class GetSummAllCases : public ::testing::TestWithParam<TotalsCase>
{
};

TEST_P(GetSummAllCases, SumsTheRoundedRows)
{
    const TotalsCase &c = GetParam();
    const DocTotals totals = GetSummAll(c.rows, c.rate);
    EXPECT_DOUBLE_EQ(totals.SummCurr, c.expected.SummCurr);
    EXPECT_DOUBLE_EQ(totals.SummAll, c.expected.SummAll);
    EXPECT_DOUBLE_EQ(totals.SummNDS, c.expected.SummNDS);
    EXPECT_DOUBLE_EQ(totals.SummNoNDS, c.expected.SummNoNDS);
    EXPECT_EQ(totals.CalcError, c.expected.CalcError);
    EXPECT_EQ(totals.unreadableRows, c.expected.unreadableRows);
}

// SummCurr, SummAll, SummNDS, SummNoNDS, CalcError, unreadableRows
INSTANTIATE_TEST_SUITE_P(
    Documents, GetSummAllCases,
    ::testing::Values(
        TotalsCase{"empty_document", {}, 1, {0, 0, 0, 0, false, {}}},
        // Three rows of 10 at 20 %: each VAT 1.67, so the footer net is 30 - 5.01.
        TotalsCase{"vat_rounded_per_row", {goods(1, 10, 20), goods(1, 10, 20), goods(1, 10, 20)}, 1,
                   {30, 30, 5.01, 24.99, false, {}}},
        // Two rows of 10.005: 10.01 each, not 20.01 for the whole.
        TotalsCase{"sum_rounded_per_row", {goods(1, 10.005, 0), goods(1, 10.005, 0)}, 1, {20.02, 20.02, 0, 20.02, false, {}}},
        // A service with norm 1.5 counts 3 units; a goods row's norm is not applied.
        TotalsCase{"service_norm_multiplies",
                   {{.amount = 2, .norm = 1.5, .price = 10, .nds = 20, .postype = 1},
                    {.amount = 1, .norm = 2, .price = 10, .nds = 0, .postype = 0}},
                   1, {40, 40, 5, 35, false, {}}},
        TotalsCase{"empty_norm_counts_the_amount", {{.amount = 3, .price = 10, .nds = 0, .postype = 1}}, 1,
                   {30, 30, 0, 30, false, {}}},
        // An extra tax of 5 % on a net of 100.00 adds 5.00 to SummCurr and SummAll.
        TotalsCase{"extra_tax_5_percent", {{.amount = 1, .price = 120, .nds = 20, .taxRates = {5, std::nullopt}}}, 1,
                   {125, 125, 20, 100, false, {}}},
        // The base sums at the document's rate; the currency sum as it stands.
        TotalsCase{"document_rate_2", {goods(2, 60, 20)}, 2, {120, 240, 40, 200, false, {}}},
        // Rows in currencies of their own convert each at its rate, whatever the document's.
        TotalsCase{"each_row_at_its_own_rate",
                   {{.amount = 1, .price = 120, .nds = 20, .onvalue = 40}, {.amount = 2, .price = 60, .nds = 20, .onvalue = 1}},
                   2, {240, 4920, 820, 4100, false, {}}},
        // Unreadable amounts and prices leave their rows out and are reported.
        TotalsCase{"unreadable_rows_skipped",
                   {goods(1, 10, 0), {.price = 5, .nds = 0}, {.amount = 2, .nds = 20}, goods(2, 7, 0)}, 1,
                   {24, 24, 0, 24, true, {1, 2}}}));

// A row without a VAT rate counts 0 % in the footer, as in its own sums, so
// the footer always equals the sum of the rows.
TEST(GetSummAll, CountsARowWithoutVatRateAsItsOwnSumsDo)
{
    const PosSums row = UpdatePos({.amount = 3, .price = 40, .nds = 0});
    const DocTotals totals = GetSummAll({goods(3, 40, std::nullopt)}, 1);
    EXPECT_DOUBLE_EQ(totals.SummAll, row.sumwithnds);
    EXPECT_DOUBLE_EQ(totals.SummNDS, row.sumnds);
    EXPECT_DOUBLE_EQ(totals.SummNoNDS, row.sumwonds);
    EXPECT_DOUBLE_EQ(totals.SummNDS, 0);
}

} // namespace
