// The navigation window and its tree: what selecting a node shows, the view
// switch, locating, the refreshes and messages that move the tree, and the
// reconnect.

#include "shell/navigation/frmCCMain.h"

#include "shell/navigation/CCMainTrace.h"

#include "common/Trace.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "core/objects/vtFunctionBuffer.h"
#include "core/objects/vtFunctionItem.h"
#include "core/trees/WebTrees.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnSpeedButton.h"
#include "shell/LastView.h"
#include "shell/frmMain.h"
#include "shell/navigation/NavigationRules.h"
#include "shell/navigation/NavigationValues.h"
#include "shell/navtree/NavigationTree.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>

namespace {

// The partner kinds that the employee and own-enterprise pickers stay on.
constexpr int EmployeesKindID = 4;
constexpr int OwnEnterprisesKindID = 5;

// Selections made meanwhile load no frames; the lock goes with the scope.
class ChangeLockScope
{
public:
    // Scopes must not be nested: the destructor clears the lock whatever its state was before, so
    // an inner scope would unlock the tree for the outer one. tlMainChange takes the lock only
    // when it is free.
    explicit ChangeLockScope(NavigationTree &tree) : m_tree(tree) { m_tree.setChangeLock(true); }
    ~ChangeLockScope() { m_tree.setChangeLock(false); }
    ChangeLockScope(const ChangeLockScope &) = delete;
    ChangeLockScope &operator=(const ChangeLockScope &) = delete;

private:
    NavigationTree &m_tree;
};

const TTreeItemInfo *infoOf(const QTreeWidgetItem *node)
{
    return NavigationTree::ItemInfo(node);
}

// A kind listed here is shown by showGeneratedNode. A kind that is neither listed nor handled by a
// branch of its own in tlMainChange loads no frame when selected.
bool isGeneratedKind(int kind)
{
    switch (kind) {
    case nkCashDesk:
    case nkEntAccount:
    case nkWebCatalogGroup:
    case nkCardGroup:
    case nkServiceGroup:
    case nkPartnerKind:
    case nkWarehouse:
    case nkStockGoodsGroup:
    case nkGoodsGroup:
        return true;
    default:
        return false;
    }
}

// Kinds without a case of their own go to the frame as Group: nkPartnerKind and nkCardGroup, for
// example, arrive there alike.
GeneratedNode generatedNodeOf(int kind)
{
    switch (kind) {
    case nkWarehouse:
        return GeneratedNode::Warehouse;
    case nkCashDesk:
        return GeneratedNode::CashDesk;
    case nkEntAccount:
        return GeneratedNode::Account;
    case nkWebCatalogGroup:
        return GeneratedNode::WebCatalogGroup;
    default:
        return GeneratedNode::Group;
    }
}

} // namespace

void TfrmCCMain::setUpTree()
{
    tlMain = new NavigationTree(panTree);
    tlMain->setObjectName(QStringLiteral("tlMain"));
    tlMain->setImages(ProgramImages());
    panTree->layout()->addWidget(tlMain);
    // The class is looked up at each call, because the frame on show changes during the window's
    // life.
    tlMain->setCurrentFrameClass([this] { return FrameList->CurrentClassName(); });
    tlMain->setSelectionGuard([this](QTreeWidgetItem *node) { return tlMainChanging(node); });
    connect(tlMain, &NavigationTree::nodeSelected, this,
            [this](QTreeWidgetItem *node) { runReporting([this, node] { tlMainChange(node); }); });
    connect(tlMain, &NavigationTree::stockTreesChanged, this,
            [] { clientShell().ExecRefresh(QStringLiteral("WH"), 0, 0); });
    connect(tlMain, &NavigationTree::rowsMoved, this,
            [this](QTreeWidgetItem *, int locateId) { locateRowInFrame(locateId); });
    connect(tlMain, &NavigationTree::newGroupRequested, this, &TfrmCCMain::runNewGroup);
    // The tree asks its guard once the new node is current already: the window
    // keeps the node selected before, after the tree has kept or refused it.
    connect(tlMain, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        m_selectedNode = current;
        const TTreeItemInfo *info = infoOf(current);
        // Empty when nothing is current or the node has no info; the comparisons with a kind id in
        // tlMainChanging are then false.
        m_selectedNodeID = info ? std::optional<int>(info->ID) : std::nullopt;
        UpdTreeActions();
    });
    addActions(tlMain->treeActions());
    connect(aByGroup, &QAction::triggered, this, [this] { runReporting([this] { tlMain->aByGroupExecute(); }); });
    connect(aByWHouse, &QAction::triggered, this, [this] { runReporting([this] { tlMain->aByWHouseExecute(); }); });
    connect(btnShowGrp, &TdnSpeedButton::clicked, this,
            [this] { runReporting([this] { tlMain->btnShowGrpClick(btnShowGrp->Checked()); }); });
    connect(aDirUp, &QAction::triggered, this, [this] { runReporting([this] { aDirUpExecute(); }); });
    connect(lvGroup, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { runReporting([this, item] { lvGroupDblClick(item); }); });
    openWebTrees();
}

