// The stock view as a document's stock picker on a real server: goods picked
// into the pick list at the document's prices, the row removed being the one
// chosen, the list handed to the document, adding refused without a warehouse,
// goods dragged between the lists, the pick list's colours, the note on how
// goods get onto the list, and a single pick of a batch.

#include "catalog/lists/ListInParts.h"
#include "catalog/stock/actions/tests/StockFrameFixture.h"

#include "catalog/stock/pick/PickListLook.h"
#include "catalog/stock/pick/PickTypes.h"
#include "core/session/ProfileValues.h"
#include "kit/model/DataSetRows.h"
#include "kit/style/TColor.h"
#include "platform/data/TMemoryDataSet.h"
#include "shell/navtree/NavDragRecord.h"
#include "testsupport/widgets/GridPaint.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>

namespace {

// Drives the real stock view with its picker over a seeded test server. A test opens the view in a
// pick mode for a document context, chooses goods, activates them, and then reads mdMats, the
// table behind the pick list, or lets a PickingDocument take the answer. Editing, dragging and key
// presses go through Qt events and delegates, so the view's own handling is tested along with the
// list. In list modes activated goods become rows; in the movement position mode they lead to a
// single batch.
constexpr int Bolt = 1;
constexpr int Nut = 2;
constexpr int MainWarehouse = 1;
constexpr int ColdStore = 2;
constexpr int Buyer = 30;
constexpr int Retail = 2;
constexpr int Wholesale = 3;

// Bolts (VAT 20 %): 10 arrived at the main warehouse (batch 101), 1 of them
// sold to the buyer at 120; 7 at the cold store (103). Nuts: 5 at the main
// warehouse (102). The buyer has a discount of 10 % on everything.
SeedBuilder pickRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Bolt, "Bolt").with("nds", 20);
    seed.goods(Nut, "Nut").with("nds", 20);
    seed.warehouse(ColdStore, "Cold store");
    seed.priceType(Retail, "Retail", 25);
    seed.priceType(Wholesale, "Wholesale", 5);
    seed.supplier(20, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.partnerDiscount(Buyer, 10);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(101, 1, Bolt, 10, 50);
    seed.position(102, 1, Nut, 5, 10);
    seed.position(103, 1, Bolt, 7, 50).with("wid", ColdStore);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer);
    seed.position(104, 2, Bolt, 1, 120);
    seed.issue(101, 104, 1);
    return seed;
}

// A document dialog as the picker answers it.
class PickingDocument : public IPickCaller
{
public:
    // Gathers names over calls and is not emptied, so each check uses a document of its own.
    QStringList names;
    StockPickRecord single;
    int frameKind = 0;

    void WMStockPickList(TDataSet *rows, int kind) override
    {
        frameKind = kind;
        // Starts from the first row itself, because the table's current row may be anywhere when
        // the list is handed over.
        for (rows->first(); !rows->eof(); rows->next())
            names << rows->fieldByName(u"name")->asString();
    }
    void WMPickResult(const StockPickRecord &picked, int kind) override
    {
        single = picked;
        frameKind = kind;
    }
};

class StockPicker : public StockFrameTest
{
protected:
    SeedBuilder knownRows() const override { return pickRows(); }

    DocContextRecord saleToTheBuyer() const
    {
        DocContextRecord context;
        context.kaid = Buyer;
        context.onDate = QDateTime(QDate(2024, 3, 31), QTime(9, 0));
        context.ptypeid = Retail;
        context.currencyShortName = QStringLiteral("UAH");
        context.currid = 1;
        context.rate = 1;
        context.entIsNdsPayer = true;
        return context;
    }

    // A wid of 0 opens the view over every warehouse, which leaves the picker without a warehouse
    // of its own to put on a row.
    Opening pickerFor(int mode, int wid) const
    {
        Opening opening;
        opening.frameWID = wid;
        opening.picker = true;
        opening.pickMode = mode;
        opening.context = saleToTheBuyer();
        return opening;
    }

