// The column options dialog driven by the names of its controls, with the
// client's language texts.

#include "ShopGoods.h"
#include "kit/grid/GridView.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/grid/frmColOptions.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// A fresh grid and dataset are built for each test, so what one test hides, moves or groups does
// not reach the next. The helpers find the dialog's controls by object name and work them with
// mouse clicks, the way a user would.
class ColOptions : public ClientRuntimeTest
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        // The texts come before any dialog is built, because the tests compare captions and hints
        // word for word.
        loadClientTexts();
        grid.setObjectName(QStringLiteral("grdGoods"));
        grid.setColumns(ShopGoods::columns());
        grid.setDataSet(&goods.dataSet);
        grid.setAllowGrouping(true);
        // The dialog asks the grid for its heading through this hook. Only the picture being
        // non-null is checked later, so its pixels are left unset.
        grid.OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &picture) {
            title = QStringLiteral("Goods");
            picture = QPixmap(16, 16);
        };
        grid.resize(600, 300);
    }

    // A dialog on the goods grid, shown.
    std::unique_ptr<TfrmColOptions> openOptions(GridView *on)
    {
        // The dialog gets its captions and its grid before it is shown. It is shown with show
        // rather than run modally, so the test goes on and can click in it.
        auto dialog = std::make_unique<TfrmColOptions>();
        dialog->SetCaptions();
        dialog->SetGrid(on);
        dialog->show();
        // Waiting for the window matters because the cell clicks are aimed by the list's geometry,
        // which is settled only once it is on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // The default type covers push buttons and check boxes, which is enough for clicking and for
    // text or state. Labels and the list have to name their type, as findChild matches both type
    // and name. A failure prints the name that was looked for.
    template<typename Widget = QAbstractButton>
    static Widget *control(const TfrmColOptions &dialog, const char *name)
    {
        auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void click(const TfrmColOptions &dialog, const char *name)
    {
        QTest::mouseClick(control(dialog, name), Qt::LeftButton);
    }

    // What the list shows: per row its place, caption and "+" when shown.
    static QStringList listed(const TfrmColOptions &dialog)
    {
        TdnDBGrid *list = control<TdnDBGrid>(dialog, "grdMain");
        QStringList rows;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // Cells are addressed by column name and not by a fixed section, so the list's own
            // column order does not matter here.
            const auto text = [&](const char *column, int role = Qt::DisplayRole) {
                return list->model()->index(row, list->sectionOf(QString::fromLatin1(column))).data(role);
            };
            // Visibility is drawn as an icon and not as text, so a cell with a non-null icon
            // counts as shown.
            const bool checked = !text("colVisible", Qt::DecorationRole).value<QIcon>().isNull();
            // A shown column at place 3 captioned Producer reads "3 Producer +", and the same row
            // once hidden reads "3 Producer".
            rows << text("colIndex").toString() + u' ' + text("colName").toString() + (checked ? QStringLiteral(" +") : QString());
        }
        return rows;
    }
    // Clicks a cell of the list: the row of a caption, the column by name.
    static void clickListCell(const TfrmColOptions &dialog, const QString &caption, const char *column)
    {
        TdnDBGrid *list = control<TdnDBGrid>(dialog, "grdMain");
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex name = list->model()->index(row, list->sectionOf(QStringLiteral("colName")));
            if (name.data().toString() == caption) {
                // visualRect answers in viewport coordinates, so the click has to go to the
                // viewport and not to the list widget itself.
                const QRect cell = list->visualRect(name.siblingAtColumn(list->sectionOf(QString::fromLatin1(column))));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                // The first row with the caption is taken. Clicking may also change the list, so
                // the loop must not go on after it.
                return;
            }
        }
        ADD_FAILURE() << "no row " << caption.toStdString();
    }
    static QString currentCaption(const TfrmColOptions &dialog)
    {
        TdnDBGrid *list = control<TdnDBGrid>(dialog, "grdMain");
        // The caption is read from the current row whatever column is current, so it works after a
        // click on any cell.
        return list->currentIndex().siblingAtColumn(list->sectionOf(QStringLiteral("colName"))).data().toString();
    }
    // The tests use this as the sign of changes not yet written: it is off after opening and after
    // Apply, and on after a change.
    static bool okEnabled(const TfrmColOptions &dialog) { return control(dialog, "btnOK")->isEnabled(); }

    // Members are destroyed in reverse order, so the dataset declared here outlives the grid that
    // shows it.
    ShopGoods goods;
    TdnDBGrid grid;
};