// The web catalogues are shared by every navigation window of the session.
void TfrmCCMain::openWebTrees()
{
    if (Profile().UserID < 0)
        return;
    tlMain->setWebTrees(&ProgramWebTrees(ClientSession::current().connection()));
}

void TfrmCCMain::setTreeCaptions()
{
    if (tlMain->topLevelItemCount() > 0)
        tlMain->SetTreeLng();
}

// ---- selection

bool TfrmCCMain::tlMainChanging(QTreeWidgetItem *node)
{
    // The id belongs to the node being left, not to the one asked about. The first move onto kind
    // 4 therefore passes, and every later move away from it is refused.
    if (PickMode == fkEmployees && m_selectedNodeID == EmployeesKindID)
        return false;
    if (PickMode == fkOwnEnterprises && m_selectedNodeID == OwnEnterprisesKindID)
        return false;
    // A window for one warehouse, with Param above 0, refuses the stock node at the top of its
    // tree.
    if (m_viewType == nvStock && Param > 0 && node == tlMain->topLevelItem(0))
        return false;
    // Noted only for moves that are allowed; showSettingsDialog goes back to this node.
    PrevNode = m_selectedNode;
    return true;
}

void TfrmCCMain::tlMainChange(QTreeWidgetItem *node)
{
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.tlMainChange");
    const TTreeItemInfo *info = infoOf(node);
    // The group type is remembered even when the change lock keeps the frame from loading.
    // selectFirstPositions looks for it when a view is opened.
    if (info)
        LastCurrNode() = info->GType;
    if (info && !tlMain->ChangeLock()) {
        // Held while the node is shown: a call that comes back into this method meanwhile finds
        // the lock set and only updates the actions.
        const ChangeLockScope lock(*tlMain);
        // Tested before the kind, since a settings node of kind nkFunction would otherwise be
        // shown as a frame.
        if (info->ClassName == u"TfrmOptions") {
            showSettingsDialog();
        } else if (info->Kind == nkFunction) {
            showFunctionNode(node);
            if (TdnBaseFrame *frame = CurrentFrame())
                frame->UpdateActionList();
        } else if (info->Kind == nkGroup) {
            ReloadGroup(node);
            setFramePanelVisible(false);
        } else if (info->Kind == nkFunctionOnce) {
            showOnceNode(node);
        } else if (info->Kind == nkCurrency) {
            showCurrencyNode(node);
        } else if (isGeneratedKind(info->Kind)) {
            showGeneratedNode(node);
        }
    }
    UpdActions();
    UpdTreeActions();
}

void TfrmCCMain::showSettingsDialog()
{
    if (const FormInfo *settings = Forms().find(QStringLiteral("TfrmOptions"))) {
        // The form lives only for this call. One that is no QDialog is created and dropped without
        // being shown.
        std::unique_ptr<QWidget> form = settings->create();
        if (auto *dialog = qobject_cast<QDialog *>(form.get()))
            RunModal(*dialog);
    }
    // The node may have gone with a rebuilt level meanwhile.
    if (PrevNode && tlMain->NodesInIndexOrder().contains(PrevNode))
        tlMain->selectQuietly(PrevNode);
}

