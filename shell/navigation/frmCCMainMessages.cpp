// What frames and the main window tell the navigation window about the tree:
// the group or record to select, the currencies to mirror, the generated
// levels to rebuild; and the reload after the database or the login changed.

#include "shell/navigation/frmCCMain.h"

#include "shell/navigation/CCMainTrace.h"

#include "common/Trace.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/ProfileValues.h"
#include "kit/forms/FormRegistry.h"
#include "shell/frmMain.h"
#include "shell/navigation/NavigationRules.h"
#include "shell/navtree/NavigationTree.h"

#include <QAction>
#include <QFrame>

namespace {

const TTreeItemInfo *infoOf(const QTreeWidgetItem *node)
{
    return NavigationTree::ItemInfo(node);
}

// Searches the direct children, not deeper levels. A null node ends the loop at once and gives
// null, as does an ID that is not there.
QTreeWidgetItem *childOfID(QTreeWidgetItem *node, int id)
{
    for (int index = 0; node && index < node->childCount(); ++index) {
        const TTreeItemInfo *info = infoOf(node->child(index));
        if (info && info->ID == id)
            return node->child(index);
    }
    return nullptr;
}

} // namespace

// Selects the tree item matching what the frame shows. The class of the current node decides which
// locating method is used, so the same id can mean a currency, a group, a warehouse or a partner
// kind.
void TfrmCCMain::WMSetTreeItem(int id, int previous)
{
    QTreeWidgetItem *node = tlMain->currentItem();
    const TTreeItemInfo *info = infoOf(node);
    if (!info)
        return;
    // During a find, or with -1, the previous item is dropped. Previous 12 on a service group
    // passes 12 and true; the same call during DoFind passes 0 and false.
    const bool noPrevious = Finding || previous == -1;
    switch (Forms().treeLevelOf(info->ClassName)) {
    case TreeLevel::Currencies:
        if (node->childCount() == 0)
            return;
        // The currencies must exist as nodes before one can be selected, so a level not yet built
        // is built here first.
        if (NavigationTree::HasPendingLevel(node)) {
            tlMain->BuildPendingLevel(node);
            node->setExpanded(true);
        }
        tlMain->SetTreeItem(node, id, true);
        break;
    case TreeLevel::GoodsGroups:
        tlMain->LocateMatGroup(node, id, noPrevious ? 0 : previous, true);
        break;
    case TreeLevel::ServiceGroups:
        tlMain->LocateSvcGroup(node, id, noPrevious ? 0 : previous, !noPrevious);
        break;
    case TreeLevel::CardGroups:
        tlMain->LocateDiscGroup(node, id, noPrevious ? 0 : previous, !noPrevious);
        break;
    case TreeLevel::Stock:
        // The stock tree can be arranged by group or by warehouse, and the id is looked up as
        // whichever of the two is in force.
        if (aByGroup->isChecked())
            tlMain->LocateMatGroup(node, id, -1, false);
        else
            tlMain->LocateWHouse(node, id);
        break;
    case TreeLevel::PartnerKinds:
        break;
    case TreeLevel::None:
        // A partner kind: the kinds of the partners list.
        if (const TTreeItemInfo *parent = infoOf(node->parent());
            parent && Forms().treeLevelOf(parent->ClassName) == TreeLevel::PartnerKinds)
            tlMain->LocateKAgent(node, id);
        break;
    }
}