TEST_F(ColOptions, ListsTheColumnsOfferedToTheUserInTheirOrderWithTheGridsTitle)
{
    auto dialog = openOptions(&grid);
    // The grid also holds a column named id, which is not offered in the list. Arrived is offered
    // but starts hidden, hence no plus sign.
    EXPECT_EQ(listed(*dialog), (QStringList{QStringLiteral("1 Name +"), QStringLiteral("2 Group +"),
                                            QStringLiteral("3 Producer +"), QStringLiteral("4 Price +"),
                                            QStringLiteral("5 Arrived")}));
    EXPECT_EQ(control<QLabel>(*dialog, "lName")->text(), QStringLiteral("Goods"));
    EXPECT_FALSE(control<QLabel>(*dialog, "imgFun")->pixmap().isNull());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Column options"));
    EXPECT_EQ(control(*dialog, "btnOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(control(*dialog, "btnApply")->text(), QStringLiteral("Apply"));
    EXPECT_EQ(control(*dialog, "btnLock")->toolTip(), QStringLiteral("Lock the screen"));
    auto *grouping = control<QCheckBox>(*dialog, "chbAllowGrouping");
    EXPECT_EQ(grouping->text(), QStringLiteral("Allow grouping by the chosen column"));
    EXPECT_TRUE(grouping->isChecked());
    EXPECT_TRUE(grouping->isEnabled());
    // Nothing has been changed yet, so there is nothing to confirm or apply.
    EXPECT_FALSE(okEnabled(*dialog));
    EXPECT_FALSE(control(*dialog, "btnApply")->isEnabled());
}

TEST_F(ColOptions, AClickOnTheVisibilityCellSwitchesOnlyColumnsTheUserMayHide)
{
    auto dialog = openOptions(&grid);
    // Neither of these two clicks may count as a change: Price is a column the user may not hide,
    // and the caption cell of Producer is not a switch.
    clickListCell(*dialog, QStringLiteral("Price"), "colVisible");
    clickListCell(*dialog, QStringLiteral("Producer"), "colName");
    EXPECT_FALSE(okEnabled(*dialog));
    // The same cell type works in both directions: Producer was shown and goes, Arrived was hidden
    // and comes.
    clickListCell(*dialog, QStringLiteral("Producer"), "colVisible");
    clickListCell(*dialog, QStringLiteral("Arrived"), "colVisible");
    EXPECT_EQ(listed(*dialog), (QStringList{QStringLiteral("1 Name +"), QStringLiteral("2 Group +"),
                                            QStringLiteral("3 Producer"), QStringLiteral("4 Price +"),
                                            QStringLiteral("5 Arrived +")}));
    EXPECT_TRUE(okEnabled(*dialog));
    EXPECT_TRUE(control(*dialog, "btnApply")->isEnabled());
}

TEST_F(ColOptions, UpAndDownExchangeNeighboursAndTheMovedRowStaysCurrent)
{
    auto dialog = openOptions(&grid);
    click(*dialog, "btnUp");  // on the first row: nothing moves, yet it counts as a change
    EXPECT_EQ(listed(*dialog).first(), QStringLiteral("1 Name +"));
    EXPECT_TRUE(okEnabled(*dialog));

    // Price starts at place 4. The first step exchanges it with Producer, the second with Group,
    // which leaves it at place 2 and pushes those two to 4 and 3. The second click only works on
    // Price because the moved row stays current.
    clickListCell(*dialog, QStringLiteral("Price"), "colName");
    click(*dialog, "btnUp");
    click(*dialog, "btnUp");
    EXPECT_EQ(listed(*dialog), (QStringList{QStringLiteral("1 Name +"), QStringLiteral("2 Price +"),
                                            QStringLiteral("3 Group +"), QStringLiteral("4 Producer +"),
                                            QStringLiteral("5 Arrived")}));
    EXPECT_EQ(currentCaption(*dialog), QStringLiteral("Price"));
    // The dataset behind the list must stand on the moved row too, not just the view's current
    // item.
    EXPECT_EQ(dialog->mdCols->fieldByName(u"colname")->asString(), QStringLiteral("colPrice"));

    clickListCell(*dialog, QStringLiteral("Arrived"), "colName");
    click(*dialog, "btnDown");  // on the last row
    EXPECT_EQ(listed(*dialog).last(), QStringLiteral("5 Arrived"));
    // Had the step down moved anything, Arrived would not end at place 4 here. Producer takes
    // place 5 and keeps its plus sign, so visibility travels with the row.
    click(*dialog, "btnUp");
    EXPECT_EQ(listed(*dialog).mid(3), (QStringList{QStringLiteral("4 Arrived"), QStringLiteral("5 Producer +")}));
    EXPECT_EQ(currentCaption(*dialog), QStringLiteral("Arrived"));
}

TEST_F(ColOptions, ConfirmingWritesTheListIntoTheGridAndTheGridAdjustsAfterwards)
{
    // The spy is attached before the dialog exists, so a notice sent too early would be counted as
    // well.
    QSignalSpy adjusting(&grid, &GridView::needAdjust);
    auto dialog = openOptions(&grid);
    clickListCell(*dialog, QStringLiteral("Producer"), "colVisible");
    clickListCell(*dialog, QStringLiteral("Arrived"), "colVisible");
    clickListCell(*dialog, QStringLiteral("Price"), "colName");
    click(*dialog, "btnUp");
    click(*dialog, "btnOK");
    EXPECT_EQ(dialog->result(), int(mrOk));
    EXPECT_FALSE(dialog->isVisible());
    // The written order covers every column of the grid: id, which the list never offered, keeps
    // its place at the end and stays hidden.
    EXPECT_EQ(grid.columnNames(), (QStringList{QStringLiteral("colName"), QStringLiteral("colGroup"),
                                               QStringLiteral("colPrice"), QStringLiteral("colProducer"),
                                               QStringLiteral("colArrived"), QStringLiteral("id")}));
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("colProducer")));
    EXPECT_TRUE(grid.isColumnShown(QStringLiteral("colArrived")));
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("id")));
    // The grid is told through the event loop, once the dialog is done.
    EXPECT_EQ(adjusting.count(), 0);
    // wait runs the event loop, which lets the queued notice arrive, for at most one second.
    EXPECT_TRUE(adjusting.wait(1000));
    // Two switches and a move together give a single notice.
    EXPECT_EQ(adjusting.count(), 1);
}

