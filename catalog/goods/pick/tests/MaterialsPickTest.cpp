// The goods list in a pick window on a real server: for a document it shows
// only the pick list, fills it from the list as the user picks, and hands it
// over whole when confirmed; without a document it answers the goods chosen.

#include "catalog/goods/tests/GoodsListFixture.h"

#include "catalog/goods/pick/PickListData.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"
#include "catalog/Register.h"
#include "kit/forms/FormRegistry.h"
#include "shell/NavigationWindow.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavDragRecord.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QPushButton>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace {

// Subgroups and goods stand in one list and are looked up by the same MATID column, so group ids
// must differ from goods ids for selectIds to find the right row.
constexpr int MaterialsPickNut = 1;
constexpr int MaterialsPickBolt = 2;
constexpr int Washer = 3;
constexpr int Hardware = 30;
constexpr int Fasteners = 31;
constexpr int Shop = 2;

// Nuts last came in at 80 hryvnias; a euro is 40. Washers are archived.
SeedBuilder knownRowsMaterialsPick()
{
    // Only the nut is on the waybill, so it alone has a last price; the bolt covers goods that
    // never came in.
    constexpr int Supplier = 10;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.currency(2, "Euro", "EUR");
    seed.rate(2, "2024-01-01", 40);
    seed.measure(1, "piece", "pc");
    seed.warehouse(Shop, "Shop");
    seed.supplier(Supplier, "Supplier");
    seed.goodsGroup(Hardware, "Hardware");
    seed.goodsGroup(Fasteners, "Fasteners", Hardware);
    // The article and the warehouse are given here so that the record answered without a document
    // has something to show in Artikul and WID.
    seed.goods(MaterialsPickNut, "Nut", Hardware).with({{"artikul", "N-1"}, {"wid", Shop}});
    seed.goods(MaterialsPickBolt, "Bolt", Hardware);
    seed.goods(Washer, "Washer", Hardware).with("archived", 1);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, MaterialsPickNut, 10, 80);
    seed.arrive(1);
    return seed;
}

// The currency id must be the one seeded for the euro. The document's date, 2024-03-10, follows
// the rate and the waybill, so a nut costs 80 / 40 = 2.
DocContextRecord incomingInEuro()
{
    return documentIn(2, QStringLiteral("EUR"));
}

// The opener of a pick window: what it was answered.
class Opener : public IPickCaller
{
public:
    QList<GoodsPickList> pickLists;
    // One log for all three kinds of answer, so that their order can be checked too. The id is -1
    // for a whole pick list, -2 for a record, and the goods id for a plain refresh.
    QList<std::pair<int, int>> refreshes;
    QList<GoodsPickRecord> records;

    void WMPickList(const GoodsPickList &list, int frameKind) override
    {
        pickLists.append(list);
        refreshes.append({-1, frameKind});
    }
    void WMRefresh(int id, int frameKind) override { refreshes.append({id, frameKind}); }
    void WMPickRecord(const GoodsPickRecord &record, int frameKind) override
    {
        records.append(record);
        refreshes.append({-2, frameKind});
    }
};

class MaterialsPick : public GoodsListTest
{
protected:
    // The server is started once for the suite and shared, so rows a test changed there would be
    // seen by the next one.
    static void SetUpTestSuite() { startSharedServer(knownRowsMaterialsPick()); }
    void SetUp() override
    {
        GoodsListTest::SetUp();
        // These settings decide the price and quantity of new lines, so they are set anew before
        // each test: automatic prices on, and a quantity of 1 to start with.
        Profile().WBInAutoPrice = true;
        Profile().WBInAutoPriceType = 0;
        Profile().docSettings(1).DefAmount = 1;
    }

    // Goods ids in the order of the lines; goods picked twice appear twice.
    QList<int> pickedGoods() const
    {
        QList<int> ids;
        for (const GoodsPickLine &line : PickLines(*dialog->mdMats))
            ids.append(line.matid);
        return ids;
    }
    void pressEnterOn(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); }
};

