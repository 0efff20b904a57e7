// The stock view's commands as the user gives them: dialogs of other
// subsystems opened by class name with what they are told, documents from
// chosen batches, and the write-off of all stock of the warehouse in view.

#include "catalog/stock/actions/tests/StockFrameFixture.h"

#include "kit/forms/BaseDlg.h"
#include "kit/forms/BatchDocumentDialog.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/GoodsViewDialog.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace {

constexpr int WMatActionsBolt = 1;
constexpr int WMatActionsNut = 2;
constexpr int WMatActionsMainWarehouse = 1;
constexpr int WMatActionsColdStore = 2;

// Bolts (a minimum reserve of 25): 10 at the main warehouse (batch 101), 7 at
// the cold store (103); nuts: 5 at the main warehouse (102), all reserved by
// an unposted sale.
SeedBuilder actionRows()
{
    // Batch numbers are position numbers: tests pick 101 and 103 as bolts and 102 as nuts, so a
    // change to amounts or warehouses here shifts the expected rows and calls of the tests below.
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(WMatActionsBolt, "Bolt").with("minreserv", 25);
    seed.goods(WMatActionsNut, "Nut");
    seed.warehouse(WMatActionsColdStore, "Cold store");
    seed.supplier(20, "Supplier");
    seed.customer(21, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(101, 1, WMatActionsBolt, 10, 2);
    seed.position(102, 1, WMatActionsNut, 5, 3);
    // Only this position names its warehouse; the other two incoming ones leave it to the builder.
    // That splits bolts 10 and 7 between two warehouses, which the write-off and reserve tests
    // depend on.
    seed.position(103, 1, WMatActionsBolt, 7, 2).with("wid", WMatActionsColdStore);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-02 10:00", 21).with("checked", 0);
    seed.position(104, 2, WMatActionsNut, 5, 4);
    // Ties all 5 nuts of batch 102 to sale position 104, so 5 - 5 = 0 are free although the batch
    // still holds stock.
    seed.reserve(102, 104, 5);
    return seed;
}

// A dialog of a subsystem not built here: it notes what its opener told it.
class RecordingDialog : public TBaseDlg, public IGoodsViewDialog, public IBatchDocumentDialog
{
public:
    // Static because the commands create the dialogs themselves by class name and a test never
    // holds an instance. Calls of successive dialogs run on in one list, which therefore has to be
    // emptied between tests and between two checks in one test.
    static inline QStringList calls;
    // -1 means the opener set no filter; setid then leaves the filter out of the notes.
    int FilterWID = -1;

    void SetParentName(const QString &name) override { calls << QStringLiteral("SetParentName ") + name; }
    void SetOnDate(const QDateTime &date) override
    {
        calls << QStringLiteral("SetOnDate ") + date.toString(Qt::ISODate);
    }
    // Kept rather than noted at once: setid writes it out, so it shows up in the list just before
    // the id and only if it was set by then. A filter set after setid would go unnoticed.
    void SetFilterWID(int wid) override { FilterWID = wid; }
    void setid(int id) override
    {
        if (FilterWID >= 0)
            calls << QStringLiteral("FilterWID %1").arg(FilterWID);
        calls << QStringLiteral("setid %1").arg(id);
    }
    void SetCanModify(bool value) override
    {
        calls << QStringLiteral("SetCanModify %1").arg(value ? "true" : "false");
    }
    void AddMats(const QString &posids) override { calls << QStringLiteral("AddMats ") + posids; }
};

// The form registry outlives a single test, so a name already there is skipped instead of being
// added again. The list of names matters too: the commands whose document windows are not
// registered are the ones a later test expects to be off.
void registerRecordingDialogs()
{
    for (const char *name : {"TfrmMatMove", "TfrmEditMaterials", "TfrmEditWaybillOut", "TfrmEditWriteOff"}) {
        if (!Forms().find(QLatin1String(name)))
            Forms().add(FormInfo::of<RecordingDialog>(QLatin1String(name)));
    }
}

class StockCommands : public StockFrameTest
{
protected:
    SeedBuilder knownRows() const override { return actionRows(); }

    void SetUp() override
    {
        StockFrameTest::SetUp();
        registerRecordingDialogs();
        RecordingDialog::calls.clear();
    }

    // The batches page of the current goods, with the batches `posids` chosen.
    void chooseBatches(std::initializer_list<int> posids)
    {
        // Needs chooseGoods first, as the page shows the batches of the current goods. The page is
        // brought up, marked stale and refreshed before choosing, because choose only searches
        // rows already loaded in the grid; a number it does not find is passed over silently and
        // leaves nothing selected.
        frame->pcMain->setCurrentWidget(frame->tsPrice);
        frame->MarkPagesStale();
        frame->RefreshDetail();
        choose(*frame->grdPrice, u"POSID", posids);
    }

    // Rejects a modal dialog that a command runs, so that no test hangs waiting for a user.
    // MaybeDialog is needed because several tests open none at all, such as the refused write-off.
    const ModalAnswererScope closeDialogs{[](QDialog &dialog) { dialog.reject(); },
                                          ModalAnswererScope::Expect::MaybeDialog};
};

// Two commands are run in a row and the list holds both dialogs' calls. The first is told the cold
// store (2) as its filter, since the frame stands on that node; the second gets no filter but is
// opened read-only. Both get the date that open() gives the frame, and id 1 is the bolt.
TEST_F(StockCommands, DialogsOfOtherSubsystemsAreOpenedByClassWithWhatTheyAreTold)
{
    open(warehouseNode(WMatActionsColdStore));
    chooseGoods({WMatActionsBolt});
    frame->aMatMove->trigger();
    frame->aMatInfo->trigger();
    EXPECT_EQ(RecordingDialog::calls,
              (QStringList{"SetParentName fmWMat", "SetOnDate 2024-03-31T09:00:00", "FilterWID 2", "setid 1",
                           "SetParentName fmMaterials", "SetOnDate 2024-03-31T09:00:00", "setid 1",
                           "SetCanModify false"}));
}

// Id 0 stands for a new document, and it has to be set before the batches are added to it. Batch
// 101 has all its 10 free and is passed on; batch 102 has 5 with 5 reserved, so the command opens
// no dialog and shows no message either.
TEST_F(StockCommands, ANewDocumentTakesTheChosenBatchesThatHaveSomethingFree)
{
    open(warehouseNode(WMatActionsMainWarehouse));
    chooseGoods({WMatActionsBolt});
    chooseBatches({101});
    frame->aCreateWBOut->trigger();
    EXPECT_EQ(RecordingDialog::calls, (QStringList{"SetParentName fmWaybill", "SetOnDate 2024-03-31T09:00:00",
                                                   "setid 0", "AddMats 101"}));

    RecordingDialog::calls.clear();
    chooseGoods({WMatActionsNut});
    chooseBatches({102});
    frame->aCreateWBOut->trigger();
    EXPECT_TRUE(RecordingDialog::calls.isEmpty()) << "all of it is reserved";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StockCommands, ACommandWhoseDocumentWindowThisBuildLacksIsOffAndSaysWhy)
{
    open(warehouseNode(WMatActionsMainWarehouse));
    chooseGoods({WMatActionsBolt});
    chooseBatches({101});
    // Brings the state and tool tips of the actions up to date with the batches just chosen,
    // before they are read below.
    frame->UpdateActionList();
    const QString why = GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"));
    // These two have their windows registered by registerRecordingDialogs; the three in the next
    // loop do not.
    for (QAction *built : {frame->aCreateWBOut, frame->aCreateWriteOff}) {
        EXPECT_TRUE(built->isEnabled()) << built->objectName().toStdString();
        EXPECT_NE(built->toolTip(), why) << built->objectName().toStdString();
    }
    for (QAction *missing : {frame->aCreateAccOut, frame->aCreateWBMove, frame->aOrder}) {
        EXPECT_FALSE(missing->isEnabled()) << missing->objectName().toStdString();
        EXPECT_EQ(missing->toolTip(), why) << missing->objectName().toStdString();
    }
    // Qt menus do not show the tool tips of their actions unless told to, so without this the user
    // would not see the reason in the menus.
    EXPECT_TRUE(frame->pmPrice->toolTipsVisible());
    EXPECT_TRUE(frame->pmOrdered->toolTipsVisible());
}

TEST_F(StockCommands, AWriteOffFromBatchesOfTwoWarehousesIsRefused)
{
    // The root of the goods tree lists batches of both warehouses together, which lets 101 (main
    // warehouse) and 103 (cold store) be chosen at once.
    open(goodsRoot());
    chooseGoods({WMatActionsBolt});
    chooseBatches({101, 103});
    frame->aCreateWriteOff->trigger();
    EXPECT_TRUE(RecordingDialog::calls.isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmWMat"), QStringLiteral("NotTheSameWH"))});

    messages.clear();
    frame->aCreateWBOut->trigger();
    // Entry 3 follows SetParentName, SetOnDate and setid. value() gives an empty string when the
    // list is shorter, so a missing call fails the comparison instead of stopping the run.
    EXPECT_EQ(RecordingDialog::calls.value(3), QStringLiteral("AddMats 101,103")) << "a sale may take from both";
}

TEST_F(StockCommands, WritingOffAllStockOfTheWarehouseInViewAsksAndWritesOnePostedWriteOff)
{
    // Takes the place of the fixture's message handler, so it has to record the request itself.
    // Only a confirmation is answered Yes; other messages get OK.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return request.kind == mdkConfirmation ? int(mrYes) : int(mrOk);
    };
    open(warehouseNode(WMatActionsColdStore));
    frame->aWriteOffAll->trigger();

    // Has to be an ASSERT: first() below must not be called on an empty list.
    ASSERT_EQ(messages.size(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.first().text.contains(QStringLiteral("Cold store")));
    // One row says it all: posted (1), bolts (1), amount 7, warehouse 2. That is batch 103 alone;
    // the 10 bolts at the main warehouse stay untouched.
    EXPECT_EQ(rows(QStringLiteral("select w.checked, d.matid, cast(d.amount as integer), d.wid from waybilllist w "
                                  "join waybilldet d on d.wbillid = w.wbillid where w.wtype = -5")),
              (QList<QStringList>{{"1", "1", "7", "2"}}));
    EXPECT_TRUE(shell.refreshes.contains(ScriptedShell::Refresh{QStringLiteral("TfmWriteOff"), 0, 0}));
}

// The shortfall counts only the warehouse in view: 25 - 10 = 15, without the 7 bolts at the cold
// store. Nuts are seeded with no minimum reserve and get no row. No goods are chosen, as the
// command works on the whole list.
TEST_F(StockCommands, OrderingUpToTheMinimumReservePutsTheShortfallOfTheListedGoodsOnTheSupplyRequest)
{
    open(warehouseNode(WMatActionsMainWarehouse));
    frame->aOrderMinRsv->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select d.matid, d.wid, cast(d.amount as integer), a.notes from waybilldet d "
                                  "join waybilldetap a on a.posid = d.posid where d.wbillid = -16")),
              (QList<QStringList>{{"1", "1", "15", GetLangText(QStringLiteral("fmWMat"), QStringLiteral("NotEnough"))}}));
}