    void add(int matid)
    {
        // The signal carries no goods; the picker takes the rows selected in the main list, so
        // they have to be chosen first.
        chooseGoods({matid});
        emit frame->MainRowActivated(false);
    }

    // Goods and running number of every pick-list row, in list order.
    QList<std::pair<int, int>> picked() const
    {
        QList<std::pair<int, int>> list;
        // The table is reached through the frame, so even this const method moves its current row
        // and leaves it past the end. A test that reads fields afterwards must position it again.
        TMemoryDataSet &rows = *frame->mdMats;
        for (rows.first(); !rows.eof(); rows.next())
            list.append({rows.fieldByName(u"matid")->asInteger(), rows.fieldByName(u"posid")->asInteger()});
        return list;
    }
};

TEST_F(StockPicker, GoodsPickedForASaleArePricedForTheDocument)
{
    // Asks for the last sale to the partner, with VAT taken out. The buyer last paid 120, so the
    // full price is 120 / 1.2 = 100 and the price is 90 after the 10 % discount.
    Profile().WBOutAutoPrice = 2;
    Profile().WBOutPriceType = 1;
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    EXPECT_EQ(frame->pcMain->currentWidget(), frame->tsAdd);

    add(Bolt);

    ASSERT_EQ(frame->mdMats->recordCount(), 1) << messageTexts().join(u'\n').toStdString();
    TMemoryDataSet &row = *frame->mdMats;
    row.first();
    EXPECT_EQ(row.fieldByName(u"matid")->asInteger(), Bolt);
    EXPECT_DOUBLE_EQ(row.fieldByName(u"price")->asFloat(), 90) << "120 without its VAT, less the buyer's 10 %";
    EXPECT_DOUBLE_EQ(row.fieldByName(u"fullprice")->asFloat(), 100);
    EXPECT_DOUBLE_EQ(row.fieldByName(u"discount")->asFloat(), 10);
    EXPECT_DOUBLE_EQ(row.fieldByName(u"nds")->asFloat(), 20);
    EXPECT_EQ(row.fieldByName(u"wid")->asInteger(), MainWarehouse);
    EXPECT_EQ(row.fieldByName(u"ptypename")->asString(), QStringLiteral("Retail"));
    // The amount proposed is the profile's default and does not depend on the 9 bolts left in
    // stock.
    EXPECT_DOUBLE_EQ(row.fieldByName(u"amount")->asFloat(), Profile().docSettings(2).DefAmount);
    EXPECT_TRUE(frame->CanSelect());

    // Types `value` into the cell of `column` as a user does, and confirms it.
    const auto type = [&](const char *column, double value) {
        TdnDBGrid &grid = *frame->grdMats;
        const QModelIndex cell = grid.model()->index(0, grid.sectionOf(QString::fromLatin1(column)));
        // The cell is made current before it is opened, as it would be after a click.
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // A closed editor is deleted later, through the event loop, so one from an earlier call
        // may still be among the children. The last one found is taken as the open one.
        const QList<QLineEdit *> editors = grid.findChildren<QLineEdit *>();
        // A failed assertion leaves just this lambda; the test itself goes on with its next check.
        ASSERT_FALSE(editors.isEmpty()) << column;
        QLineEdit *editor = editors.last();
        editor->setText(QString::number(value));
        // Setting the text from code does not end the editing, so the delegate's signals are sent
        // by hand. The commit has to come first: it writes the value to the model, and closing
        // gives the editor up.
        emit grid.itemDelegate()->commitData(editor);
        emit grid.itemDelegate()->closeEditor(editor);
    };
    // The amount is typed before the price, while the price type is still Retail. After a typed
    // price it would be 0 already and this check could prove nothing.
    type("colAmount", 4.5);
    EXPECT_EQ(row.fieldByName(u"ptypeid")->asInteger(), Retail) << "a new amount keeps the price type";
    type("colPrice", 95);
    EXPECT_EQ(row.fieldByName(u"ptypeid")->asInteger(), 0) << "a typed price is a price by hand";
    EXPECT_DOUBLE_EQ(row.fieldByName(u"price")->asFloat(), 95);
    // Writing the price must not bring back the default amount.
    EXPECT_DOUBLE_EQ(row.fieldByName(u"amount")->asFloat(), 4.5);
    EXPECT_FALSE(frame->grdMats->model()->flags(frame->grdMats->model()->index(0, frame->grdMats->sectionOf(
                     QStringLiteral("colName")))) & Qt::ItemIsEditable)
        << "the goods stay what was picked";
}

