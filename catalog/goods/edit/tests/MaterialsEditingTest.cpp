// The goods list's editing commands on a real server, driven through the
// list's actions: archive and delete reload the list and tell the other
// lists, the card gets the rows of the list, the popup follows the current row.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "common/MessageDlg.h"
#include "core/trees/kxTree.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// Bolts have 5 in stock; A, B and C, in group "Spare", nothing.
enum EditedGoods { MaterialsEditingBolt = 1, MaterialsEditingWasher, MaterialsEditingNail, A = 11, B, C };
// Hardware holds Fasteners, so opening group 30 lists row 31 ahead of its goods. Spare is kept
// apart for the deletion cases, which need goods that no document uses.
constexpr int Hardware = 30;
constexpr int Fasteners = 31;
constexpr int Spare = 40;

// Builds the rows that the tests of the suite share. The server lives on from test to test, so a
// test that archives or deletes a row has to write it back before it ends.
SeedBuilder knownRowsMaterialsEditing()
{
    constexpr int Supplier = 10;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.supplier(Supplier, "Supplier");
    seed.goodsGroup(Hardware, "Hardware");
    seed.goodsGroup(Fasteners, "Fasteners", Hardware);
    seed.goodsGroup(Spare, "Spare");
    seed.goods(MaterialsEditingBolt, "Bolt", Hardware);
    seed.goods(MaterialsEditingWasher, "Washer", Hardware);
    // The nail starts out archived, so it is missing from Hardware until aShowArchived is checked
    // and the list is read again.
    seed.goods(MaterialsEditingNail, "Nail", Hardware).with("archived", 1);
    seed.goods(A, "A", Spare);
    seed.goods(B, "B", Spare);
    seed.goods(C, "C", Spare);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    // This one waybill position is what makes the bolts undeletable; the refusal test expects it
    // to be counted as (1).
    seed.position(101, 1, MaterialsEditingBolt, 5, 2);
    seed.arrive(1);
    seed.row("webshops").with({{"id", 1}, {"name", "North"}});
    seed.row("webshops").with({{"id", 2}, {"name", "South"}});
    // Catalogue group "Fixings" of the north shop holds bolts and washers.
    seed.row("customtree").with({{"id", 60}, {"treeid", 6}, {"ownertype", 1001}, {"name", "WebShop_Groups_1"}});
    seed.row("customtree").with({{"id", 61}, {"treeid", 6}, {"ownertype", 1001}, {"name", "Fixings"}, {"parentid", 60}});
    // Each of the two rows ties one goods id to node 61 with data 1. webCatalogIds() collects
    // owners whose value is true, which gives "1,2" here.
    seed.row("ctint").with({{"id", 1}, {"ctnodeid", 61}, {"ownerid", MaterialsEditingBolt}, {"cid", -1}, {"data", 1}});
    seed.row("ctint").with({{"id", 2}, {"ctnodeid", 61}, {"ownerid", MaterialsEditingWasher}, {"cid", -1}, {"data", 1}});
    return seed;
}

class MaterialsEditing : public GoodsListTest
{
protected:
    // DeletingARow inherits this method and googletest runs it for that suite as well, so the card
    // is registered only when the registry doesn't have it yet.
    static void SetUpTestSuite()
    {
        startSharedServer(knownRowsMaterialsEditing());
        if (!Forms().find(QStringLiteral("TfrmEditMaterials")))
            Forms().add(FormInfo::of<StandInCard>(QStringLiteral("TfrmEditMaterials")));
    }
    void SetUp() override
    {
        GoodsListTest::SetUp();
        // Tests compare the recorded card calls by position, so calls left from an earlier test
        // would shift them.
        cardCalls.clear();
    }
};

TEST_F(MaterialsEditing, ArchivingFromTheListReloadsItAndTellsTheWaybillAndStockLists)
{
    TfmMaterials &shown = showList(Hardware);
    EXPECT_EQ(shownIds(), (QList<int>{Fasteners, MaterialsEditingBolt, MaterialsEditingWasher}));
    selectIds({MaterialsEditingBolt, MaterialsEditingWasher});
    // Two boxes are expected. Skip in the second keeps the bolts, which are in stock, in the list
    // while the washers are still archived.
    answerQuestions({mrYes, mrSkip});
    shown.aArchive->trigger();
    EXPECT_EQ(messages.size(), 2) << messageTexts().join(u'|').toStdString();
    EXPECT_EQ(shownIds(), (QList<int>{Fasteners, MaterialsEditingBolt})) << "the washers went to the archive";
    QStringList refreshed;
    for (const ScriptedShell::Refresh &refresh : shell.refreshes)
        refreshed.append(refresh.className);
    EXPECT_TRUE(refreshed.contains(QStringLiteral("TfmWaybill")));
    EXPECT_TRUE(refreshed.contains(QStringLiteral("TfmWBRest")));
    // Takes the washers out of the archive again, because later tests expect them in Hardware.
    run(QStringLiteral("update materials set archived = 0 where matid = %1").arg(MaterialsEditingWasher));
}

