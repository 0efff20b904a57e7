// What the journals know of a linked document by its kind: the journal it
// opens in and the printed form it has.

#include "documents/journal/LinkedDocs.h"

#include <gtest/gtest.h>

namespace {

// Each case checks three lookups for one kind: its name key, the journal it opens in and its print
// kind. Kinds 6 and 0 show what the lookups give where nothing is defined: an empty key and no
// value for the other two.
TEST(LinkedDocs, EachKindOpensInItsJournalAndPrintsOnItsForm)
{
    struct Case
    {
        int docKind;
        QString nameKey;
        std::optional<LinkedDocJournal> journal;
        // An absent form has to be nullopt, since 0 is a real print kind, the one of kind -1.
        std::optional<int> printKind;
    };
    // The sign is part of the kind. Kinds 3 and -3 open the same TfmPayDoc and differ only in the
    // last value, 206 against 207.
    const Case cases[]{
        {1, "DocWBIn", LinkedDocJournal{2, "TfmWaybill", 0}, 1},
        {-1, "DocWBOut", LinkedDocJournal{2, "TfmWaybillOut", 0}, 0},
        {2, "DocAccOut", LinkedDocJournal{2, "TfmAccOut", 0}, 3},
        {3, "PDIn", LinkedDocJournal{2, "TfmPayDoc", 206}, std::nullopt},
        {-3, "PDOut", LinkedDocJournal{2, "TfmPayDoc", 207}, std::nullopt},
        {5, "DocWBRest", LinkedDocJournal{5, "TfmWBRest", 0}, 6},
        {-5, "DocWriteOff", LinkedDocJournal{5, "TfmWriteOff", 0}, 7},
        {7, "DocInv", LinkedDocJournal{5, "TfmInventory", 0}, 11},
        {8, "ContrIn", LinkedDocJournal{2, "TfmContr", 20}, std::nullopt},
        {-8, "ContrOut", LinkedDocJournal{2, "TfmContr", -20}, std::nullopt},
        {-7, "DocTaxWB", LinkedDocJournal{2, "TfmTaxWB", 0}, std::nullopt},
        {-9, "DocInvoice", LinkedDocJournal{2, "TfmInvoices", 0}, 8},
        {16, "DocOrderIn", LinkedDocJournal{2, "TfmOrders", 16}, 19},
        {-16, "DocOrderOut", LinkedDocJournal{2, "TfmOrders", -16}, 18},
        {6, "", std::nullopt, std::nullopt},
        {0, "", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LinkedDocNameKey(c.docKind), c.nameKey) << c.docKind;
        EXPECT_EQ(JournalOfLinkedDoc(c.docKind), c.journal) << c.docKind;
        EXPECT_EQ(PrintKindOfLinkedDoc(c.docKind), c.printKind) << c.docKind;
    }
}

TEST(LinkedDocs, AJournalShowsTheLinkKindsOfItsFrameKind)
{
    // QList compares in order, so the sequence counts as well: frame kind 42 expects -1 before 3,
    // while 45 expects 3 before -1. Frame kinds 15 and 14 show no links and give an empty list.
    const std::pair<int, QList<int>> cases[]{
        {16, {3, -8, -1}}, {18, {7}},     {37, {7}},     {19, {-1}}, {34, {-3}}, {35, {3}},
        {42, {-1, 3}},     {44, {-3, 1}}, {45, {3, -1}}, {15, {}},   {14, {}},
    };
    for (const auto &[frameKind, kinds] : cases)
        EXPECT_EQ(LinkKindsShownIn(frameKind), kinds) << frameKind;
}

} // namespace