TEST_F(StockPicker, RemovingAPickRowRemovesTheOneChosenAndTheDocumentGetsTheRest)
{
    // Bolts go on the list twice on purpose: the rows differ just in their running numbers.
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    add(Bolt);
    add(Nut);
    add(Bolt);
    ASSERT_EQ(picked(), (QList<std::pair<int, int>>{{Bolt, 1}, {Nut, 2}, {Bolt, 3}}));

    // Removing by goods would also take row 1, so the bolt left over proves that the running
    // number counts.
    choose(*frame->grdMats, u"posid", {3});
    frame->aMatsDel->trigger();
    EXPECT_EQ(picked(), (QList<std::pair<int, int>>{{Bolt, 1}, {Nut, 2}}));

    PickingDocument document;
    EXPECT_TRUE(frame->SendPickAnswer(&document, fkStock));
    EXPECT_EQ(document.names, (QStringList{"Bolt", "Nut"}));
    EXPECT_EQ(document.frameKind, fkStock);
}

TEST_F(StockPicker, GoodsArePickedWhileTheRestOfTheListComesAndAfter)
{
    // These are static and shared with other tests in the same process. One row at first and one
    // id in each later part make the small seed arrive in several parts.
    const int firstRows = std::exchange(ListInParts::FirstRows, 1);
    const int partIds = std::exchange(ListInParts::PartIds, 1);
    // Runs on every way out, including a failed ASSERT, which returns from the middle of the test.
    const auto restored = qScopeGuard([&] {
        ListInParts::FirstRows = firstRows;
        ListInParts::PartIds = partIds;
    });
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    // Read again, as the opening's event loop has let the rest come.
    frame->DoRefresh(0, 0);
    ASSERT_TRUE(frame->IsLoading()) << "only the bolts came first";
    // Picked before the nuts have been read; the row must survive the arrival of the remaining
    // parts.
    add(Bolt);
    // Waiting runs the event loop, which lets the remaining parts come in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsLoading(); }));
    add(Nut);
    EXPECT_EQ(picked(), (QList<std::pair<int, int>>{{Bolt, 1}, {Nut, 2}}));

    PickingDocument document;
    EXPECT_TRUE(frame->SendPickAnswer(&document, fkStock));
    EXPECT_EQ(document.names, (QStringList{"Bolt", "Nut"}));
}

TEST_F(StockPicker, ChoosingAnotherPriceTypeRepricesTheListWhenTheUserAgrees)
{
    // The menu's choice becomes the current price type with either answer. Just the rows already
    // on the list depend on it: No leaves them at Retail, Yes moves them to Wholesale.
    const struct
    {
        int answer;
        int ptypeid;
    } cases[] = {{mrNo, Retail}, {mrYes, Wholesale}};
    for (const auto &c : cases) {
        // Replaces the answer to message boxes for this round, and still records the request so
        // that messageTexts keeps working.
        shell.onMessage = [&](const MessageDlgRequest &request) {
            messages.append(request);
            return c.answer;
        };
        open(pickerFor(spmOutgoingWaybill, MainWarehouse));
        add(Bolt);
        TMemoryDataSet &row = *frame->mdMats;
        // Read before the choice, while the table still holds the Retail price to compare with.
        const double retailPrice = row.fieldByName(u"price")->asFloat();

        // The menu's actions are found by name, itmPT followed by the price type's id, here
        // itmPT3. The name is therefore part of what this test relies on.
        QAction *wholesale = frame->itmDefPT->findChild<QAction *>(QStringLiteral("itmPT%1").arg(Wholesale));
        ASSERT_NE(wholesale, nullptr);
        wholesale->trigger();

        EXPECT_EQ(frame->CurPTypeID, Wholesale);
        EXPECT_TRUE(frame->itmDefPT->title().endsWith(QStringLiteral("Wholesale")));
        row.first();
        EXPECT_EQ(row.fieldByName(u"ptypeid")->asInteger(), c.ptypeid);
        if (c.ptypeid == Wholesale)
            EXPECT_LT(row.fieldByName(u"price")->asFloat(), retailPrice);
        else
            EXPECT_DOUBLE_EQ(row.fieldByName(u"price")->asFloat(), retailPrice);
    }
}

