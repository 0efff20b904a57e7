/*
 * Holds one parameterised fixture and its tests, written only in terms of a GroupKind, so a binary
 * gets them by including this header and instantiating GroupTree with its kinds. Each test opens a
 * fresh frame through open(), acts on the tree, and checks the outcome on screen and often through
 * a separate administrator connection. The server is shared by the tests of a suite, so a test
 * that adds a group also removes it. Group ids, providers and field names come from the kind and
 * are not written into the tests.
 */
#pragma once

// What every group tree does, on a real server, for each kind of group that a
// test binary instantiates: the goods groups, the service groups, the discount
// card groups. Each kind holds the same shape of groups: a top group with a
// child group, which holds a grandchild group and one record, and an empty top
// group.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "catalog/groups/tree/GroupTreeFrame.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

// One kind of group as the tests see it.
struct GroupKind
{
    const char *name;
    // Builds a new frame for each open(); the fixture owns it.
    std::function<std::unique_ptr<GroupTreeFrame>()> make;
    QString table;        // the group table
    QString idField;      // its key
    QString itemsKey;     // the key of the records beside the tree
    // Item is the record that lies in child. The other ids give the chain top, child, grandchild
    // and the separate emptyTop.
    int top, child, grandchild, emptyTop, item;
    QString pathProvider;
    QString childCountProvider;
    QString childCountParam;
    QString deleteProvider;
    // The statement that adds group `id` under `pid` (its own id: at the top).
    std::function<QString(int id, int pid, const QString &name)> insertGroup;
};

// GoogleTest prints the parameter of a failed test through this operator. It is inline because it
// is defined in a header.
inline std::ostream &operator<<(std::ostream &out, const GroupKind &kind)
{
    return out << kind.name;
}

// Groups of each kind, and the users: a keeper with every right on the three
// lists whose records the groups are, a clerk who may only look at them.
enum GroupIds {
    // Names without a value count on from the one before: GoodsChild is 11 and GoodsEmpty 13,
    // ServicesEmpty 63 and ServiceItem 64. The service needs an id apart from its groups because
    // both are rows of one table; goods and cards have tables of their own and can both use 1.
    GoodsTop = 10, GoodsChild, GoodsGrandchild, GoodsEmpty,
    ServicesTop = 60, ServicesChild, ServicesGrandchild, ServicesEmpty, ServiceItem,
    CardsTop = 20, CardsChild, CardsGrandchild, CardsEmpty,
    GoodsItem = 1, CardItem = 1,
    Holder = 5, Clerk = 42,
};
inline const QString ClerkPassword = QStringLiteral("clerk-secret");

// Seeds the same shape three times, once for each kind, so one set of expectations fits all. The
// empty top group is called Archive each time, which sorts before Tools, Repairs and Gold.
inline SeedBuilder groupRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc")).with("def", 1);
    seed.goodsGroup(GoodsTop, QStringLiteral("Tools"));
    seed.goodsGroup(GoodsChild, QStringLiteral("Hand tools"), GoodsTop);
    seed.goodsGroup(GoodsGrandchild, QStringLiteral("Saws"), GoodsChild);
    seed.goodsGroup(GoodsEmpty, QStringLiteral("Archive"));
    seed.goods(GoodsItem, QStringLiteral("Hammer"), GoodsChild).with("artikul", QStringLiteral("H-1"));
    // Groups and services share the services table and differ by isgrp. A top group is passed its
    // own id as pid, as in the first call below.
    const auto service = [&seed](int id, int pid, int isgrp, const char *name) {
        seed.row(QStringLiteral("services")).with({{"svcid", id}, {"pid", pid}, {"isgrp", isgrp}, {"name", QLatin1StringView(name)}});
    };
    service(ServicesTop, ServicesTop, 1, "Repairs");
    service(ServicesChild, ServicesTop, 1, "Cars");
    service(ServicesGrandchild, ServicesChild, 1, "Engines");
    service(ServicesEmpty, ServicesEmpty, 1, "Archive");
    service(ServiceItem, ServicesChild, 0, "Washing");
    seed.supplier(Holder, QStringLiteral("Ivan Petrov")).with("phone", QStringLiteral("555-01"));
    seed.cardGroup(CardsTop, QStringLiteral("Gold"));
    seed.cardGroup(CardsChild, QStringLiteral("Silver")).with("pid", CardsTop);
    seed.cardGroup(CardsGrandchild, QStringLiteral("Bronze")).with("pid", CardsChild);
    seed.cardGroup(CardsEmpty, QStringLiteral("Archive"));
    seed.discountCard(CardItem, QStringLiteral("C-0001"), Holder).with("grpid", CardsChild);
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // The clerk gets the right to view and nothing more, on the lists whose rights govern the
    // groups.
    for (const char *list : {"TfmMaterials", "TfmServices", "TfmDiscCards"})
        seed.grant(Clerk, QLatin1StringView(list), SeedBuilder::View);
    return seed;
}

