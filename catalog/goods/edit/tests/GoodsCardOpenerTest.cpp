// What the goods list hands the goods card, which it opens by class name: a
// stand-in card registered under the card's class name records the setters in
// the order they come and the state of its kind box when it loads.

#include "catalog/goods/edit/GoodsCardOpener.h"
#include "catalog/goods/tests/GoodsListFixture.h"
#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "kit/forms/FormRegistry.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Opening
{
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char *name;
    GoodsCardCommand command;
    GoodsListRow current;
    // May hold subgroup rows and need not start with the current row.
    QList<GoodsListRow> selected;
    QStringList expected;  // after SetGrpID, SetParentName and SetOnDate
};

void PrintTo(const Opening &o, std::ostream *os)
{
    *os << o.name;
}

// Each text is one recorded call. New records come with id 0 and a kind, 0 for goods or 1 for a
// group, while a copy and the properties come with the id of the current row. SetIDs is expected
// only when at least two goods remain after the subgroup rows are left out: 9, subgroup 4 and 7
// give "SetIDs 9,7", but subgroup 4 and 7 give no SetIDs.
const Opening openings[] = {
    {"NewGoodsInTheShownGroup", GoodsCardCommand::NewGoods, goodsRow(7), {goodsRow(7)}, {"setid 0 kind 0"}},
    {"NewGroupWithTheKindFixed", GoodsCardCommand::NewGroup, goodsRow(7), {goodsRow(7)}, {"setid 0 kind 1 fixed"}},
    {"CopyOfTheCurrentGoods", GoodsCardCommand::Copy, goodsRow(7), {goodsRow(7)}, {"setid 7 as a copy kind -1"}},
    {"PropertiesOfOneGoodsItem", GoodsCardCommand::Properties, goodsRow(7), {goodsRow(7)}, {"setid 7 kind -1"}},
    {"PropertiesOfThreeGoodsHandTheirIdsInSelectionOrder", GoodsCardCommand::Properties, goodsRow(7),
     {goodsRow(9), goodsRow(7), goodsRow(3)}, {"setid 7 kind -1", "SetIDs 9,7,3"}},
    {"PropertiesHandNoSubgroupIds", GoodsCardCommand::Properties, goodsRow(7), {goodsRow(9), subgroupRow(4), goodsRow(7)},
     {"setid 7 kind -1", "SetIDs 9,7"}},
    {"PropertiesOfOneGoodsItemBesideASubgroupAreNoMultiEdit", GoodsCardCommand::Properties, goodsRow(7),
     {subgroupRow(4), goodsRow(7)}, {"setid 7 kind -1"}},
    {"PropertiesOfASubgroupRowOpenNothing", GoodsCardCommand::Properties, subgroupRow(4), {subgroupRow(4)}, {}},
    {"CopyOfASubgroupRowOpensNothing", GoodsCardCommand::Copy, subgroupRow(4), {subgroupRow(4)}, {}},
};

class CardOpening : public ::testing::TestWithParam<Opening>
{
protected:
    void SetUp() override
    {
        // The record of calls outlives a single test, so it is emptied before each one.
        cardCalls.clear();
        forms.add(FormInfo::of<StandInCard>(QStringLiteral("TfrmEditMaterials")));
    }

    ClientSession session;
    FormRegistry forms;
};

TEST_P(CardOpening, HandsTheCardWhatTheCommandAsks)
{
    const Opening &opening = GetParam();
    // Answers the modal dialog in place of a user. Adding "run" to the same record as the setters
    // makes the order visible: whatever comes before it was set before the card ran. A case
    // without expected calls demands that no dialog appears.
    const ModalAnswererScope answer(
        [](QDialog &card) {
            cardCalls << QStringLiteral("run");
            card.done(mrOk);
        },
        opening.expected.isEmpty() ? ModalAnswererScope::Expect::NoDialog : ModalAnswererScope::Expect::Dialog);
    GoodsCardOpening list;
    list.grpId = 30;
    list.parentName = QStringLiteral("fmMaterials");
    list.onDate = QDateTime(QDate(2024, 5, 17), QTime(10, 30));
    const std::optional<int> result = OpenGoodsCard(opening.command, list, opening.current, opening.selected, forms);

    // Without a card the result has to be empty, not a cancel code, and no setter may have been
    // called.
    if (opening.expected.isEmpty()) {
        EXPECT_EQ(result, std::nullopt);
        EXPECT_TRUE(cardCalls.isEmpty());
        return;
    }
    EXPECT_EQ(result, std::optional<int>(mrOk));
    // These three calls open the record whatever the command is.
    const QStringList setUp{QStringLiteral("SetGrpID 30"), QStringLiteral("SetParentName fmMaterials"),
                            QStringLiteral("SetOnDate 2024-05-17T10:30:00")};
    // Compares the whole record, so an extra, missing or misplaced call fails. For three goods it
    // holds six entries: the three set-up calls, "setid 7 kind -1", "SetIDs 9,7,3" and "run".
    EXPECT_EQ(cardCalls, setUp + opening.expected + QStringList{QStringLiteral("run")});
}

INSTANTIATE_TEST_SUITE_P(Commands, CardOpening, ::testing::ValuesIn(openings),
                         [](const auto &info) { return std::string(info.param.name); });

// Opens two cards from a list named fmMaterialsPick. The group card gets the section fmMaterials
// regardless, while the goods card gets the name of the list that opened it.
TEST(GoodsCardOpener, AGroupIsAlwaysOpenedInTheGoodsListsTexts)
{
    cardCalls.clear();
    ClientSession session;
    FormRegistry forms;
    forms.add(FormInfo::of<StandInCard>(QStringLiteral("TfrmEditMaterials")));
    // One scope answers both cards; cancelling is enough, since the setters have been called by
    // then.
    const ModalAnswererScope answer([](QDialog &card) { card.done(mrCancel); });
    GoodsCardOpening list;
    list.parentName = QStringLiteral("fmMaterialsPick");
    OpenGoodsCard(GoodsCardCommand::NewGroup, list, goodsRow(7), {}, forms);
    OpenGoodsCard(GoodsCardCommand::NewGoods, list, goodsRow(7), {}, forms);
    // The filter leaves out the other setters, so only the two section names are compared, in the
    // order of opening.
    EXPECT_EQ(cardCalls.filter(QStringLiteral("SetParentName")),
              (QStringList{QStringLiteral("SetParentName fmMaterials"), QStringLiteral("SetParentName fmMaterialsPick")}));
}

} // namespace