TEST_F(MaterialsEditing, ThePopupOffersToTakeAnArchivedItemOut)
{
    TfmMaterials &shown = showList(Hardware);
    // In Qt, setChecked() does not emit triggered, the signal the list reloads on, so ReloadList()
    // has to be called by hand.
    shown.aShowArchived->setChecked(true);
    shown.ReloadList();
    selectIds({MaterialsEditingNail});
    // The caption of aArchive is worked out as the popup opens. Emitting the signal does that
    // without showing a menu, and it has to be repeated after the selection changes.
    emit shown.pmMain->aboutToShow();
    EXPECT_EQ(shown.aArchive->text(), QStringLiteral("Take out of the archive"));
    selectIds({MaterialsEditingBolt});
    emit shown.pmMain->aboutToShow();
    EXPECT_EQ(shown.aArchive->text(), QStringLiteral("Move to the archive"));
}

// One case of the deletion test: the id to delete, the ids expected to stay in list order, and the
// id that must have the focus afterwards.
struct DeletedRow
{
    const char *name;
    int deleted;
    QList<int> left;
    int currentAfter;
};

// googletest finds this function by its name and signature and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const DeletedRow &d, std::ostream *os)
{
    *os << d.name;
}

class DeletingARow : public MaterialsEditing, public ::testing::WithParamInterface<DeletedRow>
{
};

TEST_P(DeletingARow, LeavesTheCursorOnTheRowInItsPlace)
{
    TfmMaterials &shown = showList(Spare);
    selectIds({GetParam().deleted});
    answerQuestions({mrYes});
    // The spy must exist before the delete is triggered, as it counts only signals emitted after
    // it was made.
    QSignalSpy binNotices(&shown, &TdnBaseFrame::WMRefreshBin);
    shown.aDel->trigger();
    EXPECT_EQ(shownIds(), GetParam().left);
    EXPECT_EQ(focusedId(shown), GetParam().currentAfter);
    EXPECT_EQ(binNotices.count(), 1);
    // Puts the row back under its old id, since the next case starts from A, B and C again. The
    // name follows from the id: for 12 it is 'A' + 12 - 11, which is 'B'.
    run(QStringLiteral("insert into materials (matid, name, mid, grpid, deleted, archived) values (%1, '%2', 1, %3, 0, 0)")
            .arg(GetParam().deleted)
            .arg(QChar(u'A' + GetParam().deleted - A))
            .arg(Spare));
}

// Deleting B (12) leaves 11 and 13 and moves the focus to 13, the row that slides into its place.
// Deleting C (13) has nothing after it, so the focus falls back to 12.
INSTANTIATE_TEST_SUITE_P(Rows, DeletingARow,
                         ::testing::Values(DeletedRow{"TheLastGoesToThePrevious", C, {A, B}, B},
                                           DeletedRow{"TheFirstGoesToTheNext", A, {B, C}, B},
                                           DeletedRow{"AMiddleOneGoesToTheNext", B, {A, C}, C}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MaterialsEditing, DeletingGoodsInStockIsRefusedAndTheListStays)
{
    TfmMaterials &shown = showList(Hardware);
    selectIds({MaterialsEditingBolt});
    answerQuestions({mrYes});
    shown.aDel->trigger();
    // The refusal is the one box shown, so the check for use comes before the question and the
    // prepared Yes is not needed.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The record cannot be deleted.\n\"Bolt\" is used in "
                                                         "documents or other records (1).")});
    EXPECT_EQ(shownIds(), (QList<int>{Fasteners, MaterialsEditingBolt, MaterialsEditingWasher}));
}