// Keeps two ways to the same server: the data module's connection, used by the frame and logged in
// as the user under test, and admin, used to prepare and check rows whatever that user may do.
class GroupTree : public WithSharedTestServer<ClientRuntimeTest>, public ::testing::WithParamInterface<GroupKind>
{
protected:
    static void SetUpTestSuite() { startSharedServer(groupRows()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Message boxes are answered here instead of on screen. Each text is recorded; a box with
        // only an OK button gets mrOk, any other gets the answer the test has set, which is no by
        // default.
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request.text);
            return request.buttons == mdbOk ? int(mrOk) : answer;
        };
    }
    void TearDown() override
    {
        // The frame works on the data module's connection, so it goes first, and the base fixture
        // is torn down last.
        frame.reset();
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    const GroupKind &kind() const { return GetParam(); }
    TdnSocketConnection &own() { return dataModule->SConnection(); }

    void logInAs(const QString &login, const QString &password)
    {
        // ASSERT_EQ can stand only in a function that returns void, so open(), which returns a
        // reference, could not hold this check itself. The profile is read for the user just
        // logged in, so it has to follow the login.
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }

    // The frame as the navigation window shows it to `login`, or in a pick
    // window; its group dialog looked up in `forms` when given.
    GroupTreeFrame &open(bool picker = false, const FormRegistry *forms = nullptr,
                         const QString &login = TestServer::AdminLogin,
                         const QString &password = TestServer::AdminPassword)
    {
        // The login comes first, then the connection, registry, pick mode and date are set, and
        // only then does DoOpen run. The picker's extra DoSomething call also belongs before
        // DoOpen.
        logInAs(login, password);
        frame = kind().make();
        frame->setConnection(&own());
        if (forms)
            frame->setFormRegistry(*forms);
        frame->PickMode = picker;
        frame->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        if (picker)
            frame->DoSomething();
        frame->DoOpen(QVariant());
        frame->resize(800, 500);
        frame->show();
        frame->DoShow();
        return *frame;
    }

    // Finds only nodes the tree has already read: a group under a level that was never expanded
    // gives null, even though it exists in the database.
    QTreeWidgetItem *nodeOf(int id) const
    {
        QTreeWidgetItemIterator it(frame->tvMain);
        for (; *it; ++it) {
            if (GroupTreeFrame::groupOf(*it) == id)
                return *it;
        }
        return nullptr;
    }
    static QStringList textsUnder(const QTreeWidgetItem *node)
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts.append(node->child(i)->text(0));
        return texts;
    }
    QStringList topTexts() const
    {
        QStringList texts;
        for (int i = 0; i < frame->tvMain->topLevelItemCount(); ++i)
            texts.append(frame->tvMain->topLevelItem(i)->text(0));
        return texts;
    }
    // The keys of the records the grid shows.
    QList<int> items() const
    {
        QList<int> keys;
        // Reading the keys moves the dataset's own cursor to the end. A dataset that is not open
        // counts as showing no records.
        TdnClientDataSet &rows = *frame->cdsItems;
        if (!rows.isActive())
            return keys;
        for (rows.first(); !rows.eof(); rows.next())
            keys.append(rows.fieldByName(kind().itemsKey)->asInteger());
        return keys;
    }
    // The group must already be in the tree. To reach one below an unread level, the tests call
    // SetCurrentID on the frame instead.
    void expand(int id)
    {
        QTreeWidgetItem *node = nodeOf(id);
        ASSERT_NE(node, nullptr) << id;
        frame->tvMain->expandItem(node);
    }
    void select(int id)
    {
        QTreeWidgetItem *node = nodeOf(id);
        ASSERT_NE(node, nullptr) << id;
        frame->tvMain->setCurrentItem(node);
    }

    // Despite its name, where is no SQL condition but one key, compared as text; an empty string
    // counts every row. The provider's whole list is read and filtered here.
    int countRows(const QString &where)
    {
        const auto rows = OpenProvider(*admin, kind().pathProvider);
        int count = 0;
        for (rows->first(); !rows->eof(); rows->next()) {
            if (where.isEmpty() || rows->fieldByName(kind().idField)->asString() == where)
                ++count;
        }
        return count;
    }
    // Exactly one row must match, so a key listed twice would also count as a failure.
    bool groupExists(int id) { return countRows(QString::number(id)) == 1; }
    void run(const QString &sql) { adminExecute(*admin, sql); }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<GroupTreeFrame> frame;
    QStringList messages;
    int answer = mrNo;
};