void TfrmCCMain::stopFrameProcess()
{
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->StopProcess();
}

void TfrmCCMain::startFrameProcess()
{
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->StartProcess();
}

void TfrmCCMain::tellActivity(const TdnBaseFrame &frame)
{
    if (Profile().UserID < 0)
        return;
    // Only the active-user list reads it: a failure is logged, not shown.
    try {
        SetUserActivity(ClientSession::current().connection(), frame.FunID);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmCCMain: SetUserActivity: ") + QString::fromStdString(e.what()));
    }
}

void TfrmCCMain::showFunctionNode(QTreeWidgetItem *node)
{
    const TTreeItemInfo &info = *infoOf(node);
    // This has to come before the switch, because CurrentFrame() gives the outgoing frame only
    // until then.
    stopFrameProcess();
    setFramePanelVisible(true);
    TdnBaseFrame *frame = showCachedFrame(info.ClassName, info.GType);
    if (frame) {
        frame->DoUp();
        frame->DoRefreshFindParams();
        setStockValues(*frame, nullptr);
        // The last argument tells the two paths apart: false for a frame that was kept, true for
        // one just made.
        frame->DoFunctionNode(info.ID, false);
    } else {
        frame = showNewFrame(info.ClassName, info.GType, [this, &info](TdnBaseFrame &made) {
            setStockValues(made, nullptr);
            made.DoUp();
            made.DoFunctionNode(info.ID, true);
        });
    }
    if (frame) {
        tellActivity(*frame);
        // Function nodes alone start the process of the frame they show; the other node kinds only
        // stop that of the frame being left.
        startFrameProcess();
    }
}

void TfrmCCMain::showOnceNode(QTreeWidgetItem *node)
{
    const TTreeItemInfo &info = *infoOf(node);
    stopFrameProcess();
    // The id chooses the second argument: an id of 0 gives DoRefresh(0, 3), an id of 7 gives
    // DoRefresh(7, 1).
    const auto refresh = [&info](TdnBaseFrame &frame) {
        if (info.ID < 1)
            frame.DoRefresh(info.ID, 3);
        else
            frame.DoRefresh(info.ID, 1);
    };
    TdnBaseFrame *frame = nullptr;
    if (isCached(info.ClassName, info.GType)) {
        FrameList->ShowFrameByName(info.ClassName);
        showFramePage();
        frame = CurrentFrame();
        if (frame)
            refresh(*frame);
    } else {
        frame = showNewFrame(info.ClassName, info.GType, refresh);
    }
    if (frame)
        tellActivity(*frame);
    setFramePanelVisible(true);
}

void TfrmCCMain::showCurrencyNode(QTreeWidgetItem *node)
{
    const TTreeItemInfo &info = *infoOf(node);
    // The frame class comes from the parent node, while the group type is the currency node's own.
    // Currencies under one parent thus share its class.
    const TTreeItemInfo *parent = infoOf(node->parent());
    // Leaving before stopFrameProcess() keeps the process of the frame on show untouched.
    if (!parent)
        return;
    stopFrameProcess();
    // The rates of the currency: the list frame base's detail refresh takes
    // the currency as the frame's current id.
    const auto showRates = [&info](TdnBaseFrame &frame) {
        frame.SetCurrentID(info.ID);
        frame.DoDetRefresh();
        frame.DoDown();
    };
    TdnBaseFrame *frame = showCachedFrame(parent->ClassName, info.GType);
    if (frame) {
        showRates(*frame);
        frame->DoRefreshFindParams();
    } else {
        // The callback does nothing here; the rates are loaded once showNewFrame has returned the
        // frame.
        frame = showNewFrame(parent->ClassName, info.GType, [](TdnBaseFrame &) {});
        if (frame)
            showRates(*frame);
    }
    if (frame)
        tellActivity(*frame);
    setFramePanelVisible(true);
}