TEST_F(MaterialsEditing, DeletingInACatalogueGroupTakesTheGoodsOutOfItOnly)
{
    TkxTree catalogue(own(), QStringLiteral("WebShop_Groups_1"), ctoWebShops, -1);
    TkxTreeNode *fixings = catalogue.FirstNode();
    ASSERT_NE(fixings, nullptr);
    TfmMaterials &shown = showList(Hardware);
    // By default the resolver asks the host window for the node. Here it hands out the node loaded
    // above, whatever id is asked for, so catalogue has to stay alive while the list uses it.
    shown.WebNodeResolver = [fixings](int) { return fixings; };
    // Mode -2 shows the catalogue node with the given id. The order is then by name without
    // subgroup rows, so Fasteners is gone.
    shown.DoRefresh(61, -2);
    ASSERT_EQ(shownIds(), (QList<int>{MaterialsEditingBolt, MaterialsEditingWasher}));
    selectIds({MaterialsEditingBolt});
    answerQuestions({mrYes});
    shown.aDel->trigger();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Delete the selected record?\nIt cannot be undone.")});
    EXPECT_EQ(shownIds(), QList<int>{MaterialsEditingWasher});
    // The goods record survives; what went is one of the two links of node 61, which is written
    // back below.
    EXPECT_EQ(count(QStringLiteral("select count(*) from materials where matid = %1").arg(MaterialsEditingBolt)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ctint where ctnodeid = 61")), 1);
    run(QStringLiteral("insert into ctint (id, ctnodeid, ownerid, cid, data) values (1, 61, %1, -1, 1)").arg(MaterialsEditingBolt));
}

TEST_F(MaterialsEditing, ANewGroupOpensTheCardAsAGroupOfTheShownGroup)
{
    TfmMaterials &shown = showList(Hardware);
    const ModalAnswererScope answer([](QDialog &card) { card.done(mrCancel); });
    QTest::keyClick(shown.dbgMaterials, Qt::Key_Insert, Qt::ShiftModifier);
    // The order matters: the card learns the shown group, its parent and the date before it is
    // given a record, here id 0 because the group is new.
    EXPECT_EQ(cardCalls, (QStringList{QStringLiteral("SetGrpID 30"), QStringLiteral("SetParentName fmMaterials"),
                                      QStringLiteral("SetOnDate 2024-03-10T12:00:00"),
                                      QStringLiteral("setid 0 kind 1 fixed")}));
}

TEST_F(MaterialsEditing, PropertiesOfSeveralGoodsHandTheCardTheFocusedOneAndAllTheirIds)
{
    TfmMaterials &shown = showList(Hardware);
    selectIds({Fasteners, MaterialsEditingBolt, MaterialsEditingWasher});
    const ModalAnswererScope answer([](QDialog &card) { card.done(mrCancel); });
    shown.aProperties->trigger();
    // The first three calls set up the card and are skipped. The washer, selected last, is the
    // focused row and gives id 2, while the subgroup 31 is left out of the ids.
    EXPECT_EQ(cardCalls.mid(3), (QStringList{QStringLiteral("setid 2 kind -1"), QStringLiteral("SetIDs 1,2")}));
}

TEST_F(MaterialsEditing, PropertiesOfASubgroupRowOpenNoCard)
{
    TfmMaterials &shown = showList(Hardware);
    selectIds({Fasteners});
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    shown.DoProperties();
    EXPECT_TRUE(cardCalls.isEmpty());
}

TEST_F(MaterialsEditing, TheWebShopMenuHasThreeInertCommandsPerShopAndHidesWithoutShops)
{
    TfmMaterials &shown = showList(Hardware);
    QStringList items;
    QList<int> shops;
    for (QAction *item : shown.WebShopMenu->actions()) {
        items.append(item->text());
        shops.append(item->data().toInt());
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("Upload to North"), QStringLiteral("Upload the stock to North"),
                                  QStringLiteral("Delete from North"), QStringLiteral("Upload to South"),
                                  QStringLiteral("Upload the stock to South"), QStringLiteral("Delete from South")}));
    // The shop id travels in the data of the menu item, so a command can tell its shop without
    // reading the caption.
    EXPECT_EQ(shops, (QList<int>{1, 1, 1, 2, 2, 2}));
    EXPECT_TRUE(shown.WebShopMenu->menuAction()->isVisible());

    run(QStringLiteral("delete from webshops"));
    // The menu does not follow the table by itself; it has to be rebuilt after the shops change.
    shown.RebuildWebShopMenu();
    EXPECT_TRUE(shown.WebShopMenu->isEmpty());
    EXPECT_FALSE(shown.WebShopMenu->menuAction()->isVisible());
    run(QStringLiteral("insert into webshops (id, name) values (1, 'North')"));
    run(QStringLiteral("insert into webshops (id, name) values (2, 'South')"));
}

} // namespace