TEST_P(GroupTree, OpeningShowsTheTopGroupsEachWaitingBehindOnePlaceholder)
{
    GroupTreeFrame &shown = open();
    // The seeded name of the other top group differs by kind, so it is read from the tree; what is
    // checked is that Archive comes first and nothing else is at the top.
    EXPECT_EQ(topTexts(), (QStringList{QStringLiteral("Archive"), nodeOf(kind().top)->text(0)}));
    for (int i = 0; i < shown.tvMain->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = shown.tvMain->topLevelItem(i);
        // The empty top group has a placeholder too, since the tree does not know that it is empty
        // until it is expanded.
        ASSERT_EQ(top->childCount(), 1);
        EXPECT_TRUE(top->child(0)->text(0).isEmpty());
        EXPECT_TRUE(GroupTreeFrame::isPending(top));
    }
    EXPECT_EQ(shown.CurrentID, -1) << "nothing is selected";
    EXPECT_FALSE(shown.aProperties->isEnabled());
    EXPECT_FALSE(shown.aDel->isEnabled());
}

TEST_P(GroupTree, ALevelIsReadWhenFirstExpandedAndNotAgainUntilTheTreeIsRebuilt)
{
    open();
    expand(kind().top);
    QTreeWidgetItem *top = nodeOf(kind().top);
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_FALSE(GroupTreeFrame::isPending(top));
    EXPECT_EQ(GroupTreeFrame::groupOf(top->child(0)), kind().child);
    EXPECT_TRUE(GroupTreeFrame::isPending(top->child(0))) << "the child waits for its own expansion";

    constexpr int Added = 900;
    // The row is added behind the frame's back, so the tree can learn of it only by reading the
    // level again.
    run(kind().insertGroup(Added, kind().top, QStringLiteral("Added later")));
    frame->tvMain->collapseItem(top);
    expand(kind().top);
    EXPECT_EQ(nodeOf(kind().top)->childCount(), 1) << "expanding again reads nothing";
    // After the rebuild nodes are looked up by id again; the pointer taken before it is no longer
    // used.
    frame->DoRefresh(0, 0);
    expand(kind().top);
    EXPECT_EQ(textsUnder(nodeOf(kind().top)).size(), 2) << "a rebuilt tree reads the level again";
    // The shared server keeps its rows, and later tests count on one child under the top group.
    run(QStringLiteral("delete from %1 where %2 = %3").arg(kind().table, kind().idField).arg(Added));
}

TEST_P(GroupTree, ATopGroupIsItsOwnParentAndAChildNamesItsParent)
{
    const auto rows = OpenProvider(*admin, kind().pathProvider);
    QHash<int, int> parentOf;
    for (rows->first(); !rows->eof(); rows->next())
        parentOf.insert(rows->fieldByName(kind().idField)->asInteger(), rows->fieldByName(u"pid")->asInteger());
    // value() gives 0 for a missing key, which is no seeded id, so a group absent from the list
    // fails here too.
    EXPECT_EQ(parentOf.value(kind().top), kind().top);
    EXPECT_EQ(parentOf.value(kind().emptyTop), kind().emptyTop);
    EXPECT_EQ(parentOf.value(kind().child), kind().top);
    EXPECT_EQ(parentOf.value(kind().grandchild), kind().child);
}

