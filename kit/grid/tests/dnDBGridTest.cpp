// The list grid on the offscreen platform, driven with the mouse and keys.

#include "ShopGoods.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/GroupPanel.h"
#include "kit/grid/GroupingModel.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/style/TColor.h"

#include <QApplication>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a new grid over the five goods, 640 by 400 and already shown. The helpers work
// out points from the grid's geometry at the moment they are called, so a point taken before the
// panel appears or a column moves may be out of date afterwards.
class DBGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setObjectName(QStringLiteral("grdMain"));
        grid.setColumns(ShopGoods::columns());
        grid.setDataSet(&goods.dataSet);
        grid.setKeyFieldName(QStringLiteral("id"));
        grid.resize(640, 400);
        grid.show();
        // Points come from header sections and cell rectangles, which count only once the window
        // is laid out on the screen. A failure here ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QHeaderView *header() const { return grid.header(); }
    // A header view is a scroll area: mouse and help events have to be sent to its viewport, not
    // to the header itself.
    QWidget *headerArea() const { return grid.header()->viewport(); }

    // The middle of a column's header, in the header's own coordinates.
    QPoint headerPoint(const QString &column) const
    {
        // The section is the column's logical number. The position asked for with it takes account
        // of moved columns and of scrolling, so the point is right after a reorder too. The column
        // must be shown, since a hidden section has no position.
        const int section = grid.sectionOf(column);
        return {header()->sectionViewportPosition(section) + header()->sectionSize(section) / 2, header()->height() / 2};
    }
    // A point of the group panel (x from its left) in the coordinates of `widget`.
    QPoint panelPoint(QWidget *widget, int x) const
    {
        // The way through global coordinates lets the header receive events that lie over the
        // panel: during a drag the widget that was pressed goes on getting the moves, with a
        // negative y once the mouse is above it.
        return widget->mapFromGlobal(grid.groupPanel()->mapToGlobal(QPoint(x, grid.groupPanel()->height() / 2)));
    }
    // In the panel's own coordinates, so it serves only for events sent to the panel.
    QPoint panelButtonPoint(int button) const { return grid.groupPanel()->buttonRect(button).center(); }

    // Presses on a header and drags it up by a few steps to `target` (header coordinates).
    void dragHeader(const QString &column, const std::function<QPoint()> &target)
    {
        // Leaves the button pressed, so that a test can look at the grid in mid-drag; the caller
        // has to release it.
        const QPoint start = headerPoint(column);
        QTest::mousePress(headerArea(), Qt::LeftButton, {}, start);
        // Goes just past the distance at which a press becomes a drag: with a distance of 10, 12
        // pixels up. A shorter move would still count as a click.
        QTest::mouseMove(headerArea(), start - QPoint(0, QApplication::startDragDistance() + 2));
        // The target is a function because it must be worked out only now: the first move may have
        // brought up the group panel, which pushes the header down and changes what a point in
        // header coordinates means.
        QTest::mouseMove(headerArea(), target());
    }

    // In a grouped grid the top rows are the outermost groups; without groups they are the goods
    // themselves.
    QModelIndex groupRow(int row) const { return grid.model()->index(row, 0); }
    QModelIndex cell(int id, const QString &column) const
    {
        // Finding the cell moves the dataset's cursor to these goods, which then stay current. The
        // id has to be among the loaded ones.
        goods.dataSet.locate(QStringLiteral("id"), {id});
        // recNo counts from 1 and the model's dataset rows from 0: the nails, fifth in the loaded
        // order, are row 4.
        return grid.groupingModel()->indexOfDataSetRow(goods.dataSet.recNo() - 1, grid.sectionOf(column));
    }

    // Mutable because cell() is const and yet moves the cursor. Declared before the grid, so that
    // it is destroyed after it and the grid never outlives its dataset.
    mutable ShopGoods goods;
    TdnDBGrid grid;
};