void TfrmCCMain::setStockValues(TdnBaseFrame &frame, QTreeWidgetItem *node)
{
    // Frames without the stock interface are left as they are, so callers can pass any frame.
    auto *stock = dynamic_cast<IStockTreeFrame *>(&frame);
    if (!stock)
        return;
    stock->SetByWarehouse(aByWHouse->isChecked());
    // Function nodes pass no node: their frame learns only whether the tree is arranged by
    // warehouse, and keeps its warehouse id and group switch.
    if (!node)
        return;
    stock->SetGroupsUnderWarehouses(btnShowGrp->Checked());
    stock->SetWarehouseID(tlMain->GetWIDByNode(node));
}

// The nodes the tree built from business data show their parent's frame,
// refreshed for the group, warehouse, kind, cash desk or account selected.
void TfrmCCMain::showGeneratedNode(QTreeWidgetItem *node)
{
    const TTreeItemInfo &info = *infoOf(node);
    const TTreeItemInfo *parent = infoOf(node->parent());
    // A node whose parent has no info falls back on its own class; if that is empty too, nothing
    // is stopped or shown.
    const QString frameClass = parent ? parent->ClassName : info.ClassName;
    if (frameClass.isEmpty())
        return;
    stopFrameProcess();
    // Id and kind are copied out of the node's info, so the callback below holds values and needs
    // the node only for its stock values.
    const int id = info.ID;
    const GeneratedNode kind = generatedNodeOf(info.Kind);
    TdnBaseFrame *frame = nullptr;
    if (isCached(frameClass, info.GType)) {
        FrameList->ShowFrameByName(frameClass);
        showFramePage();
        frame = CurrentFrame();
        if (!frame)
            return;
        frame->DoRefreshFindParams();
        // Set ahead of DoLevelNode, so that the frame already has its warehouse when it is asked
        // for the level.
        setStockValues(*frame, node);
        frame->DoLevelNode(id, kind, false);
    } else {
        frame = showNewFrame(frameClass, info.GType, [this, node, id, kind](TdnBaseFrame &made) {
            if (id >= 1)
                setStockValues(made, node);
            made.DoLevelNode(id, kind, true);
        });
    }
    if (frame)
        tellActivity(*frame);
    setFramePanelVisible(true);
}

// The frame panel and the group list take turns: showing one hides the other. UpdTreeActions reads
// the list's state to enable aView.
void TfrmCCMain::setFramePanelVisible(bool visible)
{
    panData->setVisible(visible);
    lvGroup->setVisible(!visible);
}

void TfrmCCMain::ReloadGroup(QTreeWidgetItem *node)
{
    lvGroup->clear();
    // The loop below reads the children, so a level still waiting has to be built first or the
    // list would lack its nodes.
    tlMain->BuildPendingLevel(node);
    for (int index = 0; index < node->childCount(); ++index) {
        QTreeWidgetItem *child = node->child(index);
        const TTreeItemInfo *info = infoOf(child);
        if (!info)
            continue;
        auto *item = new QListWidgetItem(info->Name, lvGroup);
        // The entry holds a bare pointer to the tree node, which lvGroupDblClick casts back. It
        // can be used only as long as that node exists.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(child)));
        item->setIcon(ProgramIcon(info->CanView ? info->ImageIndex : info->DisabledIndex));
        // A group that may not be viewed keeps the normal text colour and differs by its icon
        // alone.
        if (!info->CanView && info->Kind != nkGroup)
            item->setForeground(palette().color(QPalette::Dark));
    }
}

void TfrmCCMain::lvGroupDblClick(QListWidgetItem *item)
{
    auto *child = static_cast<QTreeWidgetItem *>(item->data(Qt::UserRole).value<void *>());
    QTreeWidgetItem *selected = tlMain->currentItem();
    if (!child || !selected)
        return;
    if (!selected->isExpanded())
        selected->setExpanded(true);
    // Nothing is shown from here directly: making the child current starts the same path as a
    // selection in the tree.
    tlMain->setCurrentItem(child);
}

