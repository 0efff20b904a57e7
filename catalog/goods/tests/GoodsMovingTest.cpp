// Moving goods through a real server: cut and paste between groups, the
// clipboard text, dragging rows out of the list and reordering a group.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "common/LangText.h"
#include "core/trees/TreeList.h"
#include "core/trees/kxTree.h"
#include "core/trees/kxTreeNodeData.h"
#include "shell/navtree/NavDragRecord.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>

namespace {

// Group ids and the clerk's user id. Goods ids are written out in the tests: 301 to 305 lie in the
// shelf, 401 and 402 in the drawer.
constexpr int Shelf = 30;
constexpr int Crate = 31;
constexpr int Drawer = 40;
constexpr int Bin = 50;
constexpr int Rack = 60;
constexpr int Clerk = 77;
const QString ClerkPassword = QStringLiteral("clerk-secret");

// Shelf holds five goods at positions 1 to 5 and the crate group; the drawer
// two goods; the bin and the rack are empty. A clerk may look at goods but
// not change them.
SeedBuilder knownRowsGoodsMoving()
{
    SeedBuilder seed;
    seed.measure(1, "piece", "pc");
    seed.goodsGroup(Shelf, "Shelf");
    seed.goodsGroup(Crate, "Crate", Shelf);
    seed.goodsGroup(Drawer, "Drawer");
    seed.goodsGroup(Bin, "Bin");
    seed.goodsGroup(Rack, "Rack");
    // Id and position go together: position 3 becomes goods 303 with num 3. The tests rely on this
    // when they read an id as a starting place.
    for (int position = 1; position <= 5; ++position)
        seed.goods(300 + position, QStringLiteral("Item %1").arg(position), Shelf).with("num", position);
    seed.goods(401, "Pen", Drawer).with("num", 1);
    seed.goods(402, "Pencil", Drawer).with("num", 2);
    // The row stores the hash, while logIn is later given the plain password; both come from the
    // same constant.
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmMaterials"), SeedBuilder::View);
    return seed;
}

// Adds to the goods list fixture the seeded rows, a clean clipboard after each test and the two
// halves of a drag: dragOf builds the record and dropOnRow delivers it. The parameterised fixtures
// below inherit all of it.
class GoodsMoving : public GoodsListTest
{
protected:
    // GoogleTest calls this once per suite, so what one test moves stays moved for the later tests
    // of that suite. This is why the paste tests use groups of their own.
    static void SetUpTestSuite() { startSharedServer(knownRowsGoodsMoving()); }
    void TearDown() override
    {
        // The clipboard belongs to the whole application, so text left in it could enable or feed
        // a paste in the next test.
        QApplication::clipboard()->clear();
        GoodsListTest::TearDown();
    }