TEST_F(DBGrid, GroupRowsOpenAndCloseLikeBranches)
{
    // Five goods make three groups, sorted by name: fasteners in row 0, hand tools in row 1, power
    // tools in row 2.
    grid.groupByColumn(QStringLiteral("colGroup"));
    ASSERT_EQ(grid.model()->rowCount(), 3);
    // The group of the current row (the hammer's) is open, the others closed.
    EXPECT_FALSE(grid.isExpanded(groupRow(0)));
    EXPECT_TRUE(grid.isExpanded(groupRow(1)));
    EXPECT_EQ(grid.currentIndex().siblingAtColumn(grid.sectionOf(QStringLiteral("colName"))).data().toString(),
              QStringLiteral("Hammer"));

    // The sign that opens a branch lies in the indentation left of the name cell, so the click
    // goes half an indentation outside that cell: with an indentation of 20, 10 pixels left of it.
    const QRect fasteners = grid.visualRect(groupRow(0).siblingAtColumn(grid.sectionOf(QStringLiteral("colName"))));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(fasteners.left() - grid.indentation() / 2, fasteners.center().y()));
    EXPECT_TRUE(grid.isExpanded(groupRow(0)));

    // The keys go to the current index, here the group row opened by the click: Left closes it and
    // Right opens it again.
    grid.setFocus();
    grid.setCurrentIndex(groupRow(0));
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_FALSE(grid.isExpanded(groupRow(0)));
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_TRUE(grid.isExpanded(groupRow(0)));
    // A group row moves no cursor: it stands for no row.
    EXPECT_EQ(goods.dataSet.fieldByName(u"name")->asString(), QStringLiteral("Hammer"));
}

// Which calls show the group panel of a grid that may group or not, with the
// panel hiding itself or not.
TEST_F(DBGrid, GroupPanelShowsItselfOnlyWhenGroupingIsAllowedAndAutoHiding)
{
    struct Case
    {
        bool allowGrouping;
        bool autoHide;
        bool shownWhileDragging;
        bool shownWhenGrouped;
    };
    // Only a grid that allows grouping and hides its panel by itself ever shows it, be it for a
    // drag or for a group; each setting alone is not enough.
    const Case cases[] = {
        {true, true, true, true},
        {true, false, false, false},
        {false, true, false, false},
        {false, false, false, false},
    };
    // All cases run on the same grid, so each one has to end ungrouped and with the button
    // released, or the next would start with the panel already shown.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "allow " << c.allowGrouping << ", auto-hide " << c.autoHide);
        grid.setAllowGrouping(c.allowGrouping);
        grid.SetAutoHideGroupPanel(c.autoHide);
        // The drag stays level with the header, away from the panel: starting to drag a header is
        // enough to show the panel.
        dragHeader(QStringLiteral("colPrice"), [&] { return headerPoint(QStringLiteral("colPrice")) + QPoint(40, 0); });
        EXPECT_EQ(grid.isGroupPanelShown(), c.shownWhileDragging);
        EXPECT_EQ(grid.groupPanel()->isVisible(), c.shownWhileDragging);
        // Let go over its own header, the column is neither grouped nor moved, and the panel that
        // came for the drag goes again. The point is worked out anew, as the header has moved down
        // if the panel was shown.
        QTest::mouseRelease(headerArea(), Qt::LeftButton, {}, headerPoint(QStringLiteral("colPrice")));
        EXPECT_FALSE(grid.isGroupPanelShown());
        grid.groupByColumn(QStringLiteral("colGroup"));
        EXPECT_EQ(grid.isGroupPanelShown(), c.shownWhenGrouped);
        grid.ungroupColumn(QStringLiteral("colGroup"));
        EXPECT_FALSE(grid.isGroupPanelShown());
    }
}

TEST_F(DBGrid, SwitchingAutoHideOnShowsThePanelOfAGroupedGrid)
{
    grid.setAllowGrouping(true);
    grid.SetAutoHideGroupPanel(false);
    // Grouped while the panel does not manage itself, so it stays hidden; the switch below has to
    // take the existing group into account and not wait for the next change of groups.
    grid.groupByColumn(QStringLiteral("colGroup"));
    EXPECT_FALSE(grid.isGroupPanelShown());
    grid.SetAutoHideGroupPanel(true);
    EXPECT_TRUE(grid.isGroupPanelShown());
    EXPECT_EQ(grid.groupPanel()->captions(), QStringList{QStringLiteral("Group")});
    // The header goes below the panel.
    EXPECT_GE(header()->geometry().top(), grid.groupPanel()->geometry().bottom());
}