void TfrmCCMain::aDirUpExecute()
{
    QTreeWidgetItem *selected = tlMain->currentItem();
    if (!selected || !selected->parent())
        return;
    tlMain->setCurrentItem(selected->parent());
    // Read again after the move, so the test concerns the node that is current now and not the one
    // left.
    const TTreeItemInfo *info = infoOf(tlMain->currentItem());
    if (info && info->Kind == nkCurrency) {
        if (TdnBaseFrame *frame = CurrentFrame())
            frame->DoUp();
    }
}

void TfrmCCMain::aHelpExecute()
{
    const TTreeItemInfo *info = infoOf(tlMain->currentItem());
    if (!info)
        return;
    // A topic for the node's group type comes first; the frame's own help is asked only when there
    // is none.
    const QString topic = HelpTopicOfGType(info->GType);
    if (!topic.isEmpty())
        ShowHelpTopic(topic);
    else if (TdnBaseFrame *frame = CurrentFrame())
        frame->DoHelp();
}

void TfrmCCMain::UpdTreeActions()
{
    QTreeWidgetItem *selected = tlMain->currentItem();
    const TTreeItemInfo *info = infoOf(selected);
    const bool staysOnKind = PickMode == fkEmployees || PickMode == fkOwnEnterprises;
    aDirUp->setEnabled(selected && selected->parent() && !staysOnKind);
    // isHidden() gives the state set by setFramePanelVisible. isVisible() would also be false
    // while the window itself is not yet shown, as when SetViewType runs before show().
    aView->setEnabled(!lvGroup->isHidden());
    updateSelectState();
    aReconnect->setEnabled(!IsPicker());
    // Switching between groups and warehouses is offered on the stock root alone, and not in a
    // window for one warehouse: with Param 71 both actions stay disabled.
    const bool stockRoot = info && info->GType == gtStockRoot && Param <= 0;
    aByGroup->setEnabled(stockRoot);
    aByWHouse->setEnabled(stockRoot);
}

// ---- the view

void TfrmCCMain::SetViewType(quint8 viewType)
{
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.SetViewType");
    m_viewType = viewType;
    {
        // The block ends before tlMainChange is called: with the lock still held, that call would
        // load no frame. The selections made inside lead to a single load afterwards.
        const ChangeLockScope lock(*tlMain);
        // The view type, picker state and Param are handed over before RefreshTree, so that they
        // are in place when the tree is rebuilt.
        tlMain->setViewType(viewType);
        tlMain->setPicker(IsPicker());
        tlMain->setPickMode(PickMode);
        tlMain->setWindowParam(Param);
        tlMain->RefreshTree(Profile().TreeID);
        selectFirstPositions();
    }
    tlMainChange(tlMain->currentItem());
    aShowTree->setChecked(ShowsTreePanel(viewType, IsPicker()));
    panLeft->setVisible(aShowTree->isChecked());
    fitTreeWidth();
    // A picker leaves the remembered view type of the MDI windows alone.
    if (!IsPicker())
        LastViewType() = viewType;
    // Passed on only after tlMainChange, which may have put another frame on show.
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->SetParam(Param);
    sizePicker();
    updateNoAccess();
}

