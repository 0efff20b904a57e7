// What the goods list hands the goods card, which it opens by class name: a
// stand-in card registered under the card's class name records the setters in
// the order they come and the state of its kind box when it loads.

#include "catalog/goods/edit/GoodsCardOpener.h"
#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ModalRunner.h"

#include <QComboBox>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace {

QStringList calls;

class StandInCard : public TBaseDlg
{
    Q_OBJECT
public:
    StandInCard()
    {
        setObjectName(QStringLiteral("frmEditMaterials"));
        cbType = new QComboBox(this);
        cbType->setObjectName(QStringLiteral("cbType"));
        cbType->addItems({QStringLiteral("Goods"), QStringLiteral("Group")});
        cbType->setCurrentIndex(-1);
    }

    void SetGrpID(int groupId) override { calls << QStringLiteral("SetGrpID %1").arg(groupId); }
    void SetParentName(const QString &name) override { calls << QStringLiteral("SetParentName ") + name; }
    void SetOnDate(const QDateTime &date) override { calls << QStringLiteral("SetOnDate ") + date.toString(Qt::ISODate); }
    void setid(int id) override
    {
        calls << QStringLiteral("setid %1%2 kind %3%4")
                     .arg(id)
                     .arg(CopyMode ? QStringLiteral(" as a copy") : QString())
                     .arg(cbType->currentIndex())
                     .arg(cbType->isEnabled() ? QString() : QStringLiteral(" fixed"));
    }
    void SetIDs(const QString &ids) override { calls << QStringLiteral("SetIDs ") + ids; }

    QComboBox *cbType;
};

GoodsListRow row(int matid, int mtype = GoodsListRow::GoodsKind)
{
    GoodsListRow r;
    r.matid = matid;
    r.mtype = mtype;
    return r;
}

struct Opening
{
    const char *name;
    GoodsCardCommand command;
    GoodsListRow current;
    QList<GoodsListRow> selected;
    QStringList expected;  // after SetGrpID, SetParentName and SetOnDate
};

void PrintTo(const Opening &o, std::ostream *os)
{
    *os << o.name;
}

const Opening openings[] = {
    {"NewGoodsInTheShownGroup", GoodsCardCommand::NewGoods, row(7), {row(7)}, {"setid 0 kind 0"}},
    {"NewGroupWithTheKindFixed", GoodsCardCommand::NewGroup, row(7), {row(7)}, {"setid 0 kind 1 fixed"}},
    {"CopyOfTheCurrentGoods", GoodsCardCommand::Copy, row(7), {row(7)}, {"setid 7 as a copy kind -1"}},
    {"PropertiesOfOneGoodsItem", GoodsCardCommand::Properties, row(7), {row(7)}, {"setid 7 kind -1"}},
    {"PropertiesOfThreeGoodsHandTheirIdsInSelectionOrder", GoodsCardCommand::Properties, row(7),
     {row(9), row(7), row(3)}, {"setid 7 kind -1", "SetIDs 9,7,3"}},
    {"PropertiesHandNoSubgroupIds", GoodsCardCommand::Properties, row(7), {row(9), row(4, 0), row(7)},
     {"setid 7 kind -1", "SetIDs 9,7"}},
    {"PropertiesOfOneGoodsItemBesideASubgroupAreNoMultiEdit", GoodsCardCommand::Properties, row(7),
     {row(4, 0), row(7)}, {"setid 7 kind -1"}},
    {"PropertiesOfASubgroupRowOpenNothing", GoodsCardCommand::Properties, row(4, 0), {row(4, 0)}, {}},
    {"CopyOfASubgroupRowOpensNothing", GoodsCardCommand::Copy, row(4, 0), {row(4, 0)}, {}},
};

class CardOpening : public ::testing::TestWithParam<Opening>
{
protected:
    void SetUp() override
    {
        calls.clear();
        forms.add(FormInfo::of<StandInCard>(QStringLiteral("TfrmEditMaterials")));
    }

    ClientSession session;
    FormRegistry forms;
};

TEST_P(CardOpening, HandsTheCardWhatTheCommandAsks)
{
    const Opening &opening = GetParam();
    const ModalAnswererScope answer([](QDialog &card) {
        calls << QStringLiteral("run");
        card.done(mrOk);
    });
    GoodsCardOpening list;
    list.grpId = 30;
    list.parentName = QStringLiteral("fmMaterials");
    list.onDate = QDateTime(QDate(2024, 5, 17), QTime(10, 30));
    const std::optional<int> result = OpenGoodsCard(opening.command, list, opening.current, opening.selected, forms);

    if (opening.expected.isEmpty()) {
        EXPECT_EQ(result, std::nullopt);
        EXPECT_TRUE(calls.isEmpty());
        return;
    }
    EXPECT_EQ(result, std::optional<int>(mrOk));
    const QStringList setUp{QStringLiteral("SetGrpID 30"), QStringLiteral("SetParentName fmMaterials"),
                            QStringLiteral("SetOnDate 2024-05-17T10:30:00")};
    EXPECT_EQ(calls, setUp + opening.expected + QStringList{QStringLiteral("run")});
}

INSTANTIATE_TEST_SUITE_P(Commands, CardOpening, ::testing::ValuesIn(openings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GoodsCardOpener, AGroupIsAlwaysOpenedInTheGoodsListsTexts)
{
    calls.clear();
    ClientSession session;
    FormRegistry forms;
    forms.add(FormInfo::of<StandInCard>(QStringLiteral("TfrmEditMaterials")));
    const ModalAnswererScope answer([](QDialog &card) { card.done(mrCancel); });
    GoodsCardOpening list;
    list.parentName = QStringLiteral("fmMaterialsPick");
    OpenGoodsCard(GoodsCardCommand::NewGroup, list, row(7), {}, forms);
    OpenGoodsCard(GoodsCardCommand::NewGoods, list, row(7), {}, forms);
    EXPECT_EQ(calls.filter(QStringLiteral("SetParentName")),
              (QStringList{QStringLiteral("SetParentName fmMaterials"), QStringLiteral("SetParentName fmMaterialsPick")}));
}

} // namespace

#include "GoodsCardOpenerTest.moc"
