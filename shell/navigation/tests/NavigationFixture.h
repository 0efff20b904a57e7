#pragma once

// The navigation window on a real server, logged in as the administrator or
// the viewer, over a navigation tree of its own (tree 7) whose lists are
// frames that record what the window asks of them.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/dnBaseFrame.h"
#include "shell/LastView.h"
#include "shell/navigation/NavigationRules.h"
#include "shell/navigation/NavigationFrames.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "shell/navtree/NavigationTree.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDialog>
#include <QStringList>
#include <QTest>
#include <memory>

// What the window asked of the test frames, in order: "<class>/<tag> <call>".
inline QStringList &frameCalls()
{
    static QStringList calls;
    return calls;
}

// A list frame that shows nothing and records the window's calls.
class RecordingFrame : public TdnBaseFrame
{
    Q_OBJECT
public:
    void DoOpen(const QVariant &param) override
    {
        record(QStringLiteral("DoOpen %1").arg(param.toInt()));
        TdnBaseFrame::DoOpen(param);
        aRefresh->setEnabled(true);
        aFind->setEnabled(true);
        UpdateActionList();
    }
    void DoShow() override { record(QStringLiteral("DoShow")); }
    void DoActivate() override
    {
        record(QStringLiteral("DoActivate"));
        TdnBaseFrame::DoActivate();
    }
    void DoRefresh(int id, int param) override { record(QStringLiteral("DoRefresh %1 %2").arg(id).arg(param)); }
    void DoUp() override { record(QStringLiteral("DoUp")); }
    void DoSomething() override { record(QStringLiteral("DoSomething")); }
    void DoInsert() override { record(QStringLiteral("DoInsert")); }
    void DoGrpInsert() override { record(QStringLiteral("DoGrpInsert")); }
    void DoPatternInsert() override { record(QStringLiteral("DoPatternInsert")); }
    void DoProperties() override { record(QStringLiteral("DoProperties")); }
    void DoDelete() override
    {
        record(QStringLiteral("DoDelete"));
        TdnBaseFrame::DoDelete();
    }
    void DoExcel(QAbstractItemView *) override { record(QStringLiteral("DoExcel")); }
    void DoPrint(int param) override { record(QStringLiteral("DoPrint %1").arg(param)); }
    void DoPrintPopup() override { record(QStringLiteral("DoPrintPopup")); }
    void DoCheck(int) override { record(QStringLiteral("DoCheck")); }
    void DoCheckPopup() override { record(QStringLiteral("DoCheckPopup")); }
    void DoRecordBinned() override { record(QStringLiteral("DoRecordBinned")); }
    void DoDynamic() override { record(QStringLiteral("DoDynamic")); }
    void DoDrillDown() override { record(QStringLiteral("DoDrillDown")); }
    void DoLocate(int id) override { record(QStringLiteral("DoLocate %1").arg(id)); }
    void DoAfterFind() override { record(QStringLiteral("DoAfterFind")); }
    void DoSetFocus() override { record(QStringLiteral("DoSetFocus")); }
    void StartProcess() override { record(QStringLiteral("StartProcess")); }
    void StopProcess() override { record(QStringLiteral("StopProcess")); }
    void SelectRecord() override { record(QStringLiteral("SelectRecord")); }
    void SetParam(int param) override { record(QStringLiteral("SetParam %1").arg(param)); }
    void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward) override
    {
        record(QStringLiteral("DoFind %1 '%2' %3 %4")
                   .arg(fieldName, text)
                   .arg(locateType)
                   .arg(forward ? QStringLiteral("forward") : QStringLiteral("backward")));
    }

    // Offers the find fields and the state given, as a frame does when it sets its captions.
    void offerFind(const QList<FindField> &fields, const FrameFindParams &params)
    {
        FindFields = fields;
        FindParams = params;
        emit WMSetFindParams(fields, params);
    }

    void record(const QString &call) { frameCalls().append(QStringLiteral("%1/%2 %3").arg(ClassName()).arg(Tag()).arg(call)); }
};

// The settings dialog of the tree's settings node.
class TestSettingsDialog : public QDialog
{
    Q_OBJECT
};