TEST_F(DBGrid, DroppingAHeaderOnThePanelGroupsByItsColumnAndLeavesTheColumnsInPlace)
{
    grid.setAllowGrouping(true);
    // Kept for comparison: the same drag along the header would move the column, while a drop on
    // the panel must not.
    const QStringList columnOrder = grid.columnNames();
    dragHeader(QStringLiteral("colProducer"), [&] { return panelPoint(headerArea(), 30); });
    EXPECT_TRUE(grid.isGroupPanelShown());
    // With no groups yet, the only place to drop is the first, slot 0.
    EXPECT_EQ(grid.groupPanel()->dropSlot(), 0);
    QTest::mouseRelease(headerArea(), Qt::LeftButton, {}, panelPoint(headerArea(), 30));
    EXPECT_EQ(grid.groupColumns(), QStringList{QStringLiteral("colProducer")});
    EXPECT_TRUE(grid.isGroupPanelShown());
    EXPECT_EQ(grid.columnNames(), columnOrder);
    // The press and release both reach the header, which sorts on a click; a drag must not be
    // taken for one.
    EXPECT_TRUE(goods.dataSet.indexFieldNames().isEmpty()) << "the drop sorted by the column";

    // Dropped left of the producer's button, the group goes outermost.
    dragHeader(QStringLiteral("colGroup"), [&] { return panelPoint(headerArea(), 2); });
    QTest::mouseRelease(headerArea(), Qt::LeftButton, {}, panelPoint(headerArea(), 2));
    EXPECT_EQ(grid.groupColumns(), (QStringList{QStringLiteral("colGroup"), QStringLiteral("colProducer")}));
    EXPECT_EQ(grid.groupPanel()->captions(), (QStringList{QStringLiteral("Group"), QStringLiteral("Producer")}));
    EXPECT_EQ(grid.columnNames(), columnOrder);
}

TEST_F(DBGrid, AHeaderDroppedWhereGroupingIsNotAllowedOnlyMovesItsColumn)
{
    // Grouping is left as the grid starts out, which is not allowed.
    const QString before = grid.columnNames().first();
    // 20 pixels above the header, where the panel would be, and 3 pixels into the first column:
    // with no panel to drop on, only the horizontal place counts, and the producer goes in front
    // of that column.
    dragHeader(QStringLiteral("colProducer"), [&] { return QPoint(header()->sectionViewportPosition(grid.sectionOf(before)) + 3, -20); });
    QTest::mouseRelease(headerArea(), Qt::LeftButton, {}, QPoint(header()->sectionViewportPosition(grid.sectionOf(before)) + 3, -20));
    EXPECT_TRUE(grid.groupColumns().isEmpty());
    EXPECT_FALSE(grid.isGroupPanelShown());
    EXPECT_EQ(grid.columnNames().first(), QStringLiteral("colProducer"));
}

TEST_F(DBGrid, PanelButtonsDraggedAlongReorderTheLevelsAndDraggedOutUngroup)
{
    grid.setAllowGrouping(true);
    grid.setGroupColumns({QStringLiteral("colGroup"), QStringLiteral("colProducer")});
    GroupPanel *panel = grid.groupPanel();
    // Each step is in the panel's coordinates, even when the target lies outside it. The first
    // move passes the drag distance sideways; the release is at the target, where the drop is
    // decided.
    const auto dragButton = [&](int button, const QPoint &target) {
        QTest::mousePress(panel, Qt::LeftButton, {}, panelButtonPoint(button));
        QTest::mouseMove(panel, panelButtonPoint(button) + QPoint(QApplication::startDragDistance() + 2, 0));
        QTest::mouseMove(panel, target);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, target);
    };
    // The producer's button, second of two, dropped at x = 2 before the first one: the levels
    // change places.
    dragButton(1, QPoint(2, panel->height() / 2));
    EXPECT_EQ(grid.groupColumns(), (QStringList{QStringLiteral("colProducer"), QStringLiteral("colGroup")}));
    // Below the panel, hence outside it. The point may be used for both drags, as one group
    // remains after the first and the panel stays where it is.
    const QPoint intoTheRows = panel->mapFromGlobal(grid.viewport()->mapToGlobal(QPoint(50, 50)));
    dragButton(0, intoTheRows);
    EXPECT_EQ(grid.groupColumns(), QStringList{QStringLiteral("colGroup")});
    EXPECT_TRUE(grid.isGroupPanelShown());
    // Button 0 is now the goods group, which moved up when the producer left. With the last level
    // gone, the panel hides and the rows lose their branch signs.
    dragButton(0, intoTheRows);
    EXPECT_TRUE(grid.groupColumns().isEmpty());
    EXPECT_FALSE(grid.isGroupPanelShown());
    EXPECT_FALSE(grid.rootIsDecorated());
}