class SpoiledStockCommands : public StockCommands
{
protected:
    // The base SetUp runs this together with the seed rows, before the server starts. Batch 103 is
    // left alone because it lies outside the main warehouse the test opens.
    QString spoiledFigures() const override
    {
        return QStringLiteral("update wmatbatch set arrived = 100 where posid in (101, 102)");
    }
};

// Both batches start at a wrong 100 and must return to what the incoming waybill brought, 10 and
// 5. The reservation on batch 102 does not lower its arrived figure.
TEST_F(SpoiledStockCommands, RecalculatingEveryListedItemRebuildsTheirFigures)
{
    open(warehouseNode(WMatActionsMainWarehouse));
    frame->aRecalcAll->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select posid, cast(arrived as integer) from wmatbatch where posid in (101, 102) "
                                  "order by posid")),
              (QList<QStringList>{{"101", "10"}, {"102", "5"}}));
}

// Keeps the message handler set by the base fixture, unlike the test that answers Yes. The seed
// holds no document of type -5, so a count of 0 means that nothing was written.
TEST_F(StockCommands, AnswerOtherThanYesWritesNothingOff)
{
    open(warehouseNode(WMatActionsColdStore));
    frame->aWriteOffAll->trigger();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from waybilllist where wtype = -5")),
              (QList<QStringList>{{"0"}}));
}

} // namespace