TEST_F(StockPicker, ARowsPriceTypeAndWarehouseAreChosenInItsCells)
{
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    add(Bolt);
    TMemoryDataSet &row = *frame->mdMats;
    const double retailPrice = row.fieldByName(u"price")->asFloat();
    TdnDBGrid &grid = *frame->grdMats;
    // Opens the cell's drop-down and picks the entry of `key`, as a user does.
    const auto choose = [&](const char *column, int key) {
        const QModelIndex cell = grid.model()->index(0, grid.sectionOf(QString::fromLatin1(column)));
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // A drop-down from an earlier choice may not be deleted yet, so the last one is taken, as
        // with the typed cells.
        const QList<QComboBox *> boxes = grid.findChildren<QComboBox *>(QStringLiteral("cbChoice"));
        ASSERT_FALSE(boxes.isEmpty()) << column;
        QComboBox *box = boxes.last();
        // Entries are found by the id stored with them, not by their text or place in the list.
        box->setCurrentIndex(box->findData(key));
        // Qt sends activated for a user's choice but not when the index is set from code, so it is
        // sent here.
        emit box->activated(box->currentIndex());
        // Lets work that the choice has put off to the event loop finish before the fields are
        // read.
        QCoreApplication::processEvents();
        // Brings the table back to the row under test, wherever the choice has left it.
        row.locate(QStringLiteral("posid"), {1});
    };

    choose("colPTypeName", Wholesale);
    EXPECT_EQ(row.fieldByName(u"ptypeid")->asInteger(), Wholesale);
    EXPECT_EQ(row.fieldByName(u"ptypename")->asString(), QStringLiteral("Wholesale"));
    EXPECT_LT(row.fieldByName(u"price")->asFloat(), retailPrice);

    // By hand means that no price is known yet: it drops to 0 and the current cell moves on to the
    // price column.
    choose("colPTypeName", 0);
    EXPECT_EQ(row.fieldByName(u"ptypename")->asString(), GetLangText(QStringLiteral("fmWMat"), QStringLiteral("Manual")));
    EXPECT_DOUBLE_EQ(row.fieldByName(u"price")->asFloat(), 0);
    EXPECT_EQ(grid.currentIndex().column(), grid.sectionOf(QStringLiteral("colPrice")))
        << "the price by hand is typed next";

    // Done last, while the row is priced by hand: changing the warehouse must not give it a price
    // type again, which the final check on ptypeid would show.
    choose("colWHName", ColdStore);
    EXPECT_EQ(row.fieldByName(u"wid")->asInteger(), ColdStore);
    EXPECT_EQ(row.fieldByName(u"whname")->asString(), QStringLiteral("Cold store"));
    EXPECT_EQ(row.fieldByName(u"ptypeid")->asInteger(), 0);
}

TEST_F(StockPicker, AddingNeedsAWarehouseWhenSeveralCanBeChosenExceptForACustomerOrder)
{
    // With several warehouses and none chosen, a sale or a write-off cannot tell where the goods
    // come from and adds nothing. A customer order accepts the row without one.
    const struct
    {
        int mode;
        int added;
        bool refused;
    } cases[] = {{spmOutgoingWaybill, 0, true}, {spmWriteOff, 0, true}, {spmCustomerOrder, 1, false}};
    for (const auto &c : cases) {
        // Messages pile up over the cases, and a refusal from an earlier mode would otherwise
        // count for the customer order.
        messages.clear();
        open(pickerFor(c.mode, 0));
        add(Bolt);
        EXPECT_EQ(frame->mdMats->recordCount(), c.added)
            << "mode " << c.mode << " of " << frame->WHCount << " warehouses, listed " << frame->cdsView->recordCount()
            << ": " << messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(messageTexts().contains(GetLangText(QStringLiteral("fmWMat"), QStringLiteral("SelectWHErr"))),
                  c.refused)
            << "mode " << c.mode;
    }
}