// The functions of the test tree.
enum NavigationTestFunction {
    fnMeasures = 9701,
    fnWarehouses = 9702,
    fnCountries = 9703,
    fnUserMonitor = 9704,
    fnBanks = 9705,
    fnOptions = 9706,
    fnPartners = 9707,
    fnPayments = 9708,
    fnContracts = 9709,
    fnCurrencies = 9710,
    fnStock = 9711,
    fnServices = 9712,
};

constexpr int TestTreeID = 7;

// Tree 7, shown in the reference-books view (1):
//   "Books" (group, gtype 1, open)
//     "Measures A" and "Measures B": the measures list under group types 11 and 12
//     "Warehouses": a list the viewer may not view
//     "More" (group): "Countries", "Active users"
//     "Banks": a list of a class this build has no frame for
//     "Settings": the settings dialog
//     "Incoming payments" (gtype 206, with long captions in Russian, Ukrainian
//     and Spanish), "Outgoing payments" (gtype 207)
//     "Contracts"
//     "Currencies" (picture 33) with the currencies below it
// in the partners picker's view (8), "Partners" (gtype 103) with its kinds;
// in the measures picker's view (9), "Measures list" (gtype 104); in the
// stock view (5), "Stock" (gtype 4) over the warehouses North and South and
// the goods groups Tools > Hammers; in the services picker's view (16),
// "Services" (gtype 400); in the warehouses picker's view (7), "Warehouse
// list" (gtype 102).
inline SeedBuilder navigationSeed()
{
    SeedBuilder seed;
    const QList<std::pair<int, const char *>> functions{
        {fnMeasures, "TfmMeasures"},       {fnWarehouses, "TfmWhouse"}, {fnCountries, "TfmCountries"},
        {fnUserMonitor, "TfmUserMonitor"}, {fnBanks, "TfmBank"},        {fnOptions, "TfrmOptions"},
        {fnPartners, "TfmKAgent"},         {fnPayments, "TfmPayDoc"},   {fnContracts, "TfmContr"},
        {fnCurrencies, "TfmCurrency"},     {fnStock, "TfmWMat"},        {fnServices, "TfmServices"}};
    for (const auto &[funid, className] : functions)
        seed.row(QStringLiteral("functions")).with({{"funid", funid}, {"classname", QString::fromLatin1(className)}});
    struct Node
    {
        int id;
        int pid;
        QVariant funid;
        int gtype;
        int isgroup;
        const char *name;
    };
    const QList<Node> nodes{{1000, 1000, {}, 1, 1, "Books"},
                            {1001, 1000, fnMeasures, 11, 0, "Measures A"},
                            {1002, 1000, fnMeasures, 12, 0, "Measures B"},
                            {1003, 1000, fnWarehouses, 13, 0, "Warehouses"},
                            {1004, 1000, {}, 14, 1, "More"},
                            {1005, 1004, fnCountries, 15, 0, "Countries"},
                            {1006, 1004, fnUserMonitor, 16, 0, "Active users"},
                            {1007, 1000, fnBanks, 17, 0, "Banks"},
                            {1008, 1000, fnOptions, 18, 0, "Settings"},
                            {1009, 1000, fnPayments, 206, 0, "Incoming payments"},
                            {1010, 1000, fnPayments, 207, 0, "Outgoing payments"},
                            {1011, 1000, fnContracts, 19, 0, "Contracts"},
                            {1012, 1000, fnCurrencies, 0, 0, "Currencies"},
                            {1100, 1100, fnPartners, 103, 0, "Partners"},
                            {1200, 1200, fnMeasures, 104, 0, "Measures list"},
                            {1300, 1300, fnStock, 4, 0, "Stock"},
                            {1400, 1400, fnServices, 400, 0, "Services"},
                            {1500, 1500, fnWarehouses, 102, 0, "Warehouse list"}};
    int num = 0;
    for (const Node &node : nodes) {
        seed.row(QStringLiteral("usertree"))
            .with({{"treeid", TestTreeID}, {"id", node.id}, {"pid", node.pid}, {"funid", node.funid},
                   {"gtype", node.gtype}, {"isgroup", node.isgroup}, {"showexpanded", node.id == 1000 ? 1 : 0},
                   {"showintree", node.id == 1100 || node.id == 1012 || node.id == 1300 ? 1 : 0}, {"imageindex", node.id == 1012 ? 33 : 0},
                   {"visible", 1}, {"num", ++num}});
        seed.row(QStringLiteral("usertreenames"))
            .with({{"treeid", TestTreeID}, {"id", node.id}, {"langid", 1}, {"name", QString::fromLatin1(node.name)}});
    }
    // The incoming payments also have long captions in the other languages.
    const std::pair<int, const char *> translated[]{{2, "Входящие платежи покупателей"},
                                                   {3, "Вхідні платежі від покупців"},
                                                   {4, "Pagos entrantes de los clientes"}};
    for (const auto &[langid, name] : translated) {
        seed.row(QStringLiteral("usertreenames"))
            .with({{"treeid", TestTreeID}, {"id", 1009}, {"langid", langid}, {"name", QString::fromUtf8(name)}});
    }
    seed.currency(901, QStringLiteral("Test crown"), QStringLiteral("TCR"));
    seed.warehouse(71, QStringLiteral("North"));
    seed.warehouse(72, QStringLiteral("South"));
    seed.goodsGroup(81, QStringLiteral("Tools"));
    seed.goodsGroup(82, QStringLiteral("Hammers"), 81);
    for (int funid : {fnMeasures, fnCountries, fnUserMonitor, fnBanks, fnOptions, fnPartners, fnPayments, fnContracts}) {
        seed.row(QStringLiteral("useraccess"))
            .with({{"userid", TestServer::ViewerId}, {"funid", funid}, {"canview", 1}});
    }
    return seed;
}