TEST_F(DBGrid, HintsShowTheWholeTextOfCutOffCellsAndTheCaptionOfHeaders)
{
    goods.load({ShopGoods::row(1, "Screwdriver set with insulated handles", "Hand tools", "Kestrel", "19.99", 8)});
    // Far too narrow for the long name, so its text is cut off.
    header()->resizeSection(grid.sectionOf(QStringLiteral("colName")), 60);
    // Sends the help event directly instead of resting the mouse and waiting for the hint's delay.
    // An empty string means that no hint is on display.
    const auto hintAt = [&](QWidget *area, const QPoint &pos) {
        QHelpEvent help(QEvent::ToolTip, pos, area->mapToGlobal(pos));
        QCoreApplication::sendEvent(area, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The cell that gives no hint comes first: a hint shown for another cell could still be on
    // display and be taken for this one's.
    const QRect group = grid.visualRect(cell(1, QStringLiteral("colGroup")));
    EXPECT_EQ(hintAt(grid.viewport(), group.center()), QString()) << "the group fits its column";
    const QRect name = grid.visualRect(cell(1, QStringLiteral("colName")));
    EXPECT_EQ(hintAt(grid.viewport(), name.center()), QStringLiteral("Screwdriver set with insulated handles"));
    EXPECT_EQ(hintAt(headerArea(), headerPoint(QStringLiteral("colPrice"))), QStringLiteral("Price"));
    // Hints belong to the whole application, so one left open would reach into the next test.
    QToolTip::hideText();
}

TEST_F(DBGrid, FitColumnFillsTheWidthOfTheGrid)
{
    const int room = grid.viewport()->width();
    const auto shownWidth = [&] {
        int width = 0;
        // Hidden columns keep a width of their own (90 for the arrival date) but take no room, so
        // they are left out of the sum.
        for (const QString &name : grid.columnNames()) {
            if (grid.isColumnShown(name))
                width += grid.columnWidth(grid.sectionOf(name));
        }
        return width;
    };
    // No column named: the first shown one not excluded, here the third.
    grid.FitColumn(QString(), {QStringLiteral("colName"), QStringLiteral("colGroup")});
    // What the name, group and price leave over: in a viewport 640 wide, 640 - 290 = 350.
    EXPECT_EQ(grid.columnWidth(grid.sectionOf(QStringLiteral("colProducer"))), room - 120 - 100 - 70);
    EXPECT_EQ(shownWidth(), room);
    // The columns already fill the grid, and fitting another one must keep the sum as it is.
    AdjustGrid(&grid, QStringLiteral("colName"));
    EXPECT_EQ(shownWidth(), room);
    // Wider neighbours leave the column its smallest width, never less.
    grid.setColumnWidth(grid.sectionOf(QStringLiteral("colGroup")), room);
    // The group alone now takes the whole width, so the room left for the name is below zero.
    grid.FitColumn(QStringLiteral("colName"));
    EXPECT_EQ(grid.columnWidth(grid.sectionOf(QStringLiteral("colName"))), header()->minimumSectionSize());
}

// The form's widths are where columns start: a column widens to show its
// caption and the texts of its first rows, once, and never narrows.
TEST_F(DBGrid, ColumnsWidenOnceToTheirCaptionsAndTheTextsOfTheirFirstRows)
{
    // A grid of its own, because the fixture's has already been shown with its short texts and
    // widens only once. The goods are declared before the grid to outlive it.
    ShopGoods wide;
    wide.load({ShopGoods::row(1, "Screwdriver set with insulated handles", "Hand tools", "Kestrel", "19.99", 8)});
    QList<GridColumn> columns = ShopGoods::columns();
    const QString producerCaption = QStringLiteral("Producer of the goods and its country");
    columns[2].caption = producerCaption;
    TdnDBGrid fitted;
    fitted.setColumns(columns);
    fitted.setDataSet(&wide.dataSet);
    fitted.resize(900, 300);
    fitted.show();
    // The widening waits for the event loop, so a spy set after show() but before the events are
    // processed still sees its signal.
    QSignalSpy adjusted(&fitted, &GridView::needAdjust);
    QApplication::processEvents();
    const auto width = [&fitted](const char *column) { return fitted.columnWidth(fitted.sectionOf(QLatin1StringView(column))); };
    EXPECT_GT(width("colName"), fitted.fontMetrics().horizontalAdvance(QStringLiteral("Screwdriver set with insulated handles")));
    EXPECT_GT(width("colProducer"), fitted.header()->fontMetrics().horizontalAdvance(producerCaption));
    // "Hand tools" fits into 100 pixels, and the column isn't narrowed to the text either.
    EXPECT_EQ(width("colGroup"), 100) << "a width that shows everything stays";
    EXPECT_EQ(width("colPrice"), 70);
    EXPECT_EQ(adjusted.count(), 1) << "the owner refits its columns";

    // Narrower than the first name needs, as a user might drag it. The next rows bring another
    // long name, and processing the events gives a second widening the chance to happen if there
    // were one.
    fitted.setColumnWidth(fitted.sectionOf(QStringLiteral("colName")), 80);
    wide.load({ShopGoods::row(2, "Cordless impact driver with two batteries and a case", "Power tools", "Volt", "149.00", 9)});
    QApplication::processEvents();
    EXPECT_EQ(width("colName"), 80) << "later rows leave the user's widths";
}

TEST_F(DBGrid, HeaderClicksSortTheDataSetOneWayAndTheOther)
{
    // Press and release at the same point, without a move between them, so the header takes it for
    // a click and not a drag.
    const auto click = [&](const QString &column) { QTest::mouseClick(headerArea(), Qt::LeftButton, {}, headerPoint(column)); };
    click(QStringLiteral("colName"));
    EXPECT_EQ(goods.dataSet.indexFieldNames(), QStringLiteral("name"));
    EXPECT_EQ(header()->sortIndicatorSection(), grid.sectionOf(QStringLiteral("colName")));
    click(QStringLiteral("colName"));
    EXPECT_EQ(goods.dataSet.indexFieldNames(), QStringLiteral("name DESC"));
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // With sorting switched off a click leaves the order of the last allowed one, rather than
    // clearing it.
    grid.setAllowSorting(false);
    click(QStringLiteral("colGroup"));
    EXPECT_EQ(goods.dataSet.indexFieldNames(), QStringLiteral("name DESC"));
}

TEST_F(DBGrid, OpenGroupsAndTheCurrentRowSurviveReadingTheRowsAgain)
{
    grid.groupByColumn(QStringLiteral("colGroup"));
    // Turns the state after grouping around: the fasteners open and the hand tools, open for the
    // hammer, closed. A grid that merely started afresh would not pass.
    grid.expand(groupRow(0));
    grid.collapse(groupRow(1));
    grid.setCurrentIndex(cell(5, QStringLiteral("colName")));  // the nails, among the fasteners
    ASSERT_EQ(goods.dataSet.fieldByName(u"id")->asInteger(), 5);

    // The new group "Access" sorts first and moves the fasteners from row 0 to row 1, and the
    // nails go from fifth to first in the dataset. Neither open groups nor the current row can
    // therefore be kept by row number.
    goods.load({ShopGoods::row(5, "Nails", "Fasteners", "Kestrel", "2.10", 1),
                ShopGoods::row(6, "Rivets", "Fasteners", "Pine", "3.00", 2),
                ShopGoods::row(1, "Hammer", "Hand tools", "Harlow", "12.50", 3),
                ShopGoods::row(7, "Ladder", "Access", "Pine", "99.00", 2)});
    ASSERT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(groupRow(1).data().toString(), QStringLiteral("Group : Fasteners"));
    EXPECT_TRUE(grid.isExpanded(groupRow(1)));
    EXPECT_EQ(grid.model()->rowCount(groupRow(1)), 2);
    EXPECT_FALSE(grid.isExpanded(groupRow(0)));
    // The hand tools, closed before, stay closed in their new place.
    EXPECT_FALSE(grid.isExpanded(groupRow(2)));
    EXPECT_EQ(goods.dataSet.fieldByName(u"id")->asInteger(), 5);
    EXPECT_EQ(grid.currentIndex().siblingAtColumn(grid.sectionOf(QStringLiteral("colName"))).data().toString(),
              QStringLiteral("Nails"));
}

// The colours a form gives its grids: the selection's inactive colour is the
// one of a grid without the focus.
TEST_F(DBGrid, WithoutTheFocusTheSelectedRowTakesTheInactiveColour)
{
    QPalette colours = grid.palette();
    colours.setColor(QPalette::Active, QPalette::Highlight, fromTColor(0x800000));
    colours.setColor(QPalette::Inactive, QPalette::Highlight, fromTColor(0xA3A3A3));
    grid.setPalette(colours);
    grid.activateWindow();
    // The active colours apply only in an active window, so the first colour would be wrong before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    // Right in the hammer's group cell, clear of its text.
    const QRect group = grid.visualRect(cell(1, QStringLiteral("colGroup")));
    const QPoint blank(group.right() - 3, group.center().y());
    // Paints the rows anew at each call, so that the colour is the one for the focus at that
    // moment.
    const auto colourThere = [&] { return grid.viewport()->grab().toImage().pixelColor(blank); };
    grid.setFocus();
    EXPECT_EQ(colourThere(), fromTColor(0x800000));
    // The window stays active and only the grid loses the focus: the inactive colour must follow
    // the focus, not the window.
    grid.clearFocus();
    EXPECT_EQ(colourThere(), fromTColor(0xA3A3A3));
}

TEST_F(DBGrid, ACaptionFromTheLanguageTextsLeavesTheLayoutAsItIs)
{
    // A moved and a hidden column make the layout differ from the declared one, so a caption
    // change that set the columns up again would show.
    grid.setColumnPosition(QStringLiteral("colPrice"), 0);
    grid.setColumnShown(QStringLiteral("colGroup"), false);
    const QStringList order = grid.columnNames();
    grid.setColumnCaption(QStringLiteral("colName"), QStringLiteral("Goods"));
    EXPECT_EQ(grid.model()->headerData(grid.sectionOf(QStringLiteral("colName")), Qt::Horizontal).toString(),
              QStringLiteral("Goods"));
    EXPECT_EQ(grid.columnCaption(QStringLiteral("colName")), QStringLiteral("Goods"));
    EXPECT_EQ(grid.columnNames(), order);
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("colGroup")));
}