TEST_F(ColOptions, ApplyKeepsTheDialogOpenAndCancelKeepsWhatApplyWrote)
{
    auto dialog = openOptions(&grid);
    clickListCell(*dialog, QStringLiteral("Producer"), "colVisible");
    click(*dialog, "btnApply");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("colProducer")));
    // Apply has written the changes, so the dialog counts as unchanged again.
    EXPECT_FALSE(okEnabled(*dialog));
    // This second change is made after Apply and is dropped by Cancel, so Group must still be
    // shown below while Producer stays hidden.
    clickListCell(*dialog, QStringLiteral("Group"), "colVisible");
    click(*dialog, "btnCancel");
    EXPECT_EQ(dialog->result(), int(mrCancel));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("colProducer")));
    EXPECT_TRUE(grid.isColumnShown(QStringLiteral("colGroup")));
}

TEST_F(ColOptions, UncheckingGroupingRemovesAllGroupingAndHidesThePanel)
{
    grid.setGroupColumns({QStringLiteral("colGroup"), QStringLiteral("colProducer")});
    // An assertion that stops the test, since the later check that the panel is gone would prove
    // nothing if it had never been shown.
    ASSERT_TRUE(grid.isGroupPanelShown());
    auto dialog = openOptions(&grid);
    click(*dialog, "chbAllowGrouping");
    EXPECT_TRUE(okEnabled(*dialog));
    click(*dialog, "btnOK");
    EXPECT_TRUE(grid.groupColumns().isEmpty());
    EXPECT_FALSE(grid.isGroupPanelShown());
    // Unchecking the box also switches off the auto-hide setting, which the next test shows to be
    // one of the two things the box reflects.
    EXPECT_FALSE(grid.AutoHideGroupPanel());
    EXPECT_FALSE(grid.groupingModel()->isGrouped());
}