// Where the view opens: the kind of node the user left last, the warehouse of
// a window for one warehouse, the stock or goods position left last, the
// partner kind of the employee and own-enterprise pickers.
void TfrmCCMain::selectFirstPositions()
{
    const bool staysOnKind = PickMode == fkEmployees || PickMode == fkOwnEnterprises;
    const QList<QTreeWidgetItem *> nodes = tlMain->NodesInIndexOrder();
    // A remembered type of 0 is not searched for, and if no node has the type, the selection stays
    // as it was.
    if (!staysOnKind && LastCurrNode() != 0) {
        for (QTreeWidgetItem *node : nodes) {
            const TTreeItemInfo *info = infoOf(node);
            if (info && info->GType == LastCurrNode()) {
                tlMain->selectQuietly(node);
                break;
            }
        }
    }
    if (m_viewType == nvStock && Param > 0) {
        // The one warehouse under the stock node, whose level may wait unbuilt.
        if (QTreeWidgetItem *stock = tlMain->topLevelItem(0)) {
            tlMain->BuildPendingLevel(stock);
            stock->setExpanded(true);
        }
        // The list is fetched again because the level was built just now. Index 0 is the stock
        // node and index 1 the warehouse below it; with nothing below, the selection is left
        // alone.
        const QList<QTreeWidgetItem *> built = tlMain->NodesInIndexOrder();
        if (built.size() > 1)
            tlMain->selectQuietly(built.at(1));
    } else if (!nodes.isEmpty() && !tlMain->currentItem() && !staysOnKind) {
        tlMain->selectQuietly(nodes.first());
    }
    QTreeWidgetItem *main = tlMain->MainNode();
    const bool byGroup = aByGroup->isChecked();
    if (!IsPicker() && m_viewType == nvStock && main) {
        const bool groupsUnderWarehouses = btnShowGrp->Checked();
        // An id of -1 means that no position was kept. With btnShowGrp checked, aByGroup off and
        // the kept ids 71 and 82, LocateWHouse first looks for 71 under the main node. The next
        // step then looks for group 82 from the node that is current by then, so the order of the
        // two matters.
        if (groupsUnderWarehouses && LastPNodeID() != -1) {
            if (byGroup)
                tlMain->LocateMatGroup(main, LastPNodeID(), -1, false);
            else
                tlMain->LocateWHouse(main, LastPNodeID());
        }
        if (LastNodeID() != -1) {
            if (groupsUnderWarehouses && LastPNodeID() != -1)
                tlMain->LocateMatGroup(tlMain->currentItem(), LastNodeID(), -1, false);
            else if (byGroup)
                tlMain->LocateMatGroup(main, LastNodeID(), -1, false);
            else
                tlMain->LocateWHouse(main, LastNodeID());
        }
    } else if (!IsPicker() && m_viewType == nvGoodsPicker && LastMatID() != -1 && !nodes.isEmpty()) {
        tlMain->LocateMatGroup(nodes.first(), LastMatID(), -1, false);
    }
    const QList<QTreeWidgetItem *> built = tlMain->NodesInIndexOrder();
    // These are positions counted from 0, whereas tlMainChanging compares node ids. The picker is
    // held on the chosen node only if that node has the id 4 or 5.
    if (PickMode == fkEmployees && built.size() > 3)
        tlMain->selectQuietly(built.at(3));
    else if (PickMode == fkOwnEnterprises && built.size() > 4)
        tlMain->selectQuietly(built.at(4));
}

void TfrmCCMain::sizePicker()
{
    if (!IsPicker())
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A view for which PickerSize gives no size keeps the window as large as it is.
    if (const std::optional<QSize> size = PickerSize(m_viewType, screen->geometry().width()))
        resize(*size);
}

void TfrmCCMain::updateNoAccess()
{
    const TfrmMain *main = frmMain();
    // Without a main window the panel stays hidden.
    panNoAccess->setVisible(main && main->AllDisabled());
}

void TfrmCCMain::writeLastPosition() const
{
    // Pickers never overwrite the position that an MDI window left.
    if (IsPicker())
        return;
    QTreeWidgetItem *selected = tlMain->currentItem();
    const TTreeItemInfo *info = infoOf(selected);
    if (!info)
        return;
    if (m_viewType == nvStock) {
        // The main node is stored as -1, which selectFirstPositions takes as nothing to locate.
        LastNodeID() = selected == tlMain->MainNode() ? -1 : info->ID;
        QTreeWidgetItem *parent = selected->parent();
        const TTreeItemInfo *top = infoOf(tlMain->GetWHNode(selected));
        // A node directly under the main node has no outer position and stores -1. One further
        // down stores the id of the node that GetWHNode finds for it.
        LastPNodeID() = !parent || parent == tlMain->MainNode() || !top ? -1 : top->ID;
        WriteLastStockPosition();
    } else if (m_viewType == nvGoodsPicker) {
        LastMatID() = selected == tlMain->topLevelItem(0) ? -1 : info->ID;
        WriteLastGoodsPosition();
    }
}