// Drops `record` on the middle of `grid`'s rows as the end of a drag does;
// answers whether the grid took it.
bool dropOn(TdnDBGrid &grid, const GoodsDragRecord &record)
{
    // Stays owned here until the end of the function, because the events keep just a pointer to
    // it.
    std::unique_ptr<QMimeData> data(record.toMimeData());
    const QPoint middle = grid.viewport()->rect().center();
    // A drop target is asked on entering first, so the enter event goes out before the drop. A
    // refusal on either one counts as a refusal.
    QDragEnterEvent enter(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    QDropEvent drop(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &drop);
    // Runs whatever the drop has queued, so that the caller reads the lists in their final state.
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

// What pressing on a row and moving the mouse with the button held, as a
// user starting a drag does, has started, and how many rows were chosen then.
struct DragStart
{
    // Null when no drag began. It is found as a child of the grid, so the caller must not delete
    // it.
    QDrag *drag = nullptr;
    // Counted before the button is released, as the release may change the selection.
    qsizetype chosenRows = 0;
};

DragStart dragFrom(TdnDBGrid &grid, int row)
{
    const auto *rows = dynamic_cast<const DataSetRows *>(grid.model());
    // The row is given by its place in the data set, which need not be its row in the grid's
    // model, so it is translated first.
    const QPoint start = grid.visualRect(rows->indexOfDataSetRow(row, grid.sectionOf(QStringLiteral("colName")))).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // Three times the platform's drag distance is well past the point where a press with movement
    // counts as a drag.
    QTest::mouseMove(grid.viewport(), start + QPoint(0, 3 * QApplication::startDragDistance()));
    // Taken between the move and the release, while the drag is still under way.
    const DragStart started{grid.findChild<QDrag *>(), grid.selectionModel()->selectedRows().size()};
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    return started;
}

// Names just the source grid and the frame kind, no goods. The picker works on the rows chosen in
// that grid, so a test has to choose them before it drops this record.
GoodsDragRecord rowsOf(const TdnDBGrid &grid)
{
    GoodsDragRecord record;
    record.SourceGrid = grid.objectName();
    record.FrameKind = fkStock;
    return record;
}

TEST_F(StockPicker, GoodsDraggedOntoThePickListAreAddedAndRowsDraggedBackAreTakenOff)
{
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    // Both goods are chosen before the press. An ordinary press on one row would reduce the
    // selection to it, and only one would travel.
    chooseGoods({Bolt, Nut});

    const DragStart started = dragFrom(*frame->grdMain, frame->cdsView->recordCount() - 1);
    ASSERT_NE(started.drag, nullptr) << "pressing on a chosen row and moving drags";
    EXPECT_EQ(started.chosenRows, 2) << "every chosen row goes along";
    const std::optional<GoodsDragRecord> dragged = GoodsDragRecord::fromMimeData(started.drag->mimeData());
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->Caption, QStringLiteral("2 ") + GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("MatREx")));

    EXPECT_TRUE(dropOn(*frame->grdMats, *dragged));
    EXPECT_EQ(picked(), (QList<std::pair<int, int>>{{Bolt, 1}, {Nut, 2}}));
    EXPECT_FALSE(dropOn(*frame->grdMain, *dragged)) << "the main list does not take its own rows";

    // Same goods and same frame kind, with another grid as the source: the source alone must make
    // the pick list refuse.
    GoodsDragRecord otherList = *dragged;
    otherList.SourceGrid = QStringLiteral("dbgMaterials");
    EXPECT_FALSE(dropOn(*frame->grdMats, otherList));
    EXPECT_EQ(frame->mdMats->recordCount(), 2) << "only the main list's rows are added";

    // Dropping on the main list removes the rows chosen in the pick list, here running number 1,
    // and leaves the nut with its number 2.
    choose(*frame->grdMats, u"posid", {1});
    EXPECT_TRUE(dropOn(*frame->grdMain, rowsOf(*frame->grdMats)));
    EXPECT_EQ(picked(), (QList<std::pair<int, int>>{{Nut, 2}}));
    EXPECT_EQ(frame->grdMats->selectionModel()->selectedRows().size(), 1) << "the focused row is chosen again";
    // After the removal a row is chosen again, so the delete action can be used at once for the
    // next one.
    EXPECT_TRUE(frame->aMatsDel->isEnabled());
}