// Every profile reads the test tree.
inline QString navigationScript()
{
    return navigationSeed().script() + QStringLiteral("update profiles set treeid = %1;\n").arg(TestTreeID);
}

// The lists of the test tree, each with its kind.
class TfmMeasures : public RecordingFrame
{
    Q_OBJECT
};

class TfmWhouse : public RecordingFrame
{
    Q_OBJECT
};

class TfmCountries : public RecordingFrame
{
    Q_OBJECT
};

class TfmUserMonitor : public RecordingFrame
{
    Q_OBJECT
};

class TfmKAgent : public RecordingFrame
{
    Q_OBJECT
};

// The payments print through the window's menu of their orders.
class TfmPayDoc : public RecordingFrame
{
    Q_OBJECT
public:
    PrintMenu PrintCommandMenu() const override { return PrintMenu::PaymentOrders; }
};

// The contracts post and print through menus of their own.
class TfmContr : public RecordingFrame
{
    Q_OBJECT
public:
    PrintMenu PrintCommandMenu() const override { return PrintMenu::Frame; }
    bool ChecksByMenu() const override { return true; }
};

class TfmWMat : public RecordingFrame
{
    Q_OBJECT
};

// The services list opened for a document: it answers a picker with its pick
// list, and Select follows its own rule.
class TfmServices : public RecordingFrame, public IPickAnswerFrame
{
    Q_OBJECT
public:

    bool HasOwnSelectRule() const override { return ownSelectRule; }
    bool CanSelect() const override { return canSelect; }
    bool SendPickAnswer(IPickCaller *caller, int frameKind) override
    {
        if (!withDocument)
            return false;
        GoodsPickList list;
        for (const QString &name : pickList)
            list.lines.append({.name = name});
        caller->WMPickList(list, frameKind);
        return true;
    }

    bool ownSelectRule = false;
    bool canSelect = false;
    bool withDocument = false;
    QStringList pickList;
};

class TfmCurrency : public RecordingFrame
{
    Q_OBJECT
};


class NavigationWindowTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->runScript(navigationScript());
        server->start();
        registerFrames();
    }

    static void registerFrames()
    {
        if (Forms().find(QStringLiteral("TfmMeasures")))
            return;
        Forms().add(FormInfo::list<TfmMeasures>(QStringLiteral("TfmMeasures"), {.kind = fkMeasures}));
        Forms().add(FormInfo::list<TfmWhouse>(QStringLiteral("TfmWhouse"), {.kind = fkWarehouses}));
        Forms().add(FormInfo::list<TfmCountries>(QStringLiteral("TfmCountries"),
                                                 {.kind = fkCountries, .changeCodes = {cnCountries}}));
        Forms().add(FormInfo::list<TfmUserMonitor>(QStringLiteral("TfmUserMonitor")));
        Forms().add(FormInfo::list<TfmKAgent>(
            QStringLiteral("TfmKAgent"), {.kind = fkPartners, .tagless = true, .treeLevel = TreeLevel::PartnerKinds}));
        Forms().add(FormInfo::list<TfmPayDoc>(QStringLiteral("TfmPayDoc"), {.kind = fkIncomingPayments}));
        Forms().add(FormInfo::list<TfmContr>(QStringLiteral("TfmContr"), {.kind = fkSupplierContracts}));
        Forms().add(FormInfo::list<TfmCurrency>(QStringLiteral("TfmCurrency"),
                                                {.openParam = 1, .treeLevel = TreeLevel::Currencies}));
        Forms().add(FormInfo::list<TfmWMat>(QStringLiteral("TfmWMat"),
                                            {.kind = fkStock, .tagless = true, .treeLevel = TreeLevel::Stock}));
        Forms().add(FormInfo::list<TfmServices>(QStringLiteral("TfmServices"),
                                                {.kind = fkServices, .treeLevel = TreeLevel::ServiceGroups}));
        Forms().add(FormInfo::of<TestSettingsDialog>(QStringLiteral("TfrmOptions")));
    }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        frameCalls().clear();
        // Each test starts as a program just started.
        LastCurrNode() = -1;
        LastViewType() = 2;
        InstallNavigationWindow();
    }

    void TearDown() override
    {
        window.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    void logIn(const QString &login, const QString &password)
    {
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(dataModule->SConnection());
    }
    void logInAsAdministrator() { logIn(TestServer::AdminLogin, TestServer::AdminPassword); }

    // An MDI window of the reference-books view, shown.
    TfrmCCMain &openWindow(quint8 viewType = 1)
    {
        window = std::make_unique<TfrmCCMain>();
        window->resize(900, 600);
        window->SetOnDate(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        window->SetViewType(viewType);
        window->show();
        return *window;
    }

    NavigationTree &tree() const { return *window->findChild<NavigationTree *>(QStringLiteral("tlMain")); }

    // The node of `caption`, its parent opened as the user opens it.
    QTreeWidgetItem *node(const QString &caption) const
    {
        for (QTreeWidgetItem *item : tree().NodesInIndexOrder()) {
            if (item->text(0) == caption)
                return item;
            if (NavigationTree::HasPendingLevel(item)) {
                item->setExpanded(true);
                return node(caption);
            }
        }
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }
    // The child of `parent` captioned `caption`, `parent` opened as the user opens it.
    static QTreeWidgetItem *childOf(QTreeWidgetItem *parent, const QString &caption)
    {
        if (!parent)
            return nullptr;
        parent->setExpanded(true);
        for (int index = 0; index < parent->childCount(); ++index) {
            if (parent->child(index)->text(0) == caption)
                return parent->child(index);
        }
        ADD_FAILURE() << "no node " << caption.toStdString() << " under " << parent->text(0).toStdString();
        return nullptr;
    }
    // Selects `item` as the user's click does.
    void click(QTreeWidgetItem *item)
    {
        ASSERT_NE(item, nullptr);
        tree().scrollToItem(item);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(item).center());
    }
    // Selects the node of `caption` as the user's click does.
    void select(const QString &caption)
    {
        click(node(caption));
    }
    RecordingFrame *current() const { return static_cast<RecordingFrame *>(window->CurrentFrame()); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1StringView(name)); }
    int framesOf(const QString &className) const
    {
        int count = 0;
        for (int index = 0; index < window->FrameList->GetCount(); ++index)
            count += window->FrameList->GetFrame(index)->ClassName() == className ? 1 : 0;
        return count;
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TfrmCCMain> window;
};
