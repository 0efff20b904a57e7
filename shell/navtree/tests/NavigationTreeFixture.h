#pragma once

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "platform/data/TField.h"
#include "shell/navtree/NavigationTree.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The navigation tree of the tests' users (tree 77):
//
//   1  References (group, expanded)          gtype 1
//      11 Currencies    TfmCurrency
//      12 Partners      TfmKAgent
//      13 Services      TfmServices
//      14 Cards         TfmDiscCards
//      15 Locked        TfmNavTestLocked     (the viewer may not view it)
//      16 Goods         TfmMaterials
//      17 Test items    TfmTestItems         (the viewer may view it)
//   2  Documents (group)                     gtype 2
//      21 Stock report  f_RepWH
//      22 Hidden        invisible in windows
//   40 Stock            TfmWMat              gtype 4
//   150 Stock extra     (grouping)           gtype 150
//   60 Finance (group)                       gtype 118
//      31 Cash (group):  61 Cash desks  TfmFinance
//      62 Payments       TfmFinance
//      67 Banks (group): 63 Accounts    TfmFinance
//   90 (extra main root)                     gtype -10
//
// Business rows: currencies EUR (2) and the base UAH (3); goods groups
// 10 Food > 11 Fruit > 12 Apples, 20 Tools, 30 Move me > 31 Moved child,
// 40 Delete me, 41 Rename me, 42 Full group (holds goods 102), 50 Paste target,
// 51 Drop target, 60 Message group, 61 Message target, 62 Dialog group,
// 63 Vanishing group; goods 100 Apple, 101 Hammer, 102 Nail, 103 Saw; warehouses 1
// (every database has it), 2 Second, 7 Seventh; service groups 500 Repairs >
// 501 Engines, 520 Empty services, 530 Drop services, 540 Refresh me; services 510 Oil change
// and 511 Tyres in 500; card groups 600 Gold > 601 Gold kids, 610 Silver;
// cash desk 2 Main desk; own enterprise 900 with account 5; web shop 1 "Shop",
// which offers the one language of the shops, ENG.
inline SeedBuilder navigationSeed()
{
    SeedBuilder seed;
    struct Function
    {
        int funid;
        const char *className;
    };
    for (const Function &f : {Function{9101, "TfmMaterials"}, Function{9102, "TfmWMat"}, Function{9103, "TfmCurrency"},
                              Function{9104, "TfmKAgent"}, Function{9105, "TfmServices"},
                              Function{9106, "TfmDiscCards"}, Function{9107, "TfmFinance"},
                              Function{9108, "f_RepWH"}, Function{9109, "TfmNavTestLocked"},
                              Function{9110, "TfmWaybill"}})
        seed.row("functions").with({{"funid", f.funid}, {"classname", QString::fromLatin1(f.className)}});

    struct Node
    {
        int id;
        int pid;
        QVariant funid;
        int gtype;
        int isgroup;
        int showintree;
        int showexpanded;
        int visible;
        const char *name;
    };
    const QVariant none;
    const Node nodes[]{
        {1, 1, none, 1, 1, 0, 1, 1, "References"},    {11, 1, 9103, 0, 0, 1, 0, 1, "Currencies"},
        {12, 1, 9104, 0, 0, 1, 0, 1, "Partners"},     {13, 1, 9105, 0, 0, 1, 0, 1, "Services"},
        {14, 1, 9106, 0, 0, 1, 0, 1, "Cards"},        {15, 1, 9109, 0, 0, 1, 0, 1, "Locked"},
        {16, 1, 9101, 0, 0, 1, 0, 1, "Goods"},        {17, 1, 9001, 0, 0, 0, 0, 1, "Test items"},
        {2, 2, none, 2, 1, 0, 0, 1, "Documents"},     {21, 2, 9108, 0, 0, 0, 0, 1, "Stock report"},
        {22, 2, 9110, 0, 0, 0, 0, 0, "Hidden"},       {40, 40, 9102, 4, 0, 1, 0, 1, "Stock"},
        {150, 150, none, 150, 1, 0, 0, 1, "Stock extra"}, {60, 60, none, 118, 1, 0, 0, 1, "Finance"},
        {31, 60, none, 0, 1, 0, 0, 1, "Cash"},        {61, 31, 9107, 0, 0, 1, 0, 1, "Cash desks"},
        {62, 60, 9107, 0, 0, 0, 0, 1, "Payments"},    {67, 60, none, 0, 1, 0, 0, 1, "Banks"},
        {63, 67, 9107, 0, 0, 1, 0, 1, "Accounts"},    {90, 90, none, -10, 1, 0, 0, 1, "Extra"},
    };
    for (const Node &n : nodes) {
        seed.row("usertree").with({{"treeid", 77}, {"id", n.id}, {"pid", n.pid}, {"funid", n.funid},
                                   {"gtype", n.gtype}, {"isgroup", n.isgroup}, {"showintree", n.showintree},
                                   {"showexpanded", n.showexpanded}, {"visible", n.visible}});
        seed.row("usertreenames").with({{"treeid", 77}, {"id", n.id}, {"langid", 1}, {"name", QString::fromLatin1(n.name)}});
    }
    // The viewer's row on the locked function denies it; the groups' lists he may only view.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmNavTestLocked"), 0);
    for (const int groupsFunction : {9101, 9105, 9106})
        seed.row("useraccess").with({{"userid", TestServer::ViewerId}, {"funid", groupsFunction}, {"canview", 1}});
    seed.row("usertreenames").with({{"treeid", 77}, {"id", 16}, {"langid", 2}, {"name", QStringLiteral("Товары")}});

    seed.currency(2, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.baseCurrency(3, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    struct Group
    {
        int grpid;
        const char *name;
        int parent;
    };
    for (const Group &g : {Group{10, "Food", 0}, Group{11, "Fruit", 10}, Group{12, "Apples", 11}, Group{20, "Tools", 0},
                           Group{30, "Move me", 0}, Group{31, "Moved child", 30}, Group{40, "Delete me", 0},
                           Group{41, "Rename me", 0}, Group{42, "Full group", 0}, Group{50, "Paste target", 0},
                           Group{51, "Drop target", 0}, Group{60, "Message group", 0}, Group{61, "Message target", 0},
                           Group{62, "Dialog group", 0}, Group{63, "Vanishing group", 0}})
        seed.goodsGroup(g.grpid, QString::fromLatin1(g.name), g.parent);
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(100, QStringLiteral("Apple"), 12);
    seed.goods(101, QStringLiteral("Hammer"), 20);
    seed.goods(102, QStringLiteral("Nail"), 42);
    seed.goods(103, QStringLiteral("Saw"), 20);
    seed.warehouse(2, QStringLiteral("Second"));
    seed.warehouse(7, QStringLiteral("Seventh"));
    auto service = [&seed](int svcid, const char *name, QVariant pid, int isgrp) {
        seed.row("services").with({{"svcid", svcid}, {"pid", pid}, {"isgrp", isgrp}, {"name", QString::fromLatin1(name)}});
    };
    service(500, "Repairs", 500, 1);
    service(501, "Engines", 500, 1);
    service(520, "Empty services", 520, 1);
    service(530, "Drop services", 530, 1);
    service(540, "Refresh me", 540, 1);
    service(510, "Oil change", 500, 0);
    service(511, "Tyres", 500, 0);
    seed.cardGroup(600, QStringLiteral("Gold"));
    seed.row("disccardgrp").with({{"grpid", 601}, {"pid", 600}, {"name", QStringLiteral("Gold kids")}});
    seed.cardGroup(610, QStringLiteral("Silver"));
    seed.cashDesk(2, QStringLiteral("Main desk"));
    seed.ownEnterprise(900, QStringLiteral("We"));
    seed.bank(1, QStringLiteral("Bank"), QStringLiteral("300001"));
    seed.account(5, 900, 1, QStringLiteral("UA-ACC-5"));
    seed.row("webshops").with({{"id", 1}, {"name", QStringLiteral("Shop")}});
    const auto language = [&seed](int id, const char *name, QVariant parent, int data) {
        seed.row("customtree").with({{"id", id}, {"treeid", 9900}, {"ownertype", 1001}, {"parentid", parent},
                                     {"name", QString::fromLatin1(name)}, {"pos", 0}, {"data", data}});
    };
    language(9900, "WebShopsLangList", QVariant(), 0);
    language(9901, "ENG", 9900, 3);
    language(9902, "English", 9901, 0);
    seed.row("ctint").with({{"id", 9901}, {"ctnodeid", 9901}, {"ownerid", 1}, {"cid", 0}, {"data", 1}});
    return seed;
}

// A client logged in on the shared server with the navigation tree of one
// view; message boxes are recorded and answered as the test says.
class NavigationTreeOnServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->runScript(navigationSeed().script() + QStringLiteral("update profiles set treeid = 77;\n"));
        server->start();
        qRegisterMetaType<QTreeWidgetItem *>();
        registerLists();
    }

    // The lists whose nodes get generated levels, with the traits the tree
    // reads; the tree never makes their frames.
    static void registerLists()
    {
        if (Forms().find(QStringLiteral("TfmMaterials")))
            return;
        const auto list = [](const char *className, FrameTraits traits) {
            Forms().add({.className = QString::fromLatin1(className),
                         .create = [] { return std::make_unique<QWidget>(); },
                         .frame = traits});
        };
        list("TfmMaterials", {.treeLevel = TreeLevel::GoodsGroups, .groupDialog = QStringLiteral("TfrmEditMaterials")});
        list("TfmWMat", {.treeLevel = TreeLevel::Stock});
        list("TfmCurrency", {.treeLevel = TreeLevel::Currencies});
        list("TfmKAgent", {.treeLevel = TreeLevel::PartnerKinds});
        list("TfmServices", {.treeLevel = TreeLevel::ServiceGroups});
        list("TfmDiscCards", {.treeLevel = TreeLevel::CardGroups, .groupDialog = QStringLiteral("TfrmEditDiscCards")});
        list("TfmAllReports", {.aliases = {QStringLiteral("f_RepWH"), QStringLiteral("f_RepKA")}});
    }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return answer;
        };
    }
    void TearDown() override
    {
        tree.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(connection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(connection());
    }
    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    // The tree of `viewType` as the administrator (unless logged in already) sees it.
    NavigationTree &showTree(quint8 viewType, bool picker = false)
    {
        if (Profile().UserID < 0)
            logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
        tree = std::make_unique<NavigationTree>();
        tree->setConnection(&connection());
        tree->setViewType(viewType);
        tree->setPicker(picker);
        tree->RefreshTree(Profile().TreeID);
        tree->resize(300, 500);
        return *tree;
    }

    // The first node with that caption, in index order; throws (failing the
    // test) when there is none.
    QTreeWidgetItem *node(const QString &caption) const
    {
        for (QTreeWidgetItem *item : tree->NodesInIndexOrder()) {
            if (item->text(0) == caption)
                return item;
        }
        throw std::runtime_error("no node " + caption.toStdString());
    }
    QTreeWidgetItem *expanded(const QString &caption) const
    {
        QTreeWidgetItem *item = node(caption);
        item->setExpanded(true);
        return item;
    }
    static QStringList captionsUnder(const QTreeWidgetItem *parent)
    {
        QStringList captions;
        for (int i = 0; parent && i < parent->childCount(); ++i)
            captions.append(parent->child(i)->text(0));
        return captions;
    }
    QStringList rootCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            captions.append(tree->topLevelItem(i)->text(0));
        return captions;
    }
    static TTreeItemInfo &info(const QTreeWidgetItem *item) { return *NavigationTree::ItemInfo(item); }

    // The parent of a goods group as the server has it.
    int goodsGroupParent(int grpId)
    {
        const auto group = OpenProvider(connection(), QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), grpId}});
        return group->isEmpty() ? -1 : group->fieldByName(u"pid")->asInteger();
    }
    QString goodsGroupName(int grpId)
    {
        const auto group = OpenProvider(connection(), QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), grpId}});
        return group->isEmpty() ? QString() : group->fieldByName(u"name")->asString();
    }
    int childCountOfServiceGroup(int svcId)
    {
        return OpenProvider(connection(), QStringLiteral("pSvcGroup_ChildCount"), {{QStringLiteral("svcid"), svcId}})
            ->field(0)
            ->asInteger();
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<NavigationTree> tree;
    int answer = mrYes;
};
