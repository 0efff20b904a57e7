#pragma once

#include "shell/navtree/NodeTable.h"
#include "shell/navtree/TreeItemInfo.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <memory>

class ImageList;
class QAction;
class QMenu;
class TdnClientDataSet;
class TdnSocketConnection;
class TkxTree;
class TkxWoods;
struct GoodsDragRecord;

// The navigation tree of a navigation window (`tlMain`): the user's server
// tree from the node table (pCC_TreeList, kept open as `cdsTree` for the life
// of the tree), rooted by the window's view type, with levels built when first
// needed: further server levels, and levels generated from business data
// (currencies, partner kinds, goods and service groups, web shops and their
// catalogues, warehouses, discount-card groups, cash desks, own accounts).
// Every node but the placeholder of a pending level carries a TTreeItemInfo,
// owned by the tree.
//
// The user edits groups here: renames in place, deletes, moves groups by
// dragging them, moves goods, services and cards by dropping rows of their
// frames' grids (GoodsDragRecord), pastes cut goods or services, and opens
// the popup menu `pmTree` of the tree actions. The server checks the rights of
// every change; the tree only shapes its menu.
//
// The window that embeds the tree:
//   tree->setViewType(vt); tree->setPicker(...); tree->RefreshTree(Profile().TreeID);
//   connect(tree, &NavigationTree::nodeSelected, window, &...::tlMainChange);
// and asks it for the nodes it keeps (MainNode, ServicesNode ...), to locate
// nodes by record id or by class, and to rebuild a generated level.
class NavigationTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit NavigationTree(QWidget *parent = nullptr);
    ~NavigationTree() override;

    // --- what the window tells the tree ---------------------------------
    // The connection of every call; none: the session's.
    void setConnection(TdnSocketConnection *connection);
    TdnSocketConnection &connection() const;
    void setViewType(quint8 viewType);
    quint8 viewType() const { return m_viewType; }
    // A modal picker shows invisible rows and no extra stock roots.
    void setPicker(bool picker);
    bool isPicker() const { return m_picker; }
    // The picker's mode: 8 (employees) and 41 (own enterprises) keep the tree still.
    void setPickMode(int pickMode);
    int pickMode() const { return m_pickMode; }
    // A stock window opened for one warehouse (> 0) shows only it.
    void setWindowParam(int param);
    int windowParam() const { return m_windowParam; }
    // The pictures of the nodes; not owned; none: no pictures.
    void setImages(ImageList *images);
    // The program's web-catalogue trees; not owned; none: web shops show no
    // catalogue. A shop's catalogue is repaired (RepairCatalogue) against the
    // shops' languages, which the tree reads when it first shows a catalogue.
    void setWebTrees(TkxWoods *webTrees);
    // The class of the frame the window shows now; goods groups are located in
    // the goods list's kind when it is the frame of the goods groups' level.
    void setCurrentFrameClass(std::function<QString()> currentFrameClass);
    // Asked before the selection moves to `node`; false keeps the selection.
    // Nodes the user may not view are refused before the guard is asked.
    void setSelectionGuard(std::function<bool(QTreeWidgetItem *node)> guard);

    // --- building --------------------------------------------------------
    // Reads the node table of tree `treeId` (0: the session user's own) in the
    // interface language and builds the root level of the view type.
    void RefreshTree(int treeId);
    // Builds the children of `node`, or the root level for null.
    void GetLevel(QTreeWidgetItem *node);
    // Frees the records of `node`'s descendants; null: of every node.
    void DeleteTreeItemInfo(QTreeWidgetItem *node);
    // Captions of the server nodes in the interface language again.
    void SetTreeLng();
    // Whether `node`'s level waits behind its placeholder child.
    static bool HasPendingLevel(const QTreeWidgetItem *node);
    // Builds the level when it is pending; nothing otherwise.
    void BuildPendingLevel(QTreeWidgetItem *node);
    // Rebuilds `node`'s level, open again when it was open.
    void RefreshNode(QTreeWidgetItem *node);
    // The generated levels the window rebuilds on notice.
    void RefreshCashDesks();
    void RefreshEntAccounts();
    void RefreshWebShop(int shopId);

    // A node with record `info` under `parent` (null: at the top), with a
    // pending level when `placeholder`: for the nodes the window adds itself.
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, const TTreeItemInfo &info,
                             bool placeholder);
    // Takes `node` and its subtree out of the tree, then runs the selection
    // handler on the node selected after it.
    void RemoveNode(QTreeWidgetItem *node);

    // The record of a node; null for the placeholder and for null.
    static TTreeItemInfo *ItemInfo(const QTreeWidgetItem *node);

    // --- nodes the tree keeps --------------------------------------------
    QTreeWidgetItem *MainNode() const { return m_mainNode; }
    QTreeWidgetItem *ServicesNode() const { return m_servicesNode; }
    QTreeWidgetItem *CardsNode() const { return m_cardsNode; }
    QTreeWidgetItem *CashDesksNode() const { return m_cashDesksNode; }
    QTreeWidgetItem *EntAccountsNode() const { return m_entAccountsNode; }
    const QList<QTreeWidgetItem *> &WebShopNodes() const { return m_webShopNodes; }
    // Set while a level is built or a node located: selection changes then
    // load no frames.
    bool ChangeLock() const { return m_changeLock > 0; }
    void setChangeLock(bool locked);

    // --- stock tree modes -------------------------------------------------
    StockTreeMode stockMode() const { return m_stockMode; }
    bool groupsUnderWarehouses() const { return m_groupsUnderWarehouses; }
    // Sets the mode without touching the tree (while the window is created).
    void setStockMode(StockTreeMode mode, bool groupsUnderWarehouses);
    // The two exclusive actions and the toggle: rebuild the stock node and
    // select it or the selected node again (nodeSelected).
    void aByGroupExecute();
    void aByWHouseExecute();
    void btnShowGrpClick(bool down);
    // By group: the stock node's goods groups again.
    void RefreshWH();

    // --- locating ---------------------------------------------------------
    // Builds `node`'s pending level and finds its child of record id `id`;
    // opens `node` and selects the child when `select`. Null when none.
    QTreeWidgetItem *SetTreeItem(QTreeWidgetItem *node, int id, bool select);
    // The first child with text of record id `id`; null when none.
    QTreeWidgetItem *GetDetNode(QTreeWidgetItem *node, int id) const;
    void LocateMatGroup(QTreeWidgetItem *node, int grpId, int oldGrpId, bool reload);
    void LocateSvcGroup(QTreeWidgetItem *node, int grpId, int oldGrpId, bool reload);
    void LocateDiscGroup(QTreeWidgetItem *node, int grpId, int oldGrpId, bool reload);
    void LocateWHouse(QTreeWidgetItem *node, int wid);
    void LocateKAgent(QTreeWidgetItem *node, int id);
    // The warehouse at or above `node`; 0 when none.
    int GetWIDByNode(QTreeWidgetItem *node) const;
    // The ancestor of `node` just below MainNode.
    QTreeWidgetItem *GetWHNode(QTreeWidgetItem *node) const;
    // The first node with text of frame class `className` whose group type is
    // `gtype` (0: any); null when none.
    QTreeWidgetItem *FindClassNode(const QString &className, int gtype = 0) const;
    // Every node with text, in index order (a parent before its children).
    QList<QTreeWidgetItem *> NodesInIndexOrder() const;
    // Selects `node` without loading a frame (under the change lock).
    void selectQuietly(QTreeWidgetItem *node);
    // Runs the window's selection handler on `node` (nodeSelected), as a
    // selection by the user does.
    void reselect(QTreeWidgetItem *node);

    // --- editing ------------------------------------------------------------
    // The popup menu and its actions (`aTreeColExp`, `aTreeNew`, `aTreeGrpNew`,
    // `aNewDCGroup`, `aTreeRename`, `aTreeRefresh`, `aTreeDel`, `aPaste`,
    // `aTreeProps`), for the window's action list as well.
    QMenu *pmTree() const { return m_pmTree; }
    QList<QAction *> treeActions() const;
    // The node under the mouse at the last right click.
    QTreeWidgetItem *PopupNode() const { return m_popupNode; }
    void setPopupNode(QTreeWidgetItem *node);
    // Captions of the tree's actions in the interface language.
    void SetCaptions();
    // The working date of the dialogs the tree opens.
    void setOnDate(const QDateTime &onDate);
    // Shapes the actions for the selected node (before the menu opens).
    void pmTreePopup();
    void aTreeColExpExecute();
    void aTreeRenameExecute();
    void aTreeRefreshExecute();
    void aTreeDelExecute();
    void aPasteExecute();
    void aTreePropsExecute();
    // A new web-catalogue group named `text` under the selected web shop or
    // catalogue group; false (nothing added) for a blank or taken name.
    bool miNewWebCatAcceptText(const QString &text);
    // The end of an in-place edit of `node` with text `text`: saved on the
    // server, or the old caption back with an error message. True when saved.
    bool tlMainEdited(QTreeWidgetItem *node, const QString &text);
    // A group dialog opened from the tree saved group `groupId` (kind
    // nkGoodsGroup or nkCardGroup): the selected node takes its new name.
    void GroupSaved(int kind, int groupId);
    void openServiceCard(int groupId, bool asGroup);
    // Moves the selected goods group under the goods group `groupId`.
    void ItemMoved(int groupId);
    // Whether `record` (or, without one, the selected node) may be dropped onto `target`.
    bool CanDropNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target) const;
    bool CanDropRecord(const GoodsDragRecord &record, QTreeWidgetItem *target) const;
    // What a drop does, after the user's confirmation.
    void DropNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    void DropRecord(const GoodsDragRecord &record, QTreeWidgetItem *target);