TEST_F(StockPicker, AfterADragWhoseEndThePlatformKeptAClickIsAClick)
{
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    chooseGoods({Bolt, Nut});
    TdnDBGrid &grid = *frame->grdMain;
    const auto *rows = dynamic_cast<const DataSetRows *>(grid.model());
    const QPoint onRow = grid.visualRect(rows->indexOfDataSetRow(0, grid.sectionOf(QStringLiteral("colName")))).center();
    // Pressed and moved but never released, which is what the grid sees when the platform takes
    // the end of a drag for itself.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
    QTest::mouseMove(grid.viewport(), onRow + QPoint(0, 3 * QApplication::startDragDistance()));
    // Makes sure that a drag really began; otherwise the click below would be an ordinary one and
    // prove nothing.
    ASSERT_NE(grid.findChild<QDrag *>(), nullptr);

    // Pressing a chosen row keeps the selection in case a drag follows, so it is the release that
    // must reduce it to one row. A leftover of the first drag would keep both.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1) << "a click on a chosen row chooses it alone";
}

TEST_F(StockPicker, EnterInTheAmountGoesBackToTheMainListForTheNextGoods)
{
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    add(Bolt);
    TdnDBGrid &picks = *frame->grdMats;
    // Adding goods puts the focus on the amount of the new row, ready for typing; the rest of the
    // test starts from there.
    ASSERT_EQ(picks.currentIndex().column(), picks.sectionOf(QStringLiteral("colAmount")));

    QTest::keyClicks(&picks, QStringLiteral("4"));
    // The key presses went to the grid, but the editor they opened now has the focus and receives
    // the next key.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "typing opens the amount";
    // Enter arrives at the editor here and at the grid itself further down. These are two paths,
    // and both have to lead back to the main list.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(frame->grdMain->hasFocus());
    frame->mdMats->first();
    // The typed 4 must be stored before the focus leaves, or going back would lose it.
    EXPECT_DOUBLE_EQ(frame->mdMats->fieldByName(u"amount")->asFloat(), 4);

    picks.setFocus();
    QTest::keyClick(&picks, Qt::Key_Return);
    EXPECT_TRUE(frame->grdMain->hasFocus()) << "also without typing";
}

TEST_F(StockPicker, APickerOfAListTellsHowGoodsGetOntoTheList)
{
    const struct
    {
        int mode;
        bool told;
    } cases[] = {{spmMovementPosition, false}, {spmOutgoingWaybill, true}, {spmCustomerOrder, true}};
    for (const auto &c : cases) {
        // The note of one mode must not be found again when the next mode is checked.
        messages.clear();
        open(pickerFor(c.mode, MainWarehouse));
        frame->DoShowModal();
        // Gives the event loop time for a note that comes after the window is shown. The mode that
        // expects none needs the wait as well, since looking too early would pass without proving
        // anything.
        QTest::qWait(400);
        EXPECT_EQ(messageTexts().contains(GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("MatsNote"))),
                  c.told)
            << "mode " << c.mode;
    }
}

