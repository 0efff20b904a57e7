// The tree selector on a real server: its size over its owner, picking only
// rows of the pickable types, and the rows read again at every showing.

#include "kit/search/fmTreeSelector.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Logs in as the viewer and gives each test a fresh selector with minid 1, context -1 and 14 as
// its one pickable type. The tests add the columns themselves, since the width depends on them.
class TreeSelectorOnServer : public SharedTestServer
{
protected:
    void SetUp() override
    {
        connection = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
        selector = std::make_unique<TfmTreeSelector>(*connection);
        selector->SetProviderName(QStringLiteral("pTestTree_List"));
        selector->GetParams().paramByName(u"minid").setValue(1);
        selector->SetContextID(-1);
        selector->AddSelectableType(14);
    }
    // Destroys the selector while the connection it was built on is still alive.
    void TearDown() override { selector.reset(); }

    void addColumns()
    {
        selector->AddColumn(QStringLiteral("name"), QStringLiteral("Name"), 250, true);
        selector->AddColumn(QStringLiteral("model"), QStringLiteral("Model"), 100, true);
        selector->AddColumn(QStringLiteral("id"), QStringLiteral("Id"), 50, false);
    }

    // Double-clicks the row of item `id` in the view shown.
    void doubleClickItem(int id)
    {
        QAbstractItemView *view = selector->isTreeMode() ? static_cast<QAbstractItemView *>(tree()) : list();
        const QModelIndex item = indexOfItem(*view->model(), id, QModelIndex());
        ASSERT_TRUE(item.isValid());
        // An item scrolled out of view has a rectangle outside the viewport, where a click would
        // miss it.
        view->scrollTo(item);
        const QPoint centre = view->visualRect(item).center();
        // Qt's item views take a double click only on the item pressed last, so a plain click
        // comes first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    }

    // Walks the model depth first and compares the shown text with the name mdMain holds for the
    // id, so the test rows need distinct names. Children hang under column 0, though the name is
    // read from column 3.
    QModelIndex indexOfItem(const QAbstractItemModel &model, int id, const QModelIndex &parent)
    {
        const TDataSet &rows = selector->mdMain;
        const int nameColumn = 3;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex item = model.index(row, nameColumn, parent);
            if (item.data().toString() == rows.lookup(QStringLiteral("id"), {id}, QStringLiteral("name")).toString())
                return item;
            const QModelIndex below = indexOfItem(model, id, model.index(row, 0, parent));
            if (below.isValid())
                return below;
        }
        return {};
    }

    QTreeView *tree() const { return selector->findChild<QTreeView *>(QStringLiteral("Tree")); }
    QTableView *list() const { return selector->findChild<QTableView *>(QStringLiteral("List")); }

    std::unique_ptr<TdnSocketConnection> connection;
    std::unique_ptr<TfmTreeSelector> selector;
};

struct SizeCase
{
    QSize owner;
    QRect selector;
};

// The columns add up to 400 and the expected width is 420. In an owner of 900 by 700 that is
// centred: (900 - 420) / 2 = 240 and (700 - 500) / 2 = 100. An owner of 400 by 300 leaves 350 by
// 250, with 25 free on every side.
TEST_F(TreeSelectorOnServer, TakesTheWidthOfItsColumnsWithinItsOwner)
{
    addColumns();
    const SizeCase cases[] = {
        {{900, 700}, {240, 100, 420, 500}},
        {{400, 300}, {25, 25, 350, 250}},
        {{1400, 1000}, {490, 250, 420, 500}},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.owner.width());
        QWidget owner;
        owner.resize(c.owner);
        selector->ShowSelector(&owner, QString(), false);
        EXPECT_EQ(selector->geometry(), c.selector);
        EXPECT_TRUE(selector->isVisibleTo(&owner));
        // The shown selector is a child of the owner, and a Qt parent deletes its children. The
        // fixture owns the selector, so it must be detached before the local owner is destroyed.
        selector->setParent(nullptr);
    }
}

TEST_F(TreeSelectorOnServer, NarrowColumnsGiveTheOwnersWidthLessAMargin)
{
    selector->AddColumn(QStringLiteral("name"), QStringLiteral("Name"), 100, true);
    QWidget owner;
    owner.resize(500, 400);
    selector->ShowSelector(&owner, QString(), false);
    EXPECT_EQ(selector->width(), 450);
    selector->setParent(nullptr);
}

// Items 3 and 1 raise no signal; item 2 does, with its record number in mdMain as the argument.
// The second half repeats the pick in the list, so the count goes from 1 to 2.
TEST_F(TreeSelectorOnServer, OnlyRowsOfAPickableTypeArePicked)
{
    addColumns();
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    selector->ShowSelector(&owner, QStringLiteral("name"), true);
    QSignalSpy picks(selector.get(), &TfmTreeSelector::WMTreeSelect);
    doubleClickItem(3);
    doubleClickItem(1);
    EXPECT_EQ(picks.count(), 0);
    doubleClickItem(2);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.first().first().toInt(), selector->mdMain.recNo());
    EXPECT_EQ(selector->mdMain.fieldByName(u"name")->asString(), QStringLiteral("second"));
    EXPECT_TRUE(selector->isVisible());

    selector->SetTreeMode(false);
    doubleClickItem(2);
    EXPECT_EQ(picks.count(), 2);
    selector->setParent(nullptr);
}

// Going from context -1 to 7 drops the type added in SetUp, so even item 2, pickable elsewhere,
// raises nothing.
TEST_F(TreeSelectorOnServer, WithoutPickableTypesNothingIsPicked)
{
    selector->SetContextID(7);
    selector->AddColumn(QStringLiteral("name"), QStringLiteral("Name"), 250, true);
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    selector->ShowSelector(&owner, QString(), false);
    QSignalSpy picks(selector.get(), &TfmTreeSelector::WMTreeSelect);
    doubleClickItem(2);
    EXPECT_EQ(picks.count(), 0);
    selector->setParent(nullptr);
}

// Setting -1 again changes nothing, so the width stays 420. Context 3 is a new one: the columns
// are gone and the width becomes 500.
TEST_F(TreeSelectorOnServer, TheSameContextKeepsItsColumnsAndTypes)
{
    addColumns();
    selector->SetContextID(-1);
    QWidget owner;
    owner.resize(900, 700);
    selector->ShowSelector(&owner, QString(), false);
    EXPECT_EQ(selector->width(), 420);
    selector->SetContextID(3);
    selector->ShowSelector(&owner, QString(), false);
    EXPECT_EQ(selector->width(), 500);
    selector->setParent(nullptr);
}

// Escape in the tree hides the selector and closes cdsMain. Raising minid from 1 to 2 between the
// showings makes the count fall from 3 to 2, which rows kept from the first showing could not
// give.
TEST_F(TreeSelectorOnServer, ClosingHidesItAndTheNextShowingReadsTheRowsAgain)
{
    addColumns();
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    selector->ShowSelector(&owner, QStringLiteral("name"), false);
    EXPECT_EQ(selector->mdMain.recordCount(), 3);
    QTest::keyClick(tree(), Qt::Key_Escape);
    EXPECT_FALSE(selector->isVisible());
    EXPECT_FALSE(selector->cdsMain.isActive());

    selector->GetParams().paramByName(u"minid").setValue(2);
    selector->ShowSelector(&owner, QStringLiteral("name"), false);
    EXPECT_EQ(selector->mdMain.recordCount(), 2);
    selector->setParent(nullptr);
}

} // namespace