TEST_P(GroupTree, TheChildCountCountsWhatLiesRightUnderAGroup)
{
    const struct
    {
        // The child counts 2, its grandchild group and its one record, so groups and records both
        // count. The empty top group counts 0 although its pid is its own id: a group is not its
        // own child.
        int group;
        int count;
    } cases[]{{kind().top, 1}, {kind().child, 2}, {kind().grandchild, 0}, {kind().emptyTop, 0}};
    for (const auto &c : cases) {
        const auto count = OpenProvider(*admin, kind().childCountProvider, {{kind().childCountParam, c.group}});
        EXPECT_EQ(count->field(0)->asInteger(), c.count) << c.group;
    }
}

TEST_P(GroupTree, LocatingAGroupThreeLevelsDownOpensItsAncestorsAndShowsItsRecords)
{
    GroupTreeFrame &shown = open();
    // Nothing was expanded before, so the frame has to read and open each level on the way down by
    // itself.
    shown.SetCurrentID(kind().grandchild);
    QTreeWidgetItem *current = shown.tvMain->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(GroupTreeFrame::groupOf(current), kind().grandchild);
    EXPECT_TRUE(nodeOf(kind().top)->isExpanded());
    EXPECT_TRUE(nodeOf(kind().child)->isExpanded());
    EXPECT_EQ(shown.CurrentID, kind().grandchild);
    // The grandchild holds no records. Moving up to child afterwards shows that the grid follows
    // the selection.
    EXPECT_TRUE(items().isEmpty());

    shown.SetCurrentID(kind().child);
    EXPECT_EQ(shown.CurrentID, kind().child);
    EXPECT_EQ(items(), QList<int>{kind().item});
    EXPECT_EQ(shown.grdMat->model()->rowCount(), 1) << "the grid shows it";
    EXPECT_TRUE(shown.aDel->isEnabled());
}

TEST_P(GroupTree, LocatingAGroupThatDoesNotExistClearsTheSelection)
{
    GroupTreeFrame &shown = open();
    // A group is selected first, so that the failed search has something to clear.
    shown.SetCurrentID(kind().top);
    ASSERT_NE(shown.tvMain->currentItem(), nullptr);
    shown.SetCurrentID(4711);
    EXPECT_EQ(shown.tvMain->currentItem(), nullptr);
    EXPECT_EQ(shown.CurrentID, -1);
    EXPECT_FALSE(shown.aDel->isEnabled());
}

TEST_P(GroupTree, DeletingAGroupThatHoldsSomethingIsRefusedAndKeepsIt)
{
    GroupTreeFrame &shown = open();
    for (const int group : {kind().top, kind().child}) {
        shown.SetCurrentID(group);
        // The list is emptied for each group, so the comparison covers one question and one
        // refusal. The answer is yes, so the refusal cannot come from declining.
        messages.clear();
        answer = mrYes;
        shown.aDel->trigger();
        EXPECT_EQ(messages, (QStringList{QStringLiteral("Delete the selected record?\nIt cannot be undone."),
                                         QStringLiteral("The record could not be deleted.")}))
            << group;
        EXPECT_TRUE(groupExists(group)) << group;
        EXPECT_NE(nodeOf(group), nullptr) << group;
    }
}

TEST_P(GroupTree, TheServerRefusesToDeleteAGroupThatHoldsSomethingWhoeverAsks)
{
    // The provider is called directly, past the frame and its disabled actions. The administrator
    // is refused because the groups hold something; the clerk tries the empty group, so there only
    // the missing right can be the reason.
    for (const int group : {kind().top, kind().child})
        EXPECT_ANY_THROW(ExecuteProvider(*admin, kind().deleteProvider, {{kind().idField, group}})) << group;
    const auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    EXPECT_ANY_THROW(ExecuteProvider(*clerk, kind().deleteProvider, {{kind().idField, kind().emptyTop}}))
        << "the clerk may not delete";
    for (const int group : {kind().top, kind().child, kind().emptyTop})
        EXPECT_TRUE(groupExists(group)) << group;
}

