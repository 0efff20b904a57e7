// The services list as a pick window on a real server: a plain pick answers
// the chosen service; a pick for a document gathers services into the add
// list priced in the document's currency on the frame's date and hands the
// whole list to the document, through the navigation window's picker too.

#include "catalog/services/tests/ServicesFixture.h"

#include "catalog/goods/pick/PickListData.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"
#include "shell/NavigationWindow.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavDragRecord.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace services_test;

namespace {

// The opener of a pick window: what it was answered.
class Opener : public IPickCaller
{
public:
    // Filled in step with frameKinds: the entries at the same index come from the same call. Both
    // stay empty when no list is handed over.
    QList<GoodsPickList> pickLists;
    QList<int> frameKinds;

    void WMPickList(const GoodsPickList &list, int frameKind) override
    {
        pickLists.append(list);
        frameKinds.append(frameKind);
    }
};

class ServicesPick : public ServicesListTest
{
protected:
    // Read anew from the add list's data set at each call, so a result kept from before does not
    // follow later changes.
    QList<GoodsPickLine> lines() const { return PickLines(*dialog->mdAdd); }
    // The pick lines are shared with goods, so the id of the service is found in matid.
    QList<int> pickedServices() const
    {
        QList<int> ids;
        for (const GoodsPickLine &line : lines())
            ids.append(line.matid);
        return ids;
    }
    // Enter on the selected services, then `amount` typed into the new line.
    void pickWithEnter(const QList<int> &ids, const QString &amount)
    {
        selectIds(ids);
        // The key is sent to the list, and Enter there both adds the lines and opens the amount
        // editor on the new one.
        dialog->grdMain->setFocus();
        QTest::keyClick(dialog->grdMain, Qt::Key_Return);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // An assertion in a helper leaves only the helper. The calling test goes on and will fail
        // again on its missing lines.
        ASSERT_NE(editor, nullptr) << "the amount editor is open";
        // A new line starts with amount 1, so the old text is selected for the typed amount to
        // replace it. Otherwise typing could add digits to it.
        editor->selectAll();
        QTest::keyClicks(editor, amount);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

// Drops `record` on the middle of `grid`'s rows, as the end of a drag does.
void dropOn(TdnDBGrid &grid, const GoodsDragRecord &record)
{
    // The events keep only a plain pointer to the data, so it has to live until both have been
    // delivered.
    std::unique_ptr<QMimeData> data(record.toMimeData());
    const QPoint middle = grid.viewport()->rect().center();
    // The enter event goes first, as in a real drag, where a widget decides there whether it takes
    // the data at all. Both go to the viewport because the point is in its coordinates.
    QDragEnterEvent enter(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    QDropEvent drop(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &drop);
}

} // namespace

TEST_F(ServicesPick, ForADocumentOnlyTheAddListIsShownAndSelectWaitsForALine)
{
    TfmServices &list = showList(Repairs, true, documentInDollars());
    QStringList visibleTabs;
    for (int page = 0; page < list.pcMain->count(); ++page) {
        // Asks for the tab and not for the page widget, since a page that is not the current one
        // is hidden in any case.
        if (list.pcMain->isTabVisible(page))
            visibleTabs.append(list.pcMain->widget(page)->objectName());
    }
    EXPECT_EQ(visibleTabs, QStringList{QStringLiteral("tsAdd")});
    EXPECT_EQ(list.pcMain->currentWidget(), list.tsAdd);
    EXPECT_TRUE(list.pcMain->isVisible());
    EXPECT_EQ(list.grdAdd->columnCaption(QStringLiteral("colPrice")), QStringLiteral("Price, USD"));
    EXPECT_EQ(list.grdMain->columnCaption(QStringLiteral("colPrice")), QStringLiteral("Price"))
        << "the list shows each service's own currency";
    EXPECT_TRUE(list.HasOwnSelectRule());
    EXPECT_FALSE(list.CanSelect()) << "an empty add list cannot be confirmed";
    // With a document, CurrentID is no service id: it is -1 while the add list is empty and 1 in
    // the test that has added lines.
    EXPECT_EQ(list.CurrentID, -1);
}

TEST_F(ServicesPick, WithoutADocumentThePickWindowShowsNoPagesAndAnswersTheService)
{
    TfmServices &list = showList(Delivery, true);
    EXPECT_FALSE(list.pcMain->isVisible());
    selectIds({Packing});
    QSignalSpy selected(&list, &TdnBaseFrame::WMSelectItem);
    QTest::keyClick(list.grdMain, Qt::Key_Return);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(list.CurrentID, Packing);
    EXPECT_TRUE(list.CanSelect());
    Opener opener;
    // False means that nothing was handed over, so the opener's lists must stay empty and the
    // answer is the CurrentID checked above.
    EXPECT_FALSE(list.SendPickAnswer(&opener, fkServices)) << "the window answers the current id itself";
    EXPECT_TRUE(opener.pickLists.isEmpty());
}

// Washing costs 12.50 crowns and a dollar is 10 crowns on the frame's date;
// Tuning is priced in dollars already.
TEST_F(ServicesPick, ServicesAreAddedPricedInTheDocumentsCurrencyAndTheAmountIsTypedAtOnce)
{
    // Drill-down is needed because Tuning lies in Engines, a subgroup of Repairs, and both
    // services are picked from one list.
    TfmServices &list = showList(Repairs, true, documentInDollars(), true);
    pickWithEnter({Washing}, QStringLiteral("3"));
    EXPECT_TRUE(list.grdMain->hasFocus()) << "back in the list for the next service";
    pickWithEnter({Tuning}, QStringLiteral("2"));
    const QList<GoodsPickLine> added = lines();
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0].matid, Washing);
    // 12.50 crowns divided by 10 crowns to the dollar gives 1.25. The price is for one unit and
    // does not depend on the amount of 3.
    EXPECT_DOUBLE_EQ(added[0].price, 1.25);
    EXPECT_DOUBLE_EQ(added[0].amount, 3);
    EXPECT_EQ(added[0].msrname, u"h");
    EXPECT_EQ(added[0].artikul, QStringLiteral("A-%1").arg(Washing));
    EXPECT_EQ(added[1].matid, Tuning);
    // Already in dollars, so the 20 goes over without conversion.
    EXPECT_DOUBLE_EQ(added[1].price, 20);
    EXPECT_DOUBLE_EQ(added[1].amount, 2);
    // 3 and 2 from the two lines, with two decimals.
    EXPECT_EQ(list.ftAdd->Captions(), QStringList{QStringLiteral("5.00")}) << "the amounts' sum under the names";
    EXPECT_TRUE(list.CanSelect());
    EXPECT_EQ(list.CurrentID, 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ServicesPick, TheSameServiceTwiceIsTwoLinesOfAmountOne)
{
    TfmServices &list = showList(Delivery, true, documentInDollars());
    for (int time = 0; time < 2; ++time) {
        selectIds({Courier});
        // Called directly, so no amount is typed and each line keeps the amount it starts with.
        list.AddMatToDoc();
    }
    const QList<GoodsPickLine> added = lines();
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0].matid, Courier);
    EXPECT_EQ(added[1].matid, Courier);
    EXPECT_DOUBLE_EQ(added[0].amount, 1);
    EXPECT_DOUBLE_EQ(added[1].amount, 1);
    // The two lines agree in service, price and amount, so posid is what tells them apart when one
    // is removed.
    EXPECT_NE(added[0].posid, added[1].posid);
    EXPECT_DOUBLE_EQ(added[0].price, 0.5);
}