TEST_F(MaterialsPick, ForADocumentOnlyThePickListIsShownWithThePriceInItsCurrency)
{
    TfmMaterials &shown = showList(Hardware, true, incomingInEuro());
    EXPECT_TRUE(shown.pcMain->isVisible());
    // Collects every visible tab rather than checking the expected one, so a page that is wrongly
    // left visible fails the test as well.
    QStringList visibleTabs;
    for (int page = 0; page < shown.pcMain->count(); ++page) {
        if (shown.pcMain->isTabVisible(page))
            visibleTabs.append(shown.pcMain->widget(page)->objectName());
    }
    EXPECT_EQ(visibleTabs, QStringList{QStringLiteral("tsAdd")});
    EXPECT_EQ(shown.pcMain->currentWidget(), shown.tsAdd);
    EXPECT_EQ(shown.grdMats->columnCaption(QStringLiteral("colPrice")), QStringLiteral("Price, EUR"));
    EXPECT_EQ(shown.CurrentID, -1) << "an empty pick list cannot be confirmed";
}

TEST_F(MaterialsPick, WithoutADocumentNoPagesAreShownInThePickWindow)
{
    TfmMaterials &shown = showList(Hardware, true);
    EXPECT_FALSE(shown.pcMain->isVisible());
}

TEST_F(MaterialsPick, EnterOnGoodsAddsThemPricedAndTheQuantityIsTypedAtOnce)
{
    TfmMaterials &shown = showList(Hardware, true, incomingInEuro());
    // The bolt, id 2, goes first and gets 20, then the nut, id 1, gets 10. Had the second editor
    // opened on the first line, that line would hold 10 and the check on lines[0] would fail.
    for (const int goods : {MaterialsPickBolt, MaterialsPickNut}) {
        selectIds({goods});
        pressEnterOn(shown.dbgMaterials);
        // The editor is found through the focus, since pressing Enter in the goods list is
        // expected to move the focus straight into the new line's quantity.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the quantity editor is open";
        // The typed digits must replace the quantity already in the editor, not be added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QString::number(goods * 10));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(shown.dbgMaterials->hasFocus()) << "back in the list for the next goods";
    }
    const QList<GoodsPickLine> lines = PickLines(*shown.mdMats);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].amount, MaterialsPickBolt * 10);
    EXPECT_EQ(lines[1].amount, MaterialsPickNut * 10) << "the quantity typed is the new line's";
    EXPECT_EQ(lines[1].price, 2) << "80 hryvnias in euro";
    // With lines in the pick list the -1 of an empty one has given way to 1, so the pick can be
    // confirmed.
    EXPECT_EQ(shown.CurrentID, 1);
}

TEST_F(MaterialsPick, TheSameGoodsTwiceAreTwoLinesAndSubgroupsOrArchivedGoodsNone)
{
    TfmMaterials &shown = showList(Hardware, true, incomingInEuro());
    // Washers appear only with archived goods shown and the list read again; selectIds can find
    // only rows that are in the list.
    shown.aShowArchived->setChecked(true);
    shown.ReloadList();
    // Four rows are selected, but the subgroup and the archived washer give no line, so the result
    // is nut, bolt. The nut picked again later makes a third line instead of raising the first
    // one's quantity.
    selectIds({Fasteners, MaterialsPickNut, Washer, MaterialsPickBolt});
    shown.AddMatToDoc();
    selectIds({MaterialsPickNut});
    pressEnterOn(shown.dbgMaterials);
    EXPECT_EQ(pickedGoods(), (QList<int>{MaterialsPickNut, MaterialsPickBolt, MaterialsPickNut}));
    selectIds({Washer});
    pressEnterOn(shown.dbgMaterials);
    EXPECT_EQ(pickedGoods(), (QList<int>{MaterialsPickNut, MaterialsPickBolt, MaterialsPickNut})) << "an archived item is not picked";
}

