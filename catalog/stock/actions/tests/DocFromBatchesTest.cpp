// Which of the chosen batches a new document takes, and when a movement or
// write-off refuses them for lying on several warehouses.

#include "catalog/stock/actions/DocFromBatches.h"

#include <gtest/gtest.h>

namespace {

// One choice of batches and the expected list. The rows of `chosen` give batch id, warehouse,
// remaining amount and reserved amount; `name` becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct BatchCase
{
    const char *name;
    BatchDocument document;
    QList<ChosenBatchRow> chosen;
    bool sameWarehouse;
    QString posids;
};

class DocFromBatches : public ::testing::TestWithParam<BatchCase>
{
};

// An empty `posids` has two meanings, which `sameWarehouse` tells apart: false is a refusal, true
// means that no chosen batch had a free part.
TEST_P(DocFromBatches, TakesTheBatchesWithAFreePartInTheOrderChosen)
{
    const BatchListResult result = batchListFor(GetParam().document, GetParam().chosen);
    EXPECT_EQ(result.sameWarehouse, GetParam().sameWarehouse);
    EXPECT_EQ(result.posids, GetParam().posids);
}

// The warehouses are compared before the free parts: batch 12 of the movement case has 4 - 4 = 0
// free and still causes the refusal. The sale over the same two warehouses is accepted. In the
// last case 0.3 - 0.29999999999 leaves about 0.00000000001, which must not count as free.
INSTANTIATE_TEST_SUITE_P(
    BatchList, DocFromBatches,
    ::testing::Values(
        BatchCase{"free_parts_3_and_0", BatchDocument::WaybillOut, {{11, 1, 5, 2}, {12, 1, 4, 4}}, true, "11"},
        BatchCase{"all_fully_reserved", BatchDocument::AccOut, {{11, 1, 5, 5}, {12, 1, 4, 4}}, true, ""},
        BatchCase{"kept_in_the_order_chosen", BatchDocument::WriteOff, {{30, 2, 1, 0}, {12, 2, 4, 0}, {21, 2, 2, 1}},
                  true, "30,12,21"},
        BatchCase{"a_sale_over_two_warehouses", BatchDocument::WaybillOut, {{11, 1, 5, 0}, {12, 2, 4, 0}}, true,
                  "11,12"},
        BatchCase{"a_movement_over_two_warehouses", BatchDocument::WaybillMove, {{11, 1, 5, 0}, {12, 2, 4, 4}},
                  false, ""},
        BatchCase{"a_write_off_over_two_warehouses", BatchDocument::WriteOff, {{11, 1, 0, 0}, {12, 2, 4, 0}}, false,
                  ""},
        BatchCase{"nothing_chosen", BatchDocument::WaybillMove, {}, true, ""},
        BatchCase{"a_rounding_residue_is_not_free", BatchDocument::AccOut, {{11, 1, 0.3, 0.29999999999}}, true, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The write-off is the one document here whose texts come from a section of its own.
TEST(DocFromBatches, OpensEachDocumentsDialogWithItsLanguageSection)
{
    const struct
    {
        BatchDocument document;
        const char *className;
        const char *section;
    } cases[] = {{BatchDocument::AccOut, "TfrmEditAccOut", "fmWaybill"},
                 {BatchDocument::WaybillOut, "TfrmEditWaybillOut", "fmWaybill"},
                 {BatchDocument::WaybillMove, "TfrmEditWaybillMov", "fmWaybill"},
                 {BatchDocument::WriteOff, "TfrmEditWriteOff", "fmWriteOff"}};
    for (const auto &c : cases) {
        EXPECT_EQ(dialogOf(c.document).className, QLatin1String(c.className));
        EXPECT_EQ(dialogOf(c.document).parentName, QLatin1String(c.section));
    }
}

} // namespace