TEST_F(StockPicker, OnlyASaleOrAnInvoicePricesItsPickList)
{
    // A write-off and a customer order fill the same list without prices, so their price, sum and
    // price type columns have to stay away.
    const struct
    {
        int mode;
        bool priced;
    } cases[] = {{spmOutgoingWaybill, true}, {spmCustomerInvoice, true}, {spmWriteOff, false}, {spmCustomerOrder, false}};
    for (const auto &c : cases) {
        open(pickerFor(c.mode, MainWarehouse));
        for (const char *column : {"colPrice", "colSumm", "colPTypeName"}) {
            const QString name = QString::fromLatin1(column);
            EXPECT_EQ(frame->grdMats->isColumnShown(name), c.priced) << column << " in mode " << c.mode;
            // A tag of 1 offers the column in the column options. Hiding it is not enough, because
            // the user could switch it on again there.
            EXPECT_EQ(frame->grdMats->columnTag(name) == 1, c.priced)
                << column << " offered in the column options in mode " << c.mode;
        }
    }
}

TEST_F(StockPicker, DroppingNeedsAWarehouseAsAddingDoes)
{
    open(pickerFor(spmOutgoingWaybill, 0));
    // The drop adds the chosen rows, so without this choice nothing would be added for the wrong
    // reason.
    chooseGoods({Bolt});
    // Whether the grid accepts the drop is left open; what counts is that no row appears and that
    // the user gets the same message as when adding.
    dropOn(*frame->grdMats, rowsOf(*frame->grdMain));
    EXPECT_EQ(frame->mdMats->recordCount(), 0);
    EXPECT_TRUE(messageTexts().contains(GetLangText(QStringLiteral("fmWMat"), QStringLiteral("SelectWHErr"))));
}

TEST_F(StockPicker, OnlyAPickerOfAListDragsTheMainRows)
{
    // Neither mode has a pick list to drag to: one picks nothing and the other picks a single
    // batch.
    for (const int mode : {int(spmNone), int(spmMovementPosition)}) {
        open(pickerFor(mode, MainWarehouse));
        // The pressed row is chosen, the same condition under which the list picker does start a
        // drag, so the mode alone makes the difference.
        chooseGoods({Bolt});
        EXPECT_EQ(dragFrom(*frame->grdMain, 0).drag, nullptr) << "mode " << mode;
    }
}

TEST_F(StockPicker, ThePickListShowsItsChosenRowsGreyAndTheCellBeingWorkedOnHighlighted)
{
    Profile().OddColor = 0x00FFFF;
    open(pickerFor(spmOutgoingWaybill, MainWarehouse));
    add(Bolt);
    add(Nut);
    TdnDBGrid &grid = *frame->grdMats;
    const auto *rows = dynamic_cast<const DataSetRows *>(grid.model());
    const auto focus = [&](int row, const char *column) {
        // NoUpdate moves the current cell and leaves the selection as it is, so the colours of
        // chosen rows and of the focused cell can be checked apart.
        grid.selectionModel()->setCurrentIndex(rows->indexOfDataSetRow(row, grid.sectionOf(QLatin1StringView(column))),
                                               QItemSelectionModel::NoUpdate);
    };
    const QColor grey = QColor::fromRgb(PickChosenRowColor);
    const QColor stripe = fromTColor(TColor(Profile().OddColor));
    // Enter in the amount has taken the user back to the main list.
    frame->grdMain->setFocus();

    // Both rows are chosen while row 1 holds the current cell. Row 0 must therefore be grey
    // throughout, and row 1 a mixture of grey and highlight.
    grid.selectAll();
    focus(1, "colAmount");
    // A snapshot: the checks below read this picture, and a change to the grid needs a new one.
    QImage image = grid.viewport()->grab().toImage();
    const CellPaint focusedCell = paintOf(image, grid, 1, "colAmount");
    EXPECT_FALSE(nearColor(focusedCell.background, grey));
    EXPECT_GT(focusedCell.lightPixels, 0) << "the cell being worked on keeps the highlight's text colour";
    const CellPaint readOnly = paintOf(image, grid, 1, "colName");
    EXPECT_TRUE(nearColor(readOnly.background, focusedCell.background))
        << "a cell of the focused row that cannot be typed into is highlighted";
    EXPECT_GT(readOnly.lightPixels, 0) << "and its text stays legible";
    // The price can be typed into, so in the focused row it keeps the grey of a chosen row.
    // Together with the highlighted name this leaves the amount standing out as the cell in use.
    EXPECT_EQ(paintOf(image, grid, 1, "colPrice").background, grey) << "one that can is not";
    const CellPaint chosen = paintOf(image, grid, 0, "colName");
    EXPECT_EQ(chosen.background, grey);
    EXPECT_EQ(chosen.lightPixels, 0) << "a chosen row's text keeps the window-text colour";
    EXPECT_EQ(paintOf(image, grid, 0, "colAmount").background, grey);

    // With no row chosen the grey is gone, and the stripe of row 1 and the highlight of row 0 have
    // to show on their own.
    grid.clearSelection();
    focus(0, "colAmount");
    image = grid.viewport()->grab().toImage();
    EXPECT_EQ(paintOf(image, grid, 1, "colName").background, stripe) << "the user's stripe colour";
    // Compared with the highlight from the first picture: it must be the same colour whether the
    // row is chosen or not.
    EXPECT_TRUE(nearColor(paintOf(image, grid, 0, "colName").background, focusedCell.background));
    EXPECT_FALSE(nearColor(paintOf(image, grid, 0, "colPrice").background, focusedCell.background));
}

