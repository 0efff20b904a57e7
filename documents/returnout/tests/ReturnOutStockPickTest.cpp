// The stock view a return opens, as the program opens it (the navigation
// window through the form registry) on a real server: it shows the supplier's
// goods in every warehouse, and a batch picked from a position's editor at a
// warehouse other than the editor's moves the editor there.

#include "documents/returnout/tests/ReturnOutFixture.h"

#include "catalog/stock/Register.h"
#include "catalog/stock/WMat.h"
#include "catalog/stock/WMatText.h"
#include "core/session/ProfileValues.h"
#include "documents/editors/EditPositionMov.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocPosTable.h"
#include "documents/returnout/EditWBReturnOut.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/widgets/dnPageControl.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavigationTree.h"
#include "testsupport/client/NavigationPickingShell.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace returnout {
namespace {

// What the stock picker showed when it opened.
struct PickerView
{
    QString count;            // the count label under the list
    QStringList warehouses;   // the warehouse nodes under the stock node
};

class ReturnOutStockPick : public ReturnOutTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(returnAtTwoWarehousesSeed()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReturnOutTest::SetUp());
        InstallNavigationWindow();
        if (!Forms().find(QStringLiteral("TfmWMat")))
            RegisterStockForms(Forms());
        pickers.onMessage = shell.onMessage;
        SetClientShell(&pickers);
        // The user opens the stock view himself.
        Profile().WBOutAutoWH = false;
    }
    void TearDown() override
    {
        SetClientShell(&shell);
        dialog.reset();
        ReturnOutTest::TearDown();
    }

    // A new return to Sunrise, dated 20 March 2024.
    TfrmEditWBReturnOut &openNewReturn()
    {
        dialog = std::make_unique<TfrmEditWBReturnOut>();
        dialog->setConnection(&own());
        dialog->SetParentName(QStringLiteral("fmWBReturnOut"));
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        dialog->setid(0);
        dialog->show();
        dialog->edFindKA->SetID(Sunrise);
        dialog->requestActionUpdate();
        return *dialog;
    }

    static PickerView viewOf(TfrmCCMain &picker, TfmWMat &stock)
    {
        PickerView view;
        EXPECT_TRUE(QTest::qWaitFor([&stock] { return !stock.IsLoading(); }));
        view.count = stock.lCount->text();
        QTreeWidgetItem *root = picker.tlMain->topLevelItem(0);
        if (!root)
            return view;
        root->setExpanded(true);
        for (int index = 0; index < root->childCount(); ++index)
            view.warehouses << root->child(index)->text(0);
        return view;
    }

    // Picks the batch of `matid` whose key is `posid` as a user does: the
    // goods row, Enter, the batch row, Select.
    static void pickBatch(TfrmCCMain &picker, TfmWMat &stock, int matid, int posid)
    {
        ASSERT_TRUE(stock.LocateMat(matid));
        stock.grdMain->setFocus();
        QTest::keyClick(stock.grdMain, Qt::Key_Return);
        ASSERT_EQ(stock.pcMain->currentWidget(), stock.tsPrice);
        TdnDBGrid &batches = *stock.grdPrice;
        ASSERT_TRUE(QTest::qWaitFor([&stock] { return stock.cdsPrice->isActive(); }));
        const auto *rows = dynamic_cast<const DataSetRows *>(batches.model());
        ASSERT_NE(rows, nullptr);
        ASSERT_TRUE(stock.cdsPrice->locate(QStringLiteral("POSID"), {posid}));
        const QModelIndex cell = rows->indexOfDataSetRow(stock.cdsPrice->recNo() - 1, 0);
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(batches.viewport(), Qt::LeftButton, {}, batches.visualRect(cell).center());
        picker.requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([&picker] { return picker.btnSelect->isEnabled(); }));
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    }

    // Runs `command` of the return, which opens the stock view, a new
    // position's editor first when it is the editor's to open; `user` plays
    // the picker and `afterPick` the editor once the picker has closed.
    // Answers what the picker showed.
    PickerView openStockView(QAction *command, const std::function<void(TfrmCCMain &, TfmWMat &)> &user,
                             const std::function<void(TfrmEditPositionMov &)> &afterPick = {})
    {
        PickerView view;
        const ModalAnswererScope answerer([&](QDialog &shown) {
            if (auto *picker = dynamic_cast<TfrmCCMain *>(&shown)) {
                auto *stock = dynamic_cast<TfmWMat *>(picker->CurrentFrame());
                ASSERT_NE(stock, nullptr) << "the picker shows the stock view";
                view = viewOf(*picker, *stock);
                user(*picker, *stock);
                return;
            }
            auto *editor = dynamic_cast<TfrmEditPositionMov *>(&shown);
            ASSERT_NE(editor, nullptr) << shown.metaObject()->className();
            editor->edFindMat->setFocus();
            QTest::keyClick(editor->edFindMat->focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
            if (afterPick)
                afterPick(*editor);
        });
        EXPECT_TRUE(QTest::qWaitFor([command] { return command->isEnabled(); }));
        command->trigger();
        return view;
    }

    NavigationPickingShell pickers;
    std::unique_ptr<TfrmEditWBReturnOut> dialog;
};

