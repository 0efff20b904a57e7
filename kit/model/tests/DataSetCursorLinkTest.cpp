// A dataset's cursor and a view's current row kept in step.

#include "Goods.h"
#include "ModelTesting.h"
#include "kit/model/DataSetCursorLink.h"
#include "kit/model/DataSetTableModel.h"
#include "platform/data/DataError.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A table view over four goods with ids 1 to 4, linked to the dataset's cursor by the id key. The
// members are declared so that the view is destroyed before the model and the model before the
// goods.
class CursorLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        goods.load();
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.resize(640, 400);
        view.show();
        // Clicks are aimed by cell geometry, so the window has to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        link = new DataSetCursorLink(&view);
        link->setKeyFieldName(QStringLiteral("id"));
    }

    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The cell's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the view.
        const QRect cell = view.visualRect(model.index(row, 1));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    QList<int> selectedIds() const
    {
        QList<int> ids;
        for (const QModelIndex &row : view.selectionModel()->selectedRows())
            ids << model.index(row.row(), 0).data().toInt();
        // Selected rows come in no promised order, so the ids are sorted before they are compared.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Gives 0 when the view has no current row, which matches no id in use.
    int currentViewId() const { return model.index(view.currentIndex().row(), 0).data().toInt(); }

    Goods goods;
    DataSetTableModel model{&goods.dataSet};
    QTableView view;
    DataSetCursorLink *link = nullptr;
};

TEST_F(CursorLink, ClickingARowMovesTheCursorAndTheCursorMovingSelectsItsRow)
{
    EXPECT_EQ(view.currentIndex().row(), 0) << "the view starts on the cursor's row";
    QSignalSpy scrolled(&goods.dataSet, &TDataSet::afterScroll);
    click(2);
    // Record numbers start at 1 and model rows at 0, so row 2 is record 3.
    EXPECT_EQ(goods.dataSet.recNo(), 3);
    EXPECT_EQ(scrolled.size(), 1);

    goods.dataSet.last();
    EXPECT_EQ(view.currentIndex().row(), 3);
    EXPECT_EQ(selectedIds(), QList<int>({4}));
    // One scroll from the click and one from last(); a third would mean that the view's new
    // current row had moved the cursor back.
    EXPECT_EQ(scrolled.size(), 2) << "following the cursor does not move it again";
    EXPECT_EQ(goods.dataSet.recNo(), 4);
}

TEST_F(CursorLink, WorksOnASelectionModelWithoutAView)
{
    QItemSelectionModel selection(&model);
    DataSetCursorLink plain(&selection);
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(goods.currentId(), 2);
    goods.dataSet.first();
    EXPECT_EQ(selection.currentIndex().row(), 0);
}

TEST_F(CursorLink, ReloadKeepsTheSelectionAndTheCurrentRowOnTheSameKeys)
{
    ModelTesting testing(&model);
    click(1);
    click(3, Qt::ControlModifier);
    ASSERT_EQ(selectedIds(), QList<int>({2, 4}));
    ASSERT_EQ(goods.currentId(), 4);

    // Key 4 moves from row 3 to row 1. Had the old row numbers 1 and 3 been kept instead of the
    // keys, the selection would now be 4 and 1.
    goods.load({{5, QStringLiteral("Nut")}, {4, QVariant()}, {3, QStringLiteral("Bolt")}, {1, QStringLiteral("Anvil")}});
    EXPECT_EQ(goods.currentId(), 4) << "the cursor is back on its key";
    EXPECT_EQ(currentViewId(), 4);
    EXPECT_EQ(selectedIds(), QList<int>({4})) << "the row with key 2 is gone";

    // Key 4 is gone as well, so there is nothing to return to and the cursor's row, key 3, is
    // selected.
    goods.load({{3, QStringLiteral("Bolt")}, {1, QStringLiteral("Anvil")}});
    EXPECT_EQ(goods.currentId(), 3) << "without its key the cursor stays where the reopen put it";
    EXPECT_EQ(currentViewId(), 3);
    EXPECT_EQ(selectedIds(), QList<int>({3}));
    EXPECT_TRUE(testing.failures.isEmpty()) << testing.failures.join(u'\n').toStdString();
}

TEST_F(CursorLink, SortKeepsASelectionOfSeveralRows)
{
    click(0);
    click(2, Qt::ControlModifier);
    ASSERT_EQ(selectedIds(), QList<int>({1, 3}));
    // The Ctrl click left the cursor on key 3, so the current row must follow that key while both
    // keys stay selected.
    goods.dataSet.setIndexFieldNames(QStringLiteral("name DESC"));
    EXPECT_EQ(selectedIds(), QList<int>({1, 3}));
    EXPECT_EQ(currentViewId(), 3);
    EXPECT_EQ(goods.currentId(), 3);
}

TEST_F(CursorLink, PendingEditThatCannotPostKeepsTheCursorAndTheViewWhereTheyAre)
{
    goods.dataSet.beforePost = [](TDataSet &) { throw EDatabaseError(QStringLiteral("Name the item first")); };
    goods.dataSet.edit();
    // Clearing the name leaves an unposted change, so moving to another record has to post first,
    // and the hook makes that fail.
    goods.dataSet.fieldByName(u"name")->clear();
    QSignalSpy errors(link, &DataSetCursorLink::errorOccurred);
    click(2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first().toString(), u"Name the item first");
    EXPECT_EQ(goods.dataSet.state(), TDataSetState::Edit);
    EXPECT_EQ(goods.dataSet.recNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);
    // Queued events are handled before the selection is read, so that it has settled on the
    // refused click's old row.
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedIds(), QList<int>({1}));
}

} // namespace