signals:
    // The user (or an operation that reloads the selected node) selected
    // `node` outside the change lock: the window shows its frame or group list.
    void nodeSelected(QTreeWidgetItem *node);
    // A node's caption was saved under its new name.
    void nodeRenamed(QTreeWidgetItem *node);
    // A group node now lies under `newParent` (null: at the top of its level).
    void nodeMoved(QTreeWidgetItem *node, QTreeWidgetItem *newParent);
    // A group was deleted and its node removed.
    void nodeDeleted(int kind, int id);
    // Goods or service groups changed: the stock trees of every window rebuild
    // (the main window's refresh of "WH").
    void stockTreesChanged();
    // Rows of a frame's grid were moved onto `target`, now selected; the frame
    // shows row `locateId` again (0: several rows were moved).
    void rowsMoved(QTreeWidgetItem *target, int locateId);
    // The current frame of `frameClass` creates a new group (its aNewGrp).
    void newGroupRequested(const QString &frameClass);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A group table the tree locates groups in.
    struct GroupTable;

    void tlMainExpanding(QTreeWidgetItem *node);
    void nodeCollapsed(QTreeWidgetItem *node);
    void currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void commitEdit(QTreeWidgetItem *node, int column);
    void createActions();

    // Building.
    static void addPlaceholder(QTreeWidgetItem *node);
    void removeChildren(QTreeWidgetItem *node);
    void forgetNode(QTreeWidgetItem *node);
    void updateNodeLook(QTreeWidgetItem *node);
    // Remembers `node` when it is the root of the service or card groups.
    void keepLevelRoot(QTreeWidgetItem *node, const TTreeItemInfo &info);
    bool buildGeneratedLevel(QTreeWidgetItem *node);
    void buildServerLevel(QTreeWidgetItem *node);
    void buildRootLevel();
    void fillServerRecord(TTreeItemInfo &info, const NodeRow &row) const;
    void addExtraMainRoot(const NodeRow &row);
    void GetCurrencyLevel(QTreeWidgetItem *node);
    void GetKAgentLevel(QTreeWidgetItem *node);
    void GetMatGroupLevel(QTreeWidgetItem *node, int kind);
    void GetWebShopLevel(QTreeWidgetItem *node);
    void GetWebCatalogLevel(QTreeWidgetItem *node);
    void GetWHouseLevel(QTreeWidgetItem *node);
    void GetSvcGroupLevel(QTreeWidgetItem *node);
    void GetDCGroupLevel(QTreeWidgetItem *node);
    void GetCashDeskLevel(QTreeWidgetItem *node);
    void GetEntAccLevel(QTreeWidgetItem *node);
    void addGroupLevel(QTreeWidgetItem *node, const QString &provider, const QString &idField, int pid,
                       const TTreeItemInfo &pattern);
    TkxTree *webTreeOf(int shopId, bool load) const;
    void repairCatalogue(QTreeWidgetItem *shopNode, TkxTree &catalogue);
    QString interfaceLanguage() const;

    // Locating.
    void locateGroup(const GroupTable &table, QTreeWidgetItem *root, QTreeWidgetItem *node, int grpId,
                     int oldGrpId, bool reload);
    int goodsGroupKind() const;
    QTreeWidgetItem *findGroupNode(int kind, int id) const;
    QTreeWidgetItem *groupRootOf(QTreeWidgetItem *node, int kind) const;

    // Editing.
    QAction *treeAction(const QString &name) const;
    static bool isServerKind(int kind);
    bool acceptsDrop(const QDropEvent *event) const;
    bool saveNodeName(QTreeWidgetItem *node, const TTreeItemInfo &info, const QString &name);
    bool deleteGroup(const TTreeItemInfo &info);
    int moveGroup(const TTreeItemInfo &dragged, QTreeWidgetItem *target);
    void moveNodeUnder(QTreeWidgetItem *node, QTreeWidgetItem *target);
    int moveRow(const GoodsDragRecord &record, int rowId, QTreeWidgetItem *target);

    std::unique_ptr<TdnClientDataSet> m_cdsTree;
    NodeRows m_rows;
    QPointer<ImageList> m_images;
    TkxWoods *m_webTrees = nullptr;
    TkxTree *m_webShopLanguages = nullptr;
    std::function<QString()> m_currentFrameClass;
    std::function<bool(QTreeWidgetItem *node)> m_selectionGuard;
    QTreeWidgetItem *m_editingNode = nullptr;
    bool m_revertingSelection = false;
    QDateTime m_onDate;

    QPointer<TdnSocketConnection> m_connection;
    quint8 m_viewType = 0;
    bool m_picker = false;
    int m_pickMode = 0;
    int m_windowParam = 0;
    int m_changeLock = 0;
    StockTreeMode m_stockMode = StockTreeMode::ByWarehouse;
    bool m_groupsUnderWarehouses = false;
    QTreeWidgetItem *m_mainNode = nullptr;
    QTreeWidgetItem *m_servicesNode = nullptr;
    QTreeWidgetItem *m_cardsNode = nullptr;
    QTreeWidgetItem *m_cashDesksNode = nullptr;
    QTreeWidgetItem *m_entAccountsNode = nullptr;
    QList<QTreeWidgetItem *> m_webShopNodes;
    QTreeWidgetItem *m_popupNode = nullptr;
    QMenu *m_pmTree = nullptr;
};