// ---- refreshes by class and locating

void TfrmCCMain::ExecRefresh(const QString &className, int wParam, int lParam)
{
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.ExecRefresh");
    // A positive lParam concerns a single tree item; the refresh by class below still follows.
    if (lParam > 0)
        WMRefreshTreeItem(wParam, lParam);
    // In the finance view a wParam of -1 rebuilds the accounts level, whatever class was named.
    if (m_viewType == nvFinances && wParam == -1) {
        refreshEntAccountsLevel();
    } else if (m_viewType == nvStock && Forms().treeLevelOf(className) == TreeLevel::Stock && wParam == -1) {
        if (aByWHouse->isChecked())
            refreshStockLevel();
    } else {
        // Frames of the class are only marked here; this loop reloads nothing.
        for (TdnBaseFrame *frame : cachedFrames()) {
            if (frame->ClassName() == className)
                frame->NeedRefresh = true;
        }
    }
}

void TfrmCCMain::refreshEntAccountsLevel()
{
    if (QTreeWidgetItem *accounts = tlMain->EntAccountsNode()) {
        tlMain->GetLevel(accounts);
        accounts->setExpanded(true);
    }
    // Called directly, because the current node may still be the same and no selection signal
    // would then load its frame again.
    tlMainChange(tlMain->currentItem());
}

void TfrmCCMain::refreshStockLevel()
{
    QTreeWidgetItem *first = tlMain->topLevelItem(0);
    const TTreeItemInfo *selected = infoOf(tlMain->currentItem());
    if (!first)
        return;
    // The id is copied before GetLevel, since rebuilding the level can remove the node that the
    // info belongs to. With nothing selected it is 0.
    const int id = selected ? selected->ID : 0;
    tlMain->GetLevel(first);
    first->setExpanded(true);
    QTreeWidgetItem *found = nullptr;
    {
        // The lock covers only the search, so finding the earlier node again does not reload its
        // frame.
        const ChangeLockScope lock(*tlMain);
        found = tlMain->SetTreeItem(first, id, true);
    }
    // When the earlier node is gone, the current one is selected anew, after the lock has been
    // released.
    if (!found)
        tlMain->reselect(tlMain->currentItem());
}

void TfrmCCMain::RefreshWH()
{
    tlMain->RefreshWH();
}

void TfrmCCMain::ExecLocate(const QString &className, int id, int param)
{
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.ExecLocate");
    const TvtFunctionBuffer *history = clientShell().historyBuffer();
    const TvtFunctionItem *entry = history ? history->GetCurrent() : nullptr;
    // True when the wanted frame is already on show while the history stands at an entry of
    // another class. It has to be worked out before the selection moves, because showing a frame
    // changes CurrentClassName().
    const bool historyBehind =
        FrameList->CurrentClassName() == className && entry && entry->ClassName() != className;
    const FrameTraits *traits = Forms().frameTraits(className);
    // A param such as 206 limits the search to nodes of that group type, which matters when two
    // nodes share a class, as payments under 206 and 207 can. For a class whose traits set
    // locatesInAnyNode, 0 is passed instead.
    const int gtype = param != 0 && !(traits && traits->locatesInAnyNode) ? param : 0;
    QTreeWidgetItem *node = tlMain->FindClassNode(className, gtype);
    if (!node)
        return;
    // Selecting the node may bring up another frame, so CurrentFrame() is read only afterwards and
    // DoLocate goes to the frame then on show.
    tlMain->setCurrentItem(node);
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame)
        return;
    frame->DoLocate(id);
    if (historyBehind)
        frame->NotifyChanged();
}