TEST_P(GroupTree, DeletingAnEmptyGroupTakesItOutOfTheTreeAndTheDatabase)
{
    constexpr int Doomed = 901;
    // The group is added before the frame opens and lies under the grandchild, so locating it
    // reads three levels. Deleting it in the test also restores the shared rows.
    run(kind().insertGroup(Doomed, kind().grandchild, QStringLiteral("Doomed")));
    GroupTreeFrame &shown = open();
    shown.SetCurrentID(Doomed);
    ASSERT_NE(nodeOf(Doomed), nullptr);
    QSignalSpy binNotices(&shown, &TdnBaseFrame::WMRefreshBin);
    answer = mrYes;
    shown.aDel->trigger();
    // Only the question appears, with no refusal after it, and the bin notice is sent exactly
    // once.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Delete the selected record?\nIt cannot be undone.")});
    EXPECT_FALSE(groupExists(Doomed));
    EXPECT_EQ(nodeOf(Doomed), nullptr);
    EXPECT_EQ(binNotices.count(), 1);
}

TEST_P(GroupTree, DecliningTheDeleteKeepsTheGroup)
{
    GroupTreeFrame &shown = open();
    shown.SetCurrentID(kind().emptyTop);
    answer = mrNo;
    shown.aDel->trigger();
    // Both the database and the tree are checked, since a node could vanish while its row remains,
    // or the other way round.
    EXPECT_TRUE(groupExists(kind().emptyTop));
    EXPECT_NE(nodeOf(kind().emptyTop), nullptr);
}

TEST_P(GroupTree, InAPickWindowEnterAndADoubleClickChooseTheSelectedGroup)
{
    GroupTreeFrame &shown = open(true);
    QSignalSpy chosen(&shown, &TdnBaseFrame::WMSelectItem);
    shown.SetCurrentID(kind().child);
    shown.tvMain->setFocus();
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    QTest::keyClick(shown.tvMain, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 1);
    const QPoint place = shown.tvMain->visualItemRect(nodeOf(kind().child)).center();
    // The count goes from 1 to 2 over a click and a double click together, so the single click
    // chooses nothing.
    QTest::mouseClick(shown.tvMain->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(shown.tvMain->viewport(), Qt::LeftButton, {}, place);
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(shown.CurrentID, kind().child) << "the pick answer";
}

TEST_P(GroupTree, OutsideAPickWindowEnterChoosesNothing)
{
    GroupTreeFrame &shown = open();
    QSignalSpy chosen(&shown, &TdnBaseFrame::WMSelectItem);
    shown.SetCurrentID(kind().child);
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    // The same key on the same group as in the pick window; only the pick mode differs.
    QTest::keyClick(shown.tvMain, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
}

TEST_P(GroupTree, PropertiesAfterARightClickOnEmptySpaceOpenNothing)
{
    GroupTreeFrame &shown = open();
    shown.SetCurrentID(kind().top);
    // The point lies three pixels above the lower edge, below the few top rows. The signal is
    // emitted directly, and the menu is closed so that it does not stay open for the rest of the
    // test.
    emit shown.tvMain->customContextMenuRequested(QPoint(5, shown.tvMain->viewport()->height() - 3));
    shown.pmMain->close();
    // The node clicked and the node selected are kept apart: the click on empty space leaves no
    // context node, while the selection stays and keeps delete enabled.
    EXPECT_EQ(shown.ContextNode, nullptr);
    EXPECT_TRUE(shown.aDel->isEnabled()) << "a group is still selected";
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    shown.aProperties->trigger();
}

TEST_P(GroupTree, AUserWhoMayOnlyLookGetsNoNewPropertiesOrDelete)
{
    GroupTreeFrame &shown = open(false, nullptr, QStringLiteral("clerk"), ClerkPassword);
    // A group is selected, so the actions cannot be disabled merely for want of a selection, as
    // they are right after opening.
    shown.SetCurrentID(kind().child);
    EXPECT_EQ(items(), QList<int>{kind().item}) << "the records are shown";
    EXPECT_FALSE(shown.aNew->isEnabled());
    EXPECT_FALSE(shown.aProperties->isEnabled());
    EXPECT_FALSE(shown.aDel->isEnabled());
}