TEST_F(MaterialsPick, SelectedLinesAreRemovedAndTheRestKeepTheirNumbers)
{
    TfmMaterials &shown = showList(Hardware, true, incomingInEuro());
    selectIds({MaterialsPickNut, MaterialsPickBolt});
    shown.AddMatToDoc();
    selectIds({MaterialsPickNut});
    shown.AddMatToDoc();
    QItemSelectionModel &lines = *shown.grdMats->selectionModel();
    const auto *model = dynamic_cast<const DataSetRows *>(shown.grdMats->model());
    lines.select(model->indexOfDataSetRow(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lines.select(model->indexOfDataSetRow(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A disabled action ignores trigger(), so this check tells an action that was never enabled
    // from a removal that failed.
    EXPECT_TRUE(shown.aMatsDel->isEnabled());
    shown.aMatsDel->trigger();
    ASSERT_EQ(PickLines(*shown.mdMats).size(), 1);
    EXPECT_EQ(PickLines(*shown.mdMats)[0].posid, 3);
    EXPECT_EQ(PickLines(*shown.mdMats)[0].matid, MaterialsPickNut);
}

// Drops `record` on the middle of `grid`'s rows, as the end of a drag does.
void dropOn(TdnDBGrid &grid, const GoodsDragRecord &record)
{
    // The events keep only a bare pointer to the data, so it is owned here and lives until both
    // have been sent.
    std::unique_ptr<QMimeData> data(record.toMimeData());
    const QPoint middle = grid.viewport()->rect().center();
    QDragEnterEvent enter(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag, and both go to the viewport, where a grid
    // receives its drag events.
    QApplication::sendEvent(grid.viewport(), &enter);
    QDropEvent drop(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &drop);
}

TEST_F(MaterialsPick, GoodsDraggedOntoThePickListAreAddedAndLinesDraggedBackAreRemoved)
{
    TfmMaterials &shown = showList(Hardware, true, incomingInEuro());
    selectIds({MaterialsPickNut, MaterialsPickBolt});
    GoodsDragRecord fromList;
    // The record names the nut alone, yet both selected goods are added: the selection decides
    // what is taken, not just the row under the mouse.
    fromList.ID = MaterialsPickNut;
    fromList.SourceGrid = shown.dbgMaterials->objectName();
    fromList.FrameKind = fkGoods;
    dropOn(*shown.grdMats, fromList);
    EXPECT_EQ(pickedGoods(), (QList<int>{MaterialsPickNut, MaterialsPickBolt}));

    // Only the source grid differs from the record accepted above, so a refusal can come from
    // nothing else.
    GoodsDragRecord foreign = fromList;
    foreign.SourceGrid = QStringLiteral("grdServices");
    dropOn(*shown.grdMats, foreign);
    EXPECT_EQ(pickedGoods(), (QList<int>{MaterialsPickNut, MaterialsPickBolt})) << "only the goods list's rows are taken";

    const auto *model = dynamic_cast<const DataSetRows *>(shown.grdMats->model());
    shown.grdMats->selectionModel()->select(model->indexOfDataSetRow(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // No goods id is set here: the line to remove is the one selected in the pick list, row 0, the
    // nut.
    GoodsDragRecord fromPickList;
    fromPickList.SourceGrid = shown.grdMats->objectName();
    fromPickList.FrameKind = fkGoods;
    dropOn(*shown.dbgMaterials, fromPickList);
    EXPECT_EQ(pickedGoods(), QList<int>{MaterialsPickBolt});
}

TEST_F(MaterialsPick, ConfirmingHandsTheWholePickListToTheDocument)
{
    TfmMaterials &shown = showList(Hardware, true, incomingInEuro());
    selectIds({MaterialsPickNut, MaterialsPickBolt});
    shown.AddMatToDoc();
    Opener opener;
    EXPECT_TRUE(shown.SendPickAnswer(&opener, fkGoods));
    ASSERT_EQ(opener.pickLists.size(), 1);
    EXPECT_EQ(opener.pickLists[0].posType, 0);
    EXPECT_EQ(opener.pickLists[0].lines, PickLines(*shown.mdMats));
    // For a document the pick list is the only answer: no refresh with a goods id and no record
    // follow it. The 4 is fkGoods as passed in.
    EXPECT_EQ(opener.refreshes, (QList<std::pair<int, int>>{{-1, 4}}));
}

TEST_F(MaterialsPick, WithoutADocumentConfirmingAnswersTheGoodsAndTheirRecord)
{
    TfmMaterials &shown = showList(Hardware, true);
    selectIds({MaterialsPickNut});
    // Without a document CurrentID holds the chosen goods, and the opener is first sent that id
    // and then the full record.
    shown.CurrentID = MaterialsPickNut;
    Opener opener;
    EXPECT_TRUE(shown.SendPickAnswer(&opener, fkGoods));
    EXPECT_EQ(opener.refreshes, (QList<std::pair<int, int>>{{MaterialsPickNut, 4}, {-2, 4}}));
    ASSERT_EQ(opener.records.size(), 1);
    const GoodsPickRecord &record = opener.records[0];
    EXPECT_EQ(record.ID, MaterialsPickNut);
    EXPECT_EQ(record.Name, u"Nut");
    EXPECT_EQ(record.Artikul, u"N-1");
    EXPECT_EQ(record.MsrName, u"pc");
    EXPECT_EQ(record.WID, Shop);
}

// The program's shell makes pickers through the navigation window's class.
class PickingShell : public ScriptedShell
{
public:
    // Only the making of pickers is replaced; everything else stays as the scripted shell does it.
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        return CreateCCPicker(frameKind, section);
    }
};

TEST_F(MaterialsPick, TheGoodsPickerOfADocumentHandsItThePickListWhenConfirmed)
{
    InstallNavigationWindow();
    // The registry outlives a single test, and an earlier one may have registered the list already
    // through showList.
    if (!Forms().find(QStringLiteral("TfmMaterials")))
        RegisterCatalogForms(Forms());
    PickingShell pickingShell;
    // Message boxes raised while the picker's shell is installed still reach the test's own
    // handler.
    pickingShell.onMessage = shell.onMessage;
    SetClientShell(&pickingShell);
    Opener opener;
    QString frameClass;
    // ShowModalGoods does not return until its dialog closes, so the user's part is set up
    // beforehand and runs while the dialog is open. The scope must stay alive until that call
    // returns.
    const ModalAnswererScope user([&](QDialog &dialog) {
        auto &picker = static_cast<TfrmCCMain &>(dialog);
        auto *goods = dynamic_cast<TfmMaterials *>(picker.CurrentFrame());
        ASSERT_NE(goods, nullptr) << "the picker shows the goods list";
        frameClass = goods->ClassName();
        EXPECT_TRUE(goods->HasDocContext());
        goods->SetGrpID(Hardware);
        // The reload puts the focus on the nut, and selecting the focused row makes it what
        // AddMatToDoc takes.
        goods->ReloadList(MaterialsPickNut);
        goods->SelectFocusedRow();
        // The update is only requested here and runs in the event loop, so the button's state can
        // be read only after the wait.
        picker.requestActionUpdate();
        QTest::qWait(250);
        // A goods row is selected at this point, so the selection alone must not enable the button
        // for a document; only a line in the pick list does.
        EXPECT_FALSE(picker.btnSelect->isEnabled()) << "nothing picked yet";
        goods->AddMatToDoc();
        // The button has to be enabled before the click, as a disabled one ignores it and the
        // dialog would stay open.
        picker.requestActionUpdate();
        QTest::qWait(250);
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    });
    const int result = ShowModalGoods(&opener, incomingInEuro());
    // The fixture's shell is put back before the local one is destroyed.
    SetClientShell(&shell);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(frameClass, QStringLiteral("TfmMaterials"));
    ASSERT_EQ(opener.pickLists.size(), 1);
    ASSERT_EQ(opener.pickLists[0].lines.size(), 1);
    EXPECT_EQ(opener.pickLists[0].lines[0].matid, MaterialsPickNut);
    // A price of 2, not 80, shows that the document's currency reached the list through the
    // picker.
    EXPECT_EQ(opener.pickLists[0].lines[0].price, 2);
}

TEST_F(MaterialsPick, AHintForADocumentOffersNotToShowItAgain)
{
    TfmMaterials &shown = showList(Hardware, true, incomingInEuro());
    shown.WMVeltoShowModal();
    // The hint does not come within the call itself, so the event loop gets time to bring it up.
    QTest::qWait(400);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, mdkInformation);
    EXPECT_EQ(messages[0].dontShowValue, QStringLiteral("MatsNote"));
    EXPECT_TRUE(messages[0].showDontShow);
}

TEST_F(MaterialsPick, NoHintWithoutADocument)
{
    TfmMaterials &shown = showList(Hardware, true);
    shown.WMVeltoShowModal();
    // Waits as long as the test above, since checking at once would pass even if a hint came up a
    // moment later.
    QTest::qWait(400);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