TEST_F(ColOptions, TheGroupingBoxFollowsWhatTheGridAllows)
{
    // The tree needs only its key and parent fields to be set up, so the dataset stays without
    // rows. It is declared before the tree and therefore outlives it.
    TMemoryDataSet groups;
    groups.addField(QStringLiteral("grpid"), TFieldType::Integer);
    groups.addField(QStringLiteral("pid"), TFieldType::Integer);
    groups.addField(QStringLiteral("name"), TFieldType::String, 40);
    groups.createDataSet();
    TdnDBTreeList tree;
    tree.setDataSet(&groups, QStringLiteral("grpid"), QStringLiteral("pid"));
    struct Case
    {
        const char *grid;
        bool allowGrouping;
        bool autoHide;
        bool checked;
        bool enabled;
    };
    // For the grid the box is enabled when grouping is allowed, and checked when auto-hide is on
    // as well. Allowed without auto-hide gives an enabled, empty box. The tree list gets a
    // disabled, empty box.
    const Case cases[] = {
        {"grid", true, true, true, true},
        {"grid", true, false, false, true},
        {"grid", false, true, false, false},
        {"tree list", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid << ", allow " << c.allowGrouping << ", auto-hide " << c.autoHide);
        // Both settings go to the grid in every case, so in the tree list's row they have no
        // bearing on the dialog.
        grid.setAllowGrouping(c.allowGrouping);
        grid.SetAutoHideGroupPanel(c.autoHide);
        auto dialog = openOptions(QLatin1StringView(c.grid) == QLatin1StringView("grid") ? static_cast<GridView *>(&grid)
                                                                                          : &tree);
        auto *grouping = control<QCheckBox>(*dialog, "chbAllowGrouping");
        EXPECT_EQ(grouping->isChecked(), c.checked);
        EXPECT_EQ(grouping->isEnabled(), c.enabled);
        // Filling in the box while opening must not be taken for a change by the user.
        EXPECT_FALSE(okEnabled(*dialog));
    }
}

TEST_F(ColOptions, TheGridRunsItsOptionsThroughTheOneModalRunner)
{
    QStringList seen;
    // ShowColOptions does not return until the dialog is closed, so the user's part is handed over
    // beforehand and runs while the dialog is up. It has to end by closing the dialog.
    const ModalAnswererScope user([&](QDialog &shown) {
        // The cast relies on the options dialog being the only one shown during this test.
        auto &dialog = static_cast<TfrmColOptions &>(shown);
        seen = listed(dialog);
        clickListCell(dialog, QStringLiteral("Group"), "colVisible");
        click(dialog, "btnOK");
    });
    grid.ShowColOptions();
    // Five rows prove that the answerer ran; otherwise the list would still be empty.
    EXPECT_EQ(seen.size(), 5);
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("colGroup")));
}

TEST_F(ColOptions, TheToolButtonsLockTheScreenAndOpenTheErrorReport)
{
    // Adds a record of the report requests to the scripted shell, so the test can see what the
    // button asked for.
    struct ReportingShell : ScriptedShell
    {
        QStringList reports;
        void showSendMessage(const QString &text) override { reports << text; }
    } reporting;
    SetClientShell(&reporting);
    auto dialog = openOptions(&grid);
    click(*dialog, "btnSendErrMessage");
    // One request with an empty text: the user opens the report himself, with no error to fill in.
    EXPECT_EQ(reporting.reports, QStringList{QString()});
    // Nobody unlocks the screen: the program would end.
    click(*dialog, "btnLock");
    EXPECT_EQ(reporting.terminations, 1);
    // The reporting shell is local to this test, so the fixture's own shell goes back in before it
    // is destroyed.
    SetClientShell(&shell);
}

} // namespace