// Mirrors a currency's rename, addition or removal in the tree. It acts if the selection is a
// currency or the currencies node itself, and otherwise changes nothing.
void TfrmCCMain::WMAddTreeItem(const TTreeItemRec &item)
{
    QTreeWidgetItem *selected = tlMain->currentItem();
    TTreeItemInfo *selectedInfo = NavigationTree::ItemInfo(selected);
    if (!selectedInfo)
        return;
    const bool onCurrency = selectedInfo->Kind == nkCurrency;
    // From here on this is the parent list node, whichever of the two is selected.
    QTreeWidgetItem *currencies = onCurrency ? selected->parent() : selected;
    const TTreeItemInfo *currenciesInfo = infoOf(currencies);
    if (!currenciesInfo || (!onCurrency && Forms().treeLevelOf(currenciesInfo->ClassName) != TreeLevel::Currencies))
        return;
    switch (item.Kind) {
    case TTreeItemRec::Rename: {
        QTreeWidgetItem *renamed = onCurrency ? selected : nullptr;
        // An unbuilt level has no currency nodes to rename, so no search is made in it and renamed
        // stays null.
        if (!renamed && !NavigationTree::HasPendingLevel(selected))
            renamed = tlMain->GetDetNode(selected, item.ID);
        if (TTreeItemInfo *info = NavigationTree::ItemInfo(renamed)) {
            // The name is held twice, in the item info and as the node's text, and both have to
            // change together.
            info->Name = item.ShortName;
            renamed->setText(0, item.ShortName);
        }
        break;
    }
    case TTreeItemRec::Add:
        // Before the level was ever built the new currency comes with it.
        if (currencies->childCount() > 0 && !NavigationTree::HasPendingLevel(currencies)) {
            // The new node takes its image and FunID from the list node; just the ID and name come
            // from the message.
            TTreeItemInfo added;
            added.ID = item.ID;
            added.Name = item.ShortName;
            added.ImageIndex = currenciesInfo->ImageIndex;
            added.FunID = currenciesInfo->FunID;
            added.CanView = true;
            added.Kind = nkCurrency;
            tlMain->AddNode(currencies, item.ShortName, added, false);
        }
        break;
    case TTreeItemRec::Remove:
        if (QTreeWidgetItem *removed = childOfID(selected, item.ID))
            tlMain->RemoveNode(removed);
        break;
    default:
        break;
    }
}

void TfrmCCMain::WMRefreshTreeItem(int wParam, int lParam)
{
    // Only the low byte of lParam selects the part to refresh: 0x0103 is read as 3. wParam matters
    // for the web shop alone.
    switch (quint8(lParam)) {
    case trCashDesks:
        // Outside the finances view, or while the tree has no such node, the notice is dropped.
        if (m_viewType == nvFinances && tlMain->CashDesksNode())
            tlMain->RefreshCashDesks();
        break;
    case trEntAccounts:
        if (m_viewType == nvFinances && tlMain->EntAccountsNode())
            tlMain->RefreshEntAccounts();
        break;
    case trWebShop:
        tlMain->RefreshWebShop(wParam);
        break;
    default:
        break;
    }
}

void TfrmCCMain::WMRefreshNode()
{
    if (QTreeWidgetItem *selected = tlMain->currentItem())
        tlMain->RefreshNode(selected);
}

void TfrmCCMain::WMItemMoved(int groupId)
{
    tlMain->ItemMoved(groupId);
}

// ---- the database or the login changed

void TfrmCCMain::Reload(quint8 viewType)
{
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.Reload");
    try {
        // If freeing throws a standard exception, it is logged, the list is emptied by Clear and
        // the reload goes on.
        FrameList->FreeFrames();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmCCMain.Reload: ") + QString::fromStdString(e.what()));
        FrameList->Clear();
    }
    // The bits belonged to a frame that is now gone.
    ButtonState = 0;
    if (viewType == m_viewType) {
        // The lock is held just for the rebuild and released before a node is selected.
        tlMain->setChangeLock(true);
        // The profile's own tree, as the view switch reads it.
        tlMain->RefreshTree(Profile().TreeID);
        tlMain->setChangeLock(false);
        updateNoAccess();
        const QList<QTreeWidgetItem *> nodes = tlMain->NodesInIndexOrder();
        if (!nodes.isEmpty())
            tlMain->selectQuietly(nodes.first());
        // The first node was selected quietly, so the change handler is called by hand. It also
        // runs when the tree came back empty.
        tlMainChange(tlMain->currentItem());
    } else {
        SetViewType(viewType);
    }
}

void TfrmCCMain::aReconnectExecute()
{
    TDEBUG_SCOPE(ccMainTrace, CCMainUnit, "TfrmCCMain.aReconnectExecute");
    TdnSocketConnection &connection = ClientSession::current().connection();
    const int answer = clientShell().execLoginDialog(connection, 0);
    // Fetched after the dialog has closed and checked for null before each use.
    TfrmMain *main = frmMain();
    // The main window reloads the profile, closes the other windows and
    // reloads this one (Reload); without a login nothing changes here.
    if (answer == QDialog::Accepted && main)
        main->ReloadSession();
    // Done whatever the answer was, so the status bar is refreshed after a cancelled login too.
    if (main)
        main->RefreshStatusBar();
}