TEST_F(ServicesPick, AServiceInACurrencyWithoutARateComesWithoutAPriceAndTheUserIsTold)
{
    TfmServices &list = showList(Delivery, true, documentInDollars());
    // One service without a rate and one with a rate in the same call: the first must not hold up
    // the second, and the warning must name only the first.
    selectIds({Polishing, Packing});
    list.AddMatToDoc();
    const QList<GoodsPickLine> added = lines();
    ASSERT_EQ(added.size(), 2);
    // The line is still added, with a price of zero, so the service is not lost from the pick.
    EXPECT_DOUBLE_EQ(added[0].price, 0) << "a missing rate never enters the price";
    EXPECT_DOUBLE_EQ(added[1].price, 0.1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, mdkWarning);
    EXPECT_TRUE(messages[0].text.contains(u"Polishing"));
    EXPECT_FALSE(messages[0].text.contains(u"Packing"));
}

TEST_F(ServicesPick, SelectedLinesAreRemovedWithShiftDelAndTheOthersStay)
{
    TfmServices &list = showList(Delivery, true, documentInDollars());
    selectIds({Courier, Packing});
    list.AddMatToDoc();
    // Gives three lines: Courier with posid 1, Packing with 2 and Courier with 3. The first two
    // are then removed, so the Courier that remains shows whether lines are matched by posid or by
    // service.
    selectIds({Courier});
    list.AddMatToDoc();
    const auto *model = dynamic_cast<const DataSetRows *>(list.grdAdd->model());
    QItemSelectionModel &selection = *list.grdAdd->selectionModel();
    // Clears whatever adding the lines left selected, so that exactly rows 0 and 1 are marked for
    // removal.
    selection.select(model->indexOfDataSetRow(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection.select(model->indexOfDataSetRow(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(list.aAddDel->isEnabled());
    list.grdAdd->setFocus();
    QTest::keyClick(list.grdAdd, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0].matid, Courier);
    EXPECT_EQ(lines()[0].posid, 3) << "the line added last, not the first line of the same service";
}

TEST_F(ServicesPick, RowsDraggedFromTheListOntoTheAddListAreAddedAndOthersAreNot)
{
    TfmServices &list = showList(Delivery, true, documentInDollars());
    selectIds({Courier, Packing});
    GoodsDragRecord fromList;
    // The record names only Packing, yet both rows are expected: the drop adds the list's selected
    // rows and not just the one that was dragged.
    fromList.ID = Packing;
    fromList.SourceGrid = list.grdMain->objectName();
    fromList.FrameKind = fkServices;
    dropOn(*list.grdAdd, fromList);
    EXPECT_EQ(pickedServices(), (QList<int>{Courier, Packing}));
    GoodsDragRecord goods = fromList;
    // Everything else in the record stays the same, so the name of the source grid alone decides
    // that this drop is refused.
    goods.SourceGrid = GoodsDragRecord::GoodsGridName;
    dropOn(*list.grdAdd, goods);
    EXPECT_EQ(pickedServices(), (QList<int>{Courier, Packing}));
}

TEST_F(ServicesPick, ConfirmingHandsTheWholeAddListToTheDocumentAsServices)
{
    TfmServices &list = showList(Delivery, true, documentInDollars());
    selectIds({Courier, Packing});
    list.AddMatToDoc();
    Opener opener;
    EXPECT_TRUE(list.SendPickAnswer(&opener, fkServices));
    ASSERT_EQ(opener.pickLists.size(), 1);
    // Type 1 marks the lines as services, which the document needs to know because matid alone
    // does not tell.
    EXPECT_EQ(opener.pickLists[0].posType, 1);
    EXPECT_EQ(opener.pickLists[0].lines, lines());
    EXPECT_EQ(opener.frameKinds, QList<int>{fkServices});
}

// The program's shell makes pickers through the navigation window's class.
class PickingShell : public ScriptedShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        // The shell's part is only to choose the window, so the test runs the same picker class as
        // the navigation window.
        return CreateCCPicker(frameKind, section);
    }
};

TEST_F(ServicesPick, TheServicesPickerOfADocumentHandsItTheAddListWhenConfirmed)
{
    InstallNavigationWindow();
    PickingShell pickingShell;
    // Messages raised while this shell is installed still go to the handler of the fixture.
    pickingShell.onMessage = shell.onMessage;
    SetClientShell(&pickingShell);
    Opener opener;
    // Set inside the dialog and checked after it has closed.
    bool selectWaited = false;
    // ShowModalServices() does not return until the dialog is closed, so the user's steps have to
    // be in place beforehand and run from within it.
    const ModalAnswererScope user([&](QDialog &dialog) {
        auto &picker = static_cast<TfrmCCMain &>(dialog);
        auto *services = dynamic_cast<TfmServices *>(picker.CurrentFrame());
        ASSERT_NE(services, nullptr) << "the picker shows the services list";
        EXPECT_TRUE(services->DocContext.has_value());
        services->DoRefresh(Engines, TfmServices::rcGroup);
        services->cdsMain->locate(QStringLiteral("svcid"), {Tuning});
        // locate() moves only the cursor, while AddMatToDoc() takes the selected rows, so the
        // focused row is selected as well.
        services->SelectFocusedNode();
        picker.requestActionUpdate();
        // The request does not update the button at once. The event loop has to run before its
        // state can be read.
        QTest::qWait(250);
        selectWaited = !picker.btnSelect->isEnabled();
        services->AddMatToDoc();
        // The same wait is needed before the click, since a button that is still disabled ignores
        // the mouse.
        picker.requestActionUpdate();
        QTest::qWait(250);
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    });
    const int result = ShowModalServices(&opener, documentInDollars(), QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    // The picking shell is a local object, so the fixture's shell is put back before it goes out
    // of scope.
    SetClientShell(&shell);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(selectWaited) << "nothing picked yet: Select is off";
    ASSERT_EQ(opener.pickLists.size(), 1);
    EXPECT_EQ(opener.pickLists[0].posType, 1);
    ASSERT_EQ(opener.pickLists[0].lines.size(), 1);
    EXPECT_EQ(opener.pickLists[0].lines[0].matid, Tuning);
    EXPECT_DOUBLE_EQ(opener.pickLists[0].lines[0].price, 20);
}