// The two ways a return opens the stock view: a position editor's goods pick,
// and the return's own add-from-stock command.
struct StockOpening
{
    const char *name;
    QAction *TfrmBaseWBDocOut::*command;
};

class ReturnOutStockOpening : public ReturnOutStockPick, public ::testing::WithParamInterface<StockOpening>
{
};

TEST_P(ReturnOutStockOpening, ShowsTheSuppliersGoodsInEveryWarehouse)
{
    openNewReturn();
    const PickerView view =
        openStockView(dialog.get()->*GetParam().command,
                      [](TfrmCCMain &picker, TfmWMat &) { QTest::keyClick(&picker, Qt::Key_Escape); },
                      [](TfrmEditPositionMov &editor) { editor.reject(); });
    EXPECT_EQ(view.count, WMatText::text("MatCount") + QStringLiteral(": 2")) << "Sunrise's nuts and bolts";
    EXPECT_EQ(view.warehouses, (QStringList{QStringLiteral("Annex"), QStringLiteral("Cold store"),
                                            QStringLiteral("Main warehouse")}));
}

INSTANTIATE_TEST_SUITE_P(Openings, ReturnOutStockOpening,
                         ::testing::Values(StockOpening{"PositionEditor", &TfrmBaseWBDocOut::aAddMat},
                                           StockOpening{"AddFromStock", &TfrmBaseWBDocOut::aAddMatList}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReturnOutStockPick, ABatchPickedAtAnotherWarehouseMovesTheEditorThere)
{
    openNewReturn();
    QString warehouse;
    QList<ChosenBatch> chosen;
    openStockView(
        dialog->aAddMat, [](TfrmCCMain &picker, TfmWMat &stock) { pickBatch(picker, stock, Nut, SunriseColdNut); },
        [&](TfrmEditPositionMov &editor) {
            warehouse = editor.cbWHouse->currentText();
            chosen = editor.mdRsv;
            ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.aOK->isEnabled(); }));
            editor.aOK->trigger();
        });
    EXPECT_EQ(warehouse, QStringLiteral("Cold store"));
    ASSERT_EQ(chosen.size(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(chosen.first().posid, SunriseColdNut);
    const QList<BatchTurn> turns = BatchTurnTable::readAll(dialog->Doc.mdWMatTurn);
    ASSERT_EQ(turns.size(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(turns.first().posid, SunriseColdNut);
    EXPECT_EQ(turns.first().wid, ColdStore);
    ASSERT_TRUE(dialog->Doc.mdDet.locate(QStringLiteral("matid"), {Nut}));
    EXPECT_EQ(DocPosTable::read(dialog->Doc.mdDet).wid, ColdStore);
}

} // namespace
} // namespace returnout