TEST_F(StockPicker, ABatchPickedForAMovementPositionAnswersItsBatchGoodsAndWarehouse)
{
    open(pickerFor(spmMovementPosition, ColdStore));
    EXPECT_EQ(frame->pcMain->currentWidget(), frame->tsPrice);
    // Attached before the goods are activated, because a spy records just the signals sent after
    // it was made.
    QSignalSpy selected(frame.get(), &TfmWMat::WMSelectItem);

    // The cold store holds a single batch of bolts, so activating the goods picks it without a
    // further question.
    add(Bolt);

    EXPECT_EQ(selected.count(), 1);
    PickingDocument document;
    EXPECT_TRUE(frame->SendPickAnswer(&document, fkStock));
    // Batch 103, goods and warehouse in that order. The other batch of bolts, 101, lies in the
    // main warehouse and must not be answered.
    EXPECT_EQ(document.single, (StockPickRecord{103, Bolt, ColdStore}));
    EXPECT_EQ(document.frameKind, fkStock);
}

// Over every warehouse the bolts have two batches: Enter on the goods leads
// to them, and Enter on one picks it as a double click does.
TEST_F(StockPicker, EnterOnABatchPicksIt)
{
    open(pickerFor(spmMovementPosition, 0));
    QSignalSpy selected(frame.get(), &TfmWMat::WMSelectItem);
    ASSERT_TRUE(frame->LocateMat(Bolt));
    frame->grdMain->setFocus();
    QTest::keyClick(frame->grdMain, Qt::Key_Return);
    TdnDBGrid &batches = *frame->grdPrice;
    // Batch 101 with 9 bolts left and batch 103 with 7; with just one batch Enter would not have
    // stopped here.
    ASSERT_EQ(frame->cdsPrice->recordCount(), 2);
    ASSERT_TRUE(batches.hasFocus());
    EXPECT_EQ(selected.count(), 0) << "two batches: the user chooses";

    // The order of the batches is not taken for granted: the current row moves down until it
    // stands on 103, at most twice.
    for (int row = 0; row < 2 && frame->cdsPrice->fieldByName(u"POSID")->asInteger() != 103; ++row)
        QTest::keyClick(&batches, Qt::Key_Down);
    ASSERT_EQ(frame->cdsPrice->fieldByName(u"POSID")->asInteger(), 103);
    QTest::keyClick(&batches, Qt::Key_Return);

    // Exactly one selection: a single Enter must not be handled both as a key and as an activation
    // of the row.
    EXPECT_EQ(selected.count(), 1);
    PickingDocument document;
    EXPECT_TRUE(frame->SendPickAnswer(&document, fkStock));
    EXPECT_EQ(document.single, (StockPickRecord{103, Bolt, ColdStore}));
}

} // namespace