    // Drops the record onto the row of `targetId` in the list's grid, as the
    // mouse does at the end of a drag; answers whether the list took it.
    static bool dropOnRow(TfmMaterials &list, const GoodsDragRecord &record, int targetId)
    {
        // The row is found by its place among the shown ids and then turned into a model index,
        // whose rectangle gives the point to drop on. The target must therefore be in the list at
        // the time of the call.
        const auto *rows = dynamic_cast<const DataSetRows *>(list.dbgMaterials->model());
        const int row = int(shownIds(list).indexOf(targetId));
        const QRect cell = list.dbgMaterials->visualRect(rows->indexOfDataSetRow(row, list.dbgMaterials->sectionOf(QStringLiteral("colName"))));
        // The events only borrow the mime data, so this pointer owns it and must outlive all three
        // of them.
        std::unique_ptr<QMimeData> data(record.toMimeData());
        QWidget *viewport = list.dbgMaterials->viewport();
        // Enter, move and drop follow the order of a real drag. sendEvent delivers each one at
        // once, so its accepted state can be read on the next line.
        QDragEnterEvent enter(cell.center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent over(cell.center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &over);
        // Where the move is refused a real drag would deliver no drop, so none is sent here
        // either.
        if (!over.isAccepted())
            return false;
        QDropEvent drop(cell.center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    // The record a drag of the selected rows starts with.
    static GoodsDragRecord dragOf(TfmMaterials &list, const QList<int> &ids)
    {
        // The last id counts as the row under the mouse and gives ID and Position, while Rows
        // carries the whole selection; the list of ids must not be empty. Position counts from one
        // over all shown rows, subgroups included: with the shelf shown as Crate, 301 to 305, item
        // 303 has index 3 and Position 4.
        select(list, ids);
        GoodsDragRecord record;
        record.ID = ids.last();
        record.SourceGroupID = list.GrpID;
        record.Position = int(shownIds(list).indexOf(ids.last())) + 1;
        record.SourceGrid = QStringLiteral("dbgMaterials");
        record.FrameKind = fkGoods;
        for (const int id : ids)
            record.Rows.append({id, QString()});
        return record;
    }
};

// ---- cut

TEST_F(GoodsMoving, CutWritesTheGoodsPrefixAndTheSelectedGoodsInSelectionOrder)
{
    TfmMaterials &list = openOn(Shelf, 1);
    // The selection order differs from the order on screen, so the text checked below can only
    // come from the selection.
    select(list, {304, 301, 302});
    list.aCut->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tamvero:mat:304;301;302"));
    // Cutting only fills the clipboard; the rows stay in place until a paste.
    EXPECT_EQ(shownIds(list), (QList<int>{Crate, 301, 302, 303, 304, 305}));
}

TEST_F(GoodsMoving, ASubgroupRowIsNeverCutAsGoods)
{
    TfmMaterials &list = openOn(Shelf, 1);
    // The crate is selected first and would lead the text if group rows were not left out.
    select(list, {Crate, 305});
    list.aCut->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tamvero:mat:305"));
}

// ---- paste

TEST_F(GoodsMoving, PastingCutGoodsMovesThemAllIntoTheShownGroup)
{
    TfmMaterials &drawer = openOn(Drawer, 1);
    select(drawer, {401, 402});
    drawer.aCut->trigger();
    // The same list is moved on to the empty bin, so the paste target is the group shown now and
    // not the one the goods were cut from.
    drawer.DoRefresh(Bin, 1);
    // Triggering a disabled action does nothing, so this check tells a paste that was not offered
    // from one that failed.
    ASSERT_TRUE(drawer.aPaste->isEnabled());
    drawer.aPaste->trigger();
    EXPECT_EQ(groupOf(401), Bin);
    EXPECT_EQ(groupOf(402), Bin);
    EXPECT_EQ(shownIds(drawer), (QList<int>{401, 402}));
    EXPECT_TRUE(messages.isEmpty());
    // The clipboard keeps the text for another paste.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tamvero:mat:401;402"));
}

// One clipboard text that must be refused. The name becomes part of the test name, so it may hold
// only letters, digits and underscores.
struct RefusedPaste
{
    const char *name;
    const char *text;
};

class GoodsRefusedPaste : public GoodsMoving, public ::testing::WithParamInterface<RefusedPaste>
{
};

// A text that is not exactly the goods prefix and a list of positive ids
// moves nothing at all, not even the ids before a bad one.
TEST_P(GoodsRefusedPaste, MovesNothingAndSaysTheClipboardIsWrong)
{
    TfmMaterials &list = openOn(Rack, 1);
    QApplication::clipboard()->setText(QString::fromLatin1(GetParam().text));
    // DoPaste is called directly, so the text is judged even if the action would be disabled.
    list.DoPaste();
    // 301 and 302 stand before the bad word in one of the texts; finding them still in the shelf
    // shows that the ids are not moved one by one until an error turns up.
    for (const int id : {301, 302, 303})
        EXPECT_EQ(groupOf(id), Shelf) << id;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, GetLangText(QStringLiteral("Common"), QStringLiteral("ClipboardError")));
}

// The texts cover another prefix, a leading space, a word among the ids, trailing SQL and an empty
// list. The lambda names each case, as in the ending /NoIds.
INSTANTIATE_TEST_SUITE_P(Texts, GoodsRefusedPaste,
                         ::testing::Values(RefusedPaste{"ServicesPrefix", "Tamvero:svc:301;302"},
                                           RefusedPaste{"PrefixNotAtTheStart", " Tamvero:mat:301"},
                                           RefusedPaste{"BadWordAfterGoodOnes", "Tamvero:mat:301;302;x"},
                                           RefusedPaste{"SqlAfterTheIds", "Tamvero:mat:301) or (1=1"},
                                           RefusedPaste{"NoIds", "Tamvero:mat:"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Paste is visible for the rack alone, and hidden both for the refresh with 0 and 2 and after
// drilling down, although the clipboard holds a valid text throughout.
TEST_F(GoodsMoving, PasteIsOfferedOnlyWhereTheListShowsOneGroup)
{
    QApplication::clipboard()->setText(QStringLiteral("Tamvero:mat:301"));
    TfmMaterials &list = openOn(Rack, 1);
    EXPECT_TRUE(list.aPaste->isVisible());
    list.DoRefresh(0, 2);
    EXPECT_FALSE(list.aPaste->isVisible());
    list.DoRefresh(Rack, 1);
    list.aDrillDown->trigger();
    EXPECT_FALSE(list.aPaste->isVisible());
}

// ---- web-shop catalogue groups

TEST_F(GoodsMoving, AWebCatalogueGroupShowsItsGoodsAndTakesPastedOnesWithoutMovingThem)
{
    TkxWoods woods(own());
    TkxTree *catalog = woods.Add(QStringLiteral("WebShop_Groups_1"), ctoWebShops, 0);
    TkxTreeNode *writing = catalog->AddChild(QStringLiteral("Writing"));
    ASSERT_TRUE(catalog->Save(true)) << catalog->ErrorText().toStdString();
    // An entry holds a flag: 305 is stored as true and 304 as false. Only 305 is listed at first,
    // so an entry alone does not put goods in the group.
    writing->FindData(305, -1, true)->setBool(true);
    writing->FindData(304, -1, true)->setBool(false);
    ASSERT_TRUE(writing->SaveData(-1, false)) << writing->ErrorText().toStdString();

    TfmMaterials &list = open();
    // The resolver hands the list the very node filled above and null for any other id.
    list.WebNodeResolver = [writing](int nodeId) { return nodeId == writing->ID() ? writing : nullptr; };
    list.DoRefresh(writing->ID(), -2);
    EXPECT_EQ(shownIds(list), QList<int>{305});
    QApplication::clipboard()->setText(QStringLiteral("Tamvero:mat:303;304"));
    // The clipboard changed after the refresh, so the actions are updated before the paste is
    // checked.
    list.UpdateActionList();
    EXPECT_TRUE(list.aPaste->isVisible());
    list.aPaste->trigger();
    // The paste has to add an entry for 303, which had none, and turn the false one of 304 to
    // true.
    EXPECT_EQ(shownIds(list), (QList<int>{303, 304, 305}));
    EXPECT_EQ(groupOf(303), Shelf);
    EXPECT_EQ(groupOf(304), Shelf);

    // A second set of trees is loaded over the connection, so the check sees what was stored and
    // not the nodes changed in memory.
    TkxWoods stored(own());
    TkxTree *reread = stored.Add(QStringLiteral("WebShop_Groups_1"), ctoWebShops, 0);
    ASSERT_TRUE(reread->LoadData(-1));
    TkxTreeNode *storedWriting = reread->FindFirst(QStringLiteral("Writing"), true);
    ASSERT_NE(storedWriting, nullptr);
    for (const int id : {303, 304, 305})
        EXPECT_TRUE(storedWriting->FindData(id, -1, false) && storedWriting->FindData(id, -1, false)->getBool()) << id;

    // Any other node leaves the catalogue.
    list.DoRefresh(Drawer, 1);
    EXPECT_FALSE(list.ShowsWebCatalog());
    EXPECT_EQ(list.GrpID, Drawer);
}

// ---- reordering

struct ReorderCase
{
    const char *name;
    int dragged;
    int target;
};

class GoodsReorder : public GoodsMoving, public ::testing::WithParamInterface<ReorderCase>
{
};

// The dragged item takes the target's place in the order; the others keep
// theirs. Each case starts from the order the one before left.
TEST_P(GoodsReorder, PutsTheDraggedItemInTheTargetsPlace)
{
    // The target's index is taken before the dragged item is removed. With Crate, 301 to 305 and
    // 305 dropped on 302, the index is 2 and the result is Crate, 301, 305, 302, 303, 304.
    const ReorderCase &c = GetParam();
    TfmMaterials &list = openOn(Shelf, 1);
    QList<int> expected = shownIds(list);
    const qsizetype targetPlace = expected.indexOf(c.target);
    expected.removeOne(c.dragged);
    expected.insert(targetPlace, c.dragged);
    ASSERT_TRUE(dropOnRow(list, dragOf(list, {c.dragged}), c.target));
    EXPECT_EQ(shownIds(list), expected);
    // The first comparison sees the list right after the drop, the second one after a refresh, so
    // the order must survive that too.
    list.aRefresh->trigger();
    EXPECT_EQ(shownIds(list), expected);
}

// The order of the cases matters: the second drops 305 on 304, then at index 5, and so brings back
// the seeded order that the first one changed.
INSTANTIATE_TEST_SUITE_P(Moves, GoodsReorder,
                         ::testing::Values(ReorderCase{"FromFiveOntoTwo", 305, 302},
                                           ReorderCase{"FromTwoOntoFive", 305, 304},
                                           ReorderCase{"ToTheTop", 303, 301},
                                           ReorderCase{"ToTheBottom", 301, 305},
                                           ReorderCase{"OneDown", 302, 303}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GoodsMoving, ARowIsNotDroppedOnItselfNorReorderedOutsideOneGroup)
{
    TfmMaterials &list = openOn(Shelf, 1);
    // The first drop fails because source and target are the same row, the second because the list
    // no longer shows a single group.
    EXPECT_FALSE(dropOnRow(list, dragOf(list, {303}), 303));
    list.DoRefresh(0, 2);
    EXPECT_FALSE(dropOnRow(list, dragOf(list, {303}), 301));
}

TEST_F(GoodsMoving, AUserWhoMayNotChangeGoodsReordersNothing)
{
    TfmMaterials &list = openOn(Shelf, 1);
    const QList<int> before = shownIds(list);
    // The record is built before the connection changes, so only the drop itself runs with the
    // clerk's rights.
    const GoodsDragRecord record = dragOf(list, {304});
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // The frame and its dataset each hold a connection, so both are switched. Both are switched
    // back before the refresh, since the clerk's connection ends with this test while the list is
    // still in use.
    list.setConnection(clerk.get());
    list.cdsMaterials->setConnection(clerk.get());
    // The answer is ignored on purpose: what counts is that the order is unchanged and a message
    // was shown.
    dropOnRow(list, record, 301);
    list.setConnection(&own());
    list.cdsMaterials->setConnection(&own());
    list.aRefresh->trigger();
    EXPECT_EQ(shownIds(list), before);
    EXPECT_FALSE(messages.isEmpty());
}

} // namespace