// What a right click on the rows sends the grid; where it was, in global coordinates.
QPoint rightClickOnRows(const TdnDBGrid &grid)
{
    // The cell in the second row and second column of the model; the grid must be ungrouped, as in
    // the fixture, for that row to be one of the goods.
    const QPoint at = grid.visualRect(grid.model()->index(1, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
    return event.globalPos();
}

void closePopups()
{
    // Closing one popup makes the one beneath it active, hence the loop. An open menu would
    // otherwise take the input of whatever follows.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

TEST_F(DBGrid, ARightClickOnTheRowsPopsTheMenuUpWhereTheUserClicked)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Refresh"));
    grid.setPopupMenu(&menu);
    const QPoint at = rightClickOnRows(grid);
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    // Holds as long as the menu fits on the screen from that point; a menu that does not is
    // shifted by Qt.
    EXPECT_EQ(menu.pos(), at);
    closePopups();
}

// A list frame that drops its connections to the grid to wire it anew keeps
// the menu, and wiring the same menu again does not show it twice.
TEST_F(DBGrid, ThePopupMenuOutlivesTheOwnersConnectionsAndShowsOnce)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Refresh"));
    QObject owner;
    // Gives the grid a connection to the owner, so that the disconnect below has something to cut.
    QObject::connect(&grid, &GridView::needAdjust, &owner, [] {});
    grid.setPopupMenu(&menu);
    // Cuts every connection from the grid to this receiver, whichever signal it is for.
    grid.disconnect(&owner);
    grid.setPopupMenu(&menu);
    const QSignalSpy shown(&menu, &QMenu::aboutToShow);
    rightClickOnRows(grid);
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    // If the second call had added another connection instead of keeping one, the single click
    // would announce the menu twice.
    EXPECT_EQ(shown.count(), 1);
    closePopups();
}

TEST_F(DBGrid, AnotherMenuNoneOrADeletedOneReplacesThePopupMenu)
{
    // On the heap, so that it can be deleted in the middle of the test while the grid still has
    // it.
    auto first = std::make_unique<QMenu>();
    first->addAction(QStringLiteral("Refresh"));
    QMenu second;
    second.addAction(QStringLiteral("Print"));
    grid.setPopupMenu(first.get());
    grid.setPopupMenu(&second);
    rightClickOnRows(grid);
    EXPECT_EQ(QApplication::activePopupWidget(), &second);
    EXPECT_FALSE(first->isVisible());
    closePopups();

    grid.setPopupMenu(nullptr);
    rightClickOnRows(grid);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    grid.setPopupMenu(first.get());
    // The grid does not own the menu and is not told of the deletion by the caller; it must come
    // to hold none by itself, or the next right click would use a deleted object.
    first.reset();
    EXPECT_EQ(grid.popupMenu(), nullptr);
    rightClickOnRows(grid);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A key moves the highlight with the current row, wherever the program put
// the cursor or the selection before: the dataset's cursor makes a cell of
// its internal key column current, and that column is hidden.
struct KeyAfterProgramSelection
{
    // Also the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char *name;
    // Puts the cursor or the selection somewhere from the program, before the key is pressed.
    std::function<void(TdnDBGrid &, ShopGoods &)> select;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int currentId;
    // In ascending order, as selectedIds() returns them.
    QList<int> selectedIds;
};

// Found by GoogleTest through the type's namespace; failures then print the case's name instead of
// the bytes of the struct.
void PrintTo(const KeyAfterProgramSelection &selection, std::ostream *out)
{
    *out << selection.name;
}

class DBGridKeys : public DBGrid, public ::testing::WithParamInterface<KeyAfterProgramSelection>
{
protected:
    QList<int> selectedIds() const
    {
        QList<int> ids;
        // Returns only rows selected over their whole width, so a highlight on single cells counts
        // as no row.
        for (const QModelIndex &row : grid.selectionModel()->selectedRows()) {
            const int dataSetRow = grid.groupingModel()->dataSetRow(row);
            // Reads the id straight from the dataset's row, leaving the cursor alone, since the
            // test checks that too.
            ids.append(goods.dataSet.valueAt(dataSetRow, goods.dataSet.fieldByName(u"id")->index()).toInt());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_P(DBGridKeys, TheHighlightFollowsTheRowTheKeyMovesTo)
{
    // Needed for the case with Shift, which selects more than one row.
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.setFocus();
    // Comes after the mode and the focus, so that the key is the only thing to happen between the
    // program's selection and the checks.
    GetParam().select(grid, goods);
    QTest::keyClick(&grid, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(goods.dataSet.fieldByName(u"id")->asInteger(), GetParam().currentId);
    EXPECT_EQ(selectedIds(), GetParam().selectedIds);
}

// Makes the selecting step for one id. The id is captured by value, because the function is kept
// in the parameters and runs long after this call.
const auto locate = [](int id) {
    return [id](TdnDBGrid &, ShopGoods &goods) { goods.dataSet.locate(QStringLiteral("id"), {id}); };
};

INSTANTIATE_TEST_SUITE_P(
    ProgramSelections, DBGridKeys,
    ::testing::Values(
        KeyAfterProgramSelection{"CursorMovedDown", locate(3), Qt::Key_Down, Qt::NoModifier, 4, {4}},
        KeyAfterProgramSelection{"CursorMovedUp", locate(5), Qt::Key_Up, Qt::NoModifier, 4, {4}},
        KeyAfterProgramSelection{"CursorMovedShiftDown", locate(2), Qt::Key_Down, Qt::ShiftModifier, 3, {2, 3}},
        KeyAfterProgramSelection{"RowSelectedBesideTheCurrent",
                                 [](TdnDBGrid &grid, ShopGoods &) {
                                     // Row 3 is the saw, id 4, while the hammer stays current.
                                     // Down starts from the current row and gives 2; starting from
                                     // the selected one would give 5.
                                     grid.selectionModel()->select(grid.model()->index(3, 0),
                                                                   QItemSelectionModel::ClearAndSelect
                                                                       | QItemSelectionModel::Rows);
                                 },
                                 Qt::Key_Down, Qt::NoModifier, 2, {2}},
        KeyAfterProgramSelection{"EveryRowSelected", [](TdnDBGrid &grid, ShopGoods &) { grid.selectAll(); },
                                 Qt::Key_Down, Qt::NoModifier, 2, {2}},
        KeyAfterProgramSelection{"RowsReadAgain",
                                 [](TdnDBGrid &, ShopGoods &goods) {
                                     // Reading the rows again must keep the cursor on the screws:
                                     // Down then gives 4, whereas a cursor thrown back to the
                                     // hammer would give 2.
                                     goods.dataSet.locate(QStringLiteral("id"), {3});
                                     goods.load();
                                 },
                                 Qt::Key_Down, Qt::NoModifier, 4, {4}}),
    [](const ::testing::TestParamInfo<KeyAfterProgramSelection> &info) { return std::string(info.param.name); });

} // namespace
